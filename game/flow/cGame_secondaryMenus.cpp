// cGame: the screens between the main menu (or the end of a level) and the start of a level: the
// level select (state 15), the bonus-level select (23) and the mode choice (22), which decide the
// level, the player's alternate mode and whether the progress is saved first. States 16, 17 and 20
// have handlers in the state table although nothing requests them.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Drives the list screens that pick a level and its mode, plus a retry screen. Entering builds a
// menu from a fixed item table and asks for a repaint; an update moves the cursor, lets the
// screen's select or back handler store its choice in the shared statics, and then runs the menu
// action; painting is skipped unless a repaint or resume is flagged. The handlers pass the choice
// on through cGame_level and cGame_alternateMode, either to another screen or to the loading
// state. The retry screen has no menu and changes state directly.
GameStatics& S() { return gameStatics(); }

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t BACKDROP_SPRITE = 59;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t BUTTON_SPRITE = 63;
constexpr int32_t INTERFACE_PACK_TEXT = PackTables::SPRITE_PACK;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_TOP_CENTRE = 17;
constexpr int32_t LABEL_BACK = 23;
constexpr int32_t BACK_SOUND = 9;
constexpr int32_t BACK_SOUND_16_17 = 11;

constexpr int32_t LEVEL_MENU_ID = 6;
constexpr int32_t MODE_MENU_ID = 8;
constexpr int32_t MENU1_ID = 1;
constexpr int32_t MENU2_ID = 2;
constexpr int32_t LEVEL_ROWS = 8;

constexpr int32_t NEW_GAME = 66;
constexpr int32_t CONTINUE = 92;
constexpr int32_t LEVEL_SELECT = 76;
constexpr int32_t HELP_TEXT = 72;
constexpr int32_t OPTIONS = 69;
constexpr int32_t MODE_0 = 169;
constexpr int32_t MODE_1 = 171;
constexpr int32_t BONUS_TITLE = 176;
constexpr int32_t BEST_SCORE_TEXT = 227;
constexpr int32_t MODE_DESCRIPTION = 226;

// The position is the level number: the story levels come first and the bonus levels start at
// index FIRST_BONUS_LEVEL. Both level screens turn a cursor into a level by this order, so keep
// it.
constexpr int32_t LEVEL_MENU_ITEMS[] = {57, 58, 59, 60, 61, 62, 202, 203, 204};
constexpr int32_t MODE_CHOICE_ITEMS[] = {MODE_0, MODE_1};
constexpr int32_t MENU1_ITEMS[] = {NEW_GAME, LEVEL_SELECT};
constexpr int32_t MENU2_ITEMS[] = {HELP_TEXT, OPTIONS};

// Builds the Java array on first use and roots it in the given static; later calls return that
// same array. After a failed allocation the static stays null, so the next call tries again. The
// values must hold at least count entries.
IntArray* itemList(IntArray* GameStatics::*field, const int32_t* values, int32_t count) {
  if (!(S().*field)) {
    IntArray* items = newArray<IntArray>(count);
    if (items) std::copy(values, values + count, items->data());
    S().*field = items;
  }
  return S().*field;
}

ASprite* interfaceFont(int32_t index) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || index < 0 || index >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[index]);
}

