// cGame: the touch pass. Once per painted frame it picks the zone table of the current screen,
// adapts it to the menu or dialog on screen (the IDefines tables are written in place), lets a touch
// move the cursor, and turns touches on zones into virtual key events, so the screens see game keys.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t CURSOR_SOUND = 10;
constexpr int32_t KEY_SELECT = 5;
constexpr int32_t KEY_LEFT_SOFT = 18;
constexpr int32_t KEY_RIGHT_SOFT = 19;
constexpr int32_t TEXT_LABEL = 42;
constexpr int32_t PROMPT_SPRITE = 73;
constexpr int32_t PROMPT_FRAME = 11;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t UPGRADE_ROWS = 6;

// The press, drag and release tests of a zone table's zone, strict on every side.
bool inside(int32_t px, int32_t py, const int32_t* z) {
  return int64_t{z[0]} < px && px < int64_t{z[0]} + z[2] && int64_t{z[1]} < py && py < int64_t{z[1]} + z[3];
}
bool pressIn(const int32_t* z) {
  GameStatics& s = S();
  return s.cGame_pointerPressed.load() && inside(s.cGame_pressX.load(), s.cGame_pressY.load(), z);
}
bool dragIn(const int32_t* z) {
  GameStatics& s = S();
  return s.cGame_pointerDragged.load() && inside(s.cGame_dragX.load(), s.cGame_dragY.load(), z);
}
bool releaseIn(const int32_t* z) {
  GameStatics& s = S();
  return s.cGame_pointerReleased.load() && inside(s.cGame_releaseX.load(), s.cGame_releaseY.load(), z);
}

int32_t zoneCount(IntArray* table) { return table ? table->m_length / 5 : 0; }

// Play with its on-screen controls: no failure prompt, no completion panel, no scripted event.
bool playControlsShown() {
  GameStatics& s = S();
  return !s.cGame_levelFailed && !s.cGame_levelComplete && !s.cGame_scriptedEventRunning;
}

void clearSoftKeyTouch() {
  S().cGame_softKeyTouched = 0;
  S().cGame_touchedKey.store(-1);
}

int32_t tabOfRow(int32_t row) {
  IntArray* sections = S().IMenus_UPGRADE_SECTION_OF;
  if (!sections || row < 0 || row >= sections->m_length) return -1;
  return sections->data()[row];
}

// Pointer events of the promotion screen, in arrival order; written under the input lock.
struct PromoEvent {
  int32_t kind, x, y;
};
constexpr int MAX_PROMO_EVENTS = 32;
PromoEvent g_promoEvents[MAX_PROMO_EVENTS];
int g_promoEventCount = 0;

}  // namespace

// ---- zone tables ----

void cGame::setTouchZone(IntArray* table, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t key) {
  if (!table || index < 0 || int64_t{index} * 5 + 4 >= table->m_length) return;
  int32_t* z = table->data() + index * 5;
  z[0] = x;
  z[1] = y;
  z[2] = w;
  z[3] = h;
  z[4] = key;
}

void cGame::setTouchZoneField(IntArray* table, int32_t index, int32_t field, int32_t value) {
  const int64_t at = int64_t{index} * 5 + field;
  if (!table || index < 0 || field < 0 || at >= table->m_length) return;
  table->data()[at] = value;
}

int32_t cGame::getTouchZoneField(IntArray* table, int32_t index, int32_t field) {
  const int64_t at = int64_t{index} * 5 + field;
  if (!table || index < 0 || field < 0 || at >= table->m_length) return -1;
  return table->data()[at];
}

// Outlines of the zones are a developer aid whose switch the game never turns on.
void cGame::paintTouchZones(javax_microedition_lcdui_Graphics*) {}

// ---- the cursor and the highlighted row ----

