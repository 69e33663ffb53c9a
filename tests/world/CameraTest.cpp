// The camera's tick: follow, approach, spring and scroll, hold, shake, lean, projection transition,
// the setters and the debug control.
#include "runtime/Application.h"
#include "tests/world/support/ActorWorldSupport.h"

#include <array>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

// Runs cGame::updateCamera tick by tick on static camera fields and compares the results with
// numbers worked out by hand, in raw coordinates of 256 to a unit. A test first gives the camera
// an actor or a level object to follow, since with neither a tick leaves it still. The tick then
// places the camera by its mode, by a jump or by approach steps, and also handles lean, shake and
// projection. debugCameraControl can take the place of the normal update. Because the state is
// static, steps within a test build on the ones before.
class CameraTest : public ActorWorldTest {
 protected:
  static std::array<int32_t, 3> position() {
    return {statics().cGame_cameraX, statics().cGame_cameraY, statics().cGame_cameraZ};
  }
  static void placeCamera(int32_t x, int32_t y, int32_t z) {
    statics().cGame_cameraX = x;
    statics().cGame_cameraY = y;
    statics().cGame_cameraZ = z;
  }
  // Level object 0 at (x, y, z).
  static void levelObject(int32_t x, int32_t y, int32_t z) {
    statics().cGame_levelObjectX = IntArray::initElements(newArray<IntArray>(1), {x});
    statics().cGame_levelObjectY = IntArray::initElements(newArray<IntArray>(1), {y});
    statics().cGame_levelObjectZ = IntArray::initElements(newArray<IntArray>(1), {z});
  }
};

TEST_F(CameraTest, StartsAtItsClassValues) {
  EXPECT_EQ(statics().cGame_cameraAnchor, -1);
  EXPECT_EQ(statics().cGame_cameraTarget, nullptr);
  EXPECT_EQ(statics().cGame_focalLength, 450);
  EXPECT_EQ(statics().cGame_horizonY, 180);
  EXPECT_EQ(statics().cGame_baseHorizon, 180);
  EXPECT_EQ(statics().cGame_screenCentreX, 400);
  EXPECT_EQ(statics().cGame_viewScale, 256);
  EXPECT_EQ(statics().cGame_focalTarget, 0);
  EXPECT_EQ(statics().cGame_horizonTarget, 0);
}

TEST_F(CameraTest, SpringClosesOnAHeldPointAlongEveryAxis) {
  cActor* target = actor(7, 1000, 1000, 1000);
  cGame::setCameraTarget(target, 0);
  // Written straight to the field because setCameraMode places the camera on its point at once,
  // and the way there from 0 is what is measured.
  statics().cGame_cameraMode = cGame::CAMERA_SPRING;
  std::vector<int32_t> xs;
  for (int i = 0; i < 5; ++i) {
    cGame::updateCamera();
    xs.push_back(statics().cGame_cameraX);
    EXPECT_EQ(statics().cGame_cameraY, statics().cGame_cameraX);
    EXPECT_EQ(statics().cGame_cameraZ, statics().cGame_cameraX);
  }
  // The position moves by the old velocity before a new one is worked out, so the first tick stays
  // at 0. After that the steps are 250, 188, 141 and 106, each the one before less a quarter of it
  // rounded down: 250 - 62 = 188.
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 250, 438, 579, 685}));
  // Landing exactly on the point counts as being short of it: the spring brakes (100 - 25).
  placeCamera(900, 900, 900);
  statics().cGame_cameraVelX = statics().cGame_cameraVelY = statics().cGame_cameraVelZ = 100;
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1000, 1000, 1000}));
  EXPECT_EQ(statics().cGame_cameraVelX, 75);
  EXPECT_EQ(statics().cGame_cameraVelZ, 75);
  // Approach steps take precedence over the spring, target or not.
  statics().cGame_cameraApproachSteps = 1;
  // A spring step with the velocity of 75 left over would reach 1075; staying at 1000 shows that
  // the approach step ran.
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1000, 1000, 1000}));
}

