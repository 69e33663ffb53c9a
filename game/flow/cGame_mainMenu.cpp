// cGame: the main menu (state 7). Its rows slide in when it opens; a chosen row blinks for about
// eleven painted frames before its action runs through the menu's closing transition. The list is
// rebuilt on every entry from the saved progress, the unlocks and what the promotion module offers.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/PelkVortl.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t MENU_ID = 0;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t ICON_SPRITE = 26;
constexpr int32_t BACKDROP_SPRITE = 59;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t PANEL_SPRITE = 61;
constexpr int32_t INTERFACE_PACK_TEXT = PackTables::SPRITE_PACK;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_TOP_RIGHT = 24;

// Entries (text ids).
constexpr int32_t NEW_GAME = 66;
constexpr int32_t CONTINUE = 92;
constexpr int32_t LEVEL_SELECT = 76;
constexpr int32_t PROMO = 67;
constexpr int32_t PROMO_RETURN = 209;
constexpr int32_t PROMO_ALT_A = 210;
constexpr int32_t PROMO_ALT_B = 211;
constexpr int32_t BONUS_LEVELS = 176;
constexpr int32_t HELP = 70;
constexpr int32_t EXIT = 74;
constexpr int32_t EXIT_QUESTION = 43;
constexpr int32_t TITLE_TEXT = 65;
constexpr int32_t MAIN_MENU_ITEMS[] = {NEW_GAME, LEVEL_SELECT, PROMO, PROMO_RETURN, BONUS_LEVELS, HELP, EXIT};

// The timer starts at 0 and paintMainMenuList raises it after drawing. Paints with 0 to 10 make
// eleven frames, and at 11 stateMainMenu runs the entry.
constexpr int32_t BLINK_FRAMES = 10;
// Row offsets grow by 40 per painted frame from 0 to 200, so a row needs five frames. The next row
// starts once the one above is past 100, which is two frames later: 40, 80, then 120 lets row 1
// take its first 40. Seven rows are settled after 5 + 6 * 2 = 17 frames.
constexpr int32_t SLIDE_STEP = 40;
constexpr int32_t SLIDE_END = 200;
constexpr int32_t SLIDE_NEXT_ROW = 100;
constexpr int32_t FIRST_BONUS_LEVEL = 6;
constexpr int32_t ROW_OFFSET = 20, ROW_HALF_STEP = 30, ROW_STEP = 60;

// Gives null for a missing array, an index out of range or an empty slot, so callers test the
// result before painting.
ASprite* interfaceSprite(int32_t index) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || index < 0 || index >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[index]);
}

int32_t levelFrameWidth(int32_t id, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(id);
  return s ? s->getFrameWidth(frame) : 0;
}

// The paint is recorded before the sprite is looked up, so the record holds it even when the
// sprite is not loaded. Sprites of the level table are recorded under their plain id, those of the
// interface array under 1000 + index, which keeps the two apart.
void paintLevelFrame(int32_t id, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, id, frame, x, y, 0, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(id)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

void paintIcon(int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, 1000 + ICON_SPRITE, frame, x, y, 0, nullptr});
  if (ASprite* icons = interfaceSprite(ICON_SPRITE)) icons->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

// The palette stays set on the shared font sprite, so paintRow sets it for each row before drawing
// the label.
void setMenuPalette(int32_t palette) {
  cGame::recordPaint({3, 1000 + MENU_FONT, 0, 0, 0, palette, nullptr});
  if (ASprite* font = interfaceSprite(MENU_FONT)) font->setPalette(palette);
}

// updateStringSize leaves its result in the shared ASprite_textWidth, so the width must be read
// straight after the call, before another string is measured.
int32_t labelWidth(String* label) {
  ASprite* font = interfaceSprite(MENU_FONT);
  if (!font || !label) return 0;
  font->updateStringSize(label, nullptr);
  return spriteStatics().ASprite_textWidth;
}

void setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, x, y, w, h);
}

// Despite the name, the callers use the value as the x of the row's centre, which is why the
// fallback is the middle of the screen.
int32_t menuWidth(int32_t row) {
  IntArray* widths = S().IMenus_MENU_WIDTHS;
  if (!widths || row < 0 || row >= widths->m_length) return cGame::SCREEN_WIDTH / 2;
  return widths->data()[row];
}

// An index outside the list gives 0, which matches no case in runMainMenuEntry, so nothing is run
// for it. A negative value marks a locked entry.
int32_t entryAt(int32_t index) {
  IntArray* entries = S().cGame_menuEntries;
  if (!entries || index < 0 || index >= entries->m_length) return 0;
  return entries->data()[index];
}

