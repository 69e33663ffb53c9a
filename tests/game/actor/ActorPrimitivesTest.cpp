// The painters made of plain drawing calls, the strike attacks and the debug collision overlay, as the
// calls they make through the drawing road.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include "classlib/util/java_util_Random.h"
#include "runtime/StaticClass.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;

class ActorPrimitivesTest : public ActorPaintFixture {
 protected:
  // Takes raw coordinates, 256 to the unit, whereas `points` below multiplies by U itself.
  static IntArray* point(int32_t x, int32_t y, int32_t z) {
    IntArray* p = newArray<IntArray>(3);
    p->data()[0] = x;
    p->data()[1] = y;
    p->data()[2] = z;
    return p;
  }
  // Points given in whole units.
  static ObjectArray* points(const std::vector<std::array<int32_t, 3>>& list) {
    ObjectArray* a = newObjectArray(static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) a->data()[i] = point(list[i][0] * U, list[i][1] * U, list[i][2] * U);
    return a;
  }
  // A null string gives an empty text, and a character outside ASCII becomes '?'. The debug tests
  // use it to take their labels from the constant strings instead of spelling them out.
  static std::string text(String* s) {
    std::string out;
    for (int32_t i = 0; s && i < s->length(); ++i) {
      const char16_t ch = String::charAt(s, i);
      out += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return out;
  }

};

// Each quadrilateral is four points in the order corner, along x, along z, opposite corner, and is
// filled as the triangles 0-1-2 and 1-2-3. At depth 100, 10 units are 10 * 450 / 100 = 45 pixels;
// at depth 50 they are 90.
TEST_F(ActorPrimitivesTest, QuadsOneOrTwoAndAPointAtTheCameraDepth) {
  cActor* a = actor(67, 0, 0, 0);
  // Depth 100 everywhere: x 10 -> 445, z 10 -> 135.
  a->m_points = points({{0, 100, 0}, {10, 100, 0}, {0, 100, 10}, {10, 100, 10},
                        {0, 50, 0}, {10, 50, 0}, {0, 50, 10}, {10, 50, 10}});
  const Lines first = {"setColor: 4078907", "fillTriangleClipped: 400 180 445 180 400 135",
                       "fillTriangleClipped: 445 180 400 135 445 135"};
  {
    DrawRecording rec;
    cActor::paintProjectedQuads(a, m_g);
    EXPECT_EQ(rec.lines(), first);
  }
  // Mode 1 adds points 4 to 7 to the first four. The colour is set once for both, so no second
  // setColor is expected.
  a->m_pointMode = 1;
  {
    DrawRecording rec;
    cActor::paintProjectedQuads(a, m_g);
    Lines both = first;
    both.push_back("fillTriangleClipped: 400 180 490 180 400 90");
    both.push_back("fillTriangleClipped: 490 180 400 90 490 90");
    EXPECT_EQ(rec.lines(), both);
  }
  // A point of the second quadrilateral at the camera's depth: that one is left out.
  ObjectArray::set(a->m_points, 6, point(0, 0, 0));
  {
    DrawRecording rec;
    cActor::paintProjectedQuads(a, m_g);
    EXPECT_EQ(rec.lines(), first);
  }
}

// Only a depth of exactly 0 is skipped, as it cannot be divided by; a negative one is projected
// like any other. At depth -100, x 10 gives 400 - 45 = 355 and z 10 gives 180 + 45 = 225. The
// colour is set per pair, so the skipped pair leaves no setColor either.
TEST_F(ActorPrimitivesTest, LinePairsSkipOnlyAPairAtTheCameraDepth) {
  cActor* a = actor(68, 0, 0, 0);
  a->m_colour = 0x123456;
  // The middle pair touches the camera's depth; the last lies behind it and comes out mirrored.
  a->m_points = points({{10, 100, 0}, {0, 100, 10}, {5, 0, 0}, {0, 50, 0}, {10, -100, 0}, {0, -100, 10}});
  DrawRecording rec;
  cActor::paintProjectedLines(a, m_g);
  EXPECT_EQ(rec.lines(), (Lines{"setColor: 1193046", "drawLine: 445 180 400 135", "setColor: 1193046",
                                "drawLine: 355 180 400 225"}));
}

// The single entry of m_points is a flat array of 40 x, y pairs, already in screen pixels: the
// values come out unprojected. They make 39 segments, which with one setColor are the 40 lines
// expected.
TEST_F(ActorPrimitivesTest, PolylineFromTheLastSegmentDown) {
  cActor* a = actor(69, 0, 0, 0);
  IntArray* pts = newArray<IntArray>(80);
  for (int32_t j = 0; j < 40; ++j) {
    pts->data()[2 * j] = j;
    pts->data()[2 * j + 1] = 100 + j;
  }
  a->m_points = newObjectArray(1);
  a->m_points->data()[0] = pts;
  DrawRecording rec;
  cActor::paintPolyline(a, m_g);
  ASSERT_EQ(rec.lines().size(), 40u);
  EXPECT_EQ(rec.lines()[0], "setColor: 16777215");
  EXPECT_EQ(rec.lines()[1], "drawLine: 38 138 39 139");
  EXPECT_EQ(rec.lines()[39], "drawLine: 0 100 1 101");
}

// Two generators start from the same seed: one foretells the x, y and weight of the 100 streaks,
// the other is used up by the painter. Equal lines and equal seeds afterwards show that the
// painter draws the same numbers in the same order.
TEST_F(ActorPrimitivesTest, StreaksTakeThreeDrawsEachAndBlendByTheThird) {
  java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
  statics().cGame_random = random;
  java_util_Random* reference = newDefault<java_util_Random>(ID_java_util_Random);
  // The reference draws as randomInt makes them.
  statics().cGame_random = reference;
  // Draws from whichever generator the static points to, so `reference` has to be installed
  // whenever this is called.
  auto draw = [&](int32_t max) { return cGame::randomInt(0, max); };
  std::set<int32_t> seen;
  // The weights 0, 1 and 255 are rare, so seeds are tried until each has come up, with 60 as the
  // limit. The check after the loop fails if one never did.
  for (int64_t seed = 1; seed <= 60 && seen.size() < 3; ++seed) {
    reference->initWithSeed(seed);
    std::vector<std::array<int32_t, 3>> expected;
    for (int32_t n = 0; n < 100; ++n) {
      // Declarators in one declaration are evaluated from left to right, which fixes the order x,
      // y, weight. As arguments of one function call the three draws would have no fixed order.
      const int32_t x = draw(800), y = draw(480), w = draw(256);
      expected.push_back({x, y, w});
    }
    const int64_t after = reference->seed;
    random->initWithSeed(seed);
    statics().cGame_random = random;
    {
      DrawRecording rec;
      cActor::paintStreaks(actor(70, 0, 0, 0), m_g);
      ASSERT_EQ(rec.lines().size(), 200u);
      for (int32_t n = 0; n < 100; ++n) {
        const auto [x, y, w] = expected[static_cast<size_t>(n)];
        EXPECT_EQ(rec.lines()[static_cast<size_t>(2 * n + 1)],
                  "drawLine: " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x - 4) + " " +
                      std::to_string(y + 10));
        // Each channel is (0x34607D's * w + 0x60C0FF's * (256 - w)) >> 8. For weight 1, red is (52
        // + 96 * 255) >> 8 = 95, or 0x5F. Weight 0 gives 0x60C0FF untouched.
        const std::map<int32_t, int32_t> colours = {{0, 0x60C0FF}, {1, 0x5FBFFE}, {255, 0x34607D}, {128, 0x4A90BE}};
        if (colours.count(w)) {
          EXPECT_EQ(rec.lines()[static_cast<size_t>(2 * n)], "setColor: " + std::to_string(colours.at(w)));
          // Weight 128 is checked when it happens to come up, but the search does not wait for it.
          if (w != 128) seen.insert(w);
        }
      }
    }
    // 300 draws in all.
    EXPECT_EQ(random->seed, after);
    // The painter needed its own generator in the static; the next seed's expected draws need the
    // reference back there.
    statics().cGame_random = reference;
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ActorPrimitivesTest, StreakColourOnScreen) {
  // From seed 7 the hundredth streak draws x 177, y 63, weight 146: a line from (177, 63) to (173, 73)
  // in 0x4689B4 (each channel (0x34607D's * 146 + 0x60C0FF's * 110) >> 8). Drawn last, it lies on top
  // of the others at both its ends; the screen keeps 5, 6 and 5 bits of red, green and blue.
  java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
  random->initWithSeed(7);
  statics().cGame_random = random;
  // No recorder is set up here, since the test reads the pixels that really reach the screen.
  cActor::paintStreaks(actor(70, 0, 0, 0), m_g);
  for (const auto& [x, y] : {std::pair{177, 63}, std::pair{173, 73}}) {
    // The masks drop the bits the screen does not keep: of 0x4689B4, red 0x46 leaves 0x40, green
    // 0x89 leaves 0x88 and blue 0xB4 leaves 0xB0.
    const int32_t got = pixel(m_g, x, y);
    EXPECT_EQ((got >> 16) & 0xF8, 0x40) << x << "," << y;
    EXPECT_EQ((got >> 8) & 0xFC, 0x88) << x << "," << y;
    EXPECT_EQ(got & 0xF8, 0xB0) << x << "," << y;
  }
}

// The colours at 0, 9 and 18 split the list into fans of 8, 8 and 6 lines, each after its
// setColor: 9 + 9 + 7 = 25, and the impact picture is the 26th. The strike point, 10 units across
// at depth 100, projects to (445, 180).
TEST_F(ActorPrimitivesTest, StrikeBeamsFanOutInOrderThenTheImpact) {
  putSprite(31, sprite(boxModel(4, 4, 0, {1, 1, 1})));
  GameStatics& s = statics();
  s.cActor_strikeX = 10 * U;
  s.cActor_strikeY = 100 * U;
  s.cActor_strikeZ = 0;
  s.cActor_strikeFrame = 7;
  s.cActor_strikePeriod = 3;
  cActor* a = actor(119, 0, 0, 0);
  a->m_screenX = 400;
  a->m_screenY = 300;
  a->m_flags = 1;
  DrawRecording rec;
  a->paintStrikeBeams(m_g);
  ASSERT_EQ(rec.lines().size(), 26u);
  EXPECT_EQ(rec.lines()[0], "setColor: 16389757");
  EXPECT_EQ(rec.lines()[1], "drawLine: 397 269 432 180");
  EXPECT_EQ(rec.lines()[2], "drawLine: 404 269 451 180");
  EXPECT_EQ(rec.lines()[9], "setColor: 16606636");
  EXPECT_EQ(rec.lines()[18], "setColor: 16757975");
  EXPECT_EQ(rec.lines()[24], "drawLine: 404 269 455 180");
  // Impact at twice the projected scale (1152), frame 7 mod 3.
  EXPECT_EQ(rec.lines()[25], "paintAnimFrameScaled s31 p0 m-1: 0 1 2304 2304 445 180 1 0 255 0");
  // No period: the fans and no impact frame.
  rec.lines().clear();
  // The impact frame is taken modulo the period, so a period of 0 has to skip the picture, not
  // just choose frame 0.
  s.cActor_strikePeriod = 0;
  a->paintStrikeBeams(m_g);
  EXPECT_EQ(rec.lines().size(), 25u);
  // Nearer than a unit: nothing.
  rec.lines().clear();
  // One short of U, so the depth in whole units is 0 and there is no scale to project with; the
  // fans go as well as the impact.
  s.cActor_strikeY = 255;
  a->paintStrikeBeams(m_g);
  EXPECT_TRUE(rec.lines().empty());
}

// Idle and active frames form one cycle of 3 + 2 = 5. Frame 9 is position 4, past the 3 idle ones,
// hence frame 4 - 3 = 1 of animation 1; frame 10 wraps round to the start of animation 0.
TEST_F(ActorPrimitivesTest, SweepIdleThenActive) {
  putSprite(64, sprite(boxModel(4, 4, 1, {1, 1, 1})));
  GameStatics& s = statics();
  s.cActor_strikeY = 100 * U;
  s.cActor_sweepIdleFrames = 3;
  s.cActor_sweepActiveFrames = 2;
  cActor* a = actor(119, 0, 0, 0);
  const struct {
    int32_t frame;
    const char* line;
  } cases[] = {{2, "paintAnimFrameScaled s64 p0 m-1: 0 2 2304 2304 400 180 0 0 255 0"},
               {3, "paintAnimFrameScaled s64 p0 m-1: 1 0 2304 2304 400 180 0 0 255 0"},
               {9, "paintAnimFrameScaled s64 p0 m-1: 1 1 2304 2304 400 180 0 0 255 0"},
               {10, "paintAnimFrameScaled s64 p0 m-1: 0 0 2304 2304 400 180 0 0 255 0"}};
  for (const auto& c : cases) {
    s.cActor_sweepFrame = c.frame;
    DrawRecording rec;
    a->paintStrikeBlast(m_g);
    EXPECT_EQ(rec.lines(), (Lines{c.line})) << c.frame;
  }
  // With both lengths 0 the cycle is empty and cannot be divided by, so nothing may be painted.
  s.cActor_sweepIdleFrames = s.cActor_sweepActiveFrames = 0;
  DrawRecording rec;
  a->paintStrikeBlast(m_g);
  EXPECT_TRUE(rec.lines().empty());
}

TEST_F(ActorPrimitivesTest, DebugCrossAndBoxOnlyInModeOne) {
  GameStatics& s = statics();
  cActor* a = actor(7, 0, 0, 0);
  a->m_screenX = 100;
  a->m_screenY = 200;
  a->m_scale = 256;
  const int32_t slot = a->allocBoxSlot();
  // The slot is used as an index right below, so the test has to stop here if none was given out.
  ASSERT_GE(slot, 0);
  // Corners at x 1.5 / 0.5 units, depth 10 / 20 units, height -0.25 / 1 unit.
  int32_t* box = static_cast<IntArray*>(ObjectArray::get(s.cActor_slotBoxes, slot))->data();
  // One corner's x, y, z and then the other's. The heights are stored with the opposite sign: -U
  // here stands for one unit up from the camera.
  const int32_t values[6] = {384, 10 * U, 64, 128, 20 * U, -U};
  for (int32_t k = 0; k < 6; ++k) box[k] = values[k];
  for (int32_t mode : {0, 2}) {
    s.cGame_debugCollisionMode = mode;
    DrawRecording rec;
    a->paintDebugCollision(m_g, slot, 0xFFFF00);
    EXPECT_TRUE(rec.lines().empty()) << mode;
  }
  s.cGame_debugCollisionMode = 1;
  DrawRecording rec;
  // The cross has its own green (65280), and the colour passed in is for the box alone. After
  // those three lines come the box's setColor and 12 edges: four of one face, four of the other
  // and four joining them, 16 lines in all.
  a->paintDebugCollision(m_g, slot, 0xFFFF00);
  // Arms of 256 * 2 / 100 = 5. To whole units, a fraction above one half up: x 384 -> 1, 128 -> 0;
  // z: camera z - 64 -> 0, camera z + 256 -> 1. c0 (1, 10, 0) -> (445, 180), c1 (1, 20, 0) -> (422, 180),
  // c2 and c3 at x 0 -> 400; the z2 face 45 / 22 pixels lower.
  EXPECT_EQ(rec.lines(), (Lines{"setColor: 65280", "drawLine: 95 200 105 200", "drawLine: 100 195 100 205",
                                "setColor: 16776960", "drawLine: 445 180 422 180", "drawLine: 422 180 400 180",
                                "drawLine: 400 180 400 180", "drawLine: 400 180 445 180", "drawLine: 445 225 422 202",
                                "drawLine: 422 202 400 202", "drawLine: 400 202 400 225", "drawLine: 400 225 445 225",
                                "drawLine: 445 180 445 225", "drawLine: 422 180 422 202", "drawLine: 400 180 400 202",
                                "drawLine: 400 180 400 225"}));
  // 1.75 units up to 2, -0.25 to 0.
  box[0] = 448;
  rec.lines().clear();
  a->paintDebugCollision(m_g, slot, 0xFFFF00);
  EXPECT_EQ(rec.lines()[4], "drawLine: 490 180 445 180");
  // A corner in the camera's plane: the cross only; no slot: the cross only.
  box[1] = 64;
  for (int32_t which : {slot, -1}) {
    rec.lines().clear();
    a->paintDebugCollision(m_g, which, 0xFFFF00);
    EXPECT_EQ(rec.lines().size(), 3u) << which;
  }
}

// The label is constant string 21 followed by the index, placed 5 pixels right of and below the
// first corner: (10, 20) gives (15, 25).
TEST_F(ActorPrimitivesTest, DebugTrianglesBlinkInTwoSets) {
  const std::string label = text(StaticClass::getConstantString(21));
  for (int32_t tick : {4, 5}) {
    statics().cGame_tickCount = tick;
    for (int32_t index : {6, 7}) {
      DrawRecording rec;
      cActor::paintDebugTriangle(m_g, 10, 20, 30, 0, 0, 50, index);
      // Odd indexes show while the tick is below 5 and even ones from 5 on: at tick 4 triangle 7
      // is drawn and 6 is not, at tick 5 it is the reverse. A hidden triangle makes no call at
      // all, not even setColor.
      const bool shown = (index % 2 == 1) == (tick < 5);
      if (!shown) {
        EXPECT_TRUE(rec.lines().empty()) << tick << " " << index;
        continue;
      }
      const std::string colour = index % 2 ? "setColor: 16711680" : "setColor: 16777215";
      EXPECT_EQ(rec.lines(), (Lines{colour, "drawLine: 10 20 30 0", "drawLine: 10 20 0 50", "drawLine: 0 50 30 0",
                                    "drawString: \"" + label + std::to_string(index) + "\" 15 25 20"}))
          << tick << " " << index;
    }
  }
}

// The four edges run round the corners and close from the first to the fourth. Constant strings 94
// to 97 label the corners in order.
TEST_F(ActorPrimitivesTest, DebugQuadLabelsItsCorners) {
  for (int32_t index : {2, 3}) {
    DrawRecording rec;
    cActor::paintDebugQuad(m_g, 1, 2, 3, 4, 5, 6, 7, 8, index);
    // The labels move sideways only, by 6 pixels for index 3 and 4 for index 2, so those of two
    // quadrilaterals sharing a corner do not start at the same place.
    const int32_t offset = index == 3 ? 6 : 4;
    Lines expected = {index == 3 ? "setColor: 16711680" : "setColor: 16777215", "drawLine: 1 2 3 4",
                      "drawLine: 3 4 5 6", "drawLine: 5 6 7 8", "drawLine: 1 2 7 8"};
    for (int32_t k = 0; k < 4; ++k)
      expected.push_back("drawString: \"" + text(StaticClass::getConstantString(94 + k)) + "\" " +
                         std::to_string(1 + 2 * k + offset) + " " + std::to_string(2 + 2 * k) + " 20");
    EXPECT_EQ(rec.lines(), expected) << index;
  }
}

}  // namespace