void cGame::moveCursorToTouchedZone(IntArray* table, int32_t first, bool dialog) {
  if (!table || first < 0) return;
  int32_t touched = -1;
  bool pressed = false;
  for (int32_t i = first; i < zoneCount(table) && touched < 0; ++i) {
    const int32_t* z = table->data() + i * 5;
    pressed = pressIn(z);
    if (pressed || dragIn(z)) touched = i;
  }
  if (touched < 0) return;
  // A press that moves the choice only moves it: were it left pending, the row, which takes the
  // select key right after, would be selected by the same tap.
  auto takePress = [pressed] {
    if (pressed) S().cGame_pointerPressed.store(0);
  };
  const int32_t k = touched - first;
  GameStatics& s = S();
  if (dialog) {
    if (s.cGame_dialogUntouched) {
      s.cGame_dialogUntouched = 0;
      s.cGame_repaint = 1;
    }
    const int32_t answer = (k + 1) % 2;
    if (answer == s.cGame_dialogAnswer) return;
    s.cGame_dialogAnswer = answer;
    s.cGame_repaint = 1;
    takePress();
    playMenuEffect(CURSOR_SOUND);
    return;
  }
  const int32_t item = s.cGame_menuFirstRow + k;
  // A zone left over from a longer list names no entry.
  IntArray* entries = s.cGame_menuEntries;
  if (item >= s.cGame_menuCount || !entries || item >= entries->m_length) return;
  if (s.cGame_menuHighlightHidden) {
    s.cGame_menuHighlightHidden = 0;
    s.cGame_repaint = 1;
  }
  if (item == s.cGame_menuCursor || entries->data()[item] < 0) return;
  s.cGame_menuCursor = item;
  s.cGame_repaint = 1;
  takePress();
  playMenuEffect(CURSOR_SOUND);
}

void cGame::highlightTouchZone(IntArray* table, int32_t first, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                               int32_t key, bool dialog) {
  if (!table || first < 0) return;
  for (int32_t i = first; i < zoneCount(table); ++i) {
    GameStatics& s = S();
    const bool selected = dialog ? (1 + i - first) % 2 == s.cGame_dialogAnswer
                                 : s.cGame_menuFirstRow + (i - first) == s.cGame_menuCursor;
    int32_t* z = table->data() + i * 5;
    if (selected && z[4] == -1) {
      setTouchZone(table, i, z[0] - dx, z[1] - dy, z[2] + dw, z[3] + dh, key);
      s.cGame_repaint = 1;
    } else if (!selected && z[4] != -1) {
      setTouchZone(table, i, z[0] + dx, z[1] + dy, z[2] - dw, z[3] - dh, -1);
    }
  }
}

// ---- layouts ----

void cGame::layoutDialogTouchZones() {
  IntArray* table = S().IDefines_TOUCH_DIALOG;
  const int32_t h = S().cGame_dialogHeight;
  const int32_t base = h - (h + 200) / 2 + 365;
  setTouchZoneField(table, 2, 1, base - 48);
  setTouchZoneField(table, 3, 1, base + 22);
  moveCursorToTouchedZone(table, 2, true);
  highlightTouchZone(table, 2, 0, 0, 0, 0, KEY_SELECT, true);
}

void cGame::layoutColumnTouchZones() {
  GameStatics& s = S();
  IntArray* table = s.IDefines_TOUCH_MENU_COLUMNS;
  const int32_t v = s.cGame_menuVisibleRows;
  const int32_t half = v / 2;
  const int32_t m = std::min(s.cGame_menuCount, half);
  const int32_t firstY = 270 - 30 * (m - 1);
  ASprite* bar = cGame::spriteTableEntry(BAR_SPRITE);
  const int32_t barWidth = bar ? bar->getFrameWidth(2) : 0;
  int32_t y = firstY;
  for (int32_t r = 0; r < std::min(s.cGame_menuCount, v); ++r) {
    const int32_t offset = r < half ? 0 : s.cGame_menuColumnSpacing;
    if (r == half) y = firstY;
    setTouchZoneField(table, r + 2, 1, y - 28);
    setTouchZoneField(table, r + 2, 0, s.cGame_menuColumnX - barWidth / 2 + offset);
    setTouchZoneField(table, r + 2, 2, 343);
    y += 60;
  }
}

