// The common foot soldiers over a fixture graph in an empty world: the walk and its fire, the aimed
// fire, death with and without knock-back, the grab statics, destroy requests, riders and the moves the
// player plays on them. Actors without a sprite finish every animation at once.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

constexpr int32_t STRAFES_RIGHT = 0x40000000;
constexpr int32_t NO_KNOCK_BACK = 0x2000;
constexpr int32_t DESTROY_REQUEST = 0x2000000;
// A soldier with this flag does not walk toward its target node, so tests that measure distances
// or line up enemies set it. In the push test, for instance, a push of 4 must leave the position
// unchanged.
constexpr int32_t HOLDS_POST = 0x10;

// Tests that call emptyWorld() must fetch p again, because the pointer set in SetUp belongs to the
// world just dropped. The static helpers read the world's statics at each call, so they need no
// such refresh.
class CommonEnemiesTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    p = player();
    p->m_health = p->m_maxHealth = 100;
    // Node 0 where the soldiers start, 200 units ahead of the player; node 1 far to the right.
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 200 * U, 0, 0, 0, 0, {}, {1}},
        {4, -1, -1, 1000 * U, 200 * U, 0},
    });
  }
  // A soldier in the main list at (x, y, z), standing at node 0 and heading for node 1, on screen.
  static cActor* soldier(int32_t type, int32_t x = 0, int32_t y = 200 * U, int32_t z = 0) {
    cActor* e = listed(type, x, y, z);
    // Tests that need animation timing or a missing sprite table overwrite this with 11
    // afterwards.
    e->m_spriteId = -1;
    e->m_speed = 20 * U;
    e->m_health = e->m_maxHealth = 200;
    // Here -1 means no link. The rider test turns a soldier into a rider by setting
    // m_carrierObject to 0 and giving it a parent.
    e->m_subMode = e->m_script = e->m_carrierObject = e->m_aimState = e->m_levelIndex = -1;
    e->m_currentObject = 0;
    e->m_targetObject = 1;
    e->m_screenX = e->m_screenY = 100;
    return e;
  }
  // Searches the secondary list, where shots and blasts appear. Soldiers and items are in the main
  // list, which listedNow and count search, so the helpers are not interchangeable.
  static std::vector<cActor*> secondaries(int32_t type) {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)); a && a->m_type == type)
        out.push_back(a);
    return out;
  }
  static bool listedNow(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  static int32_t count(int32_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)); a && a->m_type == type) ++n;
    return n;
  }

  cActor* p = nullptr;
};

TEST_F(CommonEnemiesTest, WalkingFireOnEveryEighthFrameFromTheFirst) {
  cActor* e = soldier(ActorType::ENEMY_106);
  e->setStateType106Group(2);
  std::vector<int32_t> firedOn;
  for (int32_t frame = 1; frame <= 17; ++frame) {
    // A shot is detected by the list growing during a single update, so the count has to be taken
    // just before it. With a gap of eight, 17 frames are just enough for three shots: 1, 9 and 17.
    const size_t before = secondaries(ActorType::PROJECTILE).size();
    e->updateType106Group();
    if (secondaries(ActorType::PROJECTILE).size() > before) firedOn.push_back(frame);
  }
  EXPECT_EQ(firedOn, (std::vector<int32_t>{1, 9, 17}));
  EXPECT_EQ(e->m_state, 2);
  EXPECT_EQ(e->m_animation, e->m_facing + 21) << "the walking-fire animation";
}

TEST_F(CommonEnemiesTest, AStraferEnteringAimFromTheWalkAimsForRandomPlusOneModEight) {
  // The draws cover the wrap and two plain values: 15 gives 16 % 8 = 0, 19 gives 20 % 8 = 4 and 20
  // gives 21 % 8 = 5.
  for (int32_t r : {15, 19, 20}) {
    // The walk's first step brings it 10 units from the player's x.
    cActor* e = soldier(ActorType::ENEMY_106, -10 * U);
    // Starting at -10 units with a speed of 20 and node 1 straight to the right, the step ends at
    // +10, on the right of the player.
    e->m_flags |= STRAFES_RIGHT;
    e->setStateType106Group(2);
    ScriptedRandom::answers = {r};
    e->updateType106Group();
    EXPECT_EQ(e->m_state, 4) << r;
    EXPECT_EQ(e->m_timer, (r + 1) % 8) << r;
    cGame::removeActor(e);
  }
}

