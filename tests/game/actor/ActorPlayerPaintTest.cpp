// The player painters as the calls they make through the drawing road.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;

class ActorPlayerPaintTest : public ActorPaintFixture {
 protected:
  // Sprite 0 is the body, 1 the shadow and 34 the shield. Each model holds just the frames and
  // animations the tests below paint, and the 20 trail entries start at 0, which the dash test
  // relies on as the recorded x.
  void SetUp() override {
    ActorPaintFixture::SetUp();
    putSprite(0, sprite(boxModel(4, 4, 0, {1, 1, 1, 1, 1, 1})));
    putSprite(1, sprite(boxModel(2, 2)));
    datakit::SpriteModel shield = boxModel(2, 2, 0, {1, 1});
    // A formed shield is painted from animation 1, so the model needs a second entry next to the
    // two frames of animation 0.
    shield.anims.push_back({0, 1});
    putSprite(34, sprite(shield));
    statics().cGame_playerFlashPalette = 4;
    statics().cActor_trailX = newArray<IntArray>(20);
  }
  // The player `depth` units ahead (scale 256 at 450, 288 at 400).
  static cActor* body(int32_t type, int32_t depth) {
    cActor* p = player(0, depth * U, 0);
    p->m_type = type;
    p->m_spriteId = 0;
    p->m_boxSlot = -1;
    return p;
  }
  Lines paint(cActor* p) {
    DrawRecording rec;
    if (p->m_type == 24)
      cActor::paintPlayerForm24(p, m_g);
    else
      cActor::paintPlayerScaled(p, m_g);
    return rec.lines();
  }
  // Matches the start of a line only, so "paintAnimFrame" also lets "paintAnimFrameScaled"
  // through. A trailing space in `op` narrows it to the one call.
  static Lines only(const Lines& lines, const std::string& op) {
    Lines out;
    for (const auto& l : lines)
      if (l.rfind(op, 0) == 0) out.push_back(l);
    return out;
  }

};

// Depth 450 gives scale 256, which takes the calls without scale arguments and leaves a counter of
// 0 alone. The shadow comes before the body, so the body covers it.
TEST_F(ActorPlayerPaintTest, UnscaledAtOneWithoutAFlash) {
  cActor* p = body(20, 450);
  EXPECT_EQ(paint(p), (Lines{"setPalette s1 p0 m-1: 0", "paintFrame s1 p0 m-1: 0 400 180 0 0 0", "setPalette s1 p0 m-1: 0",
                             "paintAnimFrame s0 p0 m-1: 0 0 400 180 0 0 0"}));
  EXPECT_EQ(p->m_counter, 0);
  // At another scale the counter runs on below 0.
  p = body(20, 400);
  // The value turns up as the shadow's palette; the painter must put palette 0 back afterwards, or
  // later pictures of sprite 1 would keep it.
  statics().cActor_weaponFired = 1;
  EXPECT_EQ(paint(p), (Lines{"setPalette s1 p0 m-1: 1", "paintFrameScaled s1 p0 m-1: 0 288 288 400 180 0 0 255 0",
                             "setPalette s1 p0 m-1: 0",
                             "paintAnimFrameScaled s0 p0 m-1: 0 0 288 288 400 180 0 0 255 0"}));
  EXPECT_EQ(p->m_counter, -1);
}

// The counter goes down before it is tested: starting from 5, the first paint sees 4 and flashes.
// The sixth finds it already at 0, so the plain unscaled call is made, whose last number is 0 as
// well.
TEST_F(ActorPlayerPaintTest, FlashOnEvenCounts) {
  cActor* p = body(20, 450);
  p->m_counter = 5;
  std::vector<std::string> effects;
  for (int32_t frame = 0; frame < 6; ++frame) {
    // The short prefix catches the scaled and the unscaled body call alike, so each paint yields
    // one line whichever way it goes.
    const Lines lines = only(paint(p), "paintAnim");
    ASSERT_EQ(lines.size(), 1u);
    effects.push_back(lines[0].substr(lines[0].rfind(' ') + 1));
  }
  // Counts 4, 2 and 0 flash; then the unscaled body.
  EXPECT_EQ(effects, (std::vector<std::string>{"4", "0", "4", "0", "4", "0"}));
  EXPECT_EQ(only(paint(p), "paintAnimFrame ").size(), 1u);
}

