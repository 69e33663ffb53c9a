// The projectile, effect and beam painters as the calls they make through the drawing road.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;

// Checks the exact drawing calls of the projectile, effect and type-9 beam painters, often with
// the number of calls as well. SetUp installs small sprites under the numbers the expected lines
// name; one helper builds the actor and another runs its painter under a DrawRecording. The
// expected scale is 115200 divided by the depth in units, so 100 units give 1152 and 450 units
// give 256, which is 1:1. The beam fixture further down derives from this one and shares its
// sprites.
class ActorShotsPaintTest : public ActorPaintFixture {
 protected:
  void SetUp() override {
    ActorPaintFixture::SetUp();
    putSprite(16, sprite(framesModel(6)));
    putSprite(3, sprite(framesModel(4)));
    putSprite(1, sprite(framesModel(1)));
    putSprite(5, sprite(boxModel(4, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1})));
  }
  // `n` frames of one 2 x 2 module, animation 0 running them.
  static datakit::SpriteModel framesModel(int32_t n) {
    // boxModel supplies the module, and the frames and animation steps are replaced. Sprite 16
    // gets six frames this way, enough for the longest trail, whose puffs use frames 0 to 5.
    datakit::SpriteModel m = boxModel(2, 2);
    m.frames.clear();
    m.animFrames.clear();
    for (int32_t k = 0; k < n; ++k) {
      m.frames.push_back({0, 1, 0, 0, 0, 2, 2});
      m.animFrames.push_back({k, 1});
    }
    m.anims = {{0, n}};
    return m;
  }
  // A projectile of `kind`, sprite 5, 100 units ahead: screen (400, 180) at scale 1152.
  static cActor* shot(int32_t kind, int32_t x = 0) {
    cActor* a = actor(ActorType::PROJECTILE, x, 100 * U, 0);
    a->m_projectileKind = kind;
    a->m_spriteId = 5;
    // A factor of 256 leaves the projected scale unchanged, and health equal to its maximum stands
    // for a shot just fired, with no age yet.
    a->m_sizeFactor = 256;
    a->m_health = a->m_maxHealth = 30;
    return a;
  }
  static Lines paint(cActor* a, javax_microedition_lcdui_Graphics* g) {
    DrawRecording rec;
    cActor::paintProjectile(a, g);
    return rec.lines();
  }

};

TEST_F(ActorShotsPaintTest, PointAFifthStepBehindMustBeAhead) {
  cActor* a = shot(21);
  a->m_y = 2 * U;
  a->m_vy = 2560;  // 512 - 2560 / 5 = 0
  EXPECT_TRUE(paint(a, m_g).empty());
  // 2555 / 5 = 511 leaves the point one sub-unit ahead, so the shot is painted. Its scale still
  // comes from its own depth of 2 units: 115200 / 2 = 57600.
  a->m_vy = 2555;
  EXPECT_EQ(paint(a, m_g), (Lines{"paintAnimFrameScaled s5 p0 m-1: 0 0 57600 57600 400 180 0 0 255 0"}));
  a->m_projectileKind = 22;
  EXPECT_TRUE(paint(a, m_g).empty());
}

TEST_F(ActorShotsPaintTest, TrailGrowsWithAgeUpToFourPuffs) {
  cActor* a = shot(3, 10 * U);
  a->m_vy = 20 * U;  // puffs at depths 90, 80, 70, 60
  a->m_health = 30;
  EXPECT_EQ(paint(a, m_g), (Lines{"paintAnimFrameScaled s5 p0 m-1: 0 0 1152 1152 445 180 0 0 255 0"}));
  // The age is the maximum health less the health, 2 here, and gives one puff each. Puffs lie half
  // a step apart: at depth 90 the scale is 1280, so x 10 lands on 450, and at depth 80 it is 1440,
  // giving 456. Their drawn size keeps the shot's 1152.
  a->m_health = 28;
  EXPECT_EQ(paint(a, m_g), (Lines{"paintAnimFrameScaled s5 p0 m-1: 0 0 1152 1152 445 180 0 0 255 0",
                                  "paintFrameScaled s16 p0 m-1: 0 1152 1152 450 180 0 0 255 0",
                                  "paintFrameScaled s16 p0 m-1: 1 1152 1152 456 180 0 0 255 0"}));
  a->m_health = 0;
  const Lines old = paint(a, m_g);
  ASSERT_EQ(old.size(), 5u);
  EXPECT_EQ(old[4], "paintFrameScaled s16 p0 m-1: 3 1152 1152 475 180 0 0 255 0");
  // The position is restored.
  EXPECT_EQ(a->m_y, 100 * U);
}