TEST_F(CommonEnemiesTest, DeathKnockBackBlastAndBonus) {
  // The draw is the scripted random answer. For type 106, 70 gives blast animation 1 with death
  // animation 27, while 20 gives 2 with 30. The values blastAnimation, blastDy and animation are
  // checked after the first update, frames and the total movement once the soldier is gone.
  struct Case {
    const char* what;
    int32_t type, flags, draw;
    int32_t frames, blastAnimation, blastDy, animation;
  } cases[] = {
      {"knocked back 9 x 20 units, blast at the end point", 106, 0, 70, 9, 1, 180 * U - U, 27},
      {"falls with a blast in place, knocked back all the same", 106, 0, 20, 9, 2, -U, 30},
      {"flag 0x2000 dies in place", 106, NO_KNOCK_BACK, 70, 1, 1, -U, 27},
      {"type 125 always blasts the end point", 125, 0, 10, 9, 1, 180 * U - U, 86},
  };
  for (const Case& c : cases) {
    emptyWorld();
    p = player();  // the last world and its player are gone
    cActor* e = soldier(c.type);
    e->m_flags |= c.flags | ActorFlags::CARRIES_BONUS;
    e->m_health = 0;
    const int32_t y0 = e->m_y;
    ScriptedRandom::answers = {c.draw};
    int32_t frames = 0;
    // The cap stops a soldier that never leaves the list from hanging the test; the frame check
    // below would then see 20 and fail.
    while (listedNow(e) && frames < 20) {
      e->updateType106Group();
      ++frames;
      // The blast exists after the first update even when the slide takes nine. Its place is
      // therefore the computed end point, 9 x 20 = 180 units on and one unit back, not the
      // soldier's position at that moment.
      if (frames == 1) {
        const std::vector<cActor*> blasts = secondaries(ActorType::EFFECT);
        ASSERT_EQ(blasts.size(), 1u) << c.what;
        EXPECT_EQ(blasts[0]->m_animation, c.blastAnimation) << c.what;
        EXPECT_EQ(blasts[0]->m_y, y0 + c.blastDy) << c.what;
        EXPECT_EQ(e->m_animation, c.animation) << c.what;
      }
    }
    EXPECT_EQ(frames, c.frames) << c.what;
    // The soldier is read after it has left the list, so removal must leave the object readable.
    // The flag decides between no movement and the full 180 units.
    EXPECT_EQ(e->m_y - y0, (c.flags & NO_KNOCK_BACK) ? 0 : 180 * U) << c.what;
    EXPECT_EQ(count(ActorType::ITEM), 2) << c.what << ": the bonus and a pickup";
  }
}

// Type 129 stands at 40 units, nearer than both others, so its zero count comes from its type and
// not from its distance.
TEST_F(CommonEnemiesTest, OnlyTheNearerOfTwoLinedUpEnemiesCountsAndType129NeverLinesUp) {
  cActor* far = soldier(ActorType::ENEMY_106, 0, 120 * U);
  cActor* near = soldier(ActorType::ENEMY_107, 0, 60 * U);
  cActor* other = soldier(ActorType::ENEMY_129, 0, 40 * U);
  for (cActor* e : {far, near, other}) e->m_flags |= HOLDS_POST;
  for (int32_t frame = 0; frame < 3; ++frame)
    for (cActor* e : {near, far, other}) e->updateType106Group();
  // The count rises by one per update while the enemy holds the place: three frames give 3.
  EXPECT_EQ(near->m_grabCount, 3);
  EXPECT_EQ(near->m_state, 29);
  EXPECT_EQ(far->m_grabCount, 0) << "refused while the nearer holds the place";
  EXPECT_EQ(other->m_grabCount, 0);
  EXPECT_EQ(statics().cActor_grabbedEnemy, near);
  // Once the nearer leaves the line (a throw), the farther takes its place.
  near->setStateType106Group(8);
  // The order matters: the thrown enemy's own update has to free the place before the farther one
  // asks for it, otherwise it would be refused again.
  near->updateType106Group();
  far->updateType106Group();
  EXPECT_EQ(statics().cActor_grabbedEnemy, far);
  EXPECT_EQ(far->m_grabCount, 1);
}

TEST_F(CommonEnemiesTest, TheNearestEnemyWithinThirtyUnitsIsTheGrabCandidate) {
  cActor* a = soldier(ActorType::ENEMY_106, 0, 25 * U);
  cActor* b = soldier(ActorType::ENEMY_106, 0, 10 * U);
  for (cActor* e : {a, b}) e->m_flags |= HOLDS_POST;
  // Only an enemy's own update claims the place, so a gets it at 25 units although b already
  // stands at 10 and has not been updated yet.
  a->updateType106Group();
  EXPECT_EQ(statics().cActor_grabCandidate, a);
  b->updateType106Group();
  a->updateType106Group();
  EXPECT_EQ(statics().cActor_grabCandidate, b) << "the nearer keeps it";
  b->m_y = -10 * U;
  b->updateType106Group();
  // The place stays empty rather than passing to a, which would have to claim it in an update of
  // its own.
  EXPECT_EQ(statics().cActor_grabCandidate, nullptr) << "nearer the camera than the player, it gives the place up";
}

