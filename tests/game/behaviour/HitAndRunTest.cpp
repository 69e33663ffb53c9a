// The hit-and-run enemy over a fixture graph in an empty world: its single strike, death with and
// without knock-back, the ground on the low level, the grab candidate, the chase start and the arrivals
// at nodes, the ambush. Actors without a sprite finish every animation at once.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

// A bit of the enemy's m_flags, not of a node's: arriving at a node with flag 16 sets it, and the
// end of the wake-up clears it.
constexpr int32_t ON_PROTECTED_WAY = 0x200;
constexpr int32_t NO_KNOCK_BACK = 0x2000;

class HitAndRunTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    p = player();
    p->m_health = p->m_maxHealth = 100;
    nodes(0, 0);
  }
  // Node 0 where the enemies start, 200 units ahead of the player; node 1 far to the right.
  static void nodes(int32_t flags0, int32_t flags1) {
    // The seventh value is the node's flags and the last list its links. Node 1 has no links, so
    // the graph ends there.
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 200 * U, 0, flags0, 0, 0, {}, {1}},
        {4, -1, -1, 1000 * U, 200 * U, 0, flags1},
    });
  }
  // An enemy in the main list at (x, y), standing at node 0 and heading for node 1, on screen.
  static cActor* enemy(int32_t x = 0, int32_t y = 200 * U) {
    cActor* e = listed(ActorType::AMBUSHER, x, y, 0);
    e->m_spriteId = -1;
    e->m_speed = 30 * U;
    // Tests rely on this range: a player moved 1000 units away is lost at once, and one 60 units
    // away is sensed.
    e->m_senseRange = 200 * U;
    e->m_health = e->m_maxHealth = 115;
    e->m_subMode = e->m_script = e->m_carrierObject = e->m_aimState = e->m_levelIndex = -1;
    e->m_currentObject = 0;
    e->m_targetObject = 1;
    e->m_screenX = e->m_screenY = 100;
    return e;
  }
  // Waiting at a node: nothing happens while the timer counts up.
  static cActor* waiting(int32_t x, int32_t y) {
    cActor* e = enemy(x, y);
    e->setStateType124(11);
    // Set after the state is entered, so that a timer loaded by the state change cannot replace
    // it. The odd value also shows later whether an arrival touched the timer.
    e->m_timer = -1000;
    return e;
  }
  // Compares pointers only and never reads through `a`, so it can still be asked about an actor
  // that has left the list.
  static bool listedNow(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  // The mask keeps the low 16 bits, so an entry with its sign bit set compares as plain flag bits.
  static int32_t nodeFlags(int32_t node) { return statics().cActor_objectFlags->data()[node] & 0xFFFF; }

  cActor* p = nullptr;
};

TEST_F(HitAndRunTest, OneBlowOnTheFirstTickOfTheStrikesSecondFrameAndNoneOnceTheTargetIsLost) {
  struct Case {
    const char* what;
    int32_t loseOnFrame;  // 0: never
    int32_t blows;
  } cases[] = {{"target kept", 0, 1}, {"target gone on the blow's frame", 2, 0}};
  for (const Case& c : cases) {
    emptyWorld();
    p = player();  // the last world and its player are gone
    p->m_health = p->m_maxHealth = 100;
    // The strike: frame 1 shows for three ticks.
    putSprite(11, sprite(boxModel(10, 10, 112, {2, 3, 1})));
    cActor* e = enemy(0, 60 * U);
    e->m_spriteId = 11;
    e->m_target = p;
    e->setStateType124(6);
    int32_t blows = 0, frames = 0;
    // The limit of 20 keeps a strike that never ends from hanging the test; the checks below then
    // fail instead.
    while (e->m_state == 6 && frames < 20) {
      ++frames;
      // Moved before the update, so the update that would land the blow already finds the target
      // out of range.
      if (frames == c.loseOnFrame) p->m_x = 1000 * U;  // out of sensing range
      const int32_t before = p->m_health;
      e->updateType124();
      // Counts every update that lowers the health. Frame 1 lasts three ticks, so a strike that
      // hit on each of them would count 3 here, not 1.
      if (p->m_health < before) ++blows;
    }
    EXPECT_EQ(blows, c.blows) << c.what;
    EXPECT_EQ(e->m_state, 7) << c.what;
    // Frame 0 lasts 2 ticks and frame 1 lasts 3, so the state ends on update 5, when frame 2 is
    // due. A lost target ends it in the same update, the second.
    EXPECT_EQ(frames, c.loseOnFrame ? c.loseOnFrame : 5) << c.what;
  }
}

