// Hazards, moving platforms and scripted extras over an empty world: traps by difficulty and on flagged
// objects, beams cut short by what stands in their way, the flame's rhythm, platforms travelling the
// linked nodes and carrying the player, and the extras' still sprites, script waits, link walk and saved
// animation.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

#include <vector>

using namespace actortest;
using namespace behaviourtest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

constexpr int32_t LIT = BoxSlotFlags::HAZARD_B;

class HazardsTest : public ActorCoreTest {
 protected:
  // A listed hazard of these parameters at (100, 200, 50) units, with a slot of its own unless asked.
  static cActor* hazard(std::vector<int32_t> p, bool withSlot = true) {
    cActor* h = listed(ActorType::HAZARD, 100 * U, 200 * U, 50 * U);
    h->m_params = params(p);
    h->m_sizeFactor = 256;
    h->m_script = -1;
    if (withSlot) h->m_boxSlot = h->allocBoxSlot();
    return h;
  }
  // A listed actor of `type` owning a slot whose box is its world box.
  static cActor* solid(int32_t type, std::vector<int32_t> box, int32_t slotFlags = 0) {
    cActor* a = listed(type);
    a->m_script = -1;
    a->m_box = intArray(box);
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotBox(a->m_box);
    ShortArray::set(statics().cActor_slotFlags, a->m_boxSlot, slotFlags);
    return a;
  }
  // A listed extra of sprite `spriteId` without a script or a sub-mode.
  static cActor* extra(int32_t spriteId) {
    cActor* a = listed(ActorType::IDLE_WALKER);
    a->m_spriteId = static_cast<int16_t>(spriteId);
    a->m_script = -1;
    a->m_subMode = -1;
    a->m_currentObject = a->m_targetObject = -1;
    return a;
  }
  // One frame of the actor pass for this actor: its type routine, then its common step.
  static void frame(cActor* a) {
    switch (a->m_type) {
      case ActorType::HAZARD: a->updateType9(); break;
      case ActorType::NODE_MODEL: a->updateType10(); break;
      default: a->updateType13(); break;
    }
    a->updateCommon();
  }
};

TEST_F(HazardsTest, TrapHurtsByDifficultyOrTakesTheWholeHealth) {
  struct Case {
    const char* what;
    int32_t difficulty;
    bool flaggedObject;
    int32_t health, left;
  } cases[] = {
      {"difficulty 0", 0, false, 1000, 800},
      {"difficulty 1", 1, false, 1000, 780},
      {"difficulty 2", 2, false, 1000, 760},
      {"a flagged object, difficulty 0", 0, true, 500, 0},
      {"a flagged object, difficulty 2", 2, true, 500, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // Three frames of one tick: the trap waits for its animation's end.
    putSprite(5, sprite(boxModel(4, 4, 0, {1, 1, 1})));
    GameStatics& s = statics();
    cActor* p = player();
    p->m_health = p->m_maxHealth = c.health;
    s.cGame_difficulty = static_cast<int8_t>(c.difficulty);
    // During the HUD flash the damage code adds no share of its own: the health shows the trap's.
    s.cGame_damageFlash = 5;
    s.cActor_probeResult = c.flaggedObject ? ProbeResult::FLAGGED_OBJECT : 0;
    cActor* trap = hazard({0});
    trap->m_spriteId = 5;
    trap->m_state = 1;  // sprung by the probe
    frame(trap);
    EXPECT_EQ(p->m_health, c.health) << c.what;
    const int32_t effects = s.cGame_secondaryActorCount;
    frame(trap);
    EXPECT_EQ(p->m_health, c.left) << c.what;
    EXPECT_FALSE(inDrawList(trap)) << c.what;
    ASSERT_EQ(s.cGame_secondaryActorCount, effects + 1) << c.what;
    auto* blast = static_cast<cActor*>(ObjectArray::get(s.cGame_secondaryActorList, effects));
    EXPECT_EQ(blast->m_z, 60 * U) << c.what;
    EXPECT_EQ(blast->m_animation, 9) << c.what;
  }
}

TEST_F(HazardsTest, ArmingAfterTheDelayOrAtOnce) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int32_t state, timer;
    int32_t armedAfter;  // frames; 0: still unarmed after 50
    int32_t animation;
  } cases[] = {
      {"a delay of 3 frames", {4, 3, 7, 1}, 2, 3, 3, 0},
      {"waiting for the script", {4, 3, 7, 0}, 2, -2, 0, 0},
      {"at once, reaching left", {3, 3, 0, 0}, 3, -2, 1, 1},
      {"at once, neither side", {1, 3, 0, 0}, 3, -2, 1, 5},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* h = hazard(c.params);
    h->m_animation = 5;
    h->m_timer = c.timer;
    h->setObjectState(c.state);
    int32_t frames = 0;
    while (frames < 50 && !(slotFlagsOf(h) & BoxSlotFlags::ARMED)) {
      frame(h);
      ++frames;
    }
    EXPECT_EQ(frames, c.armedAfter == 0 ? 50 : c.armedAfter) << c.what;
    if (c.armedAfter == 0) continue;
    EXPECT_EQ(h->m_state, 5) << c.what;
    EXPECT_EQ(h->m_animation, c.animation) << c.what;
    // Arming loads p2 into the timer, unless the hazard has none.
    EXPECT_EQ(h->m_timer, c.timer == -2 ? -2 : 7) << c.what;
  }
}

