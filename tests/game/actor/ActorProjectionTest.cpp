// The projection of an actor to a screen point, a depth and a scale, with and without its own near and
// far limits; and the distance formula.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

using namespace actortest;

namespace {

// Fixture for projections seen from a camera at the origin. The expected numbers follow from a
// focal length of 450, a screen centre of 400, a horizon of 180 and a draw distance of 1800 units.
class ActorProjectionTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    viewFromOrigin();
  }
  // An actor whose screen fields hold stale values, to see which a projection writes.
  static cActor* at(int32_t x, int32_t y, int32_t z) {
    cActor* a = actor(62, x, y, z);
    // These four values match no result a successful projection gives below, so a field that still
    // holds one was not written.
    a->m_screenX = -7;
    a->m_screenY = -8;
    a->m_depth = -9;
    a->m_scale = 999;
    return a;
  }
  static std::vector<int32_t> fields(cActor* a) { return {a->m_screenX, a->m_screenY, a->m_depth, a->m_scale}; }
};

// A visible actor gets x = 400 + dx * 450 / dy, y = 180 - dz * 450 / dy, its depth in whole units
// and the scale 450 * 256 / depth. For the first row that is 400 + 45, 180, 100 and 1152. On
// failure the depth stays in raw units and the scale is kept; the point is still written unless dy
// is 0, where the division is impossible.
TEST_F(ActorProjectionTest, ProjectEdges) {
  struct Case {
    const char* what;
    int32_t x, y, z;
    bool visible;
    std::vector<int32_t> fields;  // screen x, screen y, depth, scale
  } cases[] = {
      {"the example: 10 units across, 100 ahead", 2560, 25600, 0, true, {445, 180, 100, 1152}},
      {"240 units ahead", 0, 240 * U, 0, true, {400, 180, 240, 480}},
      {"higher is higher on the screen", 0, 25600, 2560, true, {400, 135, 100, 1152}},
      {"exactly one unit ahead", 0, 256, 0, true, {400, 180, 1, 115200}},
      {"the whole first unit has depth 1", 0, 511, 0, true, {400, 180, 1, 115200}},
      {"just short of one unit: raw depth, the point written, the scale kept", 2560, 255, 0, false,
       {400 + 2560 * 450 / 255, 180, 255, 999}},
      {"at the camera's depth: nothing but the depth", 2560, 0, 0, false, {-7, -8, 0, 999}},
      {"behind the camera: a point still", 2560, -25600, 0, false, {355, 180, -25600, 999}},
      {"at the draw distance", 0, 1800 * U, 0, true, {400, 180, 1800, 64}},
      {"one raw unit past it", 0, 1800 * U + 1, 0, false, {400, 180, 1800 * U + 1, 999}},
      {"division truncates toward zero: -2559 * 450 / 25600 is -44", -2559, 25600, 0, true, {356, 180, 100, 1152}},
      {"20000 units across at 100: past 32 bits in the product", 20000 * U, 25600, 0, true, {90400, 180, 100, 1152}},
      {"and to the left", -20000 * U, 25600, 0, true, {-89600, 180, 100, 1152}},
  };
  for (const Case& c : cases) {
    // A new actor for each row brings back the stale values, which the rows that fail rely on.
    cActor* a = at(c.x, c.y, c.z);
    EXPECT_EQ(a->project(), c.visible) << c.what;
    EXPECT_EQ(fields(a), c.fields) << c.what;
  }
}

