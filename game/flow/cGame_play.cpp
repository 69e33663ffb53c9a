// cGame: the play state (13) and what follows a finished level. The play tick itself
// (game/world/cGame_tick.cpp) decides failure, restart and completion; this screen starts the level's
// music, continues a level from its checkpoint when the main menu asked for it, and opens the pause
// menu.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t LOADING_LEVEL = 1;
constexpr int32_t LOADING_LEAVE_LEVEL = 2;
constexpr int32_t KEY_LEFT_SOFT = 18;
constexpr int32_t CONFIRM_EFFECT = 9;
constexpr int32_t COMPLETE_MUSIC = 6;
constexpr int32_t LABEL_BACK = 2;
constexpr int32_t NO_LABEL = -1;
constexpr int32_t PAUSE_AFTER_FRAMES = 9;
constexpr int32_t FIRST_BONUS_LEVEL = 6;

// The level built again from the archive, at its checkpoint when one is saved. False when the level
// pack refuses it: the player is then taken back to the main menu.
bool continueFromCheckpoint() {
  cGame::clearWorld();
  const bool loaded = cGame::reloadLevel(S().cGame_checkpointId >= 0);
  cGame::closePackStream();
  if (!loaded) {
    S().cGame_continueFromCheckpoint = 0;
    cGame::quitLevel();
    return false;
  }
  cGame::resumeAtCheckpoint();
  S().cGame_continueFromCheckpoint = 0;
  return true;
}

void enterPlay() {
  if (S().cGame_levelComplete)
    cGame::playMusic(COMPLETE_MUSIC, false);
  else
    cGame::playMusic(cGame::getLevelMusic(), true);
  cGame::setSoftKeys(S().cGame_scriptedEventRunning ? LABEL_BACK : NO_LABEL, NO_LABEL);
  S().cGame_loadingType = cGame::LOADING_NONE;
  S().cGame_playSuspended = 0;
}

// The pause menu opens on the left soft key, or once per entry on the first tick after a resume; never
// during a cut-scene, at the level's end or restart, in its first ticks, or once the tick has asked
// for another screen.
void checkPause() {
  GameStatics& s = S();
  if (s.cGame_scriptedEventRunning || s.cGame_levelComplete || s.cGame_levelFailed || s.cGame_restartRequested ||
      s.cGame_stateChangePending || s.cGame_levelFrames <= PAUSE_AFTER_FRAMES)
    return;
  const bool resumed = s.cGame_resumed.load() && !s.cGame_playSuspended;
  if (!cGame::isKeyReleased(KEY_LEFT_SOFT) && !resumed) return;
  cGame::playMenuEffect(CONFIRM_EFFECT);
  S().cGame_playSuspended = 1;
  cGame::setState(GameState::PAUSE_MENU);
}

}  // namespace

void cGame::statePlay(cGame* game, int32_t message) {
  if (S().cGame_continueFromCheckpoint && !continueFromCheckpoint()) return;
  switch (message) {
    case MSG_ENTER: enterPlay(); break;
    case MSG_UPDATE:
      tickPlaying(game);
      if (Application::checkPending(0)) return;
      debugCheatKeys();
      checkPause();
      break;
    case MSG_PAINT: paintGame(); break;
    default: break;
  }
}

void cGame::finishLevel() {
  GameStatics& s = S();
  const int32_t next = s.cGame_level;
  if (next >= FIRST_BONUS_LEVEL) {
    s.cGame_level = 0;
    s.cGame_gameCompleted = 1;
    loadThen(LOADING_LEAVE_LEVEL, GameState::SCROLLING_TEXT);
  } else if (s.cGame_highestLevel > 5 || next == 4 || next == 5) {
    loadThen(LOADING_LEAVE_LEVEL, GameState::MODE_CHOICE);
  } else {
    if (s.cGame_state == GameState::PLAY) releaseLevelSprites();
    S().cGame_alternateMode = next == 3 ? 1 : 0;
    loadThen(LOADING_LEVEL, GameState::PLAY);
  }
}

int32_t cGame::getProgressTableValue() {
  const int32_t points = getTotalUpgradePoints();
  if (points >= PROGRESS_TABLE_SIZE) return 100;
  return PROGRESS_VALUES[points < 0 ? 0 : points];
}