// The body stands at scale 256 and is painted unscaled, so the scaled calls are the after-images
// alone. One unit is one pixel here: x 100 - 80 = 20 units lands at 400 + 20 = 420. The last
// number but one rises from 45 to 229 toward the body.
TEST_F(ActorPlayerPaintTest, AfterImagesOfADash) {
  cActor* p = body(20, 450);
  p->m_state = 73;
  p->m_timer = 1;
  EXPECT_TRUE(only(paint(p), "paintAnimFrameScaled").empty());
  p->m_timer = 6;
  p->m_x = 100 * U;
  // Images at x - 80 .. x - 20 units (the recorded x, 0, is further behind): frames 2..5.
  EXPECT_EQ(only(paint(p), "paintAnimFrameScaled"),
            (Lines{"paintAnimFrameScaled s0 p0 m-1: 0 2 256 256 420 180 0 0 45 0",
                   "paintAnimFrameScaled s0 p0 m-1: 0 3 256 256 440 180 0 0 89 0",
                   "paintAnimFrameScaled s0 p0 m-1: 0 4 256 256 460 180 0 0 191 0",
                   "paintAnimFrameScaled s0 p0 m-1: 0 5 256 256 480 180 0 0 229 0"}));
  // The other way: never beyond the recorded x (0).
  p->m_state = 72;
  const Lines other = only(paint(p), "paintAnimFrameScaled");
  ASSERT_EQ(other.size(), 4u);
  EXPECT_EQ(other[0], "paintAnimFrameScaled s0 p0 m-1: 0 2 256 256 400 180 0 0 45 0");
}

// Scale 250 is close enough to 256 for the unscaled call, but a running flash brings back the
// scaled call with the exact 250 and palette 4. No line for sprite 1 is expected in either case.
TEST_F(ActorPlayerPaintTest, Form24NearUnitScaleAndNoShadow) {
  // Depth 459: scale 250 (450 * 256 / 459).
  cActor* p = body(24, 459);
  EXPECT_EQ(paint(p), (Lines{"paintAnimFrame s0 p0 m-1: 0 0 400 180 0 0 0"}));
  // Flashing: the body at its own scale.
  p->m_counter = 1;
  EXPECT_EQ(paint(p), (Lines{"paintAnimFrameScaled s0 p0 m-1: 0 0 250 250 400 180 0 0 255 4"}));
}

TEST_F(ActorPlayerPaintTest, SideFormShadowAboveItsBodyIsNotPainted) {
  cActor* p = body(25, 450);
  statics().cActor_supportHeight = 10 * U;  // the surface above: shadow y < body y
  // The prefix covers "paintFrameScaled" too, so this rules out a shadow of either kind.
  EXPECT_TRUE(only(paint(p), "paintFrame").empty());
  p->m_type = 20;
  EXPECT_EQ(only(paint(p), "paintFrame"), (Lines{"paintFrame s1 p0 m-1: 0 400 170 0 0 0"}));
}

// Four paints leave three pictures of the shield: frames 0 and 1 of animation 0, then the formed
// one. The hit value steps from 4 to 3 once the forming is over.
TEST_F(ActorPlayerPaintTest, ShieldFormsThenSettles) {
  cActor* p = body(20, 450);
  statics().cActor_shieldHits = 4;
  statics().cGame_stateFrames = 7;
  Lines shield;
  for (int32_t frame = 0; frame < 4; ++frame)
    for (const auto& l : paint(p))
      if (l.find(" s34 ") != std::string::npos) shield.push_back(l);
  // Animation 0 frame by frame (dy -4), then the steady shield in palette 2.
  EXPECT_EQ(shield, (Lines{"paintAnimFrameScaled s34 p0 m-1: 0 0 256 256 400 176 0 0 255 0",
                           "paintAnimFrameScaled s34 p0 m-1: 0 1 256 256 400 176 0 0 255 0",
                           "setPalette s34 p0 m-1: 2", "paintAnimFrameScaled s34 p0 m-1: 1 0 256 256 400 176 0 0 255 0"}));
  EXPECT_EQ(statics().cActor_shieldHits, 3);
}

}  // namespace
