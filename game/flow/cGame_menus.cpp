// cGame: the menu record, its cursor, its 300 ms transition and pending action, and the soft keys.
// Every menu screen works on the one current menu: a working copy of at most 20 entries.
#include "classlib/lang/java_lang_Throwable.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/DebugLog.h"

#include <algorithm>

namespace {

// Keeps the one menu the screens share: entries, cursor, scroll position, transition and chosen
// action, all in GameStatics. A screen fills it with initMenu, then on each update lets
// updateMenuCursor react to the key, stores an action, for example through menuGoTo, and calls
// handleMenuAction. That call advances the transition and carries out the stored action when the
// closing one ends, so a choice does not take effect at the key press itself. The rest paints the
// soft keys and looks up sprites with bounds checks.
GameStatics& S() { return gameStatics(); }

constexpr int32_t MENU_FONT = 2;
constexpr int32_t ICON_SPRITE = 26;
constexpr int32_t SELECT_SOUND = 9;
constexpr int32_t CURSOR_SOUND = 10;
constexpr int32_t NO_SELECT_SOUND_ENTRY = 85;
constexpr int32_t TEXT_LABEL = 42;
constexpr int32_t ALT_RIGHT_LABEL = 221;
constexpr int32_t ANCHOR_BOTTOM_LEFT = 36;

// Gives 0 when there is no entry, which updateMenuCursor would count as unlocked. It checks the
// array's length, not the menu's count, so callers keep the index inside the menu.
int32_t entryAt(int32_t i) {
  IntArray* entries = S().cGame_menuEntries;
  if (!entries || i < 0 || i >= entries->m_length) return 0;
  return entries->data()[i];
}

// The cursor back inside the menu and the first row moved so that it shows the cursor.
void clampCursor() {
  GameStatics& s = S();
  // A cursor outside goes to the first entry, not the nearest: cursor 4 in a menu cut to 4 entries
  // becomes 0.
  if (s.cGame_menuCursor < 0 || s.cGame_menuCursor >= s.cGame_menuCount) s.cGame_menuCursor = 0;
  // With 5 visible rows and the cursor at 6, the first row becomes 2, making the cursor the last
  // row shown.
  if (s.cGame_menuCursor >= s.cGame_menuFirstRow + s.cGame_menuVisibleRows)
    s.cGame_menuFirstRow = s.cGame_menuCursor - s.cGame_menuVisibleRows + 1;
}

ASprite* interfaceSprite(int32_t index) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || index < 0 || index >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[index]);
}

// Whether channel 1 plays; a failing query is printed and counts as not playing.
bool effectChannelBusy() {
  const bool busy = BraeLibPlayer::isChannelPlaying(1);
  if (Application::checkPending(0)) {
    Object* e = Application::getPendingException();
    // Without this the next checkPending in the caller would still report the failed query and
    // stop the menu action.
    Application::clearPendingException();
    if (e && Object::isInstanceOf(e, ID_java_lang_Throwable)) static_cast<java_lang_Throwable*>(e)->printStackTrace();
    return false;
  }
  return busy;
}

// Frame `frame` of the interface icon sprite at (x, y).
void paintCornerIcon(ASprite* icons, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, 1000 + ICON_SPRITE, frame, x, y, 0, nullptr});
  if (icons) icons->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

}  // namespace

// An installed recorder receives the sound before playEffect is asked to play it.
void cGame::playMenuEffect(int32_t sound) {
  if (s_testEffectRecorder) s_testEffectRecorder(sound);
  playEffect(sound);
}

// ---- the menu record ----

void cGame::ensureMenuRecord() {
  if (!S().cGame_menuEntries) {
    IntArray* entries = newArray<IntArray>(MENU_MAX_ENTRIES);
    S().cGame_menuEntries = entries;
  }
  // Made once and kept, so the remembered cursors survive a change of menu.
  if (!S().cGame_menuCursors) {
    IntArray* cursors = newArray<IntArray>(MENU_IDS);
    S().cGame_menuCursors = cursors;
  }
}

