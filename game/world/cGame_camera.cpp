// cGame: the camera. Once per play tick it moves toward the point wanted from what it follows, adds
// the shake, moves the projection toward its targets and derives the view scale.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

struct Point {
  int32_t x, y, z;
};

// The lean (whole steps) turned sideways by the offset's depth; a focal length <= 0 (reachable only
// through the debug keys) adds nothing rather than dividing by zero.
int32_t leanTerm(int32_t leanSteps) {
  const int32_t focal = S().cGame_focalLength;
  if (focal <= 0) return 0;
  return java::idiv(leanSteps * S().cGame_cameraOffsetY * 40, focal);
}

// One step of the lean toward its target: up first, then down, so a target less than a step away
// leaves it where it was.
void stepLean() {
  GameStatics& s = S();
  if (s.cGame_cameraLean < s.cGame_cameraLeanTarget) s.cGame_cameraLean += 256;
  if (s.cGame_cameraLean > s.cGame_cameraLeanTarget) s.cGame_cameraLean -= 256;
  s.cGame_screenCentreX = cGame::DEFAULT_SCREEN_CENTRE_X - ((s.cGame_cameraLean * 40) >> 8);
}

// The point wanted this tick; false when the camera follows nothing.
bool desiredPoint(Point* d) {
  GameStatics& s = S();
  cActor* target = s.cGame_cameraTarget;
  if (target) {
    d->x = target->m_x + s.cGame_cameraOffsetX + s.cGame_cameraShiftX;
    d->y = target->m_y + s.cGame_cameraOffsetY + s.cGame_cameraShiftY;
    d->z = target->m_z + s.cGame_cameraOffsetZ + s.cGame_cameraShiftZ;
    if (target == s.cActor_player) {
      d->x += cGame::clampCameraSideShift() - s.cActor_viewOffsetX;
      d->z += s.cActor_viewOffsetZ;
      stepLean();
      d->x += leanTerm(s.cGame_cameraLean >> 8);
    }
    return true;
  }
  const int32_t anchor = s.cGame_cameraAnchor;
  if (anchor < 0) return false;
  d->x = IntArray::get(s.cGame_levelObjectX, anchor) + s.cGame_cameraOffsetX + s.cGame_cameraShiftX;
  d->y = IntArray::get(s.cGame_levelObjectY, anchor) + s.cGame_cameraOffsetY + s.cGame_cameraShiftY;
  d->z = IntArray::get(s.cGame_levelObjectZ, anchor) + s.cGame_cameraOffsetZ + s.cGame_cameraShiftZ;
  return true;
}

// Each axis covers 1/steps of what is left.
void approach(const Point& d) {
  GameStatics& s = S();
  const int32_t steps = s.cGame_cameraApproachSteps;
  s.cGame_cameraX += java::idiv(d.x - s.cGame_cameraX, steps);
  s.cGame_cameraY += java::idiv(d.y - s.cGame_cameraY, steps);
  s.cGame_cameraZ += java::idiv(d.z - s.cGame_cameraZ, steps);
  s.cGame_cameraApproachSteps = steps - 1;
}

// The spring's velocity change for one axis once the position has moved: brake when the speed
// relative to the wanted point would overshoot it within four ticks, else pull toward it.
int32_t springVelocity(int32_t v, int32_t r, int32_t p, int32_t d) {
  const bool aheadAfterBrake = d - 4 * r - p >= 0;
  const bool ahead = d - p >= 0;
  if (aheadAfterBrake != ahead) return v - ((r * 64) >> 8);
  return v + (((d - p) * 64) >> 8);
}

void spring(const Point& d) {
  GameStatics& s = S();
  const int32_t rx = s.cGame_cameraVelX - (d.x - s.cGame_cameraPrevX);
  const int32_t ry = s.cGame_cameraVelY - (d.y - s.cGame_cameraPrevY);
  const int32_t rz = s.cGame_cameraVelZ - (d.z - s.cGame_cameraPrevZ);
  s.cGame_cameraX += s.cGame_cameraVelX;
  s.cGame_cameraY += s.cGame_cameraVelY;
  s.cGame_cameraZ += s.cGame_cameraVelZ;
  s.cGame_cameraVelX = springVelocity(s.cGame_cameraVelX, rx, s.cGame_cameraX, d.x);
  s.cGame_cameraVelY = springVelocity(s.cGame_cameraVelY, ry, s.cGame_cameraY, d.y);
  s.cGame_cameraVelZ = springVelocity(s.cGame_cameraVelZ, rz, s.cGame_cameraZ, d.z);
}