TEST_F(CameraTest, FollowJumpsOntoATargetAndApproachesAnAnchor) {
  cActor* target = actor(7, 5000, 6000, 700);
  statics().cGame_cameraOffsetX = 10;
  statics().cGame_cameraOffsetY = -20;
  statics().cGame_cameraOffsetZ = 30;
  cGame::setCameraFollow(target, 5, 1, 2, 3);
  cGame::updateCamera();
  // Target, camera offset and the follow call's own shift are added: 5000 + 10 + 1, 6000 - 20 + 2
  // and 700 + 30 + 3. The actor is reached in one tick although five steps were asked for.
  EXPECT_EQ(position(), (std::array<int32_t, 3>{5011, 5982, 733}));
  // The jump still spends one approach step.
  EXPECT_EQ(statics().cGame_cameraApproachSteps, 4);

  levelObject(1000, 2000, 310);
  placeCamera(0, 0, 0);
  cGame::setCameraAnchor(0, 4, 0, 0, -10);
  // The goal is the object plus offset and shift, (1010, 1980, 330). A tick covers the remaining
  // distance divided by the steps left, truncated: 1010 / 4 = 252, then 758 / 3 = 252, 506 / 2 =
  // 253 and the last 253, so the rounding is made up by the end.
  const std::vector<std::array<int32_t, 3>> expected = {
      {252, 495, 82}, {504, 990, 164}, {757, 1485, 247}, {1010, 1980, 330}, {1010, 1980, 330}};
  for (const auto& e : expected) {
    cGame::updateCamera();
    EXPECT_EQ(position(), e);
  }
  EXPECT_EQ(statics().cGame_cameraApproachSteps, 0);
}

TEST_F(CameraTest, HoldCountsOnlyOnceTheApproachEnds) {
  cActor* p = player(100, 200, 300);
  levelObject(1000, 1000, 1000);
  cGame::setCameraAnchorHold(0, 2, 2, 0, 0, 0);
  std::vector<int32_t> holds;
  for (int i = 0; i < 4; ++i) {
    cGame::updateCamera();
    holds.push_back(statics().cGame_cameraHoldTimer);
  }
  // Two ticks go to the approach and leave the timer at 2, and the next two count it down. The
  // tick that reaches 0 already hands the camera back to the player, clears the anchor and places
  // the camera there.
  EXPECT_EQ(holds, (std::vector<int32_t>{2, 2, 1, 0}));
  EXPECT_EQ(statics().cGame_cameraTarget, p);
  EXPECT_EQ(statics().cGame_cameraAnchor, -1);
  EXPECT_EQ(position(), (std::array<int32_t, 3>{100, 200, 300}));
}

TEST_F(CameraTest, NothingFollowedKeepsCameraShakeAndTransitionStill) {
  placeCamera(11, 22, 33);
  cGame::shakeCamera(5, 4);
  cGame::setProjectionTarget(900, 100, 3);
  statics().cGame_cameraPrevX = 7;
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{11, 22, 33}));
  EXPECT_EQ(statics().cGame_shakeTimer, 5);
  EXPECT_EQ(statics().cGame_projectionSteps, 3);
  EXPECT_EQ(statics().cGame_focalLength, 450);
  EXPECT_EQ(statics().cGame_cameraPrevX, 7);
  EXPECT_TRUE(ScriptedRandom::calls.empty());
}

TEST_F(CameraTest, ANewShakeReplacesARunningOneOnlyWhenStronger) {
  struct Case {
    int32_t duration, strength, timer, storedStrength;
  };
  // The cases run on the state left by the one before. Equal strength does not replace a running
  // shake, but 6 replaces 5 even with a shorter time. Strengths are stored times 256: 6 * 256 =
  // 1536.
  const Case cases[] = {{10, 5, 10, 1280}, {20, 5, 10, 1280}, {20, 3, 10, 1280}, {7, 6, 7, 1536}};
  for (const Case& c : cases) {
    cGame::shakeCamera(c.duration, c.strength);
    EXPECT_EQ(statics().cGame_shakeTimer, c.timer) << c.duration << "/" << c.strength;
    EXPECT_EQ(statics().cGame_shakeStrength, c.storedStrength) << c.duration << "/" << c.strength;
  }
  // Once it has run out, anything starts a shake.
  statics().cGame_shakeTimer = 0;
  cGame::shakeCamera(3, 1);
  EXPECT_EQ(statics().cGame_shakeStrength, 256);
}

