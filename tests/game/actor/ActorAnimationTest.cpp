// The actor's own animation: the tick, the end test, effects, the frame rectangle and one-shots, over
// a sprite with two animations: 0 of durations {3, 3}, 1 of durations {0, 0}.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <string>
#include <tuple>

using namespace actortest;

namespace {

// Steps an actor's frame and frame time by direct calls and compares them with states worked out
// by hand. The fixture puts one small sprite into the actor sprite table, and the tests set the
// animation fields of their actors themselves, so each starts from a known frame. Later tests use
// the same sprite to see when effects and one-shots report their end and leave the secondary and
// draw lists.
constexpr int32_t SPRITE = 2;

class ActorAnimationTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    install(statics().cActor_sprites, SPRITE, sprite(model()));
  }
  // Module 0 is 4 x 2 and module 1 is 6 x 3 pixels; frame k shows module k at (1, 2).
  static datakit::SpriteModel model() {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    for (int32_t k = 0; k < 2; ++k) {
      datakit::SpriteModule module;
      module.width = 4 + 2 * k;
      module.height = 2 + k;
      module.pixels.assign(static_cast<size_t>(module.width * module.height), 1);
      m.modules.push_back(module);
      m.frameModules.push_back({k, 1, 2, 0, 0});
      m.frames.push_back({k, 1, 0, 0, 0, module.width, module.height});
    }
    // Each entry is a frame and its duration, and each animation is a first entry and a count, so
    // {2, 2} takes the last two entries: frames 0 and 1 with duration 0.
    m.animFrames = {{0, 3}, {1, 3}, {0, 0}, {1, 0}};
    m.anims = {{0, 2}, {2, 2}};
    m.palettes = {{0x00FF00FFu, 0xFFFF0000u}};
    return m;
  }
  static cActor* animated(int32_t animation, int32_t spriteId = SPRITE) {
    cActor* a = actor(104, 0, 0, 0);
    a->m_spriteId = static_cast<int16_t>(spriteId);
    a->m_animation = static_cast<int16_t>(animation);
    return a;
  }
  static std::tuple<int32_t, int32_t, bool> stateOf(cActor* a) {
    return {a->m_frame, a->m_frameTime, a->isAnimationFinished()};
  }
  static std::vector<int32_t> rect(IntArray* r) { return ints(r); }
};

TEST_F(ActorAnimationTest, DurationsOfThreeChangeFrameAfterThreeTicksAndEndOneTickBeforeTheWrap) {
  cActor* a = animated(0);
  // Row n is the state after n ticks, since the comparison comes before the update. A frame of
  // duration 3 is seen with times 0, 1 and 2. The end test holds at time 2 of the last frame, so a
  // caller that asks after each tick can act before frame 0 returns.
  const std::tuple<int32_t, int32_t, bool> expected[] = {
      {0, 0, false}, {0, 1, false}, {0, 2, false}, {1, 0, false}, {1, 1, false}, {1, 2, true}, {0, 0, false},
  };
  for (size_t tick = 0; tick < std::size(expected); ++tick) {
    EXPECT_EQ(stateOf(a), expected[tick]) << "after " << tick << " ticks";
    a->updateAnimation();
  }
}

TEST_F(ActorAnimationTest, FramesOfDurationZeroStayAndTheLastCountsAsFinished) {
  cActor* a = animated(1);
  for (int32_t i = 0; i < 5; ++i) a->updateAnimation();
  EXPECT_EQ(stateOf(a), std::make_tuple(0, 0, false));
  // Ticks never leave a frame of duration 0, so the last frame has to be set by hand.
  a->m_frame = 1;
  a->updateAnimation();
  EXPECT_EQ(stateOf(a), std::make_tuple(1, 0, true));
}

// The fixture's sprite has animations 0 and 1, so 2 is the first number past its end. Reporting
// such an animation as finished keeps code that waits for the end from waiting forever.
TEST_F(ActorAnimationTest, WithoutASpriteOrAnAnimationTheSpriteHasTheAnimationIsFinished) {
  struct Case {
    const char* what;
    int32_t spriteId, animation;
  } cases[] = {
      {"sprite -1", -1, 0},
      {"an empty entry of the table", 1, 0},
      {"past the table", 9, 0},
      {"an animation past the sprite's", SPRITE, 2},
      {"a negative animation", SPRITE, -1},
  };
  for (const Case& c : cases) {
    cActor* a = animated(c.animation, c.spriteId);
    a->m_frame = 0;
    EXPECT_TRUE(a->isAnimationFinished()) << c.what;
    a->updateAnimation();
    EXPECT_EQ(a->m_frame, 0) << c.what;
    EXPECT_EQ(a->m_frameTime, 0) << c.what;
    // A failed lookup must not leave an exception pending for later code to run into.
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
  }
  statics().cActor_sprites = nullptr;
  EXPECT_TRUE(animated(0)->isAnimationFinished());
}