// A mode the camera does not have would leave it standing where it is for good, the player walking
// out of view, and nothing changes the mode back by itself: it is logged once and the camera follows.
void followInstead(int32_t mode) {
  GameStatics& s = S();
  if (!s.cGame_cameraModeReported) {
    s.cGame_cameraModeReported = 1;
    g_DebugLog("cGame: camera mode %d unknown, the camera follows", mode);
  }
  s.cGame_cameraMode = cGame::CAMERA_FOLLOW;
}

bool isCameraMode(int32_t mode) {
  return mode == cGame::CAMERA_FOLLOW || mode == cGame::CAMERA_SPRING || mode == cGame::CAMERA_SCROLL;
}

void moveByMode(const Point& d) {
  GameStatics& s = S();
  if (!isCameraMode(s.cGame_cameraMode)) followInstead(s.cGame_cameraMode);
  switch (s.cGame_cameraMode) {
    case cGame::CAMERA_FOLLOW:
      if (s.cGame_cameraApproachSteps >= 1 && !s.cGame_cameraTarget) {
        approach(d);
      } else {
        s.cGame_cameraX = d.x;
        s.cGame_cameraY = d.y;
        s.cGame_cameraZ = d.z;
        // A followed actor is jumped onto, yet its approach still spends a step per tick: an
        // event's camera step waits for the steps to run out and would otherwise never end.
        if (s.cGame_cameraApproachSteps >= 1) --s.cGame_cameraApproachSteps;
      }
      break;
    case cGame::CAMERA_SPRING:
      if (s.cGame_cameraApproachSteps > 0)
        approach(d);
      else
        spring(d);
      break;
    case cGame::CAMERA_SCROLL:
      s.cGame_cameraX += s.cGame_cameraVelX;
      s.cGame_cameraY = d.y;
      s.cGame_cameraZ = d.z;
      break;
  }
}

void shake() {
  GameStatics& s = S();
  if (s.cActor_player && (s.cActor_probeResult & cGame::PROBE_STOPS_SHAKE)) {
    s.cGame_shakeStrength = 0;
    if (s.cGame_shakeTimer > 10) s.cGame_shakeTimer = 10;
  }
  if (s.cGame_shakeTimer < 0) return;
  s.cGame_cameraX -= s.cGame_shakeX;
  s.cGame_cameraY -= s.cGame_shakeY;
  s.cGame_cameraZ -= s.cGame_shakeZ;
  if (s.cGame_shakeTimer > 0) {
    const int32_t strength = s.cGame_shakeStrength;
    const int32_t x = cGame::drawRandom(-strength, strength);
    const int32_t z = cGame::drawRandom(-strength, strength);
    s.cGame_shakeX = x;
    s.cGame_shakeZ = z;
    s.cGame_cameraX += s.cGame_shakeX;
    s.cGame_cameraY += s.cGame_shakeY;
    s.cGame_cameraZ += s.cGame_shakeZ;
  } else {
    s.cGame_shakeX = s.cGame_shakeY = s.cGame_shakeZ = 0;
  }
  s.cGame_shakeTimer -= 1;
}

void stepProjection() {
  GameStatics& s = S();
  const int32_t steps = s.cGame_projectionSteps;
  if (steps <= 0) return;
  s.cGame_focalLength += java::idiv(s.cGame_focalTarget - s.cGame_focalLength, steps);
  s.cGame_horizonY += java::idiv(s.cGame_horizonTarget - s.cGame_horizonY, steps);
  s.cGame_projectionSteps = steps - 1;
}

// The debug keys' fresh placement: focal length f and the base horizon reached in one step.
void replaceCamera(int32_t focal) {
  GameStatics& s = S();
  cGame::resetFocalLength();
  cGame::resetCamera();
  s.cGame_focalTarget = focal;
  s.cGame_horizonTarget = s.cGame_baseHorizon;
  s.cGame_projectionSteps = 1;
}

