// cGame: the options menu (state 8) and the on/off list (state 9) that switches the music or the
// sound effects. Every switch is saved at once; the reset of the progress sits behind a question
// and is offered only once progress has been saved since the last new game.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Runs two menu screens: the options list, and a list of two rows that switches either music or
// effects. The options list writes its choice to cGame_menuParam before asking for state 9, and
// the on/off list takes its title, starting cursor and switch from that value. Entering either
// screen refills the shared menu record, and unless an exception is pending both updates end in
// handleMenuAction, which performs the requested change of state. The reset goes through a dialog,
// whose answer is picked up by a later update.
GameStatics& S() { return gameStatics(); }

constexpr int32_t OPTIONS_MENU_ID = 3;
constexpr int32_t NO_MENU_ID = -1;
constexpr int32_t VISIBLE_ROWS = 5;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t BACK_SOUND = 9;
constexpr int32_t LABEL_BACK = 23;

constexpr int32_t MUSIC = 82;
constexpr int32_t EFFECTS = 83;
constexpr int32_t RESET = 79;
constexpr int32_t ON = 84;
constexpr int32_t OFF = 85;
constexpr int32_t RESET_QUESTION = 86;
constexpr int32_t RESET_DONE_TEXT = 87;
constexpr int32_t OPTIONS_TITLE = 69;
// Compared with cGame_menuParam, a field other screens use too: the help pages test it for 5.
constexpr int32_t PARAM_MUSIC = 1;
constexpr int32_t PARAM_EFFECTS = 4;
constexpr int32_t OPTIONS_ITEMS[] = {MUSIC, EFFECTS, RESET};
constexpr int32_t ON_OFF_ITEMS[] = {ON, OFF};

void paintLevelFrame(int32_t id, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, id, frame, x, y, 0, nullptr});
  ObjectArray* table = S().cGame_spriteTable;
  // The callers pass the fixed ids 59 and 60, so the lower bound is not tested.
  if (!table || id >= table->m_length) return;
  if (ASprite* s = static_cast<ASprite*>(table->data()[id])) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

// Built on first use and then kept in the given static field. If the allocation fails the field
// stays null: the next call tries again, and initMenu takes null as an empty menu.
IntArray* itemList(IntArray* GameStatics::*field, const int32_t* values, int32_t count) {
  if (!(S().*field)) {
    IntArray* items = newArray<IntArray>(count);
    if (items) std::copy(values, values + count, items->data());
    S().*field = items;
  }
  return S().*field;
}

// What both screens do on entry besides their list.
void openScreen() {
  cGame::setSoftKeys(LABEL_BACK, -1);
  GameStatics& s = S();
  // The menu opens from time 0, so a key pressed early is held back as an action until the opening
  // has ended.
  s.cGame_menuTransition = 1;
  s.cGame_menuTransitionTime = 0;
  s.cGame_repaint = 1;
}