// The actor is 10 units right of the camera, 100 ahead and 30 below it. With focal length 300 this
// gives 380 + 10 * 300 / 100 = 410, 200 + 30 * 300 / 100 = 290 and the scale 300 * 256 / 100 =
// 768.
TEST_F(ActorProjectionTest, ProjectFollowsTheCameraAndTheView) {
  GameStatics& s = statics();
  s.cGame_cameraX = 1000 * U;
  s.cGame_cameraY = 50 * U;
  s.cGame_cameraZ = 30 * U;
  s.cGame_focalLength = 300;
  s.cGame_screenCentreX = 380;
  s.cGame_horizonY = 200;
  cActor* a = at(1010 * U, 150 * U, 0);
  ASSERT_TRUE(a->project());
  EXPECT_EQ(fields(a), (std::vector<int32_t>{380 + 30, 200 + 90, 100, 768}));
  // The view distance is in whole units: the actor is at depth 100, so a limit of 99 hides it.
  s.cGame_actorViewDistance = 99;
  EXPECT_FALSE(at(1010 * U, 150 * U, 0)->project());
}

// Here the near limit is 50 units instead of one and the caller gives the far limit, so 3000 units
// is visible with a limit of 4000 although project() stops at 1800. Unlike project(), a failure
// writes the raw depth and leaves the screen point alone.
TEST_F(ActorProjectionTest, ProjectWithinEdges) {
  struct Case {
    const char* what;
    int32_t y, maxDepth;
    bool visible;
    std::vector<int32_t> fields;
  } cases[] = {
      {"50 units ahead", 12800, 100, true, {445 + 45 - 45, 180, 50, 2304}},
      {"just short of 50: the raw depth only", 12799, 100, false, {-7, -8, 12799, 999}},
      {"at its limit", 100 * U, 100, true, {445, 180, 100, 1152}},
      {"one raw unit past its limit", 100 * U + 1, 100, false, {-7, -8, 100 * U + 1, 999}},
      {"behind the camera", -25600, 100, false, {-7, -8, -25600, 999}},
      {"far past the actors' view", 3000 * U, 4000, true, {401, 180, 3000, 38}},
  };
  for (const Case& c : cases) {
    cActor* a = at(2560, c.y, 0);
    EXPECT_EQ(a->projectWithin(c.maxDepth), c.visible) << c.what;
    if (c.visible) {
      // The screen x is worked out from the row's distance, and only the other three fields are
      // compared with the row. At 3000 units it is 400 + 1152000 / 768000, truncated to 401.
      EXPECT_EQ(a->m_screenX, 400 + static_cast<int32_t>(int64_t{2560} * 450 / c.y)) << c.what;
      EXPECT_EQ(std::vector<int32_t>({a->m_screenY, a->m_depth, a->m_scale}),
                std::vector<int32_t>(c.fields.begin() + 1, c.fields.end()))
          << c.what;
    } else {
      EXPECT_EQ(fields(a), c.fields) << c.what;
    }
  }
}

// For 3 and 4 units the raw squares shifted right by 8 are 2304 and 4096; their sum 6400 has the
// root 80, and 80 * 16 = 1280 is 5 units. Results are therefore multiples of 16, and the largest
// is 65535 * 16 = 1048560.
TEST_F(ActorProjectionTest, DistancesAreRootsOfScaledSquaresTimesSixteen) {
  struct Case {
    int32_t dx, dy, dz;
    int32_t length;
  } cases[] = {
      {3 * U, 4 * U, 0, 5 * U},
      {-3 * U, 0, -4 * U, 5 * U},
      {0, 0, 0, 0},
      {1, 0, 0, 0},             // (1 * 1) >> 8 is 0
      {16, 0, 0, 16},           // 256 >> 8 = 1: root 1, times 16
      {5000 * U, 0, 0, 1048560},  // past the root's 65535
      {INT32_MIN, INT32_MIN, INT32_MIN, 1048560},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cActor::vectorLength(c.dx, c.dy, c.dz), c.length) << c.dx << " " << c.dy << " " << c.dz;
    cActor* a = actor(0, 100, -200, 300);
    cActor* b = actor(0, 100 + c.dx, -200 + c.dy, 300 + c.dz);
    if (c.dx != INT32_MIN) {
      // Squaring drops the sign, so the distance is the same from either end.
      EXPECT_EQ(a->distanceTo(b), c.length);
      EXPECT_EQ(b->distanceTo(a), c.length);
    }
  }
}

}  // namespace