void cGame::layoutTabTouchZones() {
  GameStatics& s = S();
  const int32_t cursor = s.cGame_menuCursor;
  const int32_t tab = tabOfRow(cursor);
  if (cursor < 0 || tab < 0 || tab == s.cGame_touchTab) return;
  s.cGame_touchTab = tab;
  IntArray* table = s.IDefines_TOUCH_LEVEL_END;
  IntArray* heights = s.cGame_upgradeItemHeight;
  const int32_t top = s.cGame_upgradeListTop;
  int32_t y = top + 100;
  bool tabStarted[3] = {};
  for (int32_t row = 0; row < UPGRADE_ROWS; ++row) {
    const int32_t t = tabOfRow(row);
    if (t == tab) {
      setTouchZone(table, row + 2, 34, y - 5, 240, 50, -1);
      y += heights && row < heights->m_length ? heights->data()[row] : 0;
    } else if (t >= 0 && t < 3 && !tabStarted[t]) {
      setTouchZone(table, row + 2, (s.cGame_upgradeTabWidth + 20) * t + 30, top - 3, 144, 39, -1);
    } else {
      setTouchZone(table, row + 2, 0, 0, 0, 0, -1);
    }
    if (t >= 0 && t < 3) tabStarted[t] = true;
  }
  s.cGame_touchTab = tabOfRow(s.cGame_menuCursor);
}

// ---- the soft-key corners and the pause button ----

void cGame::mapPointerToSoftKeys() {
  GameStatics& s = S();
  const int32_t state = s.cGame_state;
  if (state == GameState::PLAY && playControlsShown() && getPlayerState() != PlayerState::LONG_FALL &&
      getPlayerState() != PlayerState::HANG) {
    IntArray* pause = S().IDefines_TOUCH_PAUSE_BUTTON;
    if (zoneCount(pause) >= 2) {
      const int32_t* z = pause->data() + 5;
      if (isPressedInRect(z[0], z[1], z[2], z[3])) {
        S().cGame_softKeyTouched = 1;
        S().cGame_touchedKey.store(KEY_LEFT_SOFT);
      } else if (isReleasedInRect(z[0], z[1], z[2], z[3])) {
        pressVirtualKey(KEY_LEFT_SOFT, 0);
        clearSoftKeyTouch();
      }
    }
    if (S().cGame_softKeyTouched && S().cGame_pointerReleased.load()) {
      S().cGame_pointerReleased.store(0);
      clearSoftKeyTouch();
    }
    return;
  }
  IntArray* corners = s.IDefines_TOUCH_SOFT_KEYS;
  const int32_t left = s.cGame_softKeyLeft;
  const bool messageOpen = s.cGame_dialogOpen && s.cGame_dialogType == DIALOG_MESSAGE;
  const bool leftShown = (left != -1 && left != TEXT_LABEL) || messageOpen;
  const bool rightShown = s.cGame_softKeyRight != -1;
  // The left corner is the pause key of the play screens, which it does not send from there.
  const bool leftSends = !(state >= 10 && state <= 13 && playControlsShown());
  for (int32_t corner = 0; corner < std::min(2, zoneCount(corners)); ++corner) {
    if (corner == 0 ? !leftShown : !rightShown) continue;
    const int32_t* z = corners->data() + corner * 5;
    const int32_t key = corner == 0 ? KEY_LEFT_SOFT : KEY_RIGHT_SOFT;
    if (isReleasedInRect(z[0], z[1], z[2], z[3])) {
      if (corner == 1 || leftSends) pressVirtualKey(key, 0);
      clearSoftKeyTouch();
    } else if (isPressedInRect(z[0], z[1], z[2], z[3])) {
      S().cGame_touchedKey.store(key);
      S().cGame_softKeyTouched = 1;
    }
  }
  if (S().cGame_softKeyTouched && S().cGame_pointerReleased.load()) {
    S().cGame_pointerReleased.store(0);
    clearSoftKeyTouch();
  }
}