// The paint is recorded before the sprite is looked up, so the record exists even when the table
// has no sprite for the id.
void paintLevelFrame(int32_t id, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, id, frame, x, y, 0, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(id)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

// A sprite that is not loaded counts as 0 wide, so the layout sums still work without it.
int32_t frameWidth(int32_t id, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(id);
  return s ? s->getFrameWidth(frame) : 0;
}

void blackScreen() {
  if (Graphics* g = S().cGame_graphics) {
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
}

void fullClip() {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

// False means something is pending. The painters then return before clearing cGame_repaint, so the
// screen is painted again later.
bool paintTitle(int32_t textId, int32_t y) {
  String* title = cGame::getText(textId);
  if (Application::checkPending(0)) return false;
  cGame::drawFontText(MENU_FONT, 2, title, 425, y, ANCHOR_CENTRE);
  return !Application::checkPending(0);
}

// Called by the list screens once initMenu has succeeded. It restarts the menu transition from
// time 0, and the repaint flag is what gets the first paint past needsPaint().
void openScreen() {
  cGame::setSoftKeys(LABEL_BACK, -1);
  GameStatics& s = S();
  s.cGame_menuTransition = 1;
  s.cGame_menuTransitionTime = 0;
  s.cGame_repaint = 1;
}

// Only stores the request. updateList calls handleMenuAction after the select handler, so the
// action is seen in the same update; state 13 follows the loading.
void loadLevelThenPlay() {
  GameStatics& s = S();
  s.cGame_loadingType = 1;
  s.cGame_stateAfterLoading = 13;
  s.cGame_menuAction = cGame::ACTION_LOADING;
}

// The update every list screen shares: the cursor, the released key (select or back), then the
// menu's transition. The handlers answer whether anything pending came of them.
template <class Select, class Back>
void updateList(Select select, Back back) {
  // The cursor moves first, so a select released in this update acts on the row the cursor has
  // just reached.
  cGame::updateMenuCursor();
  if (Application::checkPending(0)) return;
  const int32_t key = cGame::getReleasedKey();
  if (cGame::isSelectKey(key)) {
    select();
    if (Application::checkPending(0)) return;
  } else if (key == 19) {
    back();
    if (Application::checkPending(0)) return;
  }
  cGame::handleMenuAction(true);
}

// A resume forces a paint even when nothing on the screen has changed.
bool needsPaint() { return S().cGame_repaint || S().cGame_resumed.load(); }

// ---- level select (15) ----

void levelSelectEnter() {
  cGame::initMenu(LEVEL_MENU_ID, cGame::levelMenuItems(), LEVEL_ROWS);
  if (Application::checkPending(0)) return;
  int32_t highest = S().cGame_highestLevel;
  // The clamp is written back to the static. A value of exactly FIRST_BONUS_LEVEL still tells
  // levelSelectChoose that the story levels are all reached.
  if (highest > cGame::FIRST_BONUS_LEVEL) {
    S().cGame_highestLevel = cGame::FIRST_BONUS_LEVEL;
    highest = cGame::FIRST_BONUS_LEVEL;
  }
  // Only the story levels reached so far; the bonus levels have their own screen.
  const int32_t last = std::min(highest, cGame::FIRST_BONUS_LEVEL - 1);
  // With highest level 2 the entries from index 3 on are hidden and 57, 58 and 59 stay. The max
  // keeps a negative highest level from giving a negative index.
  for (int32_t i = std::max(last + 1, 0); i < static_cast<int32_t>(std::size(LEVEL_MENU_ITEMS)); ++i)
    cGame::hideMenuItem(LEVEL_MENU_ITEMS[i], true);
  // Four rows to a column, rounded up: 4 entries give 3 / 4 + 1 = 1 column, 6 give 5 / 4 + 1 = 2.
  const int32_t columns = (S().cGame_menuCount - 1) / (LEVEL_ROWS / 2) + 1;
  const int32_t w = frameWidth(BAR_SPRITE, 2);
  GameStatics& s = S();
  // The centre of the first column when the block is centred on x 400 with gaps of 50. For w = 200
  // and two columns: (850 - 500 + 200) / 2 = 275, the second column is at 275 + 250 = 525, and
  // their middle is 400.
  s.cGame_menuColumnX = (850 - (w + 50) * columns + w) / 2;
  s.cGame_menuColumnSpacing = w + 50;
  openScreen();
}

// The cursor can serve as the level number because only entries at the end of the list were
// hidden.
void levelSelectChoose() {
  GameStatics& s = S();
  s.cGame_level = s.cGame_menuCursor;
  cGame::clearCheckpoint();
  if (Application::checkPending(0)) return;
  GameStatics& r = S();
  r.cGame_levelComplete = 0;
  // Once the bonus levels are reached, the mode is asked for whichever level is chosen. Before
  // that the level alone decides.
  if (r.cGame_highestLevel >= cGame::FIRST_BONUS_LEVEL) {
    cGame::menuGoTo(22);
    return;
  }
  switch (r.cGame_level) {
    case 4:
    case 5:
      cGame::menuGoTo(22);
      break;
    // Level 3 is entered in the alternate mode without asking; levels 4 and 5 ask, and the
    // remaining ones start in mode 0.
    case 3:
      r.cGame_alternateMode = 1;
      loadLevelThenPlay();
      break;
    default:
      r.cGame_alternateMode = 0;
      loadLevelThenPlay();
      break;
  }
}

// If the effect leaves something pending, the state change is not requested.
void backWithEffect(int32_t sound, int32_t state) {
  cGame::playMenuEffect(sound);
  if (Application::checkPending(0)) return;
  cGame::menuGoTo(state);
}

void paintCentredBackground() {
  // Both frames are placed by the bar's width: a bar 300 wide puts them at x 400 - 150 = 250.
  const int32_t w0 = frameWidth(BAR_SPRITE, 0);
  paintLevelFrame(BACKDROP_SPRITE, 0, 400 - w0 / 2, 8);
  paintLevelFrame(BAR_SPRITE, 0, 400 - w0 / 2, 0);
}

void paintBackground() {
  paintLevelFrame(BACKDROP_SPRITE, 0, 0, 8);
  paintLevelFrame(BAR_SPRITE, 0, 0, 0);
}

// The list painter is a callable that gets its y. The repaint flag is cleared last, so a paint cut
// short by something pending is done again.
template <class List>
void paintCentredList(int32_t title, List list) {
  if (!needsPaint()) return;
  blackScreen();
  paintCentredBackground();
  if (!paintTitle(title, 45)) return;
  list(250);
  if (Application::checkPending(0)) return;
  // Undoes a clip the list painter may have left, so the next black fill reaches the whole screen.
  fullClip();
  S().cGame_repaint = 0;
}

// ---- bonus-level select (23) ----

void bonusSelectEnter() {
  cGame::initMenu(LEVEL_MENU_ID, cGame::levelMenuItems(), 5);
  if (Application::checkPending(0)) return;
  // Hiding the story entries makes the first bonus level row 0, which is why the select handler
  // adds FIRST_BONUS_LEVEL to the cursor.
  for (int32_t i = 0; i < cGame::FIRST_BONUS_LEVEL; ++i) cGame::hideMenuItem(LEVEL_MENU_ITEMS[i], true);
  openScreen();
}

void bonusSelectChoose() {
  S().cGame_level = S().cGame_menuCursor + cGame::FIRST_BONUS_LEVEL;
  cGame::clearCheckpoint();
  if (Application::checkPending(0)) return;
  cGame::menuGoTo(22);
}

void bonusSelectPaint() {
  if (!needsPaint()) return;
  blackScreen();
  paintBackground();
  cGame::paintBonusLevelList(250);
  if (Application::checkPending(0)) return;
  // Each bonus level's best score 50 below its row.
  for (int32_t i = 0; i < 3; ++i) {
    ShortArray* scores = S().cGame_bestScores;
    // A missing or short score table shows 0 for the level.
    const int32_t score = scores && i < scores->m_length ? scores->data()[i] : 0;
    String* value = String::valueOfInt(score);
    if (Application::checkPending(0)) return;
    ObjectArray* args = newObjectArray(1, ID_String);
    if (!args) return;
    args->data()[0] = value;
    String* format = cGame::getText(BEST_SCORE_TEXT);
    if (Application::checkPending(0)) return;
    String* line = cGame::formatText(format, args);
    if (Application::checkPending(0)) return;
    // The three scores stand at y 220, 310 and 400.
    cGame::drawFontText(MENU_FONT, 0, line, 400, 220 + 90 * i, ANCHOR_CENTRE);
    if (Application::checkPending(0)) return;
  }
  // Restored before the title here, because this screen paints its list first and the title at y
  // 45 must not be cut off.
  fullClip();
  if (!paintTitle(BONUS_TITLE, 45)) return;
  S().cGame_repaint = 0;
}

// ---- mode choice (22) ----

void ensureInterfaceSprite(int32_t id) {
  ObjectArray* table = S().cGame_spriteTable;
  // Nothing to do when the table has no slot for the id or the sprite is already loaded, so
  // entering again does not open the pack.
  if (!table || id < 0 || id >= table->m_length || table->data()[id]) return;
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(StaticClass::getConstantString(INTERFACE_PACK_TEXT), nullptr, 0);
  if (Application::checkPending(0)) return;
  ASpriteEx* sprite = ASpriteEx::loadFromPack(id, 1, true, false);
  if (Application::checkPending(0)) return;
  table = S().cGame_spriteTable;
  if (table && id < table->m_length) table->data()[id] = sprite;
  cGame::closePackStream();
}

void modeChoiceEnter() {
  // This screen can follow a level by way of the loading screen, so it makes sure of its own
  // sprites instead of counting on an earlier menu to have loaded them.
  for (int32_t id : {BAR_SPRITE, BACKDROP_SPRITE, BUTTON_SPRITE}) {
    ensureInterfaceSprite(id);
    if (Application::checkPending(0)) return;
  }
  cGame::initMenu(MODE_MENU_ID, cGame::modeChoiceItems(), 5);
  if (Application::checkPending(0)) return;
  openScreen();
  String* description = cGame::getText(MODE_DESCRIPTION);
  if (Application::checkPending(0)) return;
  // The text and its wrapped lines are kept as a pair so that painting need not wrap again. The
  // lines belong to this exact text and to width 780; change one and the other must be made anew.
  S().cGame_dialogText = description;
  ASprite* font = interfaceFont(SMALL_FONT);
  ShortArray* lines = nullptr;
  if (font && description) {
    font->setPalette(0);
    lines = font->wrapText(description, 780, 0, false);
    if (Application::checkPending(0)) return;
  }
  S().cGame_modeChoiceLines = lines;
}

// An entry that is neither mode returns early: no mode is set, no loading is requested and nothing
// is saved.
void modeChoiceChoose() {
  switch (cGame::menuEntryAtCursor()) {
    case MODE_0:
      S().cGame_alternateMode = 0;
      break;
    case MODE_1:
      S().cGame_alternateMode = 1;
      break;
    default:
      return;
  }
  loadLevelThenPlay();
  // Before the transition runs; a bonus level saves nothing.
  if (S().cGame_level < cGame::FIRST_BONUS_LEVEL) cGame::saveProgress();
}

void modeChoiceBack() {
  // Reached after a level (through the loading screen): back is the main menu.
  const int32_t prev = S().cGame_prevState;
  backWithEffect(BACK_SOUND, prev == 5 ? 7 : prev);
}

void modeChoicePaint() {
  if (!needsPaint()) return;
  blackScreen();
  paintBackground();
  cGame::paintModeChoiceList(145);
  if (Application::checkPending(0)) return;
  ASprite* font = interfaceFont(SMALL_FONT);
  String* text = S().cGame_dialogText;
  ShortArray* lines = S().cGame_modeChoiceLines;
  cGame::recordPaint({1, 1000 + SMALL_FONT, MODE_DESCRIPTION, 400, 320, ANCHOR_TOP_CENTRE, text});
  // The lines are null when there was no font or description on entry; the rest of the screen is
  // still painted.
  if (font && text && lines) {
    font->setPalette(0);
    font->drawPage(S().cGame_graphics, text, lines, 400, 320, 0, 999, ANCHOR_TOP_CENTRE, -1);
    if (Application::checkPending(0)) return;
  }
  fullClip();
  S().cGame_repaint = 0;
}

// ---- states 16, 17 and 20 ----

void menu1Enter() {
  cGame::initMenu(MENU1_ID, cGame::menu1Items(), 7);
  if (Application::checkPending(0)) return;
  // Either a checkpoint or a level past 0 is enough to offer continuing in place of a new game.
  if (S().cGame_checkpointId >= 0 || S().cGame_level >= 1) cGame::replaceMenuItem(NEW_GAME, CONTINUE);
  openScreen();
}

void menu1Choose() {
  GameStatics& s = S();
  switch (cGame::menuEntryAtCursor()) {
    case NEW_GAME:
      s.cGame_level = 0;
      s.cGame_alternateMode = 0;
      loadLevelThenPlay();
      break;
    case CONTINUE:
      // A checkpoint level in the bonus range is not continued; it falls back to level 0. The
      // alternate mode stays as it was, unlike for a new game.
      if (s.cGame_checkpointLevel >= cGame::FIRST_BONUS_LEVEL) s.cGame_checkpointLevel = 0;
      s.cGame_level = s.cGame_checkpointLevel;
      loadLevelThenPlay();
      // Without a checkpoint id the level is loaded but not flagged to continue from a checkpoint.
      if (s.cGame_checkpointId >= 0) s.cGame_continueFromCheckpoint = 1;
      break;
    case LEVEL_SELECT:
      cGame::stopMusicAndEffects();
      if (Application::checkPending(0)) return;
      cGame::menuGoTo(15);
      break;
    default:
      break;
  }
}

void menu2Choose() {
  switch (cGame::menuEntryAtCursor()) {
    case OPTIONS:
      cGame::menuGoTo(8);
      break;
    case HELP_TEXT:
      cGame::menuGoTo(14);
      break;
    default:
      break;
  }
}

// Uses setState directly, since this screen builds no menu whose action or transition would have
// to run first.
void retryUpdate() {
  const int32_t key = cGame::getReleasedKey();
  GameStatics& s = S();
  if (cGame::isSelectKey(key)) {
    if (s.cGame_level >= cGame::FIRST_BONUS_LEVEL) {
      s.cGame_level = 0;
      cGame::playMenuEffect(BACK_SOUND);
      if (Application::checkPending(0)) return;
      cGame::setState(GameState::MAIN_MENU);
    } else {
      // cGame_level is left alone, so the loading that follows is for the same level, with its
      // checkpoint cleared first.
      cGame::clearCheckpoint();
      if (Application::checkPending(0)) return;
      GameStatics& r = S();
      r.cGame_stateAfterLoading = 13;
      r.cGame_loadingType = 1;
      cGame::setState(GameState::LOADING);
    }
  } else if (key == 19) {
    cGame::playMenuEffect(BACK_SOUND);
    if (Application::checkPending(0)) return;
    cGame::setState(GameState::LEVEL_END);
  }
}

void retryPaint() {
  // Painted on each paint message, as this screen does not look at the repaint flag.
  blackScreen();
  const struct {
    int32_t font, text, y;
  } lines[] = {{MENU_FONT, 212, 70}, {SMALL_FONT, 213, 150}, {SMALL_FONT, 214, 180}};
  for (const auto& line : lines) {
    cGame::drawFontText(line.font, 0, StaticClass::getConstantString(line.text), 400, line.y, ANCHOR_TOP_CENTRE);
    if (Application::checkPending(0)) return;
  }
}

}  // namespace

// One array serves both the story and the bonus level screen; each hides the part it does not
// offer.
IntArray* cGame::levelMenuItems() {
  return itemList(&GameStatics::cGame_levelMenuItems, LEVEL_MENU_ITEMS,
                  static_cast<int32_t>(std::size(LEVEL_MENU_ITEMS)));
}

IntArray* cGame::modeChoiceItems() {
  return itemList(&GameStatics::cGame_modeChoiceItems, MODE_CHOICE_ITEMS,
                  static_cast<int32_t>(std::size(MODE_CHOICE_ITEMS)));
}

IntArray* cGame::menu1Items() {
  return itemList(&GameStatics::cGame_menu1Items, MENU1_ITEMS, static_cast<int32_t>(std::size(MENU1_ITEMS)));
}

IntArray* cGame::menu2Items() {
  return itemList(&GameStatics::cGame_menu2Items, MENU2_ITEMS, static_cast<int32_t>(std::size(MENU2_ITEMS)));
}

void cGame::resetTextPageState() { resetUpgradeLayout(); }

void cGame::stateLevelSelect(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      levelSelectEnter();
      break;
    case MSG_UPDATE:
      updateList(levelSelectChoose, [] { backWithEffect(BACK_SOUND, 7); });
      break;
    case MSG_PAINT:
      paintCentredList(LEVEL_SELECT, paintLevelSelectList);
      break;
    default:
      break;
  }
}

void cGame::stateBonusLevelSelect(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      bonusSelectEnter();
      break;
    case MSG_UPDATE:
      updateList(bonusSelectChoose, [] { backWithEffect(BACK_SOUND, 7); });
      break;
    case MSG_PAINT:
      bonusSelectPaint();
      break;
    default:
      break;
  }
}