// Works on a copy, so hiding or replacing an entry leaves the caller's list intact. The options
// screen relies on this: its list is built once, and an entry removed earlier is back at the next
// entry.
void cGame::initMenu(int32_t menuId, IntArray* entries, int32_t visibleRows) {
  ensureMenuRecord();
  GameStatics& s = S();
  s.cGame_menuItems = entries;
  IntArray* copy = s.cGame_menuEntries;
  int32_t count = entries ? entries->m_length : 0;
  if (count > MENU_MAX_ENTRIES) {
    g_DebugLog("initMenu: %d entries, the last %d dropped", count, count - MENU_MAX_ENTRIES);
    count = MENU_MAX_ENTRIES;
  }
  // Without the working array the menu is empty, and the copy below is skipped.
  if (!copy) count = 0;
  // Must be set before setupMenu, which checks the remembered cursor against it.
  s.cGame_menuCount = count;
  if (count > 0) std::copy(entries->data(), entries->data() + count, copy->data());
  setupMenu(menuId, visibleRows);
}

// Starts a menu on the entries already in the record; entries and count stay as they are.
void cGame::setupMenu(int32_t menuId, int32_t visibleRows) {
  ensureMenuRecord();
  GameStatics& s = S();
  s.cGame_menuFirstRow = 0;
  s.cGame_menuVisibleRows = visibleRows;
  IntArray* cursors = s.cGame_menuCursors;
  // Ids outside the remembered ones (-1 among them) start at the first entry.
  s.cGame_menuCursor = cursors && menuId >= 0 && menuId < cursors->m_length ? cursors->data()[menuId] : 0;
  // While this is set, paintList highlights no row, except in the PauseSoundButton style.
  s.cGame_menuHighlightHidden = 1;
  // A remembered cursor may lie past the end of a list that has become shorter.
  clampCursor();
}

// Compares the whole stored value, so an entry that is already locked no longer matches its plain
// id. Locking marks every match; removing takes the first one and stops.
void cGame::hideMenuItem(int32_t entry, bool remove) {
  GameStatics& s = S();
  IntArray* entries = s.cGame_menuEntries;
  if (!entries) return;
  for (int32_t i = 0; i < s.cGame_menuCount; ++i) {
    if (entries->data()[i] != entry) continue;
    if (!remove) {
      // updateMenuCursor recognises a locked entry by its negative value, so the flag has to
      // include the sign bit.
      entries->data()[i] |= MENU_LOCKED;
      continue;
    }
    // Closes the gap: {82, 83, 79} without 83 becomes {82, 79} and a leftover slot beyond the new
    // count.
    std::copy(entries->data() + i + 1, entries->data() + s.cGame_menuCount, entries->data() + i);
    --s.cGame_menuCount;
    clampCursor();
    return;
  }
}

// Changes the first match in place; cursor, count and scroll position do not move.
void cGame::replaceMenuItem(int32_t oldEntry, int32_t newEntry) {
  GameStatics& s = S();
  IntArray* entries = s.cGame_menuEntries;
  if (!entries) return;
  for (int32_t i = 0; i < s.cGame_menuCount; ++i) {
    if (entries->data()[i] == oldEntry) {
      entries->data()[i] = newEntry;
      return;
    }
  }
}