TEST_F(CameraTest, ShakeDisplacesXAndZAndEndsAtMinusOne) {
  cActor* target = actor(7, 1000, 2000, 3000);
  cGame::setCameraTarget(target, 0);
  cGame::shakeCamera(2, 5);
  // Answers are used in pairs, x then z, so the first tick gives 1000 + 100 and 3000 - 200. Two
  // ticks of shake use up all four.
  ScriptedRandom::answers = {100, -200, -50, 70};
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1100, 2000, 2800}));
  // Follow mode puts the camera on the point first; the shake then takes back its last displacement.
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1000 - 100 - 50, 2000, 3000 + 200 + 70}));
  // The third tick draws nothing; it takes back the last displacement of -50 and 70 and moves the
  // timer from 0 to -1.
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1000 + 50, 2000, 3000 - 70}));
  EXPECT_EQ(statics().cGame_shakeTimer, -1);
  EXPECT_EQ(statics().cGame_shakeX, 0);
  const std::vector<std::pair<int32_t, int32_t>> draws = {{-1280, 1280}, {-1280, 1280}, {-1280, 1280}, {-1280, 1280}};
  EXPECT_EQ(ScriptedRandom::calls, draws);
}

TEST_F(CameraTest, ProbeBit22SilencesTheShakeWhileAPlayerExists) {
  cActor* p = player();
  cGame::setCameraTarget(p, 0);
  cGame::shakeCamera(30, 5);
  statics().cActor_probeResult = cGame::PROBE_STOPS_SHAKE;
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_shakeStrength, 0);
  // The bit cuts the timer short, to 9 after this tick, where an undisturbed shake of 30 stands at
  // 29 as below.
  EXPECT_EQ(statics().cGame_shakeTimer, 9);
  EXPECT_EQ(position(), (std::array<int32_t, 3>{0, 0, 0}));
  // Without a player the bit is not looked at.
  statics().cActor_player = nullptr;
  cGame::shakeCamera(30, 5);
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_shakeStrength, 1280);
  EXPECT_EQ(statics().cGame_shakeTimer, 29);
}

TEST_F(CameraTest, ViewScaleFollowsTheFocalLength) {
  cGame::setCameraTarget(actor(7, 0, 0, 0), 0);
  // The scale is 256 at 450 and grows by 256 for 2700 more of focal length: 1800 gives 256 + 1350
  // * 256 / 2700 = 384. The quotient truncates toward zero, so 0 gives 256 - 42 = 214 and 451
  // stays at 256.
  const std::pair<int32_t, int32_t> cases[] = {{450, 256}, {3150, 512}, {0, 214}, {1800, 384}, {451, 256}};
  for (const auto& [focal, scale] : cases) {
    statics().cGame_focalLength = focal;
    cGame::updateCamera();
    EXPECT_EQ(statics().cGame_viewScale, scale) << focal;
  }
}

TEST_F(CameraTest, ProjectionMovesToItsTargetsOverItsSteps) {
  cGame::setCameraTarget(actor(7, 0, 0, 0), 0);
  cGame::setProjectionTarget(900, 100, 2);
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_focalLength, 675);
  EXPECT_EQ(statics().cGame_horizonY, 140);
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_focalLength, 900);
  EXPECT_EQ(statics().cGame_horizonY, 100);
  EXPECT_EQ(statics().cGame_projectionSteps, 0);
  // Zero steps are stored as 1, which leaves a transition pending; resetFocalLength then cancels
  // it.
  cGame::setProjectionTarget(450, 180, 0);
  EXPECT_EQ(statics().cGame_projectionSteps, 1);
  cGame::resetFocalLength();
  EXPECT_EQ(statics().cGame_projectionSteps, 0);
  EXPECT_EQ(statics().cGame_focalTarget, 450);
}

TEST_F(CameraTest, PlayerCameraAddsSideShiftFormValuesAndLean) {
  cActor* p = player(10000, 20000, 3000);
  cGame::setCameraOffset(1000, -61440, 39680);
  EXPECT_EQ(statics().cGame_cameraTarget, p);
  EXPECT_EQ(statics().cGame_cameraApproachSteps, 5);
  statics().cGame_cameraSideShift = -5000;
  statics().cActor_viewOffsetX = 300;
  statics().cActor_viewOffsetZ = 40;
  statics().cGame_cameraLeanTarget = 256;
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_cameraSideShift, -2000);
  EXPECT_EQ(statics().cGame_cameraLean, 256);
  // One lean step of 256 moves the screen centre by 40 pixels, 400 - 40 = 360.
  EXPECT_EQ(statics().cGame_screenCentreX, 360);
  // One lean step: (1 x -61440 x 40) / 450 truncated.
  EXPECT_EQ(position(), (std::array<int32_t, 3>{10000 + 1000 - 2000 - 300 - 5461, 20000 - 61440, 3000 + 39680 + 40}));
  // A lean target less than a step away leaves the lean where it was.
  statics().cGame_cameraLeanTarget = 356;
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_cameraLean, 256);
}