TEST_F(CommonEnemiesTest, ADestroyRequestMakesTwoExplosions) {
  cActor* e = soldier(ActorType::ENEMY_106);
  e->m_flags |= DESTROY_REQUEST | HOLDS_POST;
  // The first update enters state 13 with one blast and keeps the actor listed; the second removes
  // it and adds the other blast.
  e->updateType106Group();
  EXPECT_EQ(e->m_state, 13);
  EXPECT_EQ(secondaries(ActorType::EFFECT).size(), 1u);
  EXPECT_TRUE(listedNow(e));
  e->updateType106Group();
  EXPECT_FALSE(listedNow(e));
  EXPECT_EQ(secondaries(ActorType::EFFECT).size(), 2u);
}

TEST_F(CommonEnemiesTest, ARiderFollowsItsCarrierAndDiesWithoutIt) {
  cActor* carrier = soldier(ActorType::RIDER, 50 * U, 300 * U);
  cActor* rider = soldier(ActorType::ENEMY_106);
  rider->m_flags |= HOLDS_POST;
  rider->m_carrierObject = 0;
  rider->m_parent = carrier;
  // Called directly, without the rest of the update, to show that this step alone puts the rider
  // at the carrier's x and one unit less in y.
  rider->walkLinksType106Group();
  EXPECT_EQ(rider->m_x, 50 * U);
  EXPECT_EQ(rider->m_y, 300 * U - U);
  // m_carrierObject still says that it rides, so the missing parent counts as a lost carrier and
  // leads to state 10.
  rider->m_parent = nullptr;
  rider->updateType106Group();
  EXPECT_EQ(rider->m_state, 10);
  // A rider killed on its carrier takes the carrier with it.
  cActor* second = soldier(ActorType::ENEMY_106);
  second->m_carrierObject = 0;
  second->m_parent = carrier;
  // The carrier loses its health on entering the state; no update of either actor is needed.
  second->setStateType106Group(10);
  EXPECT_EQ(carrier->m_health, 0);
}