TEST_F(HazardsTest, ArmedBeamEndsAtWhatStandsInItsWay) {
  constexpr int32_t PUSHABLE = BoxSlotFlags::PUSHABLE;
  struct Case {
    const char* what;
    int32_t variant;
    int32_t obstacleType, slotFlags;
    bool ownedSlot;
    int32_t x1, x2;  // the beam's slot box afterwards, whole units
  } cases[] = {
      {"reaching right: a platform ends it at its left side", 4, ActorType::NODE_MODEL, 0, true, 100, 110},
      {"reaching left: at its right side", 3, ActorType::NODE_MODEL, 0, true, 90, 100},
      {"a pushable block ends it", 4, ActorType::BLOCK, PUSHABLE, true, 100, 110},
      {"a block that does not move lets it through", 4, ActorType::BLOCK, 0, true, 100, 130},
      {"a pushable slot without an owner lets it through", 4, ActorType::BLOCK, PUSHABLE, false, 100, 130},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* beam = hazard({c.variant, 30, 0, 0});
    const int32_t x1 = c.variant == 3 ? 70 * U : 100 * U, x2 = c.variant == 3 ? 100 * U : 130 * U;
    beam->setBoxSlotExtents(x1, 190 * U, -10 * U, x2, 210 * U, 110 * U);
    beam->m_boxX1 = x1;
    beam->m_boxX2 = x2;
    beam->setObjectState(5);
    const std::vector<int32_t> box = c.variant == 3 ? std::vector<int32_t>{80 * U, 195 * U, 0, 90 * U, 205 * U, 100 * U}
                                                    : std::vector<int32_t>{110 * U, 195 * U, 0, 120 * U, 205 * U, 100 * U};
    cActor* obstacle = solid(c.obstacleType, box, c.slotFlags);
    if (!c.ownedSlot) ObjectArray::set(statics().cActor_slotOwners, obstacle->m_boxSlot, nullptr);
    frame(beam);
    EXPECT_EQ(ints(slotBoxOf(beam))[0], c.x1 * U) << c.what;
    EXPECT_EQ(ints(slotBoxOf(beam))[3], c.x2 * U) << c.what;
  }
}

TEST_F(HazardsTest, BeamGrowsBackOnceThePlatformHasGone) {
  cActor* beam = hazard({4, 30, 0, 0});
  beam->setBoxSlotExtents(100 * U, 190 * U, -10 * U, 130 * U, 210 * U, 110 * U);
  beam->m_boxX2 = 130 * U;
  beam->setObjectState(5);
  cActor* platform = solid(ActorType::NODE_MODEL, {110 * U, 195 * U, 0, 120 * U, 205 * U, 100 * U});
  frame(beam);
  EXPECT_EQ(ints(slotBoxOf(beam))[3], 110 * U);
  for (int32_t k : {0, 3}) platform->m_box->data()[k] += 400 * U;
  frame(beam);
  EXPECT_EQ(ints(slotBoxOf(beam))[3], 130 * U);
}