void blackScreen() {
  if (Graphics* g = S().cGame_graphics) {
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
}

void paintBackground() {
  // Painted first, as frame 0 of sprite 60 goes on top of it.
  paintLevelFrame(59, 0, 0, 8);
  paintLevelFrame(60, 0, 0, 0);
}

void fullClip() {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

// False means an exception is pending and the caller should leave its repaint request standing.
bool paintTitle(int32_t textId) {
  String* title = cGame::getText(textId);
  if (Application::checkPending(0)) return false;
  cGame::drawFontText(MENU_FONT, 2, title, 400, 45, ANCHOR_CENTRE);
  return !Application::checkPending(0);
}

// ---- options ----

void optionsEnter() {
  cGame::initMenu(OPTIONS_MENU_ID, cGame::optionsItems(), VISIBLE_ROWS);
  if (Application::checkPending(0)) return;
  // Always from the first entry, although the leave remembers the cursor.
  S().cGame_menuCursor = 0;
  // initMenu has just restored the full list, so the entry must be taken out again at every visit.
  if (S().cGame_freshGame) cGame::hideMenuItem(RESET, true);
  openScreen();
}

void optionsUpdate() {
  // Gone as soon as a reset has happened; removing it twice changes nothing.
  if (S().cGame_freshGame) cGame::hideMenuItem(RESET, true);
  GameStatics& s = S();
  if (s.cGame_dialogAnswered) {
    // Cleared at once so that one answer is handled once. Keys are not read in this update.
    s.cGame_dialogAnswered = 0;
    s.cGame_menuTransition = 1;
    s.cGame_menuTransitionTime = 0;
    // Both are checked, because the closing of the later message may also arrive here as an
    // answered dialog.
    if (s.cGame_dialogId == RESET_QUESTION && s.cGame_dialogAnswer == cGame::ANSWER_YES) {
      cGame::newGame();
      if (Application::checkPending(0)) return;
      String* done = cGame::getText(RESET_DONE_TEXT);
      if (Application::checkPending(0)) return;
      cGame::showMessageDialog(done);
      if (Application::checkPending(0)) return;
      GameStatics& r = S();
      // Set directly and not through ACTION_OPEN_DIALOG, so the message opens without a closing
      // transition before it.
      r.cGame_dialogOpen = 1;
      r.cGame_alternateMode = 0;
      // The cursor stood on the reset entry, which the next update removes if cGame_freshGame is
      // set.
      r.cGame_menuCursor = 0;
    }
  } else {
    cGame::updateMenuCursor();
    if (Application::checkPending(0)) return;
    const int32_t key = cGame::getReleasedKey();
    if (cGame::isSelectKey(key)) {
      switch (cGame::menuEntryAtCursor()) {
        case RESET:
          // The question is handed over now, but this action sets cGame_dialogOpen only after the
          // menu has closed.
          S().cGame_menuAction = cGame::ACTION_OPEN_DIALOG;
          cGame::showConfirmDialog(RESET_QUESTION, cGame::ANSWER_NO, true);
          break;
        case MUSIC:
          // Must be stored before state 9 is entered, as onOffEnter reads it to place the cursor.
          S().cGame_menuParam = PARAM_MUSIC;
          cGame::menuGoTo(9);
          break;
        case EFFECTS:
          S().cGame_menuParam = PARAM_EFFECTS;
          cGame::menuGoTo(9);
          break;
        default:
          break;
      }
      if (Application::checkPending(0)) return;
    } else if (key == 19) {
      cGame::playMenuEffect(BACK_SOUND);
      if (Application::checkPending(0)) return;
      cGame::menuGoTo(7);
    }
  }
  // Needed in updates without a key as well, since it advances the transition.
  cGame::handleMenuAction(true);
}

void optionsPaint() {
  GameStatics& s = S();
  if (!s.cGame_repaint && !s.cGame_resumed.load()) return;
  blackScreen();
  // While a dialog is open this screen paints black alone.
  if (!S().cGame_dialogOpen) {
    paintBackground();
    cGame::paintOptionsList(250);
    if (Application::checkPending(0)) return;
    // The title comes after the list, so any clip the list left behind is lifted first.
    fullClip();
    if (!paintTitle(OPTIONS_TITLE)) return;
  }
  // Reached after a complete paint. An early return keeps the request, and the next paint tries
  // again.
  S().cGame_repaint = 0;
}

// ---- the on/off list ----

bool editsMusic() { return S().cGame_menuParam == PARAM_MUSIC; }

// Menu id -1 has no remembered cursor; the position comes from the setting itself.
void onOffEnter() {
  cGame::initMenu(NO_MENU_ID, cGame::onOffItems(), VISIBLE_ROWS);
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  const bool on = editsMusic() ? s.cGame_musicOn : s.cGame_effectsOn;
  // Follows the order of ON_OFF_ITEMS: row 0 is on, row 1 is off.
  s.cGame_menuCursor = on ? 0 : 1;
  openScreen();
}

void switchOn() {
  if (editsMusic()) {
    S().cGame_musicOn = 1;
    cGame::playSound(0, 0, true);
  } else if (S().cGame_menuParam == PARAM_EFFECTS) {
    S().cGame_effectsOn = 1;
    // A sample of what was switched on.
    cGame::playSound(1, 9, false);
  }
}

void switchOff() {
  if (editsMusic()) {
    // Stopped while music is still on, so that the stop reaches every channel.
    cGame::stopMusicAndEffects();
    // If stopping fails the music flag stays on, and onOffUpdate returns without saving.
    if (Application::checkPending(0)) return;
    S().cGame_musicOn = 0;
  } else if (S().cGame_menuParam == PARAM_EFFECTS) {
    S().cGame_effectsOn = 0;
  }
}

void onOffUpdate() {
  cGame::updateMenuCursor();
  if (Application::checkPending(0)) return;
  const int32_t key = cGame::getReleasedKey();
  if (cGame::isSelectKey(key)) {
    const int32_t entry = cGame::menuEntryAtCursor();
    // An empty menu yields entry 0, which switches and saves nothing but still leads back to the
    // options.
    if (entry == ON || entry == OFF) {
      if (entry == ON)
        switchOn();
      else
        switchOff();
      if (Application::checkPending(0)) return;
      // Comes after the switch, so the new value is what gets saved.
      cGame::saveSettings();
      if (Application::checkPending(0)) return;
    }
    cGame::menuGoTo(8);
  } else if (key == 19) {
    cGame::playMenuEffect(BACK_SOUND);
    if (Application::checkPending(0)) return;
    cGame::menuGoTo(8);
  }
  cGame::handleMenuAction(true);
}

void onOffPaint() {
  GameStatics& s = S();
  if (!s.cGame_repaint && !s.cGame_resumed.load()) return;
  blackScreen();
  paintBackground();
  // The title reuses the text of the options entry that led here.
  if (!paintTitle(editsMusic() ? MUSIC : EFFECTS)) return;
  cGame::paintOptionsList(250);
  if (Application::checkPending(0)) return;
  fullClip();
  S().cGame_repaint = 0;
}

}  // namespace

IntArray* cGame::optionsItems() {
  return itemList(&GameStatics::cGame_optionsItems, OPTIONS_ITEMS, static_cast<int32_t>(std::size(OPTIONS_ITEMS)));
}

IntArray* cGame::onOffItems() {
  return itemList(&GameStatics::cGame_onOffItems, ON_OFF_ITEMS, static_cast<int32_t>(std::size(ON_OFF_ITEMS)));
}

void cGame::stateOptionsMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      optionsEnter();
      break;
    case MSG_UPDATE:
      optionsUpdate();
      break;
    case MSG_PAINT:
      optionsPaint();
      break;
    case MSG_LEAVE:
      // The record may not exist yet, and the cursor array needs more than OPTIONS_MENU_ID slots
      // for the next line.
      ensureMenuRecord();
      if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[OPTIONS_MENU_ID] = S().cGame_menuCursor;
      break;
    default:
      break;
  }
}

// Handles no leave message, as this list has no remembered cursor to store.
void cGame::stateSoundMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      onOffEnter();
      break;
    case MSG_UPDATE:
      onOffUpdate();
      break;
    case MSG_PAINT:
      onOffPaint();
      break;
    default:
      break;
  }
}
