// The common step: the health drain (exact total, the stream toward the actor, the HUD flash) and the
// actor scripts (waits, several instructions in one frame, the spawn rules, speed ramps, flag bits,
// removal, switching objects, and scripts or operands that are not there).
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

using namespace actortest;
using namespace behaviourtest;

namespace {

constexpr int32_t DRAIN = 0x100;

class ActorScriptTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    player();
  }
  static cActor* scripted(int32_t script, int32_t type = 150) {
    cActor* a = listed(type);
    a->m_active = 1;
    a->m_subMode = -1;
    a->m_health = a->m_maxHealth = 1000;
    startScript(a, script);
    return a;
  }
  static void drain(cActor* a, int32_t total, int32_t length, int32_t left) {
    ShortArray* t = cActor::damageTableOf(a);
    ASSERT_NE(t, nullptr);
    t->data()[2] = static_cast<int16_t>(total);
    t->data()[3] = static_cast<int16_t>(length);
    t->data()[4] = static_cast<int16_t>(left);
    a->m_flags |= DRAIN;
    a->m_script = -1;
  }
  static int32_t projectiles() {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::PROJECTILE;
    return n;
  }
  // A level of these objects (after the player start, object 0) and the given scripts.
  void level(std::vector<datakit::LevelObjectSpec> objects, const std::vector<ScriptText>& scripts) {
    objects.insert(objects.begin(), playerStart());
    ASSERT_TRUE(loadLevel(std::move(objects)));
    installScripts(scripts);
    statics().cActor_player->m_health = 100;
  }
  static int32_t spawnedFrom(int32_t object) {
    int32_t n = 0;
    for (auto [type, o] : actorList()) n += o == object;
    return n;
  }
};

TEST_F(ActorScriptTest, DrainMovesTheHealthByExactlyTheTotal) {
  struct Case {
    const char* what;
    int32_t total, length, left;
    std::vector<int32_t> steps;
  } cases[] = {
      {"100 over 3 frames", 100, 3, 3, {-33, -33, -34}},
      {"-30 heals", -30, 3, 3, {10, 10, 10}},
      {"length 0 counts as 1", 50, 0, 1, {-50}},
      {"length -4 counts as 1", 50, -4, 1, {-50}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* a = scripted(-1);
    drain(a, c.total, c.length, c.left);
    std::vector<int32_t> steps;
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const int32_t before = a->m_health;
      a->updateCommon();
      steps.push_back(a->m_health - before);
    }
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_EQ(a->m_flags & DRAIN, 0) << c.what;
    const int32_t after = a->m_health;
    a->updateCommon();
    EXPECT_EQ(a->m_health, after) << c.what;
  }
}

TEST_F(ActorScriptTest, DrainStreamsTowardTheActorUntilItsLastFrame) {
  cActor* a = scripted(-1);
  drain(a, 90, 3, 3);
  ObjectArray* points = newObjectArray(1);
  a->m_points = points;
  IntArray* point = intArray({1, 2, 3});
  a->m_points->data()[0] = point;
  std::vector<int32_t> shots;
  for (int k = 0; k < 3; ++k) {
    a->updateCommon();
    shots.push_back(projectiles());
  }
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 2, 2}));
  EXPECT_EQ(a->m_points, nullptr);
}