void applyDebugPreset() {
  struct Preset {
    int32_t offsetY, offsetZ;
  };
  static constexpr Preset PRESETS[] = {{-180 * 256, 29440}, {-150 * 256, 25600}, {-243 * 256, 39680}, {-150 * 256, 35840}};
  GameStatics& s = S();
  const int32_t preset = s.cGame_debugCameraPreset;
  if (preset < 0 || preset > 3) return;
  s.cGame_cameraOffsetY = PRESETS[preset].offsetY;
  s.cGame_cameraOffsetZ = PRESETS[preset].offsetZ;
  s.cGame_baseHorizon = 140;
}

// Debug mode 1: the held keys tune the offsets, the focal length and the base horizon.
void tuneByKeys() {
  GameStatics& s = S();
  struct Tune {
    int32_t key;
    int32_t* value;
    int32_t delta;
  };
  const Tune tunes[] = {{8, &s.cGame_cameraOffsetZ, 256},  {14, &s.cGame_cameraOffsetZ, -256},
                        {7, &s.cGame_cameraOffsetX, -256}, {9, &s.cGame_cameraOffsetX, 256},
                        {10, &s.cGame_cameraOffsetY, -256}, {12, &s.cGame_cameraOffsetY, 256},
                        {13, &s.cGame_focalLength, -1},     {15, &s.cGame_focalLength, 1},
                        {2, &s.cGame_baseHorizon, 1},       {1, &s.cGame_baseHorizon, -1}};
  for (const Tune& t : tunes)
    if (cGame::isKeyDown(t.key)) *t.value += t.delta;
  replaceCamera(s.cGame_focalLength);
}

// Debug mode 2: the lean steered by keys 3 and 4, x placed by hand; false without a player.
bool leanByKeys() {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  if (!player) return false;
  if (cGame::isKeyDown(3)) s.cGame_cameraLeanTarget -= 256;
  if (cGame::isKeyDown(4)) s.cGame_cameraLeanTarget += 256;
  const int32_t x = player->m_x + s.cGame_cameraOffsetX + s.cGame_cameraShiftX;
  const int32_t side = cGame::clampCameraSideShift();
  stepLean();
  s.cGame_cameraX = x + side + (leanTerm(s.cGame_cameraLean) >> 8);
  return true;
}

}  // namespace

void cGame::updateCamera() {
  if (debugCameraControl()) return;
  GameStatics& s = S();
  if (s.cGame_cameraHoldTimer >= 1 && s.cGame_cameraApproachSteps == 0) {
    s.cGame_cameraHoldTimer -= 1;
    if (s.cGame_cameraHoldTimer == 0) resetCamera();
  }
  Point d;
  if (!desiredPoint(&d)) return;
  moveByMode(d);
  shake();
  stepProjection();
  s.cGame_cameraPrevX = d.x;
  s.cGame_cameraPrevY = d.y;
  s.cGame_cameraPrevZ = d.z;
  s.cGame_viewScale = 256 + java::idiv((s.cGame_focalLength - DEFAULT_FOCAL_LENGTH) << 8, 2700);
}

void cGame::setCameraTarget(cActor* actor, int32_t steps) { setCameraFollow(actor, steps, 0, 0, 0); }

void cGame::setViewHint(int32_t) {}

void cGame::setCameraFollow(cActor* actor, int32_t steps, int32_t sx, int32_t sy, int32_t sz) {
  GameStatics& s = S();
  s.cGame_cameraTarget = actor;
  s.cGame_cameraAnchor = -1;
  s.cGame_cameraApproachSteps = steps;
  s.cGame_cameraShiftX = sx;
  s.cGame_cameraShiftY = sy;
  s.cGame_cameraShiftZ = sz;
}

void cGame::setCameraAnchor(int32_t object, int32_t steps, int32_t sx, int32_t sy, int32_t sz) {
  GameStatics& s = S();
  s.cGame_cameraAnchor = object;
  s.cGame_cameraTarget = nullptr;
  s.cGame_cameraApproachSteps = steps;
  s.cGame_cameraShiftX = sx;
  s.cGame_cameraShiftY = sy;
  s.cGame_cameraShiftZ = sz;
}