// ---- the promotion screen's pointer events ----

void cGame::recordPromoPointer(int32_t kind, int32_t x, int32_t y) {
  InputLock lock;
  // A drag undoes what the drag before it did: the newer one takes its place.
  if (kind == PROMO_DRAG && g_promoEventCount > 0 && g_promoEvents[g_promoEventCount - 1].kind == PROMO_DRAG)
    g_promoEvents[g_promoEventCount - 1] = {kind, x, y};
  else if (g_promoEventCount < MAX_PROMO_EVENTS)
    g_promoEvents[g_promoEventCount++] = {kind, x, y};
  else
    g_DebugLog("recordPromoPointer: queue full, event dropped");
}

void cGame::feedPromoPointer() {
  PromoEvent taken[MAX_PROMO_EVENTS];
  int count = 0;
  {
    InputLock lock;
    count = g_promoEventCount;
    std::copy(g_promoEvents, g_promoEvents + count, taken);
    g_promoEventCount = 0;
  }
  if (S().cGame_state != GameState::PROMO) return;
  for (int i = 0; i < count; ++i) {
    const PromoEvent& e = taken[i];
    if (e.kind == PROMO_PRESS)
      Plinq::pointerPressed(e.x, e.y);
    else if (e.kind == PROMO_DRAG)
      Plinq::pointerDragged(e.x, e.y);
    else
      Plinq::pointerReleased(e.x, e.y);
    if (Application::checkPending(0)) return;
  }
}

// ---- the pass ----