TEST_F(ActorScriptTest, DrainFlashesTheHudForThePlayerOnly) {
  struct Case {
    const char* what;
    bool isPlayer;
    int32_t total, flashBefore, flashAfter;
  } cases[] = {
      {"the player hurt, flash run out", true, 30, 0, 11},
      {"the player hurt, still flashing", true, 30, 4, 4},
      {"the player healed", true, -30, 0, 0},
      {"another actor hurt", false, 30, 0, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* a = scripted(-1);
    if (c.isPlayer) statics().cActor_player = a;
    drain(a, c.total, 3, 3);
    statics().cGame_damageFlash = c.flashBefore;
    a->updateCommon();
    EXPECT_EQ(statics().cGame_damageFlash, c.flashAfter) << c.what;
  }
}

TEST_F(ActorScriptTest, AWaitHoldsTheScriptUntilItIsStepped) {
  installScripts({{{11, {5, 7}}, {35, {1}}}});
  cActor* a = scripted(0);
  a->updateCommon();
  EXPECT_EQ(a->m_subMode, 5);
  EXPECT_EQ(a->m_timer, 7);
  EXPECT_TRUE(a->m_scriptWait);
  a->updateCommon();
  EXPECT_EQ(a->m_flags & 0x1000, 0);
  a->stepScript();
  a->updateCommon();
  EXPECT_NE(a->m_flags & 0x1000, 0);
  EXPECT_EQ(a->m_script, -1);
}

TEST_F(ActorScriptTest, PlainInstructionsRunInOneFrame) {
  // 35 flag 0x1000, 10 unhurt, 9 flag 0x400, 56 no target object, 44 bit 33 & 31 = 1, 38 speed at once.
  installScripts({{{35, {1}}, {10, {1}}, {9, {10}}, {56, {-5}}, {44, {1, 33}}, {38, {4, 0}}}});
  cActor* a = scripted(0);
  a->m_targetObject = 3;
  a->updateCommon();
  EXPECT_EQ(a->m_flags & (0x1000 | 0x200 | 0x400 | 0x2), 0x1000 | 0x200 | 0x400 | 0x2);
  EXPECT_EQ(a->m_targetObject, -1);
  EXPECT_EQ(a->m_speed, 4 * U);
  EXPECT_EQ(a->m_script, -1);
}

TEST_F(ActorScriptTest, ASpeedRampStartedDuringAnotherSetsTheSpeedAtOnce) {
  installScripts({{{38, {10, 5}}}, {{38, {20, 4}}}});
  cActor* a = scripted(0);
  a->m_flags |= 0x8000;
  a->updateCommon();
  EXPECT_EQ(a->m_step, 10 * U / 5);
  EXPECT_EQ(a->m_stepCount, 5);
  EXPECT_EQ(a->m_flags & 0x8000, 0);
  startScript(a, 1);
  a->updateCommon();
  EXPECT_EQ(a->m_step, 0);
  EXPECT_EQ(a->m_speed, 20 * U);
}

TEST_F(ActorScriptTest, RemovalLetsTheRestOfTheScriptRun) {
  installScripts({{{5, {}}, {35, {1}}}});
  cActor* a = scripted(0);
  a->updateCommon();
  EXPECT_TRUE(actorList().empty());
  EXPECT_NE(a->m_flags & 0x1000, 0);
}

// Object 1: a spawner of type 150 (budget entry 1, count left 2, last spawn tick 3).
TEST_F(ActorScriptTest, SpawnRules) {
  struct Case {
    const char* what;
    std::vector<int32_t> spawner;  // entries 1..3 of the object's parameters
    int32_t single, gap;
    std::vector<int32_t> ticks;  // the tick of each run
    int32_t firstHealth;         // of the first spawned actor, before the later runs
    int32_t spawned;
  } cases[] = {
      {"a budget of 2", {2, 2, 0}, 0, 0, {10, 11, 12}, 10, 2},
      {"no budget", {0, 0, 0}, 0, 0, {10, 11, 12}, 10, 3},
      {"only one living", {0, 0, 0}, 1, 0, {10, 11}, 10, 1},
      {"only one living, the first dead (still listed)", {0, 0, 0}, 1, 0, {10, 11}, 0, 2},
      // The last spawn at tick 32770, stored as a short.
      {"a gap of 20, 10 ticks after tick 32770", {0, 0, -32766}, 0, 20, {32780}, 10, 0},
      {"a gap of 20, 20 ticks after tick 32770", {0, 0, -32766}, 0, 20, {32790}, 10, 1},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> params = {150};
    params.insert(params.end(), c.spawner.begin(), c.spawner.end());
    level({{4, 0xFF, -1, 0, 100, 0, 0, 10, 20, params, {}}}, {{{2, {150, 1, c.gap, c.single, 0}}}});
    for (size_t k = 0; k < c.ticks.size(); ++k) {
      statics().cGame_tickCount = c.ticks[k];
      cActor* a = scripted(0);
      a->updateCommon();
      cGame::removeActor(a);
      if (k == 0 && builtFrom(1)) builtFrom(1)->m_health = c.firstHealth;
    }
    EXPECT_EQ(spawnedFrom(1), c.spawned) << c.what;
  }
}

TEST_F(ActorScriptTest, TheWalkerSpawnIgnoresBudgetGapAndHealthScale) {
  // Nothing left of a budget of 1, just spawned: a type-150 spawn is refused, type 13 is not.
  level({{4, 0xFF, -1, 0, 100, 0, 0, 10, 20, {13, 1, 0, 10, 0, 256}, {}}},
        {{{2, {150, 1, 50, 0, 0}}}, {{2, {13, 1, 50, 0, 0}}}});
  statics().cGame_tickCount = 10;
  statics().cGame_enemyHealthScale = 512;
  for (int32_t script : {0, 1}) {
    cActor* a = scripted(script);
    a->updateCommon();
    cGame::removeActor(a);
  }
  ASSERT_EQ(spawnedFrom(1), 1);
  cActor* walker = builtFrom(1);
  EXPECT_EQ(walker->m_type, 13);
  cActor* plain = newDefault<cActor>(ID_cActor);
  plain->init(-1, 13, 1, 0);
  EXPECT_EQ(walker->m_maxHealth, plain->m_maxHealth);
}

TEST_F(ActorScriptTest, SwitchingAnObjectSwitchesItsActor) {
  // Object 1: an item of the item sprite, which has a box slot.
  level({{7, 0xFF, -1, 0, 100, 0, 0, 10, 20, {29, 0, 0, 256}, {}}}, {{{0, {1}}}, {{1, {1}}}});
  cActor* item = builtFrom(1);
  ASSERT_NE(item, nullptr);
  ASSERT_GE(item->m_boxSlot, 0);
  cActor* a = scripted(0);
  a->updateCommon();
  EXPECT_EQ(item->m_active, 0);
  EXPECT_NE(ShortArray::get(statics().cActor_objectFlags, 1) & 1, 0);
  EXPECT_NE(slotFlagsOf(item) & BoxSlotFlags::DISABLED, 0);
  startScript(a, 1);
  a->updateCommon();
  EXPECT_EQ(item->m_active, 1);
  EXPECT_EQ(ShortArray::get(statics().cActor_objectFlags, 1) & 1, 0);
  EXPECT_EQ(slotFlagsOf(item) & BoxSlotFlags::DISABLED, 0);
}

TEST_F(ActorScriptTest, WhatIsNotThereIsPassedOver) {
  level({}, {{{0, {99}}, {2, {13, 99, 0, 0, 0}}, {35, {1}}}, {{44, {1}}}, {{21, {-5, 100}}, {56, {77}}}});
  // Objects outside the level: logged, nothing done (nothing spawned), the script goes on.
  cActor* a = scripted(0);
  const int32_t listedBefore = static_cast<int32_t>(actorList().size());
  a->updateCommon();
  EXPECT_TRUE(m_log.contains("operand 0 (99) names nothing"));
  EXPECT_TRUE(m_log.contains("operand 1 (99) names nothing"));
  EXPECT_EQ(static_cast<int32_t>(actorList().size()), listedBefore);
  EXPECT_NE(a->m_flags & 0x1000, 0);
  // A missing operand reads 0: bit 0.
  startScript(a, 1);
  a->updateCommon();
  EXPECT_NE(a->m_flags & 1, 0);
  // Neither the blast nor the target object names anything.
  a->m_targetObject = 4;
  startScript(a, 2);
  a->updateCommon();
  EXPECT_EQ(a->m_targetObject, 4);
  EXPECT_EQ(statics().cGame_secondaryActorCount, 0);
  // A script outside the table ends.
  startScript(a, 9);
  a->updateCommon();
  EXPECT_EQ(a->m_script, -1);
}

}  // namespace

