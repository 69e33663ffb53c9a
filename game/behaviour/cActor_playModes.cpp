// cActor: the play modes. A level switches the player between its forms and views: the form (the
// player's type), its first state and speed, the camera's offset and projection, and a fresh target
// cursor.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t FOOT = 20;
constexpr int32_t BOOST = 22;
constexpr int32_t FLIGHT = 24;
constexpr int32_t SIDE_FLIGHT = 25;
constexpr int32_t LOWEST_FLIGHT_HEIGHT = 5120;  // 20 units
constexpr int32_t BOOST_STATE = 4;
constexpr int32_t BOOST_SPEED = 2048;
constexpr int32_t FLIGHT_SPEED = 10240;  // 40 units a frame
constexpr int32_t SIDE_FLIGHT_FIRST_STATE = 1000;

void projectionDefaults(bool focalTarget) {
  GameStatics& s = S();
  s.cGame_horizonY = s.cGame_horizonTarget = s.cGame_baseHorizon;
  s.cGame_focalLength = cGame::DEFAULT_FOCAL_LENGTH;
  if (focalTarget) s.cGame_focalTarget = cGame::DEFAULT_FOCAL_LENGTH;
}

// The flying forms' shared start: the main sprite, the first weapon, the flight camera, no auto fire,
// the probe told the player is off the ground.
void startFlight(cActor* p, int32_t cameraZ) {
  GameStatics& s = S();
  p->m_spriteId = 0;
  s.cGame_weaponIndex = 0;
  cGame::setCameraOffset(0, -61440, cameraZ);
  s.cActor_autoFire = 0;
  s.cActor_probeResult |= ProbeResult::AIRBORNE;
}

}  // namespace

void cActor::setPlayMode(cActor* player, int32_t mode) {
  cActor* p = player;
  if (!p) return;
  // Only the player's forms are modes; any other number would turn the player into an item or an
  // enemy.
  if (mode < FOOT || mode > SIDE_FLIGHT) {
    g_DebugLog("cActor::setPlayMode: no play mode %d", mode);
    return;
  }
  GameStatics& s = S();
  s.cGame_form24AltMode = 0;
  switch (mode) {
    case FOOT: {
      const bool flying = p->m_type == SIDE_FLIGHT ||
                          (p->m_type == FLIGHT && (s.cGame_form24AltSpeedCap >= 1 || s.cGame_form24SpeedCap >= 1));
      p->m_spriteId = 0;
      p->m_side = 0;
      if (s.cActor_viewMode) {
        cGame::setCameraOffset(13312, -68864, 25600);
      } else {
        cGame::setCameraOffset(0, -61440, 39680);
      }
      s.cGame_weaponIndex = 0;
      s.cGame_weaponByte = 0;
      projectionDefaults(true);
      if (flying) {
        setPlayerState(p, PlayerState::GROUND_STOMP);  // the landing stomp
      } else {
        p->m_state = 0;
      }
      s.cActor_viewOffsetX = s.cActor_viewOffsetZ = 0;
      s.cActor_autoFire = 0;
      cGame::playMusic(cGame::getLevelMusic(), true);
      break;
    }
    case BOOST:
      startFlight(p, 29440);
      s.cGame_form24AltMode = 1;
      projectionDefaults(true);
      p->m_state = BOOST_STATE;
      p->m_vy = BOOST_SPEED;
      break;
    case FLIGHT:
      startFlight(p, 29440);
      s.cActor_form24Flag = 1;
      p->m_vy = FLIGHT_SPEED;
      projectionDefaults(false);
      p->m_state = 0;
      p->m_z = std::max({p->m_z, LOWEST_FLIGHT_HEIGHT, s.cActor_respawnZ});
      break;
    case SIDE_FLIGHT:
      startFlight(p, 39680);
      projectionDefaults(false);
      setStatePlayerForm25(p, SIDE_FLIGHT_FIRST_STATE);
      break;
    default:  // 21 and 23: the common steps alone
      break;
  }
  p->m_type = mode == BOOST ? ActorType::PLAYER_FLIGHT : mode;
  cGame::resetCamera();
  if (cActor* cursor = s.cGame_targetCursor) cursor->setTargetCursorState(0);
  s.cActor_lockOnChoice = -1;
  s.cActor_cursorIdle = 1;
}
