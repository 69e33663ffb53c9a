// The box tests: shared edges and corners, faces, flat boxes, the array box's flatness, the sampled
// segment, and the screen rectangles.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <climits>
#include <functional>

using namespace actortest;

namespace {

// Adds nothing to ActorCoreTest; TEST_F names a suite after its fixture class, so the separate
// class gives these tests a suite name of their own.
class ActorCollisionTest : public ActorCoreTest {};

// Boxes are {x1, y1, z1, x2, y2, z2} in raw units. The rows sit in pairs just on and just past a
// limit, so a comparison changed from inclusive to exclusive turns at least one of them over.
TEST_F(ActorCollisionTest, BoxTests) {
  // A 10-unit cube at the origin, a flat box at height 5, a box 100 units deep, and one 100 units deep
  // from 201 units that a segment sampled every 100 units misses.
  IntArray* cube = intArray({0, 0, 0, 10 * U, 10 * U, 10 * U});
  // Equal z values are what make a box flat: the point tests then skip height, so z -1000 and z
  // 1000 are both inside.
  IntArray* flat = intArray({0, 0, 5 * U, 10 * U, 10 * U, 5 * U});
  // The segment tested against it runs from y -50 to 50: its first sample lies outside, and the
  // next, 100 units on, lies inside.
  IntArray* deep = intArray({0, 0, 0, 10 * U, 100 * U, 10 * U});
  // From y 0 to 256 the samples fall at 0, 100 and 200, all short of 201. The end at 256 lies
  // inside the box but is not sampled, so the result is false; from the other end, 256 is the
  // first sample and hits.
  IntArray* farBox = intArray({0, 201 * U, 0, 10 * U, 301 * U, 10 * U});
  IntArray* rect = intArray({0, 0, 10, 10});
  // The test is stored as a callable, so the call runs in the loop beside its own description, not
  // while the table is built.
  struct Case {
    const char* what;
    std::function<bool()> test;
    bool expected;
  };
  const Case cases[] = {
      {"rectangles sharing an edge overlap", [&] { return cActor::rectsOverlap(rect, intArray({10, 0, 20, 10})); }, true},
      {"rectangles sharing a corner overlap", [&] { return cActor::rectsOverlap(rect, intArray({10, 10, 20, 20})); }, true},
      {"rectangles one apart do not", [&] { return cActor::rectsOverlap(rect, intArray({11, 0, 20, 10})); }, false},
      {"no rectangle overlaps nothing", [&] { return cActor::rectsOverlap(rect, nullptr); }, false},
      {"a point on a rectangle's corner", [&] { return cActor::pointInRect(10, 0, rect); }, true},
      {"a point beside a rectangle", [&] { return cActor::pointInRect(11, 0, rect); }, false},
      {"a point on a box face", [&] { return cActor::pointInBox(10 * U, 5 * U, 5 * U, cube); }, true},
      {"one raw unit above z2", [&] { return cActor::pointInBox(5 * U, 5 * U, 10 * U + 1, cube); }, false},
      {"a flat box holds a point far below", [&] { return cActor::pointInBox(5 * U, 5 * U, -1000 * U, flat); }, true},
      {"a flat box holds a point far above", [&] { return cActor::pointInBox(5 * U, 5 * U, 1000 * U, flat); }, true},
      {"the footprint test ignores height", [&] { return cActor::pointInBoxXY(10 * U, 10 * U, cube); }, true},
      {"the footprint test: one raw unit beyond y2", [&] { return cActor::pointInBoxXY(0, 10 * U + 1, cube); }, false},
      {"point and coordinates: flat", [&] { return cActor::pointInBoxCoords(1, 1, 99, 0, 0, 7, 2, 2, 7); }, true},
      {"point and coordinates: above", [&] { return cActor::pointInBoxCoords(1, 1, 9, 0, 0, 7, 2, 2, 8); }, false},
      {"a flat six-value box above a tall array box: z against the array box",
       [&] { return cActor::boxesOverlap(0, 0, 20 * U, 10 * U, 10 * U, 20 * U, cube); }, false},
      {"a flat six-value box inside the array box's height",
       [&] { return cActor::boxesOverlap(0, 0, 5 * U, 10 * U, 10 * U, 5 * U, cube); }, true},
      {"a flat array box: any height", [&] { return cActor::boxesOverlap(0, 0, 50 * U, 1, 1, 60 * U, flat); }, true},
      {"boxes sharing a corner", [&] { return cActor::boxesOverlap(10 * U, 10 * U, 10 * U, 20 * U, 20 * U, 20 * U, cube); }, true},
      {"a segment outside the bounds", [&] { return cActor::segmentHitsBox(20 * U, 0, 0, 30 * U, 5 * U, 0, cube); }, false},
      {"a segment across x tests its start only (outside)",
       [&] { return cActor::segmentHitsBox(-5 * U, 5 * U, 5 * U, 15 * U, 5 * U, 5 * U, cube); }, false},
      {"a segment across x tests its start only (inside)",
       [&] { return cActor::segmentHitsBox(5 * U, 5 * U, 5 * U, 15 * U, 5 * U, 5 * U, cube); }, true},
      {"a segment in height tests its start only",
       [&] { return cActor::segmentHitsBox(5 * U, 5 * U, -5 * U, 5 * U, 5 * U, 15 * U, cube); }, false},
      {"a deep box found at the first sample inside",
       [&] { return cActor::segmentHitsBox(5 * U, -50 * U, 5 * U, 5 * U, 50 * U, 5 * U, deep); }, true},
      {"a step not dividing 256 leaves the end point untested",
       [&] { return cActor::segmentHitsBox(5 * U, 0, 5 * U, 5 * U, 256 * U, 5 * U, farBox); }, false},
      {"the same segment reversed starts inside",
       [&] { return cActor::segmentHitsBox(5 * U, 256 * U, 5 * U, 5 * U, 0, 5 * U, farBox); }, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(), c.expected) << c.what;
}

// The lowest 32-bit value has no positive counterpart, since 2147483648 is one past the maximum.
// The result stays negative there, so a caller can't rely on abs being at least zero.
TEST_F(ActorCollisionTest, AbsWrapsTheLowestValue) {
  EXPECT_EQ(cActor::abs(-3), 3);
  EXPECT_EQ(cActor::abs(3), 3);
  EXPECT_EQ(cActor::abs(INT_MIN), INT_MIN);
}

TEST_F(ActorCollisionTest, ScreenRectanglesAroundTheActor) {
  cActor* a = listed(7);
  a->m_localRect = intArray({-5, -20, 5, 0});
  a->m_screenX = 100;
  a->m_screenY = 50;
  // 512 is the double scale, and a size factor of 256 leaves it as it is. For the left edge with
  // margin 7: -5 - 10 = -15, doubled to -30, less 2 pixels is -32, and 100 - 32 = 68.
  a->m_scale = 512;
  a->m_sizeFactor = 256;
  // Margin 7 widens each side by 10 units before the double scale, then 2 pixels.
  EXPECT_EQ(ints(a->screenRect(7)), (std::vector<int32_t>{68, -12, 132, 72}));
  // The square ignores the local rectangle: 10 doubled is 20, taken to each side of (100, 50),
  // with no extra pixels.
  EXPECT_EQ(ints(a->screenSquare(10)), (std::vector<int32_t>{80, 30, 120, 70}));
  EXPECT_EQ(ints(cActor::emptyRect()), (std::vector<int32_t>{0, 0, 0, 0}));
}

}  // namespace