void cGame::stateModeChoice(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      modeChoiceEnter();
      break;
    case MSG_UPDATE:
      updateList(modeChoiceChoose, modeChoiceBack);
      break;
    case MSG_PAINT:
      modeChoicePaint();
      break;
    case MSG_LEAVE:
      // It reopens on the mode chosen last.
      ensureMenuRecord();
      // ensureMenuRecord comes first so that the cursor table can exist; if it is still null the
      // cursor is not kept.
      if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[MODE_MENU_ID] = S().cGame_menuCursor;
      resetTextPageState();
      break;
    default:
      break;
  }
}

void cGame::stateMenu1(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      menu1Enter();
      break;
    case MSG_UPDATE:
      updateList(menu1Choose, [] { backWithEffect(BACK_SOUND_16_17, 7); });
      break;
    case MSG_PAINT:
      paintCentredList(LEVEL_SELECT, paintMenu1List);
      break;
    default:
      break;
  }
}

void cGame::stateMenu2(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      initMenu(MENU2_ID, menu2Items(), 7);
      if (Application::checkPending(0)) return;
      openScreen();
      break;
    case MSG_UPDATE:
      updateList(menu2Choose, [] { backWithEffect(BACK_SOUND_16_17, 7); });
      break;
    case MSG_PAINT:
      paintCentredList(LEVEL_SELECT, paintMenu2List);
      break;
    default:
      break;
  }
}

void cGame::stateRetryMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      // Sets the keys itself instead of through openScreen, which would also start a menu
      // transition.
      setSoftKeys(LABEL_BACK, -1);
      S().cGame_loadingType = LOADING_NONE;
      break;
    case MSG_UPDATE:
      retryUpdate();
      break;
    case MSG_PAINT:
      retryPaint();
      break;
    default:
      break;
  }
}