void cGame::setCameraAnchorHold(int32_t object, int32_t steps, int32_t hold, int32_t sx, int32_t sy, int32_t sz) {
  setCameraAnchor(object, steps, sx, sy, sz);
  S().cGame_cameraHoldTimer = hold;
}

void cGame::setCameraOffset(int32_t x, int32_t y, int32_t z) {
  GameStatics& s = S();
  s.cGame_cameraOffsetX = x;
  s.cGame_cameraOffsetY = y;
  s.cGame_cameraOffsetZ = z;
  s.cGame_cameraSideShift = 0;
  setCameraTarget(s.cActor_player, 5);
}

void cGame::setCameraMode(int32_t mode) {
  GameStatics& s = S();
  if (!isCameraMode(mode)) {
    followInstead(mode);
    return;
  }
  if (mode == CAMERA_FOLLOW) {
    resetCamera();
  } else if (mode == CAMERA_SPRING && s.cGame_cameraTarget) {
    cActor* target = s.cGame_cameraTarget;
    s.cGame_cameraX = s.cGame_cameraPrevX = target->m_x + s.cGame_cameraOffsetX;
    s.cGame_cameraY = s.cGame_cameraPrevY = target->m_y + s.cGame_cameraOffsetY;
    s.cGame_cameraZ = s.cGame_cameraPrevZ = target->m_z + s.cGame_cameraOffsetZ;
  }
  s.cGame_cameraMode = mode;
}

void cGame::setScreenLockMode(int32_t speed) {
  S().cGame_cameraVelX = speed;
  S().cGame_cameraMode = CAMERA_SCROLL;
}

void cGame::resetCamera() {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  setCameraFollow(player, 0, 0, 0, 0);
  s.cGame_cameraHoldTimer = 0;
  s.cGame_cameraVelX = s.cGame_cameraVelY = s.cGame_cameraVelZ = 0;
  s.cGame_cameraLean = s.cGame_cameraLeanTarget = 0;
  s.cGame_cameraSideShift = 0;
  s.cGame_screenCentreX = DEFAULT_SCREEN_CENTRE_X;
  if (!player) return;
  s.cGame_cameraX = s.cGame_cameraPrevX = player->m_x + s.cGame_cameraOffsetX;
  s.cGame_cameraY = s.cGame_cameraPrevY = player->m_y + s.cGame_cameraOffsetY;
  s.cGame_cameraZ = s.cGame_cameraPrevZ = player->m_z + s.cGame_cameraOffsetZ;
}

void cGame::resetFocalLength() {
  GameStatics& s = S();
  s.cGame_projectionSteps = 0;
  s.cGame_focalLength = s.cGame_focalTarget = DEFAULT_FOCAL_LENGTH;
}

void cGame::setProjectionTarget(int32_t focal, int32_t horizon, int32_t steps) {
  GameStatics& s = S();
  s.cGame_focalTarget = focal;
  s.cGame_horizonTarget = horizon;
  s.cGame_projectionSteps = steps < 1 ? 1 : steps;
}

void cGame::shakeCamera(int32_t duration, int32_t strength) {
  GameStatics& s = S();
  if (s.cGame_shakeTimer > 0 && strength <= s.cGame_shakeStrength >> 8) return;
  s.cGame_shakeStrength = strength << 8;
  s.cGame_shakeTimer = duration;
}

int32_t cGame::clampCameraSideShift() {
  GameStatics& s = S();
  const int32_t limit = -2 * s.cGame_cameraOffsetX;
  if (s.cGame_cameraSideShift < limit) s.cGame_cameraSideShift = limit;
  if (s.cGame_cameraSideShift > 0) s.cGame_cameraSideShift = 0;
  return s.cGame_cameraSideShift;
}

bool cGame::debugCameraControl() {
  GameStatics& s = S();
  if (s.cGame_debugCameraChanged) {
    s.cGame_debugCameraChanged = 0;
    applyDebugPreset();
    replaceCamera(DEFAULT_FOCAL_LENGTH);
    return false;
  }
  s.cGame_debugCameraReset = 0;
  switch (s.cGame_debugCameraMode) {
    case 1:
      tuneByKeys();
      return false;
    case 2:
      return leanByKeys();
    default:
      return false;
  }
}
