// cGame: the state machine. A state change is only requested here; the tick carries it out at its
// start (leave, then enter), so the current state always finishes its tick.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

namespace {

// Maps the current state number to one screen handler and passes it messages, painting among them.
// Requests for another state only fill cGame_nextState and a pending flag, so dispatching goes on
// using cGame_state until that changes. Loading runs between beginLoading, which resets the
// progress fields, and finishLoading, which requests the state kept in cGame_stateAfterLoading.
// All of this passes through the shared GameStatics fields.
GameStatics& S() { return gameStatics(); }

constexpr int32_t LOADING_LEVEL = 1;

// Steps of each loading type; -1 leaves the step count as it is.
int32_t loadingSteps(int32_t type) {
  switch (type) {
    case 0: return 11;
    case 1: return 357;
    case 2: case 4: case 5: case 14: case 18: return 3;
    case 3: case 13: return 4;
    case 6: case 10: case 11: case 12: case 15: case 16: return 1;
    case 7: case 8: case 9: return 2;
    default: return -1;
  }
}

}  // namespace

void cGame::setState(int32_t state) {
  // -1 means no zone is held. An index kept from the old screen would make the touch pass ignore
  // presses on the other zones of the new one.
  S().cGame_touchedZone.store(-1);
  clearKeys();
  // There is one slot, not a queue: a second request made before the change is carried out
  // replaces the first.
  S().cGame_nextState = state;
  S().cGame_stateChangePending = 1;
}

cGame::StateHandler cGame::stateHandler(int32_t state) {
  // The bounds test has to come before the table read below, which is indexed by the state number
  // itself, from 1 to STATE_COUNT inclusive.
  if (state < 1 || state > STATE_COUNT) return nullptr;
  if (s_testHandlers[state]) return s_testHandlers[state];
  switch (state) {
    case GameState::BOOT: return stateBoot;
    case GameState::SPLASH: return stateSplash;
    case GameState::SOUND_QUESTION: return stateSoundQuestion;
    case GameState::LOADING: return stateLoading;
    case GameState::TITLE: return stateTitle;
    case GameState::MAIN_MENU: return stateMainMenu;
    case GameState::OPTIONS: return stateOptionsMenu;
    case GameState::SOUND_MENU: return stateSoundMenu;
    case GameState::PAUSE_MENU: return statePauseMenu;
    case GameState::PAUSE_OPTIONS: return statePauseOptionsMenu;
    case GameState::PAUSE_SOUND_MENU: return statePauseSoundMenu;
    case GameState::PLAY: return statePlay;
    case GameState::SCROLLING_TEXT: return stateScrollingText;
    case GameState::LEVEL_SELECT: return stateLevelSelect;
    case GameState::MENU1: return stateMenu1;
    case GameState::MENU2: return stateMenu2;
    case GameState::PAGE_VIEWER: return statePageViewer;
    case GameState::LEVEL_END: return stateLevelEnd;
    case GameState::RETRY_MENU: return stateRetryMenu;
    case GameState::TEXT_PAGES: return stateTextPages;
    case GameState::MODE_CHOICE: return stateModeChoice;
    case GameState::BONUS_LEVEL_SELECT: return stateBonusLevelSelect;
    case GameState::PROMO_EXIT: return statePromoExit;
    case GameState::PROMO: return statePromo;
    case GameState::PROMO_RETURN: return statePromoReturn;
    case GameState::PROMO_INTRO: return statePromoIntro;
    default: return nullptr;  // state 3 has no screen
  }
}

void cGame::dispatchState(int32_t message) {
  StateHandler handler = stateHandler(S().cGame_state);
  if (!handler) return;
  handler(S().cGame_game, message);
  // A failing screen is reported and the game goes on with the next step.
  g_TakeUncaughtException("cGame.dispatchState");
}

void cGame::paintState() {
  startProfileTimer(8);
  if (!S().cGame_dialogOpen) {
    dispatchState(MSG_PAINT);
    paintSoftKeys();
  } else if (S().cGame_repaint || S().cGame_resumed.load()) {
    // The screen is painted first so that the dialog lies on top of it.
    dispatchState(MSG_PAINT);
    paintDialog();
    if (Application::checkPending(0)) return;
    paintDialogSoftKeys();
    // Cleared last, so an early return above leaves the repaint request standing for the next
    // call.
    S().cGame_repaint = 0;
  }
  if (Application::checkPending(0)) return;
  stopProfileTimer(8);
}

void cGame::beginLoading() {
  GameStatics& s = S();
  s.cGame_loadingDone = 0;
  s.cGame_loadingActive = 1;
  s.cGame_loadingStep = 0;
  // Type 1 gives 357 steps; type 17 gives -1 and keeps the count already stored.
  const int32_t steps = loadingSteps(s.cGame_loadingType);
  if (steps >= 0) s.cGame_loadingSteps = steps;
}

bool cGame::finishLoading() {
  GameStatics& s = S();
  // Until loading is both active and done, nothing changes, so this can be called repeatedly.
  if (!s.cGame_loadingActive || !s.cGame_loadingDone) return false;
  const bool level = s.cGame_loadingType == LOADING_LEVEL;
  // A level starts only with a tap strictly inside the screen.
  if (level && !isReleasedInRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)) return false;
  // The target must be read before it is reset to -1 below. Clearing the active flag then makes
  // later calls return false, so one loading requests one state change.
  setState(S().cGame_stateAfterLoading);
  S().cGame_loadingActive = 0;
  S().cGame_stateAfterLoading = -1;
  if (level) clearKeys();
  return true;
}