TEST_F(CommonEnemiesTest, APauseEndsAfterItsTimerAnd129sWithoutOne) {
  struct Case {
    int32_t type, timer, frames;
  } cases[] = {{ActorType::ENEMY_106, 0, 5}, {ActorType::ENEMY_122, 0, 50}, {ActorType::ENEMY_129, 0, 1},
               {ActorType::ENEMY_129, 3, 3}};
  for (const Case& c : cases) {
    cActor* e = soldier(c.type);
    e->m_flags |= HOLDS_POST;
    // Set before the state is entered, so the entry has to respect a preset value: type 129 with 3
    // pauses for three updates, with 0 for just one.
    e->m_timer = c.timer;
    e->setStateType106Group(15);
    int32_t frames = 0;
    while (e->m_state == 15 && frames < 100) {
      e->updateType106Group();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.type << " " << c.timer;
    EXPECT_EQ(e->m_state, 11) << c.type;
    cGame::removeActor(e);
  }
}

TEST_F(CommonEnemiesTest, ThrowAndFinishingMovesFromThePlayer) {
  p->m_x = 30 * U;
  cActor* thrown = soldier(ActorType::ENEMY_106, 0, 60 * U);
  thrown->setStateType106Group(8);
  EXPECT_EQ(thrown->m_animation, 118);
  // The move to the player's side happens on entering the state: from x = 0 to 31 units, one
  // beyond the player's 30.
  EXPECT_EQ(thrown->m_x, p->m_x + U);
  EXPECT_EQ(thrown->m_y, p->m_y + U);
  thrown->updateType106Group();
  EXPECT_EQ(thrown->m_state, 13);
  ASSERT_EQ(secondaries(ActorType::EFFECT).size(), 1u);
  EXPECT_EQ(secondaries(ActorType::EFFECT)[0]->m_animation, 3);

  struct Case {
    // State 27 does no damage itself but leads into 28, which takes 120 of the 200 health and
    // pushes the enemy 20 units. The other moves end in state 0.
    int32_t state, damage, dy, next;
  } cases[] = {{25, 40, 0, 0}, {26, 80, 0, 0}, {27, 0, 0, 28}, {28, 120, 20 * U, 0}};
  for (const Case& c : cases) {
    cActor* e = soldier(ActorType::ENEMY_106, 0, 60 * U);
    e->m_flags |= HOLDS_POST;
    // A count above zero makes the later check meaningful: the change from 27 to 28 has to clear
    // it.
    e->m_grabCount = 5;
    e->setStateType106Group(c.state);
    EXPECT_EQ(e->m_animation, 170 + c.state - 25);
    // Taken after the state is entered, so only movement made by the update counts.
    const int32_t y0 = e->m_y;
    e->updateType106Group();
    EXPECT_EQ(e->m_health, 200 - c.damage) << c.state;
    EXPECT_EQ(e->m_state, c.next) << c.state;
    EXPECT_EQ(e->m_y - y0, c.dy) << c.state;
    if (c.next == 28) {
      EXPECT_EQ(statics().cActor_grabbedEnemy, e) << "held through the move";
      EXPECT_EQ(e->m_grabCount, 0);
    }
    cGame::removeActor(e);
  }
}

TEST_F(CommonEnemiesTest, AimedFireOnTheFirstTickOfTheLastFrame) {
  struct Case {
    int32_t type, animation;
    std::vector<int32_t> kinds;
    int32_t damage;
  } cases[] = {{ActorType::ENEMY_106, 19, {16}, 5}, {ActorType::ENEMY_123, 25, {19, 20}, 40},
               {ActorType::ENEMY_125, 80, {10}, 30}};
  for (const Case& c : cases) {
    // Also clears the shots of the previous case, which would otherwise be collected into kinds
    // below.
    emptyWorld();
    p = player();  // the last world and its player are gone
    putSprite(11, sprite(boxModel(10, 10, c.animation, {2, 2})));
    cActor* e = soldier(c.type);
    e->m_spriteId = 11;
    e->setStateType106Group(5);
    std::vector<int32_t> kinds;
    // Stops as soon as the state changes. The shots are gathered afterwards, so a second salvo
    // would show up as extra kinds; type 123 must leave exactly 19 and then 20.
    for (int32_t frame = 0; frame < 4 && e->m_state == 5; ++frame) e->updateType106Group();
    for (cActor* shot : secondaries(ActorType::PROJECTILE)) {
      kinds.push_back(shot->m_projectileKind);
      EXPECT_EQ(shot->m_damage, c.damage) << c.type;
    }
    EXPECT_EQ(kinds, c.kinds) << c.type;
    EXPECT_EQ(e->m_state, 6) << c.type;
  }
}

TEST_F(CommonEnemiesTest, AimedFireWithoutASpriteDoesNotFire) {
  cActor* e = soldier(ActorType::ENEMY_106);
  e->m_spriteId = 11;  // no sprite table at all
  e->setStateType106Group(5);
  // A single update ends the aim and moves on to state 6, so the soldier does not get stuck
  // waiting for a frame that cannot come.
  e->updateType106Group();
  EXPECT_TRUE(secondaries(ActorType::PROJECTILE).empty());
  EXPECT_EQ(e->m_state, 6);
}

TEST_F(CommonEnemiesTest, ATargetNodeOutsideTheLevelIsNeverReached) {
  cActor* e = soldier(ActorType::ENEMY_106, 0, 0);
  // The fixture has only nodes 0 and 1, so 7 has no position to compare with.
  e->m_targetObject = 7;
  e->setStateType106Group(11);
  e->walkLinksType106Group();
  EXPECT_EQ(e->m_state, 11);
  // A node in the level at the same place is reached: it asks to stop and shoot.
  e->m_targetObject = 0;
  e->m_currentObject = -1;
  e->m_y = 200 * U;
  e->walkLinksType106Group();
  EXPECT_EQ(e->m_state, 4);
}

TEST_F(CommonEnemiesTest, ThePushIsDampedBeforeItMovesAndANegativeXPushIsCancelled) {
  struct Case {
    // The push loses a quarter by whole-number division before it moves the soldier: 100 becomes
    // 75, and 6 becomes 6 - 1 = 5. Pushes of 3 and 4 give no movement at all. At -100, x is
    // cancelled while y still moves by -75. The values are raw position units, not multiples of U.
    int32_t vx, vy, dx, dy;
  } cases[] = {{-100, 0, 0, 0}, {100, 0, 75, 0}, {3, -100, 0, -75}, {4, 0, 0, 0}, {6, 0, 5, 0}};
  for (const Case& c : cases) {
    cActor* e = soldier(ActorType::ENEMY_106);
    e->m_flags |= HOLDS_POST;
    e->m_vx = c.vx;
    e->m_vy = c.vy;
    const int32_t x0 = e->m_x, y0 = e->m_y;
    e->updateType106Group();
    EXPECT_EQ(e->m_x - x0, c.dx) << c.vx << "," << c.vy;
    EXPECT_EQ(e->m_y - y0, c.dy) << c.vx << "," << c.vy;
    cGame::removeActor(e);
  }
}

}  // namespace