TEST_F(ActorShotsPaintTest, BurstRingCyclesFromTimerEleven) {
  const struct {
    int32_t health, timer;
    Lines tail;
  } cases[] = {{0, 10, {}},
               {0, 11, {"setColor: 16711680", "drawArc: 376 156 48 48 0 360"}},
               {0, 20, {"setColor: 16711680", "drawArc: 385 165 30 30 0 360"}},
               {0, 35, {"setColor: 16711680", "drawArc: 390 170 20 20 0 360"}},
               {1, 35, {}}};
  for (const auto& c : cases) {
    // drawArc takes the upper left corner of its box, so a ring 48 wide around (400, 180) starts
    // at (376, 156). The ring needs health 0 as well as the timer: with health 1 the same timer 35
    // draws none.
    cActor* a = shot(7);
    a->m_health = c.health;
    a->m_timer = c.timer;
    Lines expected = {"paintFrameScaled s3 p0 m-1: 0 1152 1152 400 180 0 0 255 0"};
    if (c.health > 0)  // in flight: its trail (a stationary one, all at the same point)
      for (int32_t k = 0; k < 4; ++k)
        expected.push_back("paintFrameScaled s16 p0 m-1: " + std::to_string(k) + " 1152 1152 400 180 0 0 255 0");
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(paint(a, m_g), expected) << c.health << " " << c.timer;
  }
}

TEST_F(ActorShotsPaintTest, StreakWidthByVariantAndAlternateMode) {
  const struct {
    int32_t variant, alternate, leftX;
  } cases[] = {{0, 0, 382}, {2, 0, 364}, {0, 1, 391}, {2, 1, 382}};
  for (const auto& c : cases) {
    statics().cActor_fireVariant = c.variant;
    statics().cGame_alternateMode = static_cast<int8_t>(c.alternate);
    cActor* a = shot(1);
    a->m_vy = 4 * U;
    const Lines lines = paint(a, m_g);
    // Three layers, each one setColor and two triangles, make the nine lines.
    ASSERT_EQ(lines.size(), 9u);
    // The two halves mirror about x 400. Variant 0 reaches 18 pixels, which is 4 units at 4.5;
    // variant 2 doubles that to 36, and the alternate mode halves either one.
    const int32_t right = 800 - c.leftX;
    EXPECT_EQ(lines[1], "fillTriangleClipped: 400 180 " + std::to_string(c.leftX) + " 180 400 180") << c.variant;
    EXPECT_EQ(lines[2], "fillTriangleClipped: 400 180 " + std::to_string(right) + " 180 400 180") << c.variant;
    EXPECT_EQ(lines[0], "setColor: 15792121");
    EXPECT_EQ(lines[3], "setColor: 7771563");
    EXPECT_EQ(lines[6], "setColor: 4809348");
  }
  // The tail or the quarter-step corners at the camera's depth: nothing.
  for (int32_t vy : {34134, 102400}) {
    // 102400 / 4 and 34134 * 3 / 4 both come to 25600 in integers, the shot's 100 units, so a
    // point of the streak lands at depth 0, where no scale can be computed.
    cActor* a = shot(11);
    a->m_vy = vy;
    EXPECT_TRUE(paint(a, m_g).empty()) << vy;
  }
}

TEST_F(ActorShotsPaintTest, SpecialBeamFromTheMuzzle) {
  cActor* p = player(0, 50 * U, 0);
  p->m_type = 20;
  GameStatics& s = statics();
  s.cActor_riderDepth = 100 * U;
  s.cActor_gaugeLevel = 50;
  s.cActor_muzzleHeight = 10 * U;
  cActor* a = shot(13, 10 * U);
  // At the player's 50 units the scale is 2304, or 9 pixels a unit, so the muzzle's 10 units raise
  // that end by 90 pixels to y 90. The half-width grows from 22 pixels at scale 1152 to 45 there.
  EXPECT_EQ(paint(a, m_g), (Lines{"setColor: 1048575", "fillTriangle: 422 180 355 90 378 90",
                                  "fillTriangle: 467 180 445 90 422 90", "setColor: 16777215",
                                  "fillTriangle: 422 180 378 90 422 90", "fillTriangle: 467 180 422 180 422 90"}));
  // The player at the camera's depth: no beam.
  p->m_y = 0;
  EXPECT_TRUE(paint(a, m_g).empty());
}