void cGame::selectTouchZones() {
  GameStatics& s = S();
  if (s.cGame_resumed.load()) return;
  IntArray* table = nullptr;
  const bool dialog = s.cGame_dialogOpen;
  const int32_t grow = 4, growHeight = 8;
  // Rows from zone `first`: the cursor follows a touch, the cursor's row carries the select key.
  auto rows = [&](IntArray* t, int32_t first, bool grows) {
    moveCursorToTouchedZone(t, first, false);
    highlightTouchZone(t, first, 0, grows ? grow : 0, 0, grows ? growHeight : 0, KEY_SELECT, false);
  };
  switch (s.cGame_state) {
    case 4:
      table = s.IDefines_TOUCH_DIALOG;
      layoutDialogTouchZones();
      break;
    case 7:
      if (dialog) {
        table = s.IDefines_TOUCH_DIALOG;
        layoutDialogTouchZones();
      } else {
        table = s.IDefines_TOUCH_MAIN_MENU;
        rows(table, 2, false);
      }
      break;
    case 8:
      if (!dialog) {
        table = s.cGame_freshGame ? s.IDefines_TOUCH_OPTIONS_2 : s.IDefines_TOUCH_OPTIONS_3;
        rows(table, 0, true);
      } else if (s.cGame_dialogType == DIALOG_QUESTION) {
        table = s.IDefines_TOUCH_DIALOG;
        layoutDialogTouchZones();
      }
      break;
    case 9:
      table = s.IDefines_TOUCH_SOUND_MENU;
      rows(table, 0, false);
      break;
    case 10:
      if (dialog) {
        table = s.IDefines_TOUCH_DIALOG;
        layoutDialogTouchZones();
      } else {
        table = s.IDefines_TOUCH_PAUSE_MENU;
        rows(table, 0, false);
      }
      break;
    case 11:
      table = s.IDefines_TOUCH_PAUSE_OPTIONS;
      rows(table, 0, false);
      break;
    case 12:
      table = s.IDefines_TOUCH_PAUSE_SOUND;
      rows(table, 0, false);
      break;
    case 13:
      if (playControlsShown()) {
        table = s.IDefines_TOUCH_PLAY;
        if (s.cGame_promptActive && s.cGame_promptKind == 1) {
          ASprite* icon = cGame::spriteTableEntry(PROMPT_SPRITE);
          setTouchZone(table, 11, s.cGame_promptX, s.cGame_promptY, icon ? icon->getFrameWidth(PROMPT_FRAME) : 0,
                       icon ? icon->getFrameHeight(PROMPT_FRAME) : 0, 1);
        } else if (!s.cGame_promptActive) {
          setTouchZone(table, 11, 0, 0, 0, 0, -1);
        }
      }
      break;
    case 15:
      table = s.IDefines_TOUCH_MENU_COLUMNS;
      layoutColumnTouchZones();
      rows(table, 2, true);
      break;
    case 16:
      table = s.IDefines_TOUCH_MENU_16;
      rows(table, 0, true);
      break;
    case 17:
      table = s.IDefines_TOUCH_MENU_17;
      rows(table, 0, true);
      break;
    case 19:
      if (dialog) {
        table = s.IDefines_TOUCH_DIALOG;
        layoutDialogTouchZones();
      } else {
        table = s.IDefines_TOUCH_LEVEL_END;
        moveCursorToTouchedZone(table, 2, false);
        layoutTabTouchZones();
        // The selected row takes no key here: a tap on it selects nothing.
        highlightTouchZone(table, 2, 0, 0, 0, 0, 0, false);
      }
      break;
    case 21:
      table = s.IDefines_TOUCH_TEXT_PAGES;
      break;
    case 22:
      table = s.IDefines_TOUCH_MENU_22;
      rows(table, 2, true);
      break;
    case 23:
      table = s.IDefines_TOUCH_MENU_23;
      rows(table, 0, true);
      break;
    default:
      break;
  }
  // The promotion screen's pointer events go to the module; left over from it, they are dropped.
  feedPromoPointer();
  if (Application::checkPending(0)) return;
  S().cGame_touchZones = table;

  S().cGame_virtualKey.store(-1);
  S().cGame_virtualKeyAction.store(-1);
  mapPointerToSoftKeys();
  if (Application::checkPending(0)) return;
  table = S().cGame_touchZones;
  if (!table) return;

  const bool play = S().cGame_state == GameState::PLAY;
  for (int32_t i = 0; i < zoneCount(table); ++i) {
    GameStatics& r = S();
    const int32_t* z = table->data() + i * 5;
    const int32_t key = z[4];
    const int32_t held = r.cGame_touchedZone.load();
    if (releaseIn(z)) {
      pressVirtualKey(key, 1);
      r.cGame_touchedZone.store(-1);
      r.cGame_touchKeyActive = 0;
      r.cGame_touchedKey.store(-1);
      break;
    }
    const bool press = pressIn(z);
    if (!press && !dragIn(z)) continue;
    if (held != -1 && held != i) {
      // In play one finger holds one zone: a press elsewhere is taken and ignored, a drag passes.
      if (press) {
        r.cGame_pointerPressed.store(0);
        break;
      }
      continue;
    }
    if (press) r.cGame_pointerPressed.store(0);
    if (play) r.cGame_touchedZone.store(i);
    r.cGame_touchKeyActive = 1;
    r.cGame_repaint = 1;
    r.cGame_touchedKey.store(key);
    pressVirtualKey(key, press ? 0 : 2);
    break;
  }

  GameStatics& r = S();
  if (r.cGame_virtualKeyAction.load() != -1) {
    // The touch is seen in this same frame.
    updateKeyStates();
  } else if (r.cGame_pointerDragged.load() || r.cGame_pointerReleased.load()) {
    // Sliding off the buttons lets go of every key, the keypad's too.
    r.cGame_touchedZone.store(-1);
    clearKeys();
  }
  GameStatics& t = S();
  if (t.cGame_pointerReleased.load()) {
    t.cGame_pointerReleased.store(0);
    if (t.cGame_touchKeyActive) {
      t.cGame_touchKeyActive = 0;
      t.cGame_touchedKey.store(-1);
    }
  }
}
