// cGame: the pause menu (state 10) over the frozen level, with its options (11) and on/off list (12).
// The level music stops on entry and stays off in all three; play starts it again. The questions of
// the pause menu (restart, quit to the main menu, exit) cannot be cancelled.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/PelkVortl.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

// The menu ids index cGame_menuCursors when a screen is left. The on/off list has NO_MENU_ID and
// so must not call rememberCursor, as -1 would write before the array.
constexpr int32_t PAUSE_MENU_ID = 4;
constexpr int32_t OPTIONS_MENU_ID = 3;
constexpr int32_t NO_MENU_ID = -1;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t PANEL_SPRITE = 63;
constexpr int32_t PANEL_FRAME = 11;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t LABEL_BACK = 23;
constexpr int32_t BACK_SOUND = 9;
constexpr int32_t SAMPLE_SOUND = 9;

// These values are compared with menuEntryAtCursor in the choose functions. OPTIONS, MUSIC and
// EFFECTS are also passed to getText as titles, so a changed number affects both uses.
constexpr int32_t RESUME = 93;
constexpr int32_t RESTART = 94;
constexpr int32_t OPTIONS = 69;
constexpr int32_t HELP = 70;
constexpr int32_t MAIN_MENU = 65;
constexpr int32_t EXIT = 74;
constexpr int32_t RESET = 79;
constexpr int32_t MUSIC = 82;
constexpr int32_t EFFECTS = 83;
constexpr int32_t ON = 84;
constexpr int32_t OFF = 85;
// The question ids go out through askQuestion and come back in cGame_dialogId, where pauseAnswered
// switches on them.
constexpr int32_t RESTART_QUESTION = 242;
constexpr int32_t MAIN_MENU_QUESTION = 95;
constexpr int32_t EXIT_QUESTION = 43;
// Values of cGame_menuParam that tell state 12 which setting it edits.
constexpr int32_t PARAM_MUSIC = 1;
constexpr int32_t PARAM_EFFECTS = 4;
// Tells the text pages to return here.
constexpr int32_t PARAM_FROM_PAUSE = 5;
constexpr int32_t LOADING_LEAVE_LEVEL = 2;
constexpr int32_t PAUSE_MENU_ITEMS[] = {RESUME, RESTART, OPTIONS, HELP, MAIN_MENU, EXIT};

// Shared last step of the enter handlers. The repaint flag is needed because the paint functions
// draw nothing unless it or cGame_resumed is set.
void openScreen(int32_t rightLabel) {
  cGame::setSoftKeys(rightLabel, -1);
  cGame::restartMenuTransition();
  S().cGame_repaint = 1;
}

// Stores the cursor under the menu's id when the screen is left. The record is ensured first and
// skipped if it is still null; menuId is not range-checked, so pass only real menu ids.
void rememberCursor(int32_t menuId) {
  cGame::ensureMenuRecord();
  if (IntArray* cursors = S().cGame_menuCursors) cursors->data()[menuId] = S().cGame_menuCursor;
}

// The update the three screens share: the cursor, the released key (select or back with its
// effect), then the menu's transition.
template <class Select>
void updateList(Select select, int32_t backState) {
  cGame::updateMenuCursor();
  if (Application::checkPending(0)) return;
  const int32_t key = cGame::getReleasedKey();
  if (cGame::isSelectKey(key)) {
    select(cGame::menuEntryAtCursor());
    if (Application::checkPending(0)) return;
  } else if (key == 19) {
    cGame::playMenuEffect(BACK_SOUND);
    if (Application::checkPending(0)) return;
    // The back state differs per screen: 13 from the pause menu, 10 from the options, 11 from the
    // on/off list.
    cGame::menuGoTo(backState);
  }
  // Runs on every update that gets this far, key or no key, so an action set by select just above
  // is already in place when it is called.
  cGame::handleMenuAction(true);
}

// Only opens the dialog, with No as the answer passed in. The result arrives in a later update
// through cGame_dialogAnswered, which pauseUpdate looks at before anything else.
void askQuestion(int32_t id) {
  S().cGame_menuAction = cGame::ACTION_OPEN_DIALOG;
  cGame::showConfirmDialog(id, cGame::ANSWER_NO, false);
}

// The paint is recorded even when the sprite table has no panel; only the drawing depends on the
// sprite.
void paintPanel() {
  cGame::recordPaint({0, PANEL_SPRITE, PANEL_FRAME, 177, -100, 0, nullptr});
  if (ASprite* panel = cGame::spriteTableEntry(PANEL_SPRITE))
    panel->paintFrame(S().cGame_graphics, PANEL_FRAME, 177, -100, 0, 0, 0);
}

