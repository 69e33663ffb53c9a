// cGame: the playing tick. Failed, restart and completion are tested in that order, one per tick, and
// each ends the tick; otherwise the world advances, and a skipped cut-scene runs to its end within the
// tick, silently.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

namespace {

// Runs one tick of a level in play and holds the ways out of it. tickPlaying picks a single branch
// from flags in GameStatics, and the branches clear or set those flags to steer the next tick.
// Retry and restart both empty the world, reload it through reloadLevel and fall back to quitLevel
// when that fails. Leaving goes through loadThen, which passes the target state on to the loading
// state.
GameStatics& S() { return gameStatics(); }

constexpr int32_t KEY_LEFT_SOFT = 18;
constexpr int32_t KEY_RIGHT_SOFT = 19;
constexpr int32_t LOADING_LEAVE_LEVEL = 2;
constexpr int32_t CONFIRM_EFFECT = 9;
constexpr int32_t SKIP_EFFECT = 10;
constexpr int32_t PROMO_EXIT_LEVEL = 6;
constexpr int32_t SKIP_LETTERBOX = 80;


void retryLevel() {
  cGame::clearKeys();
  cGame::clearWorld();
  if (!cGame::reloadLevel(S().cGame_checkpointId >= 0)) {
    cGame::quitLevel();
    return;
  }
  cGame::resetPackStream();
  cGame::resumeAtCheckpoint();
  GameStatics& s = S();
  s.cGame_levelFailed = 0;
  s.cGame_zoneActive = 0;
  cGame::playMusic(cGame::getLevelMusic(), true);
}

void tickFailed() {
  const int32_t key = cGame::getReleasedKey();
  if (key == KEY_RIGHT_SOFT)
    cGame::quitLevel();
  else if (key == KEY_LEFT_SOFT && !cGame::isScoredLevel(S().cGame_level))
    retryLevel();
}

// Starts the level over without its old checkpoint and records the fresh start as the new one. The
// snapshot is taken after healing and resetting, and stored before saveProgress. The request flag
// is cleared on the failure path too, or it would still be set after leaving.
void restartLevel() {
  GameStatics& s = S();
  s.cGame_levelFrames = 0;
  cGame::clearWorld();
  cGame::clearCheckpoint();
  if (!cGame::reloadLevel(false)) {
    S().cGame_restartRequested = 0;
    cGame::quitLevel();
    return;
  }
  cGame::closePackStream();
  S().cGame_packData = nullptr;
  cGame::healPlayer();
  cGame::resetLevelState();
  cGame::resetZoneState();
  GameStatics& u = S();
  u.cGame_levelRestarted = 1;
  u.cGame_formResetZ = 0;
  u.cGame_checkpointLevel = static_cast<int8_t>(u.cGame_level);
  u.cGame_checkpointViewMode = u.cActor_viewMode;
  u.cGame_checkpointValueA = u.cGame_scriptValueA;
  u.cGame_checkpointValueB = u.cGame_scriptValueB;
  ByteArray* snapshot = cGame::snapshotActors();
  S().cGame_checkpointSnapshot = snapshot;
  cGame::saveProgress();
  S().cGame_restartRequested = 0;
  S().cGame_resumed.store(0);
}

void tickComplete() {
  GameStatics& s = S();
  ++s.cGame_levelCompleteFrames;
  // Early taps are thrown away, so one left over from play cannot dismiss the completed level.
  if (s.cGame_levelCompleteFrames < cGame::COMPLETE_TAP_FRAMES) {
    s.cGame_pointerReleased.store(0);
    return;
  }
  if (!cGame::isReleasedInRect(0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT)) return;
  cGame::playMenuEffect(CONFIRM_EFFECT);
  cGame::clearKeys();
  cGame::clearSoftKeys();
  GameStatics& t = S();
  ++t.cGame_level;
  t.cGame_skippingCutscene = 0;
  // Only a new highest level gets here, so going from 5 to 6 raises the promo flag the first time
  // and not on a replay.
  if (t.cGame_highestLevel < t.cGame_level) {
    t.cGame_highestLevel = static_cast<int8_t>(t.cGame_level);
    if (t.cGame_level == PROMO_EXIT_LEVEL) t.cGame_showPromoExit = 1;
  }
  t.cGame_checkpointId = -1;
  cGame::saveProgress();
  if (!S().cGame_alternateMode)
    cGame::loadThen(LOADING_LEAVE_LEVEL, GameState::LEVEL_END);
  else
    cGame::finishLevel();
  S().cGame_levelComplete = 0;
  cGame::clearKeys();
}

void checkSkip() {
  GameStatics& s = S();
  if (!s.cGame_scriptedEventRunning || !s.cGame_eventSkippable || s.cGame_letterbox < SKIP_LETTERBOX) return;
  if (!cGame::isKeyDown(KEY_RIGHT_SOFT)) return;
  s.cGame_skippingCutscene = 1;
  cGame::setSoftKeys(-1, -2);
  cGame::playMenuEffect(SKIP_EFFECT);
  cGame::clearKeys();
}

// The player back in form 20 at the scripted position, with the view of that form.
void returnToForm20() {
  GameStatics& s = S();
  s.cGame_formResetCounter = 1;
  cGame::clearKeys();
  cActor* player = S().cActor_player;
  if (player) {
    player->m_spriteId = 0;
    player->m_side = 0;
  }
  GameStatics& t = S();
  t.cActor_inputCooldown = 0;
  t.cGame_weaponByte = 0;
  if (t.cActor_viewMode)
    cGame::setCameraOffset(13312, -68864, 25600);
  else
    cGame::setCameraOffset(0, -61440, 39680);
  GameStatics& u = S();
  u.cGame_weaponIndex = 0;
  u.cGame_weaponByte = 0;
  u.cGame_horizonY = u.cGame_horizonTarget = u.cGame_baseHorizon;
  u.cGame_focalLength = u.cGame_focalTarget = cGame::DEFAULT_FOCAL_LENGTH;
  if (player) {
    player->m_state = 0;
    player->m_type = 20;
  }
  cGame::resetCamera();
  cGame::resetTargetCursor();
  cActor::setPlayerState(player, 0);
  GameStatics& v = S();
  v.cActor_probeResult = 0;
  if (v.cGame_playerGauge >= 1500) v.cGame_playerGauge = 1497;
  cActor::updatePlayer(player);
  // Placed after updatePlayer, so that the update cannot move the player off the scripted
  // position.
  if (player) {
    player->m_x = S().cGame_formResetX;
    player->m_y = S().cGame_formResetY;
    player->m_z = S().cGame_formResetZ;
  }
  S().cGame_formResetPending = 0;
}

// True when the world stands still in this tick.
bool stepFormReset() {
  GameStatics& s = S();
  // 0 means idle; above 1 the world is held. With a delay of 3 and a reset pending, the counter
  // goes 1, 2, 3, then returnToForm20 sets it back to 1 and the world moves for one tick. It then
  // counts to 3 again and, with nothing pending, drops to 0.
  if (s.cGame_formResetCounter <= 0) return false;
  if (s.cGame_formResetCounter < s.cGame_formResetDelay) {
    ++s.cGame_formResetCounter;
  } else if (!s.cGame_formResetPending) {
    s.cGame_formResetCounter = 0;
  } else {
    returnToForm20();
  }
  return S().cGame_formResetCounter > 1;
}

void updatePlayerByForm() {
  cActor* player = S().cActor_player;
  if (!player) return;
  switch (player->m_type) {
    case 20: cActor::updatePlayer(player); break;
    case 24: cActor::updatePlayerForm24(player); break;
    case 25: cActor::updatePlayerForm25(player); break;
    default: break;
  }
}

void countDownMessage() {
  GameStatics& s = S();
  if (s.cGame_messageTime <= 0) return;
  const int32_t was = s.cGame_messageTime--;
  // was == 1 is the tick in which the time runs out. An event with a negative id lasts only as
  // long as its message, so it ends here, and the skip with it.
  if (was == 1 && s.cGame_scriptedEventRunning && s.cGame_eventId < 0) {
    s.cGame_scriptedEventRunning = 0;
    s.cGame_skippingCutscene = 0;
  }
}

void updateWorld() {
  cGame::updateActors();
  // Keys are cleared before the player update, so a running event takes control away from the
  // player. Key 19, the right soft key, lies outside the range and can still reach checkSkip.
  if (S().cGame_scriptedEventRunning)
    for (int32_t k = 1; k <= 18; ++k) cGame::clearKey(k);
  cGame::updateKeyHoldCount(5);
  cGame::updateKeyHoldCount(11);
  cGame::updateButtonPrompt();
  updatePlayerByForm();
  cActor::updateTargetCursor(S().cGame_targetCursor);
  cGame::sortDrawList();
  cGame::updateCamera();
  for (int32_t k : {1, 8, 3, 10, 4, 12}) cGame::updateKeyTapGap(k);
  countDownMessage();
  cGame::updateRays();
  cGame::updateParticles();
}

// A skipped cut-scene repeats the update until it ends; the level failing or completing, a state
// change, or the pass limit end it too.
bool repeatSkippedUpdate() {
  GameStatics& s = S();
  return !s.cGame_levelFailed && !s.cGame_levelComplete && !s.cGame_stateChangePending &&
         s.cGame_scriptedEventRunning && s.cGame_skippingCutscene && s.cGame_state == GameState::PLAY;
}

void tickWorld() {
  checkSkip();
  if (stepFormReset()) return;
  int32_t passes = 0;
  do {
    updateWorld();
    // The second test keeps a cut-scene that ends exactly on the last allowed pass from being
    // logged. After the break the skip flag is still set, so the next tick carries on skipping.
    if (++passes >= cGame::SKIP_PASS_LIMIT && repeatSkippedUpdate()) {
      g_DebugLog("cGame::tickPlaying: the skipped cut-scene did not end after %d passes", passes);
      break;
    }
  } while (repeatSkippedUpdate());
}

}  // namespace

