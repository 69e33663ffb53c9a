// The animation player object: construction, selecting animations and frames.
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Class.h"
#include "tests/sprite/support/SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Drives a player through setAnimation, setFrame and reset, and checks the frame, loop count and
// finished flag they leave behind. A player starts with a sprite but no animation, so setAnimation
// has to come before setFrame can move it. Reset drops the sprite, which is why the tests call
// setSprite again before choosing another animation.
class BraeLibPlayerTest : public SpriteTest {
 protected:
  // A sprite whose animations 0, 1 and 2 have 1, 2 and 3 frames.
  static ASpriteEx* sprite() {
    datakit::SpriteModel m = framePerModule({imageModule(1, 1, {1})});
    m.animFrames = std::vector<datakit::SpriteAnimFrame>(6, {0, 1, 0, 0, 0});
    // Pairs of first frame and length into the six animFrames: frame 0, frames 1 to 2, frames 3 to
    // 5.
    m.anims = {{0, 1}, {1, 2}, {3, 3}};
    return load(m);
  }
  static BraeLibPlayer* player(ASpriteEx* s) {
    auto* p = static_cast<BraeLibPlayer*>(Class::newInstanceOf(ID_BraeLibPlayer));
    p->init(s, 5, 6);
    return p;
  }
};

TEST_F(BraeLibPlayerTest, NewPlayerHoldsItsSpriteWithoutAnimation) {
  ASpriteEx* s = sprite();
  BraeLibPlayer* p = player(s);
  EXPECT_EQ(p->m_sprite, s);
  EXPECT_EQ(p->m_x, 5);
  EXPECT_EQ(p->m_y, 6);
  EXPECT_EQ(p->m_animation, -1);
  EXPECT_EQ(p->m_loopsLeft, -2);
  EXPECT_FALSE(p->m_finished);
  EXPECT_EQ(p->getCurrentAnimLength(), -1);
  EXPECT_NE(g_RunnableOf(p), nullptr);
}

TEST_F(BraeLibPlayerTest, FramesWrapAroundTheAnimation) {
  BraeLibPlayer* p = player(sprite());
  // Odd values show that setFrame without an animation returns -1 and leaves both fields alone.
  p->m_frame = 9;
  p->m_frameTime = 4;
  EXPECT_EQ(p->setFrame(2), -1);
  EXPECT_EQ(p->m_frame, 9);
  EXPECT_EQ(p->m_frameTime, 4);
  p->reset();
  p->setSprite(sprite());
  p->setAnimation(2, 5);
  EXPECT_EQ(p->getCurrentAnimLength(), 3);
  // Frames are taken modulo the length 3: 7 gives 1, and 0x7FFFFFFF also leaves 1.
  const std::vector<std::pair<int32_t, int32_t>> cases = {{7, 1}, {3, 0}, {2, 2}, {0, 0}, {0x7FFFFFFF, 1}};
  for (auto [frame, expected] : cases) {
    p->m_frameTime = 8;
    EXPECT_EQ(p->setFrame(frame), expected) << frame;
    EXPECT_EQ(p->m_frame, expected) << frame;
    EXPECT_EQ(p->m_frameTime, 0) << frame;
  }
}

TEST_F(BraeLibPlayerTest, ARunningAnimationIsNotRestarted) {
  ASpriteEx* s = sprite();
  BraeLibPlayer* p = player(s);
  p->setAnimation(2, 5);
  // The loop being played is already taken off, so 5 loops leave 4.
  EXPECT_EQ(p->m_loopsLeft, 4);
  p->setFrame(2);
  p->m_loopsLeft = 1;
  p->setAnimation(2, 5);
  EXPECT_EQ(p->m_frame, 2);
  EXPECT_EQ(p->m_loopsLeft, 1);
  p->reset();
  EXPECT_EQ(p->m_sprite, nullptr);
  EXPECT_TRUE(p->m_finished);
  p->setSprite(s);
  p->setAnimation(2, 5);
  p->setFrame(1);
  // Another animation starts over; after a reset the same one does too.
  p->setAnimation(1, 2);
  EXPECT_EQ(p->m_frame, 0);
  EXPECT_EQ(p->m_loopsLeft, 1);
  // A finished animation starts over even when the same index is asked for again.
  p->m_finished = 1;
  p->setFrame(1);
  p->setAnimation(1, 3);
  EXPECT_EQ(p->m_frame, 0);
  EXPECT_EQ(p->m_loopsLeft, 2);
  EXPECT_FALSE(p->m_finished);
}

}  // namespace