TEST_F(CameraTest, SideShiftStaysBetweenTwiceTheOffsetAndZero) {
  // The limits come from this offset: the lower one is -2 * 1000 and the upper one 0, so -5000
  // becomes -2000 and 500 becomes 0.
  statics().cGame_cameraOffsetX = 1000;
  const std::pair<int32_t, int32_t> cases[] = {{-5000, -2000}, {-2000, -2000}, {-100, -100}, {0, 0}, {500, 0}};
  for (const auto& [in, out] : cases) {
    statics().cGame_cameraSideShift = in;
    EXPECT_EQ(cGame::clampCameraSideShift(), out) << in;
  }
}

TEST_F(CameraTest, NoFocalLengthMeansNoLeanTerm) {
  cActor* p = player(500, 600, 700);
  cGame::setCameraTarget(p, 0);
  statics().cGame_cameraOffsetY = -61440;
  statics().cGame_cameraLean = 2560;
  statics().cGame_cameraLeanTarget = 2560;
  // The lean term divides by the focal length, so 0 would fail and -3 would turn its sign. Both
  // must leave x at the player's 500, in the normal update and in the debug one.
  for (int32_t focal : {0, -3}) {
    statics().cGame_focalLength = focal;
    cGame::updateCamera();
    EXPECT_EQ(statics().cGame_cameraX, 500) << focal;
    statics().cGame_debugCameraMode = 2;
    EXPECT_TRUE(cGame::debugCameraControl());
    EXPECT_EQ(statics().cGame_cameraX, 500) << focal;
    statics().cGame_debugCameraMode = 0;
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
}

TEST_F(CameraTest, ScrollModeMovesXByItsSpeed) {
  cGame::setCameraTarget(actor(7, 9000, 800, 900), 0);
  placeCamera(100, 0, 0);
  cGame::setScreenLockMode(64);
  EXPECT_EQ(statics().cGame_cameraMode, cGame::CAMERA_SCROLL);
  cGame::updateCamera();
  cGame::updateCamera();
  // x ignores the target at 9000 and moves by the speed, 100 + 2 * 64 = 228, while y and z go
  // straight to the target.
  EXPECT_EQ(position(), (std::array<int32_t, 3>{228, 800, 900}));
}

// A mode the camera does not have, asked for or found in the field, would leave the camera where it
// stands for good: the camera follows instead, and says so once.
TEST_F(CameraTest, AModeItDoesNotHaveIsLoggedOnceAndTheCameraFollows) {
  cActor* p = player(9000, 800, 900);
  cGame::setCameraTarget(p, 0);
  placeCamera(0, 0, 0);
  cGame::setCameraMode(5);
  EXPECT_EQ(statics().cGame_cameraMode, cGame::CAMERA_FOLLOW);
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{9000, 800, 900}));

  statics().cGame_cameraMode = 7;
  p->m_x = 9500;
  cGame::updateCamera();
  EXPECT_EQ(position(), (std::array<int32_t, 3>{9500, 800, 900}));
  EXPECT_EQ(statics().cGame_cameraMode, cGame::CAMERA_FOLLOW);

  int said = 0;
  for (const std::string& line : m_log.lines()) said += line.find("camera mode") != std::string::npos;
  // Modes 5 and 7 were both met, yet one line is expected, and it names the first.
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(m_log.contains("camera mode 5 unknown"));
}