void cGame::tickPlaying(cGame*) {
  GameStatics& s = S();
  if (s.cGame_levelFrames < LEVEL_FRAMES_MAX) ++s.cGame_levelFrames;
  checkDebugSequence();
  if (S().cGame_levelFailed)
    tickFailed();
  else if (S().cGame_restartRequested)
    restartLevel();
  else if (S().cGame_levelComplete)
    tickComplete();
  else
    tickWorld();
}

void cGame::loadThen(int32_t type, int32_t state) {
  GameStatics& s = S();
  // Both fields are set before the state changes, so they are ready when loading begins.
  s.cGame_loadingType = type;
  s.cGame_stateAfterLoading = state;
  setState(GameState::LOADING);
}

void cGame::quitLevel() {
  clearKeys();
  updateBestScore();
  saveLevelCounters();
  playMenuEffect(CONFIRM_EFFECT);
  loadThen(LOADING_LEAVE_LEVEL, GameState::MAIN_MENU);
}

// Expects the caller to have cleared the world. The pack stream is left open on success:
// retryLevel resets it and restartLevel closes it.
bool cGame::reloadLevel(bool restoring) {
  S().cGame_packMode = PACK_MODE_ARCHIVE;
  openPack(StaticClass::getConstantString(LEVEL_PACK_TEXT), nullptr, 0);
  if (loadLevel(S().cGame_level, restoring)) return true;
  g_DebugLog("cGame: level %d could not be loaded again, leaving it", S().cGame_level);
  return false;
}

void cGame::healPlayer() {
  cActor* player = S().cActor_player;
  if (player) player->m_health = player->m_maxHealth;
}

void cGame::resetZoneState() {
  S().cGame_currentZone = -1;
  S().cGame_currentZoneCounter = 0;
}

// Healing follows the restore, so the player resumes with full health whatever the checkpoint
// held.
void cGame::resumeAtCheckpoint() {
  restoreCheckpoint();
  healPlayer();
  resetLevelState();
  resetZoneState();
  S().cGame_levelRestarted = 1;
}
