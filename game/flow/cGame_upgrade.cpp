// cGame: the level-end screen (state 19). Upgrade points earned in play are spent on six upgrades in
// three tabs before the next level; the first visit of a saved progress shows four explanation
// pages first. The layout is computed once per visit from the texts, so that the tabs, rows and the
// info box fit whatever language is loaded.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Works as one state of the game, driven through stateLevelEnd by enter, update, paint and leave
// messages that share everything through GameStatics. Entering loads two sprites, builds the menu,
// measures the layout and copies the current levels; that copy later bounds what can be handed
// back. Updates move points between the pool and the level array, rebuild the tab texts and
// request a repaint. Painting only reads what layout and update left behind. Steps that may raise
// an exception are followed by checkPending, and the caller then returns early, so the order of
// steps decides what is already done when one fails.
GameStatics& S() { return gameStatics(); }

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t ICON_SPRITE = 26;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t SCREEN_SPRITE = 63;
constexpr int32_t VISIBLE_ROWS = 5;
constexpr int32_t LABEL_CONTINUE = 25;
constexpr int32_t LABEL_QUIT = 22;
constexpr int32_t CONFIRM_QUESTION = 45;
constexpr int32_t HINT_TEXT = 212;
constexpr int32_t TITLE_TEXT = 165;
constexpr int32_t POINTS_PREFIX = 176;
constexpr int32_t LINE_BREAK = 67;
constexpr int32_t VALUE_SEPARATOR = 167;
// Decides both whether the quit label is offered and whether key 19 is obeyed, so label and key
// change together.
constexpr int32_t LAST_QUITTABLE_LEVEL = 5;
constexpr int32_t SELECT_SOUND = 9;
constexpr int32_t PAGE_VIEWER = 18;
constexpr int32_t HELP_PAGES[] = {213, 214, 215, 216};
constexpr int32_t HELP_PAGE_IMAGE = 8;
// The value is above the largest signed 32-bit number, hence the unsigned literal and the cast.
constexpr int32_t TAB_FILL = static_cast<int32_t>(0xAA0080C0u);
constexpr int32_t WHITE = 0xFFFFFF;
// The anchors are sums of the lcdui Graphics flags: 3 is HCENTER 1 + VCENTER 2, 20 is LEFT 4 + TOP
// 16, 33 is HCENTER 1 + BOTTOM 32, 40 is RIGHT 8 + BOTTOM 32.
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_TOP_LEFT = 20;
constexpr int32_t ANCHOR_BOTTOM_CENTRE = 33;
constexpr int32_t ANCHOR_BOTTOM_RIGHT = 40;
constexpr int32_t ALL_LINES = 999;
// Tab panel tiles of sprite 63 (10 x 10 pixels each).
constexpr int32_t TILE = 10;
constexpr int32_t TILE_TOP_LEFT = 45, TILE_BOTTOM_LEFT = 46, TILE_TOP_RIGHT = 47, TILE_BOTTOM_RIGHT = 48;
constexpr int32_t TILE_TOP = 49, TILE_BOTTOM = 50, TILE_LEFT = 51, TILE_RIGHT = 52, TILE_FILL = 53;
constexpr int32_t TILE_TOP_STEP = 54, TILE_BOTTOM_STEP = 55;
constexpr int32_t TOP_STEP_DROP = 5, BOTTOM_STEP_DROP = 6;
constexpr int32_t PIP_OWNED = 30, PIP_BOUGHT = 31, PIP_EMPTY = 32;

ASpriteEx* interfaceSprite(int32_t index) {
  return static_cast<ASpriteEx*>(ObjectArray::get(S().cGame_sprites, index));
}

// A null array or an index outside it reads as 0, so an invalid item counts as level 0 in the
// first tab instead of reading out of bounds.
int32_t at(IntArray* a, int32_t i) { return a && i >= 0 && i < a->m_length ? a->data()[i] : 0; }

// a + b, a missing text counting as empty.
String* join(String* a, String* b) {
  if (!b) return a;
  if (!a) return b;
  return a->concat(b);
}