// Moves one step with wrapping and passes over locked entries. The key is read, not stored, so
// screens ask getReleasedKey again for their select and back keys.
void cGame::updateMenuCursor() {
  const int32_t key = getReleasedKey();
  const bool up = key == 1 || key == 8;
  const bool down = key == 2 || key == 14;
  if (!up && !down) return;
  GameStatics& s = S();
  s.cGame_menuCursorMoved = 1;
  playMenuEffect(CURSOR_SOUND);
  GameStatics& r = S();
  const int32_t count = r.cGame_menuCount;
  // At most count steps: a menu without an unlocked entry keeps its cursor.
  const int32_t cursor = r.cGame_menuCursor, firstRow = r.cGame_menuFirstRow;
  bool found = false;
  for (int32_t steps = 0; steps < count && !found; ++steps) {
    if (up) {
      // Up from the first of 3 entries with 2 visible rows: the cursor wraps to 2 and the first
      // row to 3 - 2 = 1.
      if (--r.cGame_menuCursor < r.cGame_menuFirstRow) --r.cGame_menuFirstRow;
      if (r.cGame_menuCursor < 0) {
        r.cGame_menuCursor = count - 1;
        r.cGame_menuFirstRow = std::max(0, count - r.cGame_menuVisibleRows);
      }
    } else {
      if (++r.cGame_menuCursor >= r.cGame_menuFirstRow + r.cGame_menuVisibleRows) ++r.cGame_menuFirstRow;
      if (r.cGame_menuCursor >= count) {
        r.cGame_menuCursor = 0;
        r.cGame_menuFirstRow = 0;
      }
    }
    // Negative means locked. Down from 0 with entry 1 locked goes on to 2.
    found = entryAt(r.cGame_menuCursor) >= 0;
  }
  // Also covers an empty menu, where the loop does not run.
  if (!found) {
    r.cGame_menuCursor = cursor;
    r.cGame_menuFirstRow = firstRow;
  }
  r.cGame_repaint = 1;
}

// A transition of 1 is opening, -1 closing and 0 at rest. True is returned in the call in which
// either direction finishes; after closing, the stored action has then been carried out.
bool cGame::handleMenuAction(bool playSelectSound) {
  GameStatics& s = S();
  // An action stored during the opening waits until the menu is at rest, then starts the closing
  // in this same call.
  if (s.cGame_menuAction != ACTION_NONE && s.cGame_menuTransition == 0) s.cGame_menuTransition = -1;
  if (s.cGame_menuTransition == 1) {
    s.cGame_menuTransitionTime += s.cGame_frameTime;
    s.cGame_repaint = 1;
    // The limit itself does not finish it: with frames of 100 ms the opening ends in the fourth
    // call, at 400.
    if (s.cGame_menuTransitionTime <= MENU_TRANSITION_MS) return false;
    s.cGame_menuTransitionTime = MENU_TRANSITION_MS;
    s.cGame_menuTransition = 0;
    return true;
  }
  if (s.cGame_menuTransition == 0) return false;
  s.cGame_menuTransitionTime -= s.cGame_frameTime;
  s.cGame_repaint = 1;
  // Reaching 0 does finish the closing: from 300 with frames of 100 ms it ends in the third call.
  if (s.cGame_menuTransitionTime > 0) return false;
  s.cGame_menuTransitionTime = 0;
  s.cGame_menuTransition = 0;
  if (playSelectSound) {
    // Entry 85 is the off row of the on/off list. It gets no select sound, nor does any entry
    // while channel 1 is still playing.
    const bool quietEntry = (entryAt(s.cGame_menuCursor) & MENU_ID_MASK) == NO_SELECT_SOUND_ENTRY;
    if (!effectChannelBusy() && !quietEntry) playMenuEffect(SELECT_SOUND);
  }
  GameStatics& r = S();
  switch (r.cGame_menuAction) {
    case ACTION_LOADING:
      setState(GameState::LOADING);
      break;
    case ACTION_OPEN_DIALOG:
      r.cGame_dialogOpen = 1;
      // The time is 0 here, so the dialog opens with a full transition of its own, as does the
      // menu after the dialog closes.
      r.cGame_menuTransition = 1;
      break;
    case ACTION_CLOSE_DIALOG:
      r.cGame_dialogOpen = 0;
      r.cGame_menuTransition = 1;
      if (r.cGame_state == GameState::MAIN_MENU) resetSoftKeys();
      break;
    case ACTION_AFTER_LOADING:
      setState(r.cGame_stateAfterLoading);
      break;
    default:
      break;
  }
  // Clears whatever action is stored by now, including one set while setState ran.
  S().cGame_menuAction = ACTION_NONE;
  return true;
}

// ---- soft keys ----

void cGame::setSoftKeys(int32_t right, int32_t left) {
  S().cGame_softKeyRight = right;
  S().cGame_softKeyLeft = left;
}