TEST_F(ActorAnimationTest, AHeldAnimationStaysAndShowsItsModule) {
  cActor* a = animated(1);
  // A frame time of -1 marks the animation as held. m_animation then names a module, not an
  // animation, and the rectangle is that module's size at the origin, without the (1, 2) offset it
  // has inside its frame.
  a->m_frameTime = -1;
  for (int32_t i = 0; i < 4; ++i) a->updateAnimation();
  EXPECT_EQ(stateOf(a), std::make_tuple(0, -1, false));
  EXPECT_EQ(a->computeFrameRect(), a->m_localRect);
  EXPECT_EQ(rect(a->m_localRect), (std::vector<int32_t>{0, 0, 6, 3})) << "module 1";
  // Held with no animation: frame m_frame, where its module sits.
  a->m_animation = -1;
  a->m_frame = 0;
  a->computeFrameRect();
  IntArray* frame = newArray<IntArray>(4);
  static_cast<ASprite*>(ObjectArray::get(statics().cActor_sprites, SPRITE))->getFrameRect(frame, 0, 0, 0, 0);
  EXPECT_EQ(rect(a->m_localRect), rect(frame));
}

TEST_F(ActorAnimationTest, TheFrameRectangleFollowsTheAnimationFrameAndTheTransform) {
  ASprite* s = static_cast<ASprite*>(ObjectArray::get(statics().cActor_sprites, SPRITE));
  for (int32_t flags : {0, 1, 1 | 4}) {  // none, flipped in x, flipped and turned
    cActor* a = animated(0);
    a->m_frame = 1;
    // TARGETABLE is set on the actor but left out of the expected call, so a match shows that it
    // has no effect on the rectangle.
    a->m_flags = flags | ActorFlags::TARGETABLE;
    a->computeFrameRect();
    IntArray* expected = newArray<IntArray>(4);
    s->getAnimFrameRect(expected, 0, 1, 0, 0, flags);
    EXPECT_EQ(rect(a->m_localRect), rect(expected)) << flags;
  }
  // Without a sprite the rectangle stays.
  cActor* a = animated(0, -1);
  a->m_localRect = newArray<IntArray>(4);
  // The 5 is a marker: any write to the rectangle would replace it.
  IntArray::set(a->m_localRect, 0, 5);
  a->computeFrameRect();
  EXPECT_EQ(rect(a->m_localRect), (std::vector<int32_t>{5, 0, 0, 0}));
}

TEST_F(ActorAnimationTest, TheSharedVariantsUseTheSharedSprites) {
  install(statics().cGame_sharedSprites, 5, sprite(model()));
  cActor* a = animated(0, 5);
  // Five ticks over durations {3, 3} end at frame 1, time 2, which is the finished state.
  for (int32_t i = 0; i < 5; ++i) a->updateSharedAnimation();
  EXPECT_EQ(a->m_frame, 1);
  EXPECT_EQ(a->m_frameTime, 2);
  EXPECT_TRUE(a->isSharedAnimationFinished());
  EXPECT_TRUE(a->isAnimationFinished()) << "cActor_sprites has no sprite 5";
  a->updateAnimation();
  EXPECT_EQ(a->m_frameTime, 2);
}

TEST_F(ActorAnimationTest, AnEffectRunsWhileItsOwnerRaisesItsTime) {
  cActor* owner = listed(106, 7 * U, 8 * U, 9 * U);
  cActor* spark = secondary(ActorType::SPARK);
  spark->m_spriteId = SPRITE;
  spark->m_animation = 1;
  spark->m_frame = 1;  // on its last frame: its animation has ended
  spark->m_target = owner;
  // A time of 1 lasts for one call that returns false; the next call returns true. Raising it
  // again after the second call gives the same pair once more.
  spark->m_effectTime = 1;
  std::vector<bool> over;
  for (int32_t i = 0; i < 4; ++i) {
    over.push_back(spark->updateEffect());
    if (i == 1) spark->m_effectTime = 1;  // the owner raises it
  }
  EXPECT_EQ(over, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(spark->m_x, 7 * U);
  EXPECT_EQ(spark->m_z, 9 * U);
  EXPECT_TRUE(inSecondaryList(spark)) << "an attached effect is removed by its owner";

  // An effect of its own leaves the secondary list once over, and not before its animation ends.
  cActor* free = secondary(ActorType::SPARK);
  free->m_spriteId = SPRITE;
  free->m_effectTime = 0;
  std::vector<bool> freeOver;
  // The loop stops at the first true, so the effect is not updated after it has left the lists;
  // the limit of 6 ends a run that never finishes. The fifth call is the one that reaches frame 1,
  // time 2.
  for (int32_t i = 0; i < 6 && (freeOver.empty() || !freeOver.back()); ++i) freeOver.push_back(free->updateEffect());
  EXPECT_EQ(freeOver, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_FALSE(inSecondaryList(free));
  EXPECT_FALSE(inDrawList(free));
}

TEST_F(ActorAnimationTest, AOneShotLeavesWhenItsAnimationEnds) {
  cActor* a = secondary(ActorType::EFFECT);
  a->m_spriteId = SPRITE;
  int32_t ticks = 0;
  while (inSecondaryList(a) && ticks < 10) {
    a->updateOneShot();
    ++ticks;
  }
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(inDrawList(a));
}

TEST_F(ActorAnimationTest, SetAnimationRestartsOnlyAChangedAnimation) {
  cActor* a = animated(0);
  a->m_frame = 1;
  a->m_frameTime = 2;
  // Setting the animation already running keeps frame and time, so it can be asked for on every
  // tick without restarting.
  a->setAnimation(0);
  EXPECT_EQ(stateOf(a), std::make_tuple(1, 2, true));
  a->setAnimation(1);
  EXPECT_EQ(a->m_animation, 1);
  EXPECT_EQ(a->m_frame, 0);
  EXPECT_EQ(a->m_frameTime, 0);
}

}  // namespace