// Called after a list is painted, so that a clip the list may have left does not cut later
// drawing.
void fullClip() {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

// The title keeps whatever palette the menu font had last.
bool paintTitle(int32_t textId) {
  String* title = cGame::getText(textId);
  if (Application::checkPending(0)) return false;
  // A missing text counts as painted, so the list below still appears. Only a pending condition
  // returns false and makes the caller give up the frame.
  if (!title) return true;
  cGame::recordPaint({1, 1000 + MENU_FONT, 0, 400, 120, ANCHOR_CENTRE, title});
  ObjectArray* sprites = S().cGame_sprites;
  ASprite* font =
      sprites && sprites->m_length > MENU_FONT ? static_cast<ASprite*>(sprites->data()[MENU_FONT]) : nullptr;
  if (font) font->drawString(S().cGame_graphics, title, nullptr, 400, 120, ANCHOR_CENTRE, false);
  return !Application::checkPending(0);
}

// Either flag is enough to paint. The painters here clear cGame_repaint but leave cGame_resumed
// alone, so they paint on each call while it is set.
bool needsPaint() { return S().cGame_repaint || S().cGame_resumed.load(); }

// ---- pause menu (10) ----

void pauseEnter() {
  // The level music stays off while paused.
  if (S().cGame_musicOn) {
    // Only the sound is stopped. cGame_musicOn keeps its value, so the on/off list still shows the
    // player's own setting.
    BraeLibPlayer::queueSoundCommand(0, BraeLibPlayer::CMD_STOP, -1, -1, -1, -1);
    if (Application::checkPending(0)) return;
  }
  cGame::initMenu(PAUSE_MENU_ID, cGame::pauseMenuItems(), 6);
  if (Application::checkPending(0)) return;
  openScreen(-1);
  GameStatics& s = S();
  // Set after initMenu so that these values win over any it leaves behind. The menu therefore
  // opens at its first row even when the player comes back from the options.
  s.cGame_menuCursor = 0;
  s.cGame_menuFirstRow = 0;
  s.cGame_menuHighlightHidden = 0;
}

void pauseAnswered() {
  GameStatics& s = S();
  // Cleared before the answer is looked at, so each answer is acted on once. After a No the
  // function just returns and the pause menu goes on.
  s.cGame_dialogAnswered = 0;
  cGame::restartMenuTransition();
  if (s.cGame_dialogAnswer != cGame::ANSWER_YES) return;
  switch (s.cGame_dialogId) {
    case MAIN_MENU_QUESTION:
      // The loading state is told what to do and where to go next before the switch to it is
      // requested.
      s.cGame_loadingType = LOADING_LEAVE_LEVEL;
      s.cGame_stateAfterLoading = 7;
      cGame::setState(GameState::LOADING);
      break;
    case RESTART_QUESTION:
      // The play tick reloads the level and clears the request.
      cGame::setState(GameState::PLAY);
      // While this is set, checkPause in the play state returns early, so the pause menu cannot
      // open again before the level is reloaded.
      S().cGame_restartRequested = 1;
      cGame::clearSoftKeys();
      break;
    case EXIT_QUESTION:
      if (PelkVortl* app = s.cGame_application) app->destroyApp(true);
      break;
    default:
      break;
  }
}

// Resume, options and help change the state directly. The other three entries only ask, and their
// work is done in pauseAnswered after a Yes.
void pauseChoose(int32_t entry) {
  switch (entry) {
    case RESUME:
      cGame::menuGoTo(13);
      break;
    case RESTART:
      askQuestion(RESTART_QUESTION);
      break;
    case OPTIONS:
      cGame::menuGoTo(11);
      break;
    case HELP:
      // Set before the change of state. The field is shared with the options, which store 1 or 4
      // in it for state 12.
      S().cGame_menuParam = PARAM_FROM_PAUSE;
      cGame::menuGoTo(21);
      break;
    case MAIN_MENU:
      askQuestion(MAIN_MENU_QUESTION);
      break;
    case EXIT:
      askQuestion(EXIT_QUESTION);
      break;
    default:
      break;
  }
}

void pauseUpdate() {
  // An answer takes the whole update: the list is not run, so a key released in this frame cannot
  // choose an entry as well.
  if (S().cGame_dialogAnswered) {
    pauseAnswered();
    return;
  }
  updateList(pauseChoose, 13);
}

void pausePaint() {
  if (!needsPaint()) return;
  cGame::paintGame();
  if (Application::checkPending(0)) return;
  // While a restart is pending only the game view's wait screen shows.
  if (!S().cGame_restartRequested) {
    paintPanel();
    // With a dialog open the panel stays but the list is left out.
    if (!S().cGame_dialogOpen) {
      cGame::paintPauseList(256);
      if (Application::checkPending(0)) return;
      fullClip();
    }
  }
  // Reached only when the whole frame was painted. An early return above leaves the request set,
  // so the next paint tries again.
  S().cGame_repaint = 0;
}

// ---- pause options (11) ----

void optionsEnter() {
  cGame::initMenu(OPTIONS_MENU_ID, cGame::optionsItems(), 5);
  if (Application::checkPending(0)) return;
  // No reset of the progress from inside a level.
  cGame::hideMenuItem(RESET, true);
  openScreen(LABEL_BACK);
  // The options open at the top each time, although the cursor is recorded when the screen is
  // left.
  S().cGame_menuCursor = 0;
}

// Other entries are ignored without a change of state. Choosing MUSIC stores 1 and EFFECTS stores
// 4, and state 12 then reads that value for its title, its starting row and the setting to change.
void optionsChoose(int32_t entry) {
  if (entry != MUSIC && entry != EFFECTS) return;
  S().cGame_menuParam = entry == MUSIC ? PARAM_MUSIC : PARAM_EFFECTS;
  cGame::menuGoTo(12);
}

// Common painter of states 11 and 12, drawn from back to front: game, panel, title, list. The list
// is a callable that takes one number, here 250; the pause menu passes 256 to its own list.
template <class List>
void paintOverGame(int32_t title, List list) {
  if (!needsPaint()) return;
  cGame::paintGame();
  if (Application::checkPending(0)) return;
  paintPanel();
  if (!paintTitle(title)) return;
  list(250);
  if (Application::checkPending(0)) return;
  fullClip();
  S().cGame_repaint = 0;
}

// ---- pause on/off list (12) ----

bool editsMusic() { return S().cGame_menuParam == PARAM_MUSIC; }

void soundEnter() {
  cGame::initMenu(NO_MENU_ID, cGame::onOffItems(), 5);
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  // The cursor starts on the row that matches the present setting: row 0 for on, row 1 for off. A
  // parameter other than PARAM_MUSIC is read as effects.
  const bool on = editsMusic() ? s.cGame_musicOn : s.cGame_effectsOn;
  s.cGame_menuCursor = on ? 0 : 1;
  openScreen(LABEL_BACK);
}

void soundChoose(int32_t entry) {
  const int32_t param = S().cGame_menuParam;
  if (entry == ON) {
    // The flag is set before the sample is played and before saving, so both happen under the new
    // setting.
    if (param == PARAM_MUSIC) S().cGame_musicOn = 1;
    if (param == PARAM_EFFECTS) S().cGame_effectsOn = 1;
    // Only a sample: the level music waits for play.
    cGame::playSound(1, SAMPLE_SOUND, false);
    if (Application::checkPending(0)) return;
    cGame::saveSettings();
    if (Application::checkPending(0)) return;
  } else if (entry == OFF) {
    if (param == PARAM_MUSIC) {
      // While music is still on, so that the stop reaches every channel.
      cGame::stopMusicAndEffects();
      if (Application::checkPending(0)) return;
      S().cGame_musicOn = 0;
    } else if (param == PARAM_EFFECTS) {
      S().cGame_effectsOn = 0;
    }
    // Saved after the flag has changed. If stopping the music left something pending, the function
    // has already returned with the setting still on.
    cGame::saveSettings();
    if (Application::checkPending(0)) return;
  }
  // Any choice leads back to the options, even one that matches neither entry. Only the early
  // returns above stay on this screen.
  cGame::menuGoTo(11);
}

}  // namespace

