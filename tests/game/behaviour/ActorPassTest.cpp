// The actor pass: which actors act (depth, activity, the flying item, the standing holder), the second
// list's routines, the debug options that stop the world, the grab statics, and actors added to the
// list during the walk. An actor "acts" when its common step runs its script 0, which sets a flag.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

using namespace actortest;
using namespace behaviourtest;

namespace {

constexpr int32_t MARK = 0x1000;  // script 0: instruction 35 sets it
constexpr int32_t DEPTH = 500;

class ActorPassTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    GameStatics& s = statics();
    s.cGame_cameraY = 1000 * U;
    s.cGame_updateDistance = DEPTH;
    installScripts({{{35, {1}}}});
  }
  // An empty world (which drops the level's scripts) with script 0 back.
  static void freshWorld() {
    emptyWorld();
    installScripts({{{35, {1}}}});
  }
  // A listed actor `units` ahead of the camera, its script 0 about to start.
  static cActor* ahead(int32_t type, int32_t units, bool active = true) {
    cActor* a = listed(type, 0, statics().cGame_cameraY + units * U, 0);
    a->m_active = active ? 1 : 0;
    a->m_subMode = -1;
    startScript(a, 0);
    return a;
  }
  static bool acted(cActor* a) { return (a->m_flags & MARK) != 0; }
};

TEST_F(ActorPassTest, WhoActs) {
  struct Case {
    const char* what;
    int32_t type, units;
    bool active;
    int32_t state;
    bool acts;
  } cases[] = {
      {"1 unit behind the camera", 150, -1, true, 0, true},
      {"1 unit inside the depth", 150, DEPTH - 1, true, 0, true},
      {"exactly the activation depth", 150, DEPTH, true, 0, false},
      {"inactive", 150, 0, false, 0, false},
      {"an inactive item flying to the display, far away", 7, 5 * DEPTH, false, 29, true},
      {"an inactive item in another state", 7, 0, false, 28, false},
      {"the standing holder, active and near", 121, 0, true, 0, false},
      {"type 11: the common step alone", 11, 0, true, 0, true},
      {"type 14: the common step alone", 14, 0, true, 0, true},
      {"type 20: the common step alone", 20, 0, true, 0, true},
  };
  for (const Case& c : cases) {
    freshWorld();
    cActor* a = ahead(c.type, c.units, c.active);
    a->m_state = c.state;
    cGame::updateActors();
    EXPECT_EQ(acted(a), c.acts) << c.what;
  }
}

TEST_F(ActorPassTest, SecondListRunsTheRoutineOfEachType) {
  // One frame of three ticks.
  putSprite(5, sprite(boxModel(4, 4, 0, {3})));
  cActor* oneShot = secondary(ActorType::EFFECT);
  oneShot->m_active = 1;
  oneShot->m_spriteId = 5;
  cActor* idle = secondary(63);
  idle->m_active = 1;
  idle->m_timer = 7;
  cActor* timed = secondary(ActorType::POLYLINE);
  timed->m_active = 1;
  timed->m_timer = 7;
  cActor* off = secondary(ActorType::POLYLINE);
  off->m_timer = 7;
  // Far behind the activation depth: the second list has none.
  for (cActor* a : {oneShot, idle, timed, off}) a->m_y = statics().cGame_cameraY + 10 * DEPTH * U;
  cGame::updateActors();
  EXPECT_TRUE(inSecondaryList(oneShot));
  EXPECT_EQ(timed->m_timer, 6);
  EXPECT_EQ(idle->m_timer, 7);
  EXPECT_EQ(off->m_timer, 7);
  // The pass in which its last tick comes due removes it.
  EXPECT_FALSE(oneShot->isAnimationFinished());
  cGame::updateActors();
  EXPECT_FALSE(inSecondaryList(oneShot));
  EXPECT_TRUE(inSecondaryList(timed));
  // Its common step is not run: script 0 would mark it.
  EXPECT_FALSE(timed->m_flags & MARK);
}

TEST_F(ActorPassTest, DebugOptionsStopTheWholePass) {
  for (int32_t option = 0; option < 3; ++option) {
    freshWorld();
    GameStatics& s = statics();
    s.cGame_debugFreeze = option == 0;
    s.cGame_debugCameraMode = option == 1 ? 1 : 0;
    s.cGame_debugCameraPreset = option == 2 ? 1 : 0;
    cActor* a = ahead(150, 0);
    cActor* timed = secondary(ActorType::POLYLINE);
    timed->m_active = 1;
    timed->m_timer = 7;
    cGame::updateActors();
    EXPECT_FALSE(acted(a)) << option;
    EXPECT_EQ(timed->m_timer, 7) << option;
  }
}

TEST_F(ActorPassTest, GrabStaticsFollowTheActorsThatAct) {
  struct Case {
    const char* what;
    int32_t type, units;
    bool listed;
    bool kept;
  } cases[] = {
      // Under its script: its own frame stops before it weighs the grab statics, so only the pass decides.
      {"acting enemy", 106, 0, true, true},
      {"grabbable enemy out of depth", 124, DEPTH, true, false},
      {"another type out of depth stays", 150, DEPTH, true, true},
      {"no longer listed", 106, 0, false, false},
  };
  for (const Case& c : cases) {
    freshWorld();
    cActor* a = ahead(c.type, c.units);
    if (!c.listed) cGame::removeActor(a);
    a->m_subMode = 0;
    GameStatics& s = statics();
    s.cActor_grabCandidate = a;
    s.cActor_grabbedEnemy = a;
    cGame::updateActors();
    EXPECT_EQ(s.cActor_grabCandidate == a, c.kept) << c.what;
    EXPECT_EQ(s.cActor_grabbedEnemy == a, c.kept) << c.what;
  }
}

// Script 1 spawns an actor from object 1 and, through level script 2, starts script 0 on it. The new
// actor takes the first free slot: after the spawner it acts in the same pass, before it the next.
TEST_F(ActorPassTest, AnActorAddedDuringTheWalkActsWhenTheWalkReachesIt) {
  for (const bool holeBefore : {false, true}) {
    ASSERT_TRUE(loadLevel({playerStart(), {4, 0xFF, -1, 0, 1000, 0, 0, 10, 20, {13, 0, 0, 0, 0, 256}, {}}}));
    installScripts({{{35, {1}}}, {{2, {13, 1, 0, 0, 0}}, {43, {2}}}, {{3, {1, 0}}}});
    GameStatics& s = statics();
    s.cActor_player->m_health = 100;
    s.cGame_cameraY = 0;
    s.cGame_updateDistance = 5000;
    cActor* hole = nullptr;
    if (holeBefore) hole = listed(150);
    cActor* spawner = listed(150, 0, 0, 0);
    spawner->m_active = 1;
    startScript(spawner, 1);
    if (hole) cGame::removeActor(hole);
    const int32_t slotsBefore = s.cGame_actorCount;
    cGame::updateActors();
    cActor* spawned = builtFrom(1);
    ASSERT_NE(spawned, nullptr) << holeBefore;
    EXPECT_EQ(s.cGame_actorCount, holeBefore ? slotsBefore : slotsBefore + 1) << holeBefore;
    EXPECT_EQ(acted(spawned), !holeBefore) << holeBefore;
    cGame::updateActors();
    EXPECT_TRUE(acted(spawned)) << holeBefore;
  }
}

}  // namespace