TEST_F(ActorShotsPaintTest, ArcKinds) {
  const struct {
    int32_t kind;
    Lines lines;
  } cases[] = {
      {16, {"fillArcScaled: 399 180 6 6 0 360 1152 14036234", "fillArcScaled: 400 180 4 4 0 360 1152 16705544"}},
      {17, {"fillArcScaled: 398 179 6 12 0 360 1152 14036234", "fillArcScaled: 400 180 4 10 0 360 1152 16705544"}},
      {19,
       {"fillArcScaled: 398 180 12 6 150 240 1152 225524", "fillArcScaled: 399 180 11 5 150 240 1152 6346473",
        "fillArcScaled: 400 180 10 3 150 240 1152 0"}},
      {20,
       {"fillArcScaled: 398 180 12 6 150 240 1152 225524", "fillArcScaled: 399 180 11 5 150 240 1152 6346473",
        "fillArcScaled: 400 180 10 3 150 240 1152 0"}},
      {4, {"setColor: 16660519", "drawLine: 400 180 400 180"}},
      {0, {}},
      {6, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(paint(shot(c.kind), m_g), c.lines) << c.kind;
  // Kind 18: the shadow on the ground line, six puffs from the farthest back, then the frame.
  cActor* a = shot(18);
  a->m_z = 10 * U;
  // Camera and shot are both 10 units up, so the shot stays at y 180 while the ground lies 45
  // pixels lower, at 225. This tells the shadow from the puffs.
  statics().cGame_cameraZ = 10 * U;
  const Lines lines = paint(a, m_g);
  // One shadow, six puffs and the frame. Health is still at its maximum, so unlike kind 3 this
  // trail does not wait for the shot to age.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "paintFrameScaled s1 p0 m-1: 0 1152 1152 400 225 0 0 255 0");
  EXPECT_EQ(lines[1], "paintFrameScaled s16 p0 m-1: 5 1152 1152 400 180 0 0 255 0");
  EXPECT_EQ(lines[6], "paintFrameScaled s16 p0 m-1: 0 1152 1152 400 180 0 0 255 0");
}

TEST_F(ActorShotsPaintTest, EffectInItsPaletteAtItsSize) {
  cActor* a = shot(0);
  a->m_type = ActorType::EFFECT;
  a->m_sizeFactor = 512;
  DrawRecording rec;
  cActor::paintEffect(a, m_g);
  EXPECT_TRUE(a->m_visible);
  EXPECT_EQ(rec.lines(), (Lines{"setPalette s5 p0 m-1: 0", "paintAnimFrameScaled s5 p0 m-1: 0 0 2304 2304 400 180 0 0 255 0"}));
  // Nearer than 50 units: not painted.
  rec.lines().clear();
  a->m_y = 49 * U;
  cActor::paintEffect(a, m_g);
  EXPECT_FALSE(a->m_visible);
  EXPECT_TRUE(rec.lines().empty());
}

class ActorBeamPaintTest : public ActorShotsPaintTest {
 protected:
  // A type-9 emitter `depth` units ahead, sprite 5 frame `frame`, in `state`.
  static cActor* emitter(int32_t depth, int32_t state, int32_t frame = 0) {
    cActor* a = actor(9, 0, depth * U, 0);
    a->m_spriteId = 5;
    a->m_state = state;
    a->m_frame = static_cast<int16_t>(frame);
    return a;
  }
  static Lines paint9(cActor* a, javax_microedition_lcdui_Graphics* g) {
    DrawRecording rec;
    cActor::paintType9(a, g);
    return rec.lines();
  }
};

TEST_F(ActorBeamPaintTest, UpwardBeamOddAndEvenWidths) {
  // Depth 450: scale 256, n 12 (even), length -400. Depth 400: scale 288, n 13 (odd), length -450.
  const Lines even = paint9(emitter(450, 18), m_g);
  ASSERT_EQ(even.size(), 1u + 6 * 3);
  EXPECT_EQ(even[0], "paintAnimFrameScaled s5 p0 m-1: 0 0 256 256 400 180 0 0 255 0");
  EXPECT_EQ(even[1], "setColor: 6461853");  // 0x679DA0 + (-5, -4, -3)
  EXPECT_EQ(even[2], "drawLine: 400 180 400 -220");
  EXPECT_EQ(even[3], "drawLine: 401 180 401 -220");
  const Lines odd = paint9(emitter(400, 18), m_g);
  // An odd width has a centre column with its own colour and line, and the pairs sit on either
  // side of it, at 399 and 401. An even width has none, and its first pair is 400 and 401. The 13
  // comes from 12 * 288 / 256 = 13.5, cut down.
  ASSERT_EQ(odd.size(), 1u + 2 + 6 * 3);
  EXPECT_EQ(odd[1], "setColor: 6790560");
  EXPECT_EQ(odd[2], "drawLine: 400 180 400 -270");
  EXPECT_EQ(odd[4], "drawLine: 399 180 399 -270");
  EXPECT_EQ(odd[5], "drawLine: 401 180 401 -270");
}

TEST_F(ActorBeamPaintTest, FramesShareColoursInMirroredPairs) {
  for (int32_t frame = 0; frame < 4; ++frame) {
    Lines a = paint9(emitter(450, 18, frame), m_g), b = paint9(emitter(450, 18, 7 - frame), m_g);
    // The first line names the frame number, which differs between the two emitters. The beam
    // lines left must match: frame 0 with 7, 1 with 6, 2 with 5 and 3 with 4.
    a.erase(a.begin());
    b.erase(b.begin());
    EXPECT_EQ(a, b) << frame;
  }
  // Outside the table: the frame, no beam.
  EXPECT_EQ(paint9(emitter(450, 18, 8), m_g).size(), 1u);
}

TEST_F(ActorBeamPaintTest, SidewaysBeamBySideAndLength) {
  const struct {
    int32_t depth, side, width;
    size_t count;
    std::string first, centre, upper;
  } cases[] = {
      // Scale 256, length 40 (even) to the right from x + 20: 4 pairs.
      {450, 4, 40, 1 + 4 * 3, "setColor: 16471401", "", "drawLine: 420 180 440 180"},
      // To the left.
      {450, 3, 40, 1 + 4 * 3, "setColor: 16471401", "", "drawLine: 360 180 380 180"},
      // Scale 288, length 45 (odd): the centre line twice, then rows above and below.
      {400, 4, 40, 1 + 3 + 4 * 3, "setColor: 16471401", "drawLine: 422 180 445 180", "drawLine: 422 179 445 179"},
  };
  for (const auto& c : cases) {
    cActor* a = emitter(c.depth, 5);
    a->m_params = params({c.side});
    // The slot has to exist before its extents are written; the beam takes its length from the
    // slot's x extent.
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotExtents(0, 0, 0, c.width * U, U, U);
    // The beam runs from 20 to 40 units beside the emitter. At scale 288 these become 22 and 45
    // pixels, hence 422 to 445. To the left the smaller x still comes first, 360 to 380.
    const Lines lines = paint9(a, m_g);
    ASSERT_EQ(lines.size(), c.count) << c.depth << " " << c.side;
    EXPECT_EQ(lines[1], c.first) << c.depth << " " << c.side;
    if (!c.centre.empty()) {
      EXPECT_EQ(lines[2], c.centre);
      EXPECT_EQ(lines[3], c.centre);
      EXPECT_EQ(lines[5], c.upper);
    } else {
      EXPECT_EQ(lines[2], c.upper);
    }
  }
  // Neither side: nothing at all; no length: the frame only.
  cActor* a = emitter(450, 5);
  a->m_params = params({2});
  EXPECT_TRUE(paint9(a, m_g).empty());
  a->m_params = params({4});
  a->m_boxSlot = a->allocBoxSlot();
  a->setBoxSlotExtents(0, 0, 0, 0, U, U);
  EXPECT_EQ(paint9(a, m_g).size(), 1u);
}

}  // namespace