// Builds the array on first use and keeps it in the statics for later calls. If the allocation
// fails, null is stored and returned, and the next call tries again.
IntArray* cGame::pauseMenuItems() {
  if (!S().cGame_pauseMenuItems) {
    IntArray* items = newArray<IntArray>(static_cast<int64_t>(std::size(PAUSE_MENU_ITEMS)));
    if (items) std::copy(std::begin(PAUSE_MENU_ITEMS), std::end(PAUSE_MENU_ITEMS), items->data());
    S().cGame_pauseMenuItems = items;
  }
  return S().cGame_pauseMenuItems;
}

void cGame::statePauseMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      pauseEnter();
      break;
    case MSG_UPDATE:
      pauseUpdate();
      break;
    case MSG_PAINT:
      pausePaint();
      break;
    case MSG_LEAVE:
      // The row is recorded on leaving, but pauseEnter and MSG_SHOW both put the cursor back to 0.
      rememberCursor(PAUSE_MENU_ID);
      break;
    case MSG_SHOW:
      S().cGame_menuCursor = 0;
      break;
    default:
      break;
  }
}

void cGame::statePauseOptionsMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      optionsEnter();
      break;
    case MSG_UPDATE:
      updateList(optionsChoose, 10);
      break;
    case MSG_PAINT:
      paintOverGame(OPTIONS, paintPauseOptionsList);
      break;
    case MSG_LEAVE:
      rememberCursor(OPTIONS_MENU_ID);
      break;
    default:
      break;
  }
}

// Has no MSG_LEAVE case because this list has no menu id to record a cursor under; soundEnter
// works the row out from the setting instead.
void cGame::statePauseSoundMenu(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      soundEnter();
      break;
    case MSG_UPDATE:
      updateList(soundChoose, 11);
      break;
    case MSG_PAINT:
      paintOverGame(editsMusic() ? MUSIC : EFFECTS, paintPauseSoundList);
      break;
    default:
      break;
  }
}