String* constant(int32_t n) { return StaticClass::getConstantString(n); }

// The paint is recorded before the sprite is looked up, so the record is made even when the sprite
// is missing and nothing is drawn.
void paintSpriteFrame(int32_t sprite, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, sprite, frame, x, y, 0, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(sprite)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

void paintIcon(int32_t frame, int32_t x, int32_t y) {
  // Interface sprites are recorded with 1000 added, which keeps them apart from entries of the
  // sprite table: 26 here is recorded as 1026.
  cGame::recordPaint({0, 1000 + ICON_SPRITE, frame, x, y, 0, nullptr});
  if (ASprite* s = interfaceSprite(ICON_SPRITE)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

// A text wrapped at width in the small font, drawn as a page.
void paintWrapped(String* text, int32_t width, int32_t x, int32_t y, int32_t anchor) {
  ASpriteEx* font = interfaceSprite(SMALL_FONT);
  if (!text || !font) return;
  cGame::recordPaint({1, 1000 + SMALL_FONT, 0, x, y, anchor, text});
  ShortArray* lines = font->wrapText(text, width, 0, false);
  if (Application::checkPending(0) || !lines) return;
  font->drawPage(S().cGame_graphics, text, lines, x, y, 0, ALL_LINES, anchor, -1);
}

// Lines of the text wrapped at width in the font (0 for none); the width of the first line goes to
// *firstWidth, that of the widest to *widest.
int32_t wrappedLines(int32_t fontIndex, String* text, int32_t width, int32_t* firstWidth, int32_t* widest) {
  // The early returns leave firstWidth and widest untouched, so a caller has to set its variables
  // to 0 beforehand.
  ASpriteEx* font = interfaceSprite(fontIndex);
  if (!font || !text) return 0;
  ShortArray* lines = font->wrapText(text, width, 0, false);
  if (Application::checkPending(0) || !lines || lines->m_length < 1) return 0;
  // Element 0 holds the line count and three elements follow for each line, the third of them
  // being the width. The count is limited to what the array can hold: with length 7 at most (7 -
  // 1) / 3 = 2 lines are read, their widths at indexes 2 and 5.
  const int32_t count = std::clamp<int32_t>(lines->data()[0], 0, (lines->m_length - 1) / 3);
  if (firstWidth) *firstWidth = count > 0 ? lines->data()[2] : 0;
  if (widest) {
    *widest = 0;
    for (int32_t i = 0; i < count; ++i) *widest = std::max<int32_t>(*widest, lines->data()[3 * i + 2]);
  }
  return count;
}

int32_t lineHeight(int32_t fontIndex) {
  ASpriteEx* font = interfaceSprite(fontIndex);
  return font ? font->getFontHeight() + font->getLineSpacing() : 0;
}

int32_t fontHeight(int32_t fontIndex) {
  ASpriteEx* font = interfaceSprite(fontIndex);
  return font ? font->getFontHeight() : 0;
}

int32_t categoryOf(int32_t item) { return at(S().IMenus_UPGRADE_SECTION_OF, item); }

int32_t levelOf(int32_t item) { return at(S().cGame_upgradeLevels, item); }

int32_t entryLevelOf(int32_t item) { return at(S().cGame_upgradeLevelsAtEntry, item); }

// Entry `level` of upgrade k's value table (0 outside it).
int32_t upgradeValue(int32_t k, int32_t level) {
  return at(static_cast<IntArray*>(ObjectArray::get(S().IMenus_UPGRADE_LEVEL_VALUES, k)), level);
}

void setEntrySoftKeys() {
  cGame::setSoftKeys(S().cGame_level <= LAST_QUITTABLE_LEVEL ? LABEL_QUIT : -1, LABEL_CONTINUE);
}

// ---- the state ----

void levelEndEnter(cGame* game) {
  // The sprites come before the layout and the layout before the soft keys. The open flag is set
  // last, so a failure in an earlier step returns without marking the screen as open.
  cGame::loadScreenSprite(BAR_SPRITE, true, false, -1);
  if (Application::checkPending(0)) return;
  cGame::loadScreenSprite(SCREEN_SPRITE, true, false, -1);
  if (Application::checkPending(0)) return;
  cGame::initMenu(cGame::UPGRADE_MENU_ID, S().IMenus_UPGRADE_TEXTS, VISIBLE_ROWS);
  if (Application::checkPending(0)) return;
  cGame::layoutUpgradeScreen(game);
  if (Application::checkPending(0)) return;
  setEntrySoftKeys();
  cGame::restartMenuTransition();
  S().cGame_repaint = 1;
  S().cGame_upgradeScreenOpen = 1;
}

// Answers to other dialogs are ignored. On yes the progress is saved before the level is finished,
// so a failed save returns with the level still unfinished. Any other answer puts this screen's
// soft keys back and leaves points and levels as they are.
void answerConfirm() {
  GameStatics& s = S();
  if (s.cGame_dialogId != CONFIRM_QUESTION) return;
  if (s.cGame_dialogAnswer == cGame::ANSWER_YES) {
    cGame::saveProgress();
    if (Application::checkPending(0)) return;
    cGame::finishLevel();
    if (Application::checkPending(0)) return;
    cGame::clearSoftKeys();
    S().cGame_repaint = 0;
  } else {
    setEntrySoftKeys();
    cGame::handleMenuAction(true);
  }
}

// The explanation pages, once per saved progress.
void showHelpPages() {
  GameStatics& s = S();
  // Set before the pages are queued, so a failure while queueing does not bring them up again on
  // the next update.
  s.cGame_upgradeHelpShown = 1;
  s.cGame_playSuspended = 1;
  for (int32_t text : HELP_PAGES) {
    cGame::queuePage(text, HELP_PAGE_IMAGE);
    if (Application::checkPending(0)) return;
  }
  // The viewer state is requested only after the whole queue is filled; a failure in the loop
  // returns without changing state.
  cGame::clearSoftKeys();
  cGame::setState(PAGE_VIEWER);
}

// Runs after a level has changed. The info box shows values of the current levels, so its texts
// are rebuilt first; sound and repaint follow only if that worked.
void changed(cGame* game) {
  cGame::buildUpgradeTexts(game, false);
  if (Application::checkPending(0)) return;
  cGame::playMenuEffect(SELECT_SOUND);
  S().cGame_repaint = 1;
}

void levelEndUpdate(cGame* game) {
  GameStatics& s = S();
  // An answered dialog uses up the whole update: the flag is cleared first so the answer is
  // handled once, and no key is read in this pass.
  if (s.cGame_dialogAnswered) {
    s.cGame_dialogAnswered = 0;
    cGame::restartMenuTransition();
    answerConfirm();
    return;
  }
  if (!s.cGame_upgradeHelpShown) {
    showHelpPages();
    if (Application::checkPending(0)) return;
  }
  cGame::updateMenuCursor();
  if (Application::checkPending(0)) return;
  const int32_t key = cGame::getReleasedKey();
  GameStatics& r = S();
  const int32_t item = r.cGame_menuCursor;
  IntArray* levels = r.cGame_upgradeLevels;
  // The cursor is checked once here because the two branches below write to the level array
  // directly, without the bounds check that at() gives to reads.
  const bool known = levels && item >= 0 && item < levels->m_length;
  // These keys only ask the question. The level ends in answerConfirm, on a later update that
  // finds the dialog answered.
  if (key == 18 || key == 5 || key == 11) {
    r.cGame_menuAction = cGame::ACTION_OPEN_DIALOG;
    cGame::showConfirmDialog(CONFIRM_QUESTION, cGame::ANSWER_NO, false);
    if (Application::checkPending(0)) return;
    S().cGame_repaint = 1;
    cGame::playMenuEffect(SELECT_SOUND);
  } else if (key == 19) {
    if (r.cGame_level <= LAST_QUITTABLE_LEVEL) {
      // The loading type and the state to follow are stored before the switch to LOADING: 24 when
      // the promo exit is on, otherwise 7.
      r.cGame_loadingType = 2;
      r.cGame_stateAfterLoading = r.cGame_showPromoExit ? 24 : 7;
      cGame::setState(GameState::LOADING);
      S().cGame_repaint = 1;
    }
  } else if ((key == 3 || key == 10) && known) {
    // Only levels bought during this visit can be returned. With entry level 1 and current level
    // 3, two presses give back two points and a third does nothing, because 1 is not above 1.
    if (levelOf(item) > entryLevelOf(item)) {
      ++r.cGame_upgradePoints;
      --levels->data()[item];
      changed(game);
      if (Application::checkPending(0)) return;
    }
  } else if ((key == 4 || key == 12) && known) {
    // A purchase needs a point in the pool and a level below the maximum. Point and level move by
    // one each, so getTotalUpgradePoints gives the same sum before and after.
    if (r.cGame_upgradePoints > 0 && levelOf(item) < cGame::MAX_UPGRADE_LEVEL) {
      --r.cGame_upgradePoints;
      ++levels->data()[item];
      changed(game);
      if (Application::checkPending(0)) return;
      cGame::handleMenuAction(true);
      return;
    }
  }
  cGame::handleMenuAction(true);
}

void levelEndLeave() {
  GameStatics& s = S();
  // The page viewer comes back to this screen: its layout stays.
  if (s.cGame_nextState == PAGE_VIEWER) return;
  cGame::ensureMenuRecord();
  // The cursor position is stored under this menu's id before the layout is dropped. The array is
  // fetched only after ensureMenuRecord has run, and a missing one skips the store.
  if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[cGame::UPGRADE_MENU_ID] = S().cGame_menuCursor;
  cGame::resetUpgradeLayout();
}

// The clip is reset on every paint message, even when nothing is drawn. An open dialog suppresses
// the screen, otherwise a repaint request or a resumed game triggers it. The request is cleared
// only after a complete paint, so a failed one is tried again.
void levelEndPaint(cGame* game) {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  GameStatics& s = S();
  if (s.cGame_dialogOpen) return;
  if (!s.cGame_repaint && !s.cGame_resumed.load()) return;
  cGame::paintUpgradeScreen(game);
  if (Application::checkPending(0)) return;
  S().cGame_repaint = 0;
}

bool touchKeyHeld(int32_t key) { return S().cGame_touchKeyActive && S().cGame_touchedKey.load() == key; }

// The tabs' titles, items and the selected row's outline.
void paintTabs(int32_t open, int32_t tabHeight) {
  GameStatics& s = S();
  const int32_t top = s.cGame_upgradeListTop, width = s.cGame_upgradeTabWidth;
  IntArray* titles = s.IMenus_UPGRADE_SECTION_TEXTS;
  int32_t x = 30;
  for (int32_t c = 0; c < cGame::UPGRADE_CATEGORIES; ++c) {
    const int32_t y = top - 3;
    if (c == open) {
      cGame::paintHighlightPanel(x, y, width, tabHeight);
    } else {
      cGame::setTintTileColor(TAB_FILL);
      cGame::fillTranslucentRect(S().cGame_graphics, x, y, width, tabHeight);
      if (Graphics* g = S().cGame_graphics) Graphics::setColor(g, WHITE);
      cGame::drawRect(x, y, width, tabHeight);
    }
    String* title = cGame::getText(at(titles, c));
    if (Application::checkPending(0)) return;
    cGame::drawFontText(MENU_FONT, 0, title, x + width / 2, top + tabHeight / 2, ANCHOR_CENTRE);
    x += width + 20;
  }
}

void paintItems(cGame* game, int32_t open) {
  GameStatics& s = S();
  const int32_t top = s.cGame_upgradeListTop;
  cGame::paintTabPanel(game, s.cGame_graphics, 30, top + 60, 300, at(s.cGame_upgradeCategoryHeight, open));
  // The first row starts 40 pixels below the panel's upper edge at top + 60. Those 40 pixels are
  // part of the 68 that layoutUpgradeScreen adds to each panel height, which leaves 28 below the
  // last row.
  int32_t y = top + 100;
  for (int32_t i = 0; i < cGame::UPGRADE_COUNT; ++i) {
    if (categoryOf(i) != open) continue;
    const int32_t rowHeight = at(S().cGame_upgradeItemHeight, i);
    if (i == S().cGame_menuCursor) {
      cGame::setTintTileColor(TAB_FILL);
      cGame::fillTranslucentRect(S().cGame_graphics, 34, y - 5, 232, rowHeight);
      if (Graphics* g = S().cGame_graphics) Graphics::setColor(g, WHITE);
      cGame::drawRect(34, y - 5, 232, rowHeight);
    }
    String* name = cGame::getText(at(S().IMenus_UPGRADE_TEXTS, i));
    if (Application::checkPending(0)) return;
    paintWrapped(name, 232, 37, y + 2, ANCHOR_TOP_LEFT);
    if (Application::checkPending(0)) return;
    for (int32_t l = 1; l <= cGame::MAX_UPGRADE_LEVEL; ++l) {
      // The entry level is tested first, since the current level covers those pips too. With entry
      // level 1 and current level 2, the first pip is drawn as owned, the second as bought and the
      // rest as empty.
      const int32_t pip = entryLevelOf(i) >= l ? PIP_OWNED : levelOf(i) >= l ? PIP_BOUGHT : PIP_EMPTY;
      paintSpriteFrame(SCREEN_SPRITE, pip, 269 + 16 * (l - 1), y + 1);
    }
    y += rowHeight;
  }
}

}  // namespace

// ---- layout and texts ----

void cGame::layoutUpgradeScreen(cGame* game) {
  {
    // New arrays are made for each layout because the panel heights are summed up with += below;
    // reusing the old array would add the rows a second time.
    IntArray* heights = newArray<IntArray>(UPGRADE_CATEGORIES);
    S().cGame_upgradeCategoryHeight = heights;
    IntArray* items = newArray<IntArray>(UPGRADE_COUNT);
    S().cGame_upgradeItemHeight = items;
    ObjectArray* texts = newObjectArray(UPGRADE_CATEGORIES, ID_String);
    S().cGame_upgradeCategoryTexts = texts;
    IntArray* levels = S().cGame_upgradeLevels;
    IntArray* entry = newArray<IntArray>(levels ? levels->m_length : UPGRADE_COUNT);
    levels = S().cGame_upgradeLevels;
    // The levels are copied, not shared. With a shared array each purchase would raise the entry
    // level as well, and nothing could be returned.
    if (entry && levels) std::copy(levels->data(), levels->data() + levels->m_length, entry->data());
    S().cGame_upgradeLevelsAtEntry = entry;
  }
  GameStatics& s = S();
  // Cleared before the measuring starts, so an early return below leaves zero sizes and not those
  // of an earlier visit.
  s.cGame_upgradeTabWidth = 0;
  s.cGame_upgradeInfoX = s.cGame_upgradeInfoY = s.cGame_upgradeInfoWidth = s.cGame_upgradeInfoHeight = 0;
  // Tabs as wide as the widest title's first line.
  int32_t widest = 0;
  for (int32_t c = 0; c < UPGRADE_CATEGORIES; ++c) {
    String* title = getText(at(S().IMenus_UPGRADE_SECTION_TEXTS, c));
    if (Application::checkPending(0)) return;
    int32_t first = 0;
    wrappedLines(MENU_FONT, title, 300, &first, nullptr);
    if (Application::checkPending(0)) return;
    widest = std::max(widest, first);
  }
  // The titles are drawn centred, so the extra 8 pixels give 4 on each side: a widest title of 92
  // makes tabs of 100.
  S().cGame_upgradeTabWidth = widest + 8;
  // This first pass fills the texts with the measuring values, from which the info box is sized
  // below. The last call of this method replaces them with the real ones, so both calls are
  // needed, in this order.
  buildUpgradeTexts(game, true);
  if (Application::checkPending(0)) return;
  // Rows as tall as their wrapped names; each tab's panel holds its rows.
  const int32_t h = lineHeight(SMALL_FONT);
  for (int32_t i = 0; i < UPGRADE_COUNT; ++i) {
    String* name = getText(at(S().IMenus_UPGRADE_TEXTS, i));
    if (Application::checkPending(0)) return;
    // The wrap width of 232 has to match the one in paintItems, otherwise the rows would be sized
    // for a different number of lines than is drawn. Two lines at a line height of 14 make a row
    // of 2 * 14 + 20 = 48; a name without lines still gets 20.
    const int32_t lines = wrappedLines(SMALL_FONT, name, 232, nullptr, nullptr);
    if (Application::checkPending(0)) return;
    const int32_t rowHeight = lines * h + 20;
    IntArray::set(S().cGame_upgradeItemHeight, i, rowHeight);
    const int32_t c = categoryOf(i);
    IntArray* heights = S().cGame_upgradeCategoryHeight;
    if (heights && c >= 0 && c < heights->m_length) heights->data()[c] += rowHeight;
  }
  int32_t tallest = 0;
  if (IntArray* heights = S().cGame_upgradeCategoryHeight) {
    // The += inside the call does two things: it adds the 68 pixels around the rows to the stored
    // height and passes the new height on to the maximum.
    for (int32_t c = 0; c < heights->m_length; ++c) tallest = std::max(tallest, heights->data()[c] += 68);
  }
  // The tallest panel decides the position for all tabs, so the list does not jump when another
  // tab opens. With a menu font height of 20 and a tallest panel of 200 it is (347 - 72 - 200) >>
  // 1 = 37.
  S().cGame_upgradeListTop = (347 - 3 * (fontHeight(MENU_FONT) + 4) - tallest) >> 1;
  // The info box, sized for the longest values and centred on the 108 x 50 area at (580, 100).
  int32_t boxWidth = 0, boxHeight = 0;
  for (int32_t c = 0; c < UPGRADE_CATEGORIES; ++c) {
    String* text = static_cast<String*>(ObjectArray::get(S().cGame_upgradeCategoryTexts, c));
    int32_t lineWidth = 0;
    const int32_t lines = wrappedLines(SMALL_FONT, text, 108, nullptr, &lineWidth);
    if (Application::checkPending(0)) return;
    boxHeight = std::max(boxHeight, lines * h);
    boxWidth = std::max(boxWidth, lineWidth);
  }
  ASpriteEx* small = interfaceSprite(SMALL_FONT);
  boxWidth += 8;
  // The line height includes the spacing, which the last line does not need; the 8 added are a 4
  // pixel margin on each side. Three lines with font height 12 and spacing 2 give 42 - 2 + 8 = 48,
  // and so y = 101.
  boxHeight = boxHeight - (small ? small->getLineSpacing() : 0) + 8;
  GameStatics& r = S();
  r.cGame_upgradeInfoWidth = boxWidth;
  r.cGame_upgradeInfoHeight = boxHeight;
  // A box wider than the area grows evenly to both sides: a line of 108 makes a width of 116, and
  // (108 - 116) / 2 = -4 puts it at x 576.
  r.cGame_upgradeInfoX = 580 + (108 - boxWidth) / 2;
  r.cGame_upgradeInfoY = 100 + (50 - boxHeight) / 2;
  buildUpgradeTexts(game, false);
}

// Builds one text per tab: the heading, then a line for each of its upgrades in index order. With
// measure set, fixed levels replace the current ones. Each text is stored only when complete, so a
// failure keeps the previous text of that tab and of those after it.
void cGame::buildUpgradeTexts(cGame*, bool measure) {
  for (int32_t c = 0; c < UPGRADE_CATEGORIES; ++c) {
    String* text = getText(at(S().IMenus_UPGRADE_SECTION_TEXTS_ALT, c));
    if (Application::checkPending(0)) return;
    for (int32_t k = 0; k < UPGRADE_COUNT; ++k) {
      if (categoryOf(k) != c) continue;
      // The measuring values are the widest ones: level 2, but level 0 for the falling table 3.
      const int32_t level = measure ? (k == 3 ? 0 : 2) : levelOf(k);
      String* number =
          formatNumberWithSeparators(upgradeValue(k, level), S().cGame_language, constant(VALUE_SEPARATOR));
      if (Application::checkPending(0)) return;
      text = join(text, constant(LINE_BREAK));
      // The first tab's one value goes without a label.
      if (c > 0) {
        String* label = getText(at(S().IMenus_UPGRADE_TEXTS_ALT, k));
        if (Application::checkPending(0)) return;
        text = join(join(text, label), constant(VALUE_SEPARATOR));
      }
      text = join(text, number);
      if (Application::checkPending(0)) return;
    }
    ObjectArray::set(S().cGame_upgradeCategoryTexts, c, text);
  }
}

// Adds the unspent points to the levels of all upgrades, including those from earlier visits. A
// pool of 4 with levels adding up to 3 gives 7, and still 7 after a purchase, as 3 + 4.
int32_t cGame::getTotalUpgradePoints() {
  GameStatics& s = S();
  int32_t total = s.cGame_upgradePoints;
  if (IntArray* levels = s.cGame_upgradeLevels)
    for (int32_t i = 0; i < levels->m_length; ++i) total += levels->data()[i];
  return total;
}

// Drops the arrays made for the visit. The entry levels, tab width and info box measurements stay,
// but the next layoutUpgradeScreen overwrites them.
void cGame::resetUpgradeLayout() {
  GameStatics& s = S();
  s.cGame_upgradeCategoryHeight = nullptr;
  s.cGame_upgradeItemHeight = nullptr;
  s.cGame_upgradeCategoryTexts = nullptr;
  s.cGame_upgradeScreenOpen = 0;
}

// ---- painters ----

void cGame::paintUpgradeScreen(cGame* game) {
  if (Graphics* g = S().cGame_graphics) {
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
  }
  paintSpriteFrame(SCREEN_SPRITE, 17, 0, 0);
  // In the page viewer's state the tabs, rows and info box are left out, while background, hint,
  // icons, points and title are still drawn.
  if (S().cGame_state != PAGE_VIEWER) {
    paintUpgradeList(game);
    if (Application::checkPending(0)) return;
  }
  String* hint = getText(HINT_TEXT);
  if (Application::checkPending(0)) return;
  paintWrapped(hint, 400, 400, 400, ANCHOR_CENTRE);
  if (Application::checkPending(0)) return;
  // The upper icon belongs to key 4, which buys a level, the lower one to key 3, which returns it.
  // Each shows its other frame while its key is touched.
  paintIcon(touchKeyHeld(4) ? 15 : 14, 460, 180);
  paintIcon(touchKeyHeld(3) ? 17 : 16, 460, 260);
  paintSpriteFrame(SCREEN_SPRITE, 26, 600, 300);
  String* points = join(constant(POINTS_PREFIX), String::valueOfInt(S().cGame_upgradePoints));
  if (Application::checkPending(0)) return;
  // Anchored at its right end, so the text grows to the left as the number gains digits.
  drawFontText(MENU_FONT, 0, points, 680, 310, ANCHOR_BOTTOM_RIGHT);
  String* title = getText(TITLE_TEXT);
  if (Application::checkPending(0)) return;
  drawFontText(MENU_FONT, 0, title, 180, 30, ANCHOR_BOTTOM_CENTRE);
}

void cGame::paintUpgradeList(cGame* game) {
  // No open tab is stored: it follows from the item under the cursor, so moving the cursor onto an
  // item of another section switches the tab.
  const int32_t open = categoryOf(S().cGame_menuCursor);
  // With a font height of 20 the tabs are 58 tall and run from top - 3 to top + 55, which leaves 5
  // pixels before the panel at top + 60.
  const int32_t tabHeight = fontHeight(MENU_FONT) + 38;
  GameStatics& s = S();
  const int32_t x = s.cGame_upgradeInfoX, y = s.cGame_upgradeInfoY;
  paintHighlightPanel(x, y, s.cGame_upgradeInfoWidth, s.cGame_upgradeInfoHeight);
  String* info = static_cast<String*>(ObjectArray::get(S().cGame_upgradeCategoryTexts, open));
  ASpriteEx* small = interfaceSprite(SMALL_FONT);
  if (info && small) {
    recordPaint({1, 1000 + SMALL_FONT, 0, x + 4, y + 4, ANCHOR_TOP_LEFT, info});
    // The offset of 4 matches the margin that layoutUpgradeScreen adds to the box size.
    small->drawMultilineString(S().cGame_graphics, info, x + 4, y + 4, ANCHOR_TOP_LEFT, 0, info->length());
    if (Application::checkPending(0)) return;
  }
  paintTabs(open, tabHeight);
  if (Application::checkPending(0)) return;
  paintItems(game, open);
}

// Draws a frame of any size from fixed tiles. The size is raised to at least 20 x 40, then the
// inner columns and rows are rounded up: 300 x 145 gives 28 columns and 13 rows, the last row
// moved up from y + 130 to y + 125 so that it ends where the bottom edge begins.
void cGame::paintTabPanel(cGame*, Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  w = std::max(w, 2 * TILE);
  h = std::max(h, 4 * TILE);
  const int32_t columns = (w - 2 * TILE + TILE - 1) / TILE;
  const int32_t rows = (h - 2 * TILE + TILE - 1) / TILE;
  // A step exists only on an inner column; the edge right of it sits lower.
  const int32_t topStep = columns < 5 ? columns - 2 : columns - 3;
  const int32_t bottomStep = topStep - 1;
  auto tile = [&](int32_t frame, int32_t tx, int32_t ty) {
    recordPaint({0, SCREEN_SPRITE, frame, tx, ty, 0, nullptr});
    if (ASprite* s = spriteTableEntry(SCREEN_SPRITE)) s->paintFrame(g, frame, tx, ty, 0, 0, 0);
  };
  // Column c runs from -1 (the left edge) to `columns` (the right edge); a partial last column or row
  // is pulled back so that the panel ends at its size.
  auto columnX = [&](int32_t c) {
    if (c < 0) return x;
    if (c >= columns) return x + w - TILE;
    return std::min(x + TILE + TILE * c, x + w - 2 * TILE);
  };
  auto rowY = [&](int32_t r) { return std::min(y + TILE + TILE * r, y + h - 2 * TILE); };
  // Applies to the columns right of the step, the right corner included: with the top step at 25,
  // columns 26 to 28 are lowered, while the step tile itself stays at the normal height.
  auto drop = [&](int32_t step, int32_t c, int32_t by) { return step >= 0 && step < columns && c > step ? by : 0; };
  // The inside first, then the edges over it (a lowered edge overlaps the first row).
  for (int32_t c = -1; c <= columns; ++c) {
    const int32_t frame = c < 0 ? TILE_LEFT : c >= columns ? TILE_RIGHT : TILE_FILL;
    for (int32_t r = 0; r < rows; ++r) tile(frame, columnX(c), rowY(r));
  }
  for (int32_t c = -1; c <= columns; ++c) {
    // The corners are tested before the step, because on a narrow panel a step of -1 would equal
    // the left edge's column number.
    const int32_t top = c < 0 ? TILE_TOP_LEFT : c >= columns ? TILE_TOP_RIGHT : c == topStep ? TILE_TOP_STEP : TILE_TOP;
    const int32_t bottom =
        c < 0 ? TILE_BOTTOM_LEFT : c >= columns ? TILE_BOTTOM_RIGHT : c == bottomStep ? TILE_BOTTOM_STEP : TILE_BOTTOM;
    tile(top, columnX(c), y + drop(topStep, c, TOP_STEP_DROP));
    tile(bottom, columnX(c), y + h - TILE + drop(bottomStep, c, BOTTOM_STEP_DROP));
  }
}

void cGame::stateLevelEnd(cGame* game, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      levelEndEnter(game);
      break;
    case MSG_UPDATE:
      levelEndUpdate(game);
      break;
    case MSG_PAINT:
      levelEndPaint(game);
      break;
    case MSG_LEAVE:
      levelEndLeave();
      break;
    default:
      break;
  }
}