int32_t visibleRows() { return std::min(S().cGame_menuCount, S().cGame_menuVisibleRows); }

// Row i of n at y = base + 20 - (n - 1) * 30 + 60 i.
int32_t rowY(int32_t baseY, int32_t n, int32_t row) {
  // The list stays centred on baseY + 20 whatever its length. With baseY 250, seven rows run from
  // 90 to 450 and four rows from 180 to 360.
  return baseY + ROW_OFFSET - (n - 1) * ROW_HALF_STEP + ROW_STEP * row;
}

// The working copy adjusted to the progress, the unlocks and the promotion module.
void adjustEntries(cGame* game) {
  GameStatics& s = S();
  if (s.cGame_checkpointId >= 0 || s.cGame_level > 0) cGame::replaceMenuItem(NEW_GAME, CONTINUE);
  // Finishing up to level 6 or unlockAll keeps the bonus entry in the list. menuUpdate sets both
  // in debug mode, but this test is made on menu entry.
  if (S().cGame_highestLevel < FIRST_BONUS_LEVEL && !(game && game->unlockAll))
    cGame::hideMenuItem(BONUS_LEVELS, false);
  // With the module disabled the count is not asked for at all, and the entry is hidden just as
  // when nothing is available.
  const bool offers = S().Plinq_enabled && Plinq::countAvailable() > 0;
  if (Application::checkPending(0)) return;
  if (offers)
    cGame::replaceMenuItem(PROMO, PROMO | cGame::MENU_BADGE | cGame::MENU_PROMO);
  else
    cGame::hideMenuItem(PROMO, true);
  const bool link = Plinq::findLink();
  if (Application::checkPending(0)) return;
  if (link)
    cGame::replaceMenuItem(PROMO_RETURN, PROMO_RETURN | cGame::MENU_BADGE);
  else
    cGame::hideMenuItem(PROMO_RETURN, true);
}

// One zone per visible row (zones 2..8 of the main-menu table); those of rows no longer shown are
// emptied so that a shorter list leaves no stale zone behind.
void placeRowZones() {
  // Needs the final list and the loaded bar sprite: the row count sets the vertical start, and a
  // missing bar would give a half width of 0. menuEnter therefore calls this last.
  const int32_t n = visibleRows();
  const int32_t half = levelFrameWidth(BAR_SPRITE, 2) / 2;
  for (int32_t i = 0; i < cGame::MAIN_MENU_ROWS; ++i) {
    IntArray* table = S().IDefines_TOUCH_MAIN_MENU;
    if (i < n)
      cGame::setTouchZone(table, i + 2, menuWidth(i) - 30 - half, (10 - n) * 30 - 48 + 60 * i, 403, 90, -1);
    else
      cGame::setTouchZone(table, i + 2, 0, 0, 0, 0, -1);
  }
}

void menuEnter(cGame* game) {
  // The progress comes first because the level test below and adjustEntries both decide by it.
  cGame::loadProgress();
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  if (!s.cGame_menuRowOffsets) {
    IntArray* offsets = newArray<IntArray>(cGame::MAIN_MENU_ROWS);
    S().cGame_menuRowOffsets = offsets;
  }
  // The array is kept between entries, so the offsets of the last slide must go back to 0 or the
  // rows would appear already settled.
  if (IntArray* offsets = S().cGame_menuRowOffsets) std::fill(offsets->data(), offsets->data() + offsets->m_length, 0);
  GameStatics& r = S();
  r.cGame_menuScroll = 0;
  // Only a request: startMusicWhenSilent takes it up from the paint pass.
  r.cGame_menuMusicPending = 1;
  // The rows slide in again on every entry.
  r.cGame_menuCursorMoved = 0;
  cGame::loadMenuSprite(BACKDROP_SPRITE, -1);
  if (Application::checkPending(0)) return;
  cGame::loadMenuSprite(BAR_SPRITE, 2);
  if (Application::checkPending(0)) return;
  GameStatics& t = S();
  // Coming from a bonus level drops the checkpoint and the level before adjustEntries looks at
  // them. Level 7, for example, becomes level 0 with checkpoint -1, so the first entry stays
  // NEW_GAME instead of turning into CONTINUE.
  if (t.cGame_level >= FIRST_BONUS_LEVEL) {
    t.cGame_checkpointId = -1;
    t.cGame_level = 0;
  }
  // Fills the working list from the fixed template; adjustEntries must follow, since it replaces
  // and hides items in that list.
  cGame::initMenu(MENU_ID, cGame::mainMenuItems(), cGame::MAIN_MENU_ROWS);
  if (Application::checkPending(0)) return;
  adjustEntries(game);
  if (Application::checkPending(0)) return;
  cGame::setSoftKeys(-1, -1);
  GameStatics& u = S();
  u.cGame_menuTransition = 1;
  u.cGame_menuTransitionTime = 0;
  u.cGame_repaint = 1;
  u.cGame_menuCursor = 0;
  u.cGame_menuFirstRow = 0;
  placeRowZones();
}