namespace {

// Instruction 20 blasts at the actor whatever its first operand (the level script's 20 names an object).
TEST_F(ActorScriptTest, BlastAtTheActor) {
  for (auto [script, size] : {std::pair{0, 300}, {1, 256}}) {
    emptyWorld();
    installScripts({{{20, {-1, 300}}}, {{20, {-1, 0}}}});
    cActor* a = scripted(script);
    a->m_x = 10 * U;
    a->m_y = 20 * U;
    a->m_z = 30 * U;
    a->updateCommon();
    bool found = false;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* e = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        found |= e->m_type == ActorType::EFFECT && e->m_x == 10 * U && e->m_y == 19 * U && e->m_z == 30 * U &&
                 e->m_sizeFactor == size * 15 / 10 && e->m_animation == 7;
    EXPECT_TRUE(found) << script;
  }
}

}  // namespace

namespace {

// Script 0 runs level script 1, which starts script 0 again on the actors of object 1, this one among
// them: the restarted script runs from its start in the same step, up to the step's limit.
TEST_F(ActorScriptTest, AScriptThatRestartsItselfStopsAtTheLimit) {
  level({{4, 0xFF, -1, 0, 100, 0, 0, 10, 20, {150}, {}}}, {{{43, {1}}}, {{3, {1, 0}}}});
  cActor* a = scripted(0);
  a->m_levelIndex = 1;
  a->updateCommon();
  EXPECT_TRUE(m_log.contains("ran 1024 instructions in one frame"));
  EXPECT_EQ(a->m_script, 0);
}

}  // namespace