TEST_F(HazardsTest, BeamWithoutSlotTouchesNoSlot) {
  cActor* beam = hazard({4, 30, 0, 0}, false);
  beam->m_boxX2 = 130 * U;
  beam->setObjectState(5);
  cActor* platform = solid(ActorType::NODE_MODEL, {110 * U, 195 * U, 0, 120 * U, 205 * U, 100 * U});
  frame(beam);
  EXPECT_EQ(beam->m_state, 5);
  EXPECT_EQ(ints(slotBoxOf(platform)), (std::vector<int32_t>{110 * U, 195 * U, 0, 120 * U, 205 * U, 100 * U}));
  EXPECT_EQ(slotFlagsOf(platform), 0);
}

TEST_F(HazardsTest, FlameBurnsAndRestsEachChangeWaitingForItsFirstFrame) {
  // Animation 0: two frames of one tick. Burns p2 = 3 frames, dark p3 = 2.
  putSprite(6, sprite(boxModel(4, 4, 0, {1, 1})));
  cActor* flame = hazard({2, 9, 3, 2});
  flame->m_spriteId = 6;
  flame->m_timer = 9;
  flame->setObjectState(10);
  struct Seen {
    int32_t state;
    bool lit;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int32_t i = 0; i < 9; ++i) {
    frame(flame);
    seen.push_back({flame->m_state, (slotFlagsOf(flame) & LIT) != 0});
  }
  const std::vector<Seen> expected = {{10, true},  {10, true},  {9, true},   {8, false}, {8, false},
                                      {11, false}, {11, false}, {10, true}, {10, true}};
  EXPECT_EQ(seen, expected);
}

TEST_F(HazardsTest, FlameWithoutOffTimeBurnsForEver) {
  putSprite(6, sprite(boxModel(4, 4, 0, {1, 1})));
  cActor* flame = hazard({2, 9, 0, 2});
  flame->m_spriteId = 6;
  flame->m_timer = -2;  // as built with p2 = 0
  flame->setObjectState(10);
  for (int32_t i = 0; i < 200; ++i) frame(flame);
  EXPECT_EQ(flame->m_state, 10);
  EXPECT_EQ(slotFlagsOf(flame) & LIT, LIT);
}

// Nodes 0 -> 1 -> 2 along x at 0, 20 and 40 units; node 1 lets platforms through at 8 units a frame,
// node 2 holds them 3 frames.
class PlatformTest : public HazardsTest {
 protected:
  void SetUp() override {
    HazardsTest::SetUp();
    nodes();
  }
  static void nodes() {
    setLevelObjects({
        LevelObject{.kind = 10, .x = 0, .params = {5, 4}, .links = {1}},
        LevelObject{.kind = 4, .x = 20 * U, .params = {0, 8}, .links = {2}},
        LevelObject{.kind = 4, .x = 40 * U, .params = {3, 2}},
    });
  }
  // Travelling from node 0 toward node 1 at 4 units a frame; its box 10 units wide around it, 10 deep
  // and 5 high.
  static cActor* platform() {
    cActor* p = solid(ActorType::NODE_MODEL, {-5 * U, -5 * U, -5 * U, 5 * U, 5 * U, 0});
    p->m_currentObject = 0;
    p->m_targetObject = p->m_savedTargetObject = 1;
    p->m_speed = 4 * U;
    p->m_state = 1;
    return p;
  }
};

TEST_F(PlatformTest, PassesANodeWithoutWaitAndStopsAtOneWithAWait) {
  cActor* p = platform();
  // Each frame's step: five to node 1, on past it without a stop at its speed, and the stop at node 2.
  std::vector<int32_t> steps;
  for (int32_t i = 0; i < 40 && p->m_state != 0; ++i) {
    frame(p);
    steps.push_back(p->m_vx / U);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{4, 4, 4, 4, 4, 4, 8, 8, 0}));
  ASSERT_EQ(p->m_state, 0);
  EXPECT_EQ(p->m_currentObject, 2);
  EXPECT_EQ(p->m_x, 40 * U);
  EXPECT_EQ(p->m_timer, 3);
  EXPECT_EQ(p->m_speed, 2 * U);
  // The box and the slot's box moved with it.
  EXPECT_EQ(ints(p->m_box), (std::vector<int32_t>{35 * U, -5 * U, -5 * U, 45 * U, 5 * U, 0}));
  EXPECT_EQ(slotBoxOf(p), p->m_box);
  // The wait: three frames in place, then it tries to travel on (no link: it waits again).
  for (int32_t i = 0; i < 3; ++i) {
    frame(p);
    EXPECT_EQ(p->m_state, 0);
    EXPECT_EQ(p->m_vx, 0);
  }
  EXPECT_EQ(p->m_timer, 0);
  frame(p);
  EXPECT_EQ(p->m_state, 0);
  EXPECT_EQ(p->m_timer, 3);
}