TEST_F(HitAndRunTest, DeathKnockBackBlastAndBonus) {
  struct Case {
    const char* what;
    int32_t flags, draw;
    int32_t frames, slide, blastAnimation, blastDy, animation;
  } cases[] = {
      {"knocked back 9 x 20 units, blast at the end point", 0, 50, 9, 180 * U, 1, 180 * U - U, 115},
      {"falls in place with its own blast, the same wait", 0, 49, 9, 0, 2, -U, 117},
      {"flag 0x2000 dies in place", NO_KNOCK_BACK, 70, 1, 0, 1, -U, 115},
  };
  // Draws 49 and 50 sit on either side of the choice between falling in place and being knocked
  // back. The last row draws 70, on the knock-back side, so that its staying in place comes from
  // the flag.
  for (const Case& c : cases) {
    emptyWorld();
    p = player();
    cActor* e = enemy(0, 60 * U);
    e->m_flags |= c.flags | ActorFlags::CARRIES_BONUS;
    e->m_health = 0;
    // Made the candidate by hand, so that the null check after the first update proves that dying
    // gives the place up.
    statics().cActor_grabCandidate = e;
    const int32_t y0 = e->m_y;
    ScriptedRandom::answers = {c.draw};
    int32_t frames = 0;
    while (listedNow(e) && frames < 20) {
      e->updateType124();
      ++frames;
      // The blast is looked for after the first update because it is made at once, before the
      // slide. From 60 units, a slide of 9 x 20 ends at 240, and the blast already stands one unit
      // short of that, at 239.
      if (frames == 1) {
        std::vector<cActor*> effects;
        for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
          if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i));
              a && a->m_type == ActorType::EFFECT)
            effects.push_back(a);
        ASSERT_EQ(effects.size(), 1u) << c.what;
        EXPECT_EQ(effects[0]->m_animation, c.blastAnimation) << c.what;
        EXPECT_EQ(effects[0]->m_y, y0 + c.blastDy) << c.what;
        EXPECT_EQ(e->m_animation, c.animation) << c.what;
        EXPECT_EQ(statics().cActor_grabCandidate, nullptr) << c.what;
      }
    }
    EXPECT_EQ(frames, c.frames) << c.what;
    EXPECT_EQ(e->m_y - y0, c.slide) << c.what;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), 2u) << c.what << ": the bonus and a pickup";
  }
}

TEST_F(HitAndRunTest, OnTheLowLevelItNeverSinksBelowTheGroundItFound) {
  struct Case {
    int32_t level, z, expected;
  } cases[] = {{2, 0, 30 * U}, {2, 50 * U, 50 * U}, {1, 0, 0}};
  // The ground height is found in all three cases, but only level 2 lifts the enemy to it: z 0
  // becomes 30 there and stays 0 on level 1. At 50 it is above the ground already and is not
  // pulled down.
  for (const Case& c : cases) {
    statics().cGame_level = c.level;
    // A level floor 30 units up under the whole graph.
    cActor* floor = listed(ActorType::SCENERY, 0, 1000 * U, 0);
    floor->m_shape = 0;
    floor->m_box = intArray({-2000 * U, 0, 30 * U, 2000 * U, 1000 * U, 30 * U});
    cActor* e = waiting(0, 100 * U);
    e->m_z = c.z;
    e->m_support = floor;
    e->updateType124();
    EXPECT_EQ(e->m_groundZ, 30 * U) << c.level << " " << c.z;
    EXPECT_EQ(e->m_z, c.expected) << c.level << " " << c.z;
    // The cases share one world, so both actors must go before the next case, or its enemy would
    // meet a second floor.
    cGame::removeActor(e);
    cGame::removeActor(floor);
  }
}