void menuUpdate(cGame* game) {
  cGame::checkDebugSequence();
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  if (s.cGame_debugMode) {
    if (game) game->unlockAll = 1;
    s.cGame_highestLevel = 6;
  }
  // While a chosen row blinks, keys, dialog answers and menu actions wait, so a second choice
  // cannot be made before the first has run.
  if (s.cGame_menuSelectTimer >= 0) return;
  // The answer is consumed once, and the transition is restarted from time 0 as on entry. Any
  // answer but yes to the exit question just returns to the list.
  if (s.cGame_dialogAnswered) {
    s.cGame_dialogAnswered = 0;
    s.cGame_menuTransition = 1;
    s.cGame_menuTransitionTime = 0;
    if (s.cGame_dialogId == EXIT_QUESTION && s.cGame_dialogAnswer == cGame::ANSWER_YES) {
      if (PelkVortl* app = s.cGame_application) app->destroyApp(true);
      if (Application::checkPending(0)) return;
    }
  } else {
    cGame::updateMenuCursor();
    if (Application::checkPending(0)) return;
    // The menu acts on release. A tap shorter than a frame still arrives, because updateKeyStates
    // shows it as 1 in one frame and -2 in the next. If several keys are released together, the
    // highest key number is the one read.
    const int32_t key = cGame::getReleasedKey();
    GameStatics& r = S();
    if (key == 18 || key == 5 || key == 11) {
      if (!r.cGame_menuCursorMoved) {
        // The rows are still sliding in: the press only settles them.
        r.cGame_menuCursorMoved = 1;
      } else {
        // One mark per list entry. The array is made anew when it is missing, as after a finished
        // blink, or when its length no longer fits the list.
        if (!r.cGame_menuSelected || r.cGame_menuSelected->m_length != r.cGame_menuCount) {
          IntArray* selected = newArray<IntArray>(std::max(r.cGame_menuCount, 0));
          S().cGame_menuSelected = selected;
        }
        GameStatics& t = S();
        IntArray* selected = t.cGame_menuSelected;
        if (selected && t.cGame_menuCursor >= 0 && t.cGame_menuCursor < selected->m_length)
          selected->data()[t.cGame_menuCursor] = 1;
        // Starts the blink; the entry itself is run later by stateMainMenu.
        t.cGame_menuSelectTimer = 0;
      }
    } else if (key == 13) {
      cGame::menuGoTo(14);
    } else if (key == 15) {
      cGame::menuGoTo(8);
    }
  }
  cGame::handleMenuAction(true);
}

void paintCornerButtons() {
  const int32_t touched = S().cGame_touchedKey.load();
  // The two corner buttons belong to game keys 13 and 15, which menuUpdate handles on release; a
  // touched button shows its other frame.
  paintIcon(touched == 13 ? 3 : 2, 10, 390);
  paintIcon(touched == 15 ? 1 : 0, 705, 390);
}

// The menu music starts once channel 0 is silent, whichever screen came before: coming back from
// a screen that stopped it (the promotion screens) must not leave the menu silent.
void startMusicWhenSilent() {
  GameStatics& s = S();
  // The request is kept while music is off or the channel is busy, so the music still starts if
  // that changes while the menu is open.
  if (!s.cGame_menuMusicPending || !s.cGame_musicOn) return;
  const bool busy = BraeLibPlayer::isChannelPlaying(0);
  if (Application::checkPending(0) || busy) return;
  // Cleared before the start, so later paints do not start the music again.
  S().cGame_menuMusicPending = 0;
  cGame::playMusic(0, true);
}