// -1 on a side means paintSoftKeys draws nothing there.
void cGame::clearSoftKeys() { setSoftKeys(-1, -1); }
void cGame::resetSoftKeys() { setSoftKeys(-1, -1); }

// The left key is a text for label 42 and an icon otherwise; the right key is an icon. During play
// nothing is painted unless the level has failed.
void cGame::paintSoftKeys() {
  GameStatics& s = S();
  if (s.cGame_state == GameState::PLAY && !s.cGame_levelFailed) return;
  ASprite* font = interfaceSprite(MENU_FONT);
  if (!font) return;
  // The font is shared with the list painters, which leave their own palettes on it.
  font->setPalette(0);
  cGame::recordPaint({3, 1000 + MENU_FONT, 0, 0, 0, 0, nullptr});
  ASprite* icons = interfaceSprite(ICON_SPRITE);
  const bool touched = S().cGame_softKeyTouched;
  const int32_t touchedKey = S().cGame_touchedKey.load();
  const int32_t left = S().cGame_softKeyLeft;
  if (left == TEXT_LABEL) {
    String* text = getText(TEXT_LABEL);
    if (Application::checkPending(0)) return;
    cGame::recordPaint({1, 1000 + MENU_FONT, 0, 0, SCREEN_HEIGHT - 2, ANCHOR_BOTTOM_LEFT, text});
    font->drawString(S().cGame_graphics, text, nullptr, 0, SCREEN_HEIGHT - 2, ANCHOR_BOTTOM_LEFT, false);
  } else if (left != -1) {
    const int32_t frame = touched && touchedKey == 18 ? 13 : 12;
    // Measured on frame 12 even when 13 is shown, so the icon stays in place while touched; the
    // right side does the same with its base frame.
    const int32_t h = icons ? icons->getFrameHeight(12) : 0;
    paintCornerIcon(icons, frame, 10, SCREEN_HEIGHT - (h + 15));
  }
  const int32_t right = S().cGame_softKeyRight;
  if (right != -1) {
    // Label 221 uses frames 4 and 5, other right labels 8 and 9; the second of a pair is the
    // touched one.
    const int32_t base = right == ALT_RIGHT_LABEL ? 4 : 8;
    const int32_t frame = touched && touchedKey == 19 ? base + 1 : base;
    const int32_t w = icons ? icons->getFrameWidth(base) : 0;
    const int32_t h = icons ? icons->getFrameHeight(base) : 0;
    paintCornerIcon(icons, frame, SCREEN_WIDTH - (w + 10), SCREEN_HEIGHT - (h + 15));
  }
}

// Null for an id outside the table as well as for a sprite that is not loaded, so painters can ask
// for any id.
ASprite* cGame::spriteTableEntry(int32_t id) {
  ObjectArray* table = S().cGame_spriteTable;
  if (!table || id < 0 || id >= table->m_length) return nullptr;
  return static_cast<ASprite*>(table->data()[id]);
}

// Stores a request; the state changes in handleMenuAction once the menu has closed.
void cGame::menuGoTo(int32_t state) {
  S().cGame_stateAfterLoading = state;
  S().cGame_menuAction = ACTION_AFTER_LOADING;
}

// 18 is also the code that paintSoftKeys shows as touched on the left key.
bool cGame::isSelectKey(int32_t key) { return key == 18 || key == 5 || key == 11; }

// The id without its flag bits, or 0 when the cursor is on no entry, so a screen's switch falls to
// its default.
int32_t cGame::menuEntryAtCursor() {
  IntArray* entries = S().cGame_menuEntries;
  const int32_t cursor = S().cGame_menuCursor;
  if (!entries || cursor < 0 || cursor >= S().cGame_menuCount || cursor >= entries->m_length) return 0;
  return entries->data()[cursor] & MENU_ID_MASK;
}

// Opens from the start again; a stored action is kept and waits for the opening to end.
void cGame::restartMenuTransition() {
  GameStatics& s = S();
  s.cGame_menuTransition = 1;
  s.cGame_menuTransitionTime = 0;
}