// Both stand 20 units ahead and 10 to a side. On a tie the enemy being updated takes the place
// even from the current holder, so the candidate changes with each update.
TEST_F(HitAndRunTest, TheGrabCandidateOnEqualDistanceGoesToTheLaterUpdated) {
  cActor* a = waiting(-10 * U, 20 * U);
  cActor* b = waiting(10 * U, 20 * U);
  a->updateType124();
  EXPECT_EQ(statics().cActor_grabCandidate, a);
  b->updateType124();
  EXPECT_EQ(statics().cActor_grabCandidate, b);
  a->updateType124();
  EXPECT_EQ(statics().cActor_grabCandidate, a);
  a->m_y = 40 * U;  // now farther than 30 units: it gives the place up
  a->updateType124();
  // Only `a` was updated, so the place is left empty. `b` is still near enough but would claim it
  // only in its own update.
  EXPECT_EQ(statics().cActor_grabCandidate, nullptr);
}

TEST_F(HitAndRunTest, AChaseStartMarksTheNodesSoLaterArrivalsChaseToo) {
  nodes(0, 16);
  cActor* e = enemy();
  ScriptedRandom::answers = {-30, 120};
  // Entering the state does all the work checked below, without an update. It changes the level's
  // shared node flags, which is how one enemy's chase reaches others.
  e->setStateType124(14);
  EXPECT_EQ(nodeFlags(1) & 16, 0) << "the way to the node it headed for is no longer protected";
  EXPECT_EQ(nodeFlags(0) & 128, 128) << "the node it leaves starts chases";
  // The order of the draws matters: the first, -30, becomes the x and the second, 120, the y, both
  // in whole units.
  EXPECT_EQ(ScriptedRandom::calls, (std::vector<std::pair<int32_t, int32_t>>{{-50, 50}, {50, 200}}));
  EXPECT_EQ(e->m_prevX, -30 * U);
  EXPECT_EQ(e->m_prevY, 120 * U);
  EXPECT_EQ(e->m_prevZ, 0);
  // A second enemy reaching node 0 chases from there.
  cActor* later = waiting(0, 200 * U);
  // It already stands on node 0, so heading there from node 1 counts as an arrival on the first
  // link step. The 128 left by the first enemy then selects the chase.
  later->m_currentObject = 1;
  later->m_targetObject = 0;
  later->walkLinksType124();
  EXPECT_EQ(later->m_state, 14);
}

// Each of the first rows also carries the flags of the rows after it, which pins the order of
// precedence: 64, then 0x100, then 32, then 128. Flag 16 selects no state: it only marks the
// enemy, which strikes as it would without flags.
TEST_F(HitAndRunTest, ArrivalsByTheTargetNodesFlags) {
  struct Case {
    const char* what;
    int32_t flags, state, animation, timer;
    bool protectedWay;
  } cases[] = {
      {"exit", 64 | 0x100 | 32 | 128, 13, 115, 1, false},
      {"pause", 0x100 | 32 | 128, 15, 91, 5, false},
      {"walk on", 32 | 128, 2, 99, 0, false},
      {"chase", 128, 14, 99, 0, false},
      {"anything else: strike", 0, 4, 114, -1000, false},
      {"protected", 16, 4, 114, -1000, true},
  };
  for (const Case& c : cases) {
    nodes(0, c.flags);
    cActor* e = waiting(1000 * U, 200 * U);
    e->m_facing = 0;
    e->walkLinksType124();
    EXPECT_EQ(e->m_state, c.state) << c.what;
    EXPECT_EQ(e->m_animation, c.animation) << c.what;
    EXPECT_EQ(e->m_timer, c.timer) << c.what;
    EXPECT_EQ((e->m_flags & ON_PROTECTED_WAY) != 0, c.protectedWay) << c.what;
    EXPECT_EQ(e->m_currentObject, 1) << c.what << ": the link step makes it current";
    cGame::removeActor(e);
  }
}