void menuPaint() {
  GameStatics& s = S();
  // Cleared for each paint; paintRow sets it again if the badge is really drawn.
  if (s.cGame_menuBadgeActive) s.cGame_menuBadgeActive = 0;
  // Slide, blink and label scroll advance by painted frames, so the menu keeps asking for the next
  // one.
  s.cGame_repaint = 1;
  if (Graphics* g = s.cGame_graphics) {
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
  const int32_t w = levelFrameWidth(BAR_SPRITE, 0);
  if (ASprite* backdrop = cGame::spriteTableEntry(BACKDROP_SPRITE)) backdrop->setPalette(0);
  paintLevelFrame(BACKDROP_SPRITE, 0, 400 - w / 2, 8);
  paintLevelFrame(BAR_SPRITE, 0, 400 - w / 2, 0);
  if (S().cGame_menuCursorMoved) {
    ASprite* panel = cGame::spriteTableEntry(PANEL_SPRITE);
    const int32_t pw = panel ? panel->getFrameWidth(3) : 0;
    const int32_t ph = panel ? panel->getFrameHeight(3) : 0;
    paintLevelFrame(PANEL_SPRITE, 3, (cGame::SCREEN_WIDTH - pw) / 2, (cGame::SCREEN_HEIGHT - ph) / 2);
  }
  // An open dialog hides the title and the rows. Since the list is not painted, slide, scroll and
  // blink timer stand still meanwhile.
  if (!S().cGame_dialogOpen) {
    String* title = cGame::getText(TITLE_TEXT);
    if (Application::checkPending(0)) return;
    cGame::drawFontText(MENU_FONT, 2, title, 425, 45, ANCHOR_CENTRE);
    if (Application::checkPending(0)) return;
    if (S().cGame_menuCursorMoved)
      cGame::paintMainMenuList(250);
    else
      cGame::paintMainMenuIntro(250);
    if (Application::checkPending(0)) return;
    setClip(0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
  paintCornerButtons();
  startMusicWhenSilent();
}

// One row: the bar and its label centred on x (the label upper case, clipped and scrolling when too
// wide), the lock of a locked entry and the badge of a promotion entry.
void paintRow(int32_t row, int32_t y, int32_t x, String* label, int32_t labelW, bool highlighted, bool* scrolled) {
  const int32_t entry = entryAt(S().cGame_menuFirstRow + row);
  const bool locked = entry < 0;
  // A locked entry is drawn in the plain style even with the cursor on it.
  highlighted = highlighted && !locked;
  const int32_t frame = highlighted ? 1 : 2;
  const int32_t barW = levelFrameWidth(BAR_SPRITE, frame);
  const int32_t barX = x - barW / 2;
  const int32_t barY = y - (highlighted ? 25 : 28);
  paintLevelFrame(BAR_SPRITE, frame, barX, barY);
  setMenuPalette(highlighted ? 0 : 1);
  int32_t labelX = x;
  // Leaves 12 pixels of the bar free: on a bar 200 wide, a label of 188 stands still and one of
  // 189 scrolls.
  const bool wide = labelW > barW - 12;
  if (wide) {
    ASprite* bar = cGame::spriteTableEntry(BAR_SPRITE);
    setClip(barX, barY, barW, bar ? bar->getFrameHeight(frame) : 0);
    labelX = x - S().cGame_menuScroll;
    *scrolled = true;
  }
  cGame::recordPaint({1, 1000 + MENU_FONT, entry & cGame::MENU_ID_MASK, labelX, y, ANCHOR_CENTRE, label});
  if (ASprite* font = interfaceSprite(MENU_FONT))
    if (label) font->drawString(S().cGame_graphics, label, nullptr, labelX, y, ANCHOR_CENTRE, false);
  // The full clip must be back before the lock and the badge are drawn, since the lock lies right
  // of the bar: a bar 200 wide puts it 210 from the bar's left edge.
  if (wide) setClip(0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  if (locked) paintLevelFrame(BAR_SPRITE, 6, barX + 2 * (barW / 2 + 5), y + 10);
  if (entry & cGame::MENU_BADGE) {
    ObjectArray* images = S().cGame_menuImages;
    Image* badge = images && images->m_length > 1 ? static_cast<Image*>(images->data()[1]) : nullptr;
    // The badge is placed from the label's left edge, so its right edge is 223 pixels from where
    // the text begins and moves with the label's width.
    const int32_t rowX = x - labelW / 2;
    cGame::recordPaint({0, -1, 1, rowX + 223, y - 4, ANCHOR_TOP_RIGHT, nullptr});
    const bool shown = Plinq::drawNewBadge(S().cGame_graphics, badge, rowX + 223, y - 4, ANCHOR_TOP_RIGHT);
    if (Application::checkPending(0)) return;
    if (shown) S().cGame_menuBadgeActive = 1;
  }
}

// The label of a row, upper case; null when the text is missing.
String* rowLabel(int32_t row) {
  const int32_t entry = entryAt(S().cGame_menuFirstRow + row);
  // The mask strips the badge and promotion flags, leaving the text id. On a null label,
  // labelWidth gives 0 and paintRow still draws the bar.
  String* text = cGame::getText(entry & cGame::MENU_ID_MASK);
  if (Application::checkPending(0) || !text) return nullptr;
  return text->toUpperCase();
}

// The shared scroll of too-wide labels: one pixel per painted frame, from the middle again once the
// whole label has passed.
void advanceScroll(bool scrolled, int32_t widest) {
  if (!scrolled) return;
  GameStatics& s = S();
  // The widest label sets the turn for all rows. At 300 the scroll counts up to 300, then 301
  // becomes -150, which draws the label 150 pixels right of its centre, moving left again.
  if (++s.cGame_menuScroll > widest) s.cGame_menuScroll = -widest / 2;
}

}  // namespace

IntArray* cGame::mainMenuItems() {
  // Built on first use and kept as the template. If the allocation fails, null is stored and
  // returned, and the next call tries again.
  if (!S().cGame_mainMenuItems) {
    IntArray* items = newArray<IntArray>(static_cast<int64_t>(std::size(MAIN_MENU_ITEMS)));
    if (items) std::copy(std::begin(MAIN_MENU_ITEMS), std::end(MAIN_MENU_ITEMS), items->data());
    S().cGame_mainMenuItems = items;
  }
  return S().cGame_mainMenuItems;
}

void cGame::loadMenuSprite(int32_t id, int32_t pool) {
  ObjectArray* table = S().cGame_spriteTable;
  // A sprite already in the table is kept, so entering the menu again loads nothing and leaves its
  // image pool as it was.
  if (!table || id < 0 || id >= table->m_length || table->data()[id]) return;
  openPack(StaticClass::getConstantString(INTERFACE_PACK_TEXT), nullptr, 0);
  if (Application::checkPending(0)) return;
  ASpriteEx* sprite = ASpriteEx::loadFromPack(id, 1, false, false);
  if (Application::checkPending(0)) return;
  // A negative pool, as for the backdrop, means that no pool is set.
  if (sprite && pool >= 0) sprite->setImagePool(pool);
  table = S().cGame_spriteTable;
  if (table && id < table->m_length) table->data()[id] = sprite;
  closePackStream();
}

void cGame::runMainMenuEntry(int32_t entry) {
  GameStatics& s = S();
  switch (entry & MENU_ID_MASK) {
    case NEW_GAME:
      s.cGame_stateAfterLoading = 13;
      // Starting a level is only noted here, as a menu action with its loading type and the state
      // to follow; the switch itself comes later through the closing transition.
      s.cGame_level = 0;
      s.cGame_menuAction = ACTION_LOADING;
      s.cGame_loadingType = 1;
      s.cGame_alternateMode = 0;
      break;
    case CONTINUE:
      // A bonus level is not continued: the story starts again at its first level.
      if (s.cGame_checkpointLevel >= FIRST_BONUS_LEVEL) s.cGame_checkpointLevel = 0;
      s.cGame_level = s.cGame_checkpointLevel;
      s.cGame_menuAction = ACTION_LOADING;
      s.cGame_loadingType = 1;
      s.cGame_stateAfterLoading = 13;
      // CONTINUE can also be offered for a level above 0 without a checkpoint; the level then
      // starts without this flag.
      if (s.cGame_checkpointId >= 0) s.cGame_continueFromCheckpoint = 1;
      break;
    case LEVEL_SELECT:
    case BONUS_LEVELS:
      // The record must exist before its cursors are written. Slot 3 is set back to 0 for both
      // level lists.
      ensureMenuRecord();
      if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[3] = 0;
      cGame::menuGoTo((entry & MENU_ID_MASK) == LEVEL_SELECT ? 15 : 23);
      break;
    case HELP:
      // -1: the help pages were opened from the main menu.
      s.cGame_menuParam = -1;
      cGame::menuGoTo(21);
      break;
    case EXIT:
      // The menu stays in its state while the question is open; menuUpdate picks up the answer.
      s.cGame_menuAction = ACTION_OPEN_DIALOG;
      showConfirmDialog(EXIT_QUESTION, ANSWER_NO, false);
      break;
    case PROMO:
    case PROMO_ALT_A:
    case PROMO_ALT_B:
      stopMusicAndEffects();
      cGame::menuGoTo(25);
      break;
    case PROMO_RETURN:
      stopMusicAndEffects();
      cGame::menuGoTo(26);
      break;
    default:
      break;
  }
}

void cGame::stateMainMenu(cGame* game, int32_t message) {
  GameStatics& s = S();
  // Checked before any message is handled, so the entry runs on the first message after the last
  // blink frame, and that message is still handled afterwards.
  if (s.cGame_menuSelectTimer >= 0) {
    s.cGame_repaint = 1;
    if (s.cGame_menuSelectTimer > BLINK_FRAMES) {
      const int32_t entry = entryAt(s.cGame_menuCursor);
      // Timer and marks are cleared before the entry runs. Otherwise an entry that stays in this
      // menu, such as the exit question, would run again on the next message.
      S().cGame_menuSelectTimer = -1;
      S().cGame_menuSelected = nullptr;
      runMainMenuEntry(entry);
      if (Application::checkPending(0)) return;
    }
  }
  switch (message) {
    case MSG_ENTER:
      menuEnter(game);
      break;
    case MSG_UPDATE:
      menuUpdate(game);
      break;
    case MSG_PAINT:
      menuPaint();
      break;
    case MSG_LEAVE:
      ensureMenuRecord();
      if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[MENU_ID] = S().cGame_menuCursor;
      break;
    default:
      break;
  }
}

void cGame::paintMainMenuIntro(int32_t baseY) {
  const int32_t n = visibleRows();
  bool scrolled = false;
  int32_t widest = 0;
  for (int32_t i = 0; i < n; ++i) {
    IntArray* offsets = S().cGame_menuRowOffsets;
    if (!offsets || i >= offsets->m_length) break;
    int32_t* off = offsets->data();
    // The row above has already moved in this frame, so a row starts in the very frame in which
    // the one above reaches 120.
    if (i == 0 || off[i - 1] > SLIDE_NEXT_ROW) off[i] = std::min(SLIDE_END, off[i] + SLIDE_STEP);
    const int32_t offset = off[i];
    String* label = rowLabel(i);
    if (Application::checkPending(0)) return;
    const int32_t w = labelWidth(label);
    // This is the label's left edge; paintRow gets x + w / 2, the centre. With centre 400, label
    // width 120 and offset 80, x is 220 and the row is centred on 280, still 120 left of its
    // place.
    const int32_t x = std::min(menuWidth(i) - w / 2 - SLIDE_END + offset, menuWidth(i));
    paintRow(i, rowY(baseY, n, i), x + w / 2, label, w, false, &scrolled);
    if (Application::checkPending(0)) return;
    if (w > widest) widest = w;
  }
  advanceScroll(scrolled, widest);
  IntArray* offsets = S().cGame_menuRowOffsets;
  // Once the last row has arrived, the next paint uses paintMainMenuList and a confirming key
  // chooses instead of settling the rows.
  if (n > 0 && offsets && n - 1 < offsets->m_length && offsets->data()[n - 1] >= SLIDE_END)
    S().cGame_menuCursorMoved = 1;
}

void cGame::paintMainMenuList(int32_t baseY) {
  const int32_t n = visibleRows();
  bool scrolled = false;
  int32_t widest = 0;
  // Read once so that all rows of this frame see the same blink phase; the timer is raised after
  // the loop. The chosen row is drawn at 0, 3, 6 and 9.
  const int32_t timer = S().cGame_menuSelectTimer;
  for (int32_t i = 0; i < n; ++i) {
    GameStatics& s = S();
    const int32_t index = s.cGame_menuFirstRow + i;
    IntArray* selected = s.cGame_menuSelected;
    const bool chosen = timer >= 0 && selected && index < selected->m_length && selected->data()[index] == 1;
    // The chosen row blinks: drawn every third frame of the blink.
    if (chosen && timer % 3 != 0) continue;
    String* label = rowLabel(i);
    if (Application::checkPending(0)) return;
    const int32_t w = labelWidth(label);
    const bool highlighted = index == S().cGame_menuCursor && !S().cGame_menuHighlightHidden;
    paintRow(i, rowY(baseY, n, i), menuWidth(i), label, w, highlighted, &scrolled);
    if (Application::checkPending(0)) return;
    if (w > widest) widest = w;
  }
  advanceScroll(scrolled, widest);
  if (S().cGame_menuSelectTimer >= 0) ++S().cGame_menuSelectTimer;
}