TEST_F(PlatformTest, CarriesThePlayerOverItsFootprint) {
  struct Case {
    const char* what;
    int32_t x, y, z;  // the player's, whole units
    bool carried;
  } cases[] = {
      {"standing on it", 0, 0, 1, true},
      {"jumping high above it", 0, 0, 200, true},
      {"over its near face, inside the 20-unit margin", 0, -24, 1, true},
      {"in front of the margin", 0, -25, 1, false},
      {"at its right side where this frame moved it", 9, 0, 1, false},
      {"just inside it", 8, 0, 1, true},
      {"level with its top", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    nodes();
    cActor* p = platform();
    cActor* rider = player(c.x * U, c.y * U, c.z * U);
    rider->m_prevX = rider->m_x;
    rider->m_prevY = rider->m_y;
    frame(p);
    ASSERT_EQ(p->m_vx, 4 * U) << c.what;
    EXPECT_EQ(rider->m_x, (c.x + (c.carried ? 4 : 0)) * U) << c.what;
  }
}

// ---- scripted extras ----

TEST_F(HazardsTest, StillSpritesDoNotEvenAnimate) {
  struct Case {
    int32_t sprite;
    bool still;
  } cases[] = {{36, true}, {37, true}, {12, true}, {42, true}, {43, true}, {35, false}};
  for (const Case& c : cases) {
    putSprite(c.sprite, sprite(boxModel(4, 4, 0, {1, 1})));
    cActor* still = extra(c.sprite);
    still->m_subMode = 10;
    still->m_timer = 1;
    still->updateType13();
    EXPECT_EQ(still->m_frame, c.still ? 0 : 1) << c.sprite;
    EXPECT_EQ(still->m_subMode, c.still ? 10 : -1) << c.sprite;
  }
}

TEST_F(HazardsTest, ScriptWaitCountsAnimationEnds) {
  // Animation 0: three frames of one tick; the script plays it twice, then marks the actor.
  putSprite(5, sprite(boxModel(4, 4, 0, {1, 1, 1})));
  installScripts({{{34, {0, 2}}, {35, {1}}}});
  cActor* a = extra(5);
  a->m_animation = 1;
  startScript(a, 0);
  for (int32_t i = 1; i <= 5; ++i) {
    frame(a);
    EXPECT_EQ(a->m_subMode, 10) << i;
    EXPECT_FALSE(a->m_flags & 0x1000) << i;
  }
  frame(a);
  EXPECT_TRUE(a->m_flags & 0x1000);
  frame(a);
  EXPECT_EQ(a->m_subMode, -1);
}

TEST_F(HazardsTest, SavedAnimationReturnsAfterItsRuns) {
  putSprite(5, sprite(boxModel(4, 4, 4, {1, 1})));
  installScripts({{{71, {4, 0, 2}}}});
  cActor* a = extra(5);
  a->m_animation = 3;
  a->m_state = 1;
  startScript(a, 0);
  for (int32_t i = 1; i <= 3; ++i) {
    frame(a);
    EXPECT_EQ(a->m_animation, 4) << i;
  }
  frame(a);
  EXPECT_EQ(a->m_animation, 3);
}

TEST_F(HazardsTest, ExtraWalksTheLinksAndLeavesAtAnExitNode) {
  setLevelObjects({
      LevelObject{.kind = 4, .x = 0, .links = {1}},
      LevelObject{.kind = 4, .x = 30 * U, .flags = 0x40},
  });
  cActor* a = extra(-1);
  a->m_boxSlot = a->allocBoxSlot();
  a->m_currentObject = a->m_targetObject = 0;
  a->m_speed = 4 * U;
  frame(a);
  EXPECT_EQ(a->m_state, 1);
  for (int32_t i = 0; i < 40 && a->m_state == 1; ++i) frame(a);
  ASSERT_EQ(a->m_state, 2);
  EXPECT_EQ(a->m_boxSlot, -1);
  EXPECT_TRUE(inDrawList(a));
  frame(a);
  EXPECT_FALSE(inDrawList(a));
}

}  // namespace