TEST_F(HitAndRunTest, AWalkPausesAtAPauseNodeAndLeavesAtTheExit) {
  worldtest::setLevelObjects({
      {4, -1, -1, 0, 300 * U, 0, 0, 0, 0, {}, {1}},
      {4, -1, -1, 300 * U, 300 * U, 0, 0x100, 0, 0, {}, {2}},
      {4, -1, -1, 600 * U, 300 * U, 0, 64},
  });
  // The whole way runs 300 units ahead of the player, beyond the sensing range of 200, so only the
  // nodes drive the states.
  cActor* e = enemy(0, 300 * U);
  e->setStateType124(2);
  std::vector<int32_t> states{e->m_state};
  int32_t frames = 0;
  while (listedNow(e) && frames < 100) {
    e->updateType124();
    ++frames;
    // Records a state only when it differs from the last one after an update; a state entered and
    // left within one update would not appear.
    if (e->m_state != states.back()) states.push_back(e->m_state);
  }
  EXPECT_FALSE(listedNow(e));
  EXPECT_EQ(states, (std::vector<int32_t>{2, 15, 11, 2, 13}));
}

TEST_F(HitAndRunTest, ThrowAndFinishingMovesLeaveThroughItsOwnRows) {
  struct Case {
    int32_t state, damage, next, animation;
  } cases[] = {{8, 0, 13, 115}, {25, 40, 0, 91}, {26, 80, 0, 91}, {27, 0, 28, 173}, {28, 115, 0, 91}};
  // Without a sprite each move ends in its first update. State 27 does no damage and leads into
  // 28, which takes all 115 health, yet the enemy is in state 0, not dying, after that update.
  for (const Case& c : cases) {
    cActor* e = enemy(0, 60 * U);
    e->m_facing = 0;
    e->setStateType124(c.state);
    e->updateType124();
    EXPECT_EQ(e->m_health, 115 - c.damage) << c.state;
    EXPECT_EQ(e->m_state, c.next) << c.state;
    EXPECT_EQ(e->m_animation, c.animation) << c.state;
    if (c.next == 28) {
      EXPECT_EQ(statics().cActor_grabbedEnemy, e) << "held through the move";
    }
    cGame::removeActor(e);
  }
}

TEST_F(HitAndRunTest, ATargetNodeOutsideTheLevelIsNeverReached) {
  cActor* e = waiting(0, 0);
  // The level has nodes 0 and 1 only. The link step must leave both the state and the current node
  // alone for index 7.
  e->m_targetObject = 7;
  e->walkLinksType124();
  EXPECT_EQ(e->m_state, 11);
  EXPECT_EQ(e->m_currentObject, 0);
}

TEST_F(HitAndRunTest, FallingBehindThePlayerStartsAChaseExceptWhenGone) {
  // Within 700 units of the player the chase goes straight on to its final approach (17).
  struct Case {
    int32_t state, dy, expected;
  } cases[] = {{11, -41 * U, 17}, {11, -40 * U, 11}, {13, -41 * U, 13}};
  // The limit is strict: 40 units behind still waits, 41 starts the chase. State 13, in which the
  // enemy is leaving, ignores it.
  for (const Case& c : cases) {
    cActor* e = waiting(0, c.dy);
    e->m_state = c.state;
    e->m_timer = -1000;
    e->updateType124();
    EXPECT_EQ(e->m_state, c.expected) << c.state << " " << c.dy;
    cGame::removeActor(e);
  }
}

TEST_F(HitAndRunTest, TheAmbushEndsWithinThreeHundredAndFiftyUnits) {
  struct Case {
    int32_t pose, distance, state, animation;
  } cases[] = {{161, 360 * U, 20, 161}, {161, 340 * U, 21, 163}, {164, 340 * U, 21, 166}};
  for (const Case& c : cases) {
    cActor* e = enemy(0, c.distance);
    // The state is written directly and the pose set after it, so that each case keeps its own
    // pose. Waking plays the animation two above the pose: 161 gives 163, and 164 gives 166.
    e->m_state = 20;
    e->setAnimation(c.pose);
    e->updateType124();
    EXPECT_EQ(e->m_state, c.state) << c.pose << " " << c.distance;
    EXPECT_EQ(e->m_animation, c.animation) << c.pose << " " << c.distance;
    cGame::removeActor(e);
  }
  // Once the wake-up has played it stands, no longer protected.
  nodes(0, 0);
  cActor* e = enemy(0, 300 * U);
  e->setStateType124(21);
  // Set after state 21 is entered, so that the update, not the state change, has to clear it.
  e->m_flags |= ON_PROTECTED_WAY;
  e->updateType124();
  EXPECT_EQ(e->m_state, 0);
  EXPECT_EQ(e->m_flags & ON_PROTECTED_WAY, 0);
}

}  // namespace