TEST_F(CameraTest, ModeSettersPlaceTheCamera) {
  cActor* p = player(100, 200, 300);
  cActor* other = actor(7, 1000, 2000, 3000);
  statics().cGame_cameraOffsetX = 1;
  statics().cGame_cameraOffsetY = 2;
  statics().cGame_cameraOffsetZ = 3;
  cGame::setCameraFollow(other, 0, 50, 50, 50);
  statics().cGame_cameraVelX = 9;
  cGame::setCameraMode(cGame::CAMERA_SPRING);
  // Choosing the spring places the camera on target plus offset without the follow call's shift of
  // 50, 1000 + 1 = 1001, and keeps the velocity.
  EXPECT_EQ(position(), (std::array<int32_t, 3>{1001, 2002, 3003}));
  EXPECT_EQ(statics().cGame_cameraPrevZ, 3003);
  EXPECT_EQ(statics().cGame_cameraVelX, 9);
  EXPECT_EQ(statics().cGame_cameraMode, cGame::CAMERA_SPRING);

  statics().cGame_cameraLean = 512;
  statics().cGame_cameraHoldTimer = 4;
  // Choosing follow mode acts as a reset: the player becomes the target again, and shift,
  // velocity, lean and hold timer are cleared.
  cGame::setCameraMode(cGame::CAMERA_FOLLOW);
  EXPECT_EQ(statics().cGame_cameraTarget, p);
  EXPECT_EQ(position(), (std::array<int32_t, 3>{101, 202, 303}));
  EXPECT_EQ(statics().cGame_cameraShiftX, 0);
  EXPECT_EQ(statics().cGame_cameraVelX, 0);
  EXPECT_EQ(statics().cGame_cameraLean, 0);
  EXPECT_EQ(statics().cGame_cameraHoldTimer, 0);

  // Without a player the reset leaves the position alone.
  statics().cActor_player = nullptr;
  cGame::resetCamera();
  EXPECT_EQ(statics().cGame_cameraTarget, nullptr);
  EXPECT_EQ(position(), (std::array<int32_t, 3>{101, 202, 303}));
}

TEST_F(CameraTest, DebugPresetsAndKeysTuneTheCamera) {
  player(0, 0, 0);
  statics().cGame_focalLength = 700;
  statics().cGame_debugCameraChanged = 1;
  statics().cGame_debugCameraPreset = 2;
  // False lets the normal update go on. The change flag is consumed, and the focal length goes to
  // 450 at once while the horizon is left to a one-step transition.
  EXPECT_FALSE(cGame::debugCameraControl());
  EXPECT_EQ(statics().cGame_debugCameraChanged, 0);
  EXPECT_EQ(statics().cGame_cameraOffsetY, -243 * 256);
  EXPECT_EQ(statics().cGame_cameraOffsetZ, 39680);
  EXPECT_EQ(statics().cGame_baseHorizon, 140);
  EXPECT_EQ(statics().cGame_focalLength, 450);
  EXPECT_EQ(statics().cGame_focalTarget, 450);
  EXPECT_EQ(statics().cGame_horizonTarget, 140);
  EXPECT_EQ(statics().cGame_projectionSteps, 1);

  statics().cGame_debugCameraMode = 1;
  statics().cGame_debugCameraReset = 1;
  holdKey(8);
  holdKey(15);
  holdKey(2);
  EXPECT_FALSE(cGame::debugCameraControl());
  EXPECT_EQ(statics().cGame_debugCameraReset, 0);
  EXPECT_EQ(statics().cGame_cameraOffsetZ, 39680 + 256);
  EXPECT_EQ(statics().cGame_focalLength, 450);
  EXPECT_EQ(statics().cGame_focalTarget, 451);
  EXPECT_EQ(statics().cGame_horizonTarget, 141);
  // The normal update follows and reaches the tuned focal length in its one step.
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_focalLength, 451);
}

TEST_F(CameraTest, DebugLeanModePlacesOnlyX) {
  player(1000, 2000, 3000);
  cGame::resetCamera();
  statics().cGame_cameraOffsetX = 100;
  statics().cGame_cameraOffsetY = -61440;
  // A marker value: the normal update would set y to 2000 - 61440, so 77 afterwards shows that the
  // debug mode took over the tick.
  statics().cGame_cameraY = 77;
  statics().cGame_debugCameraMode = 2;
  holdKey(4);
  cGame::updateCamera();
  EXPECT_EQ(statics().cGame_cameraLeanTarget, 256);
  EXPECT_EQ(statics().cGame_cameraLean, 256);
  EXPECT_EQ(statics().cGame_screenCentreX, 360);
  // (256 x -61440 x 40) / 450 = -1398101, shifted right by 8.
  EXPECT_EQ(statics().cGame_cameraX, 1000 + 100 + (-1398101 >> 8));
  EXPECT_EQ(statics().cGame_cameraY, 77);
}

}  // namespace
