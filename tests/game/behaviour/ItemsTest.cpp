// Items over an empty world, without sprites (so every animation counts as finished): drawn to the
// player by kind and distance, taken at once by the flying player, flown to the display where the
// effect applies, dropped pickups drifting out to the counter, riders and scripted waits.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

#include <cstdlib>

using namespace actortest;
using namespace behaviourtest;

namespace {

class ItemsTest : public ActorCoreTest {
 protected:
  // The upgrade levels all 0: the gauge's cap and the health's maximum of the first upgrades.
  void SetUp() override {
    ActorCoreTest::SetUp();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  // A listed item in `state` at (x, y, z) with a slot of its own, riding nothing and running no script.
  static cActor* item(int32_t state, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    cActor* a = listed(ActorType::ITEM, x, y, z);
    a->m_state = state;
    a->m_script = -1;
    a->m_subMode = -1;
    a->m_carrierObject = -1;
    a->m_boxSlot = a->allocBoxSlot();
    return a;
  }
  // One frame of the actor pass for the item: its routine, then its common step.
  static void frame(cActor* a) {
    a->updateItem();
    a->updateCommon();
  }
};

// The player at the origin, the item straight ahead of it (deeper) at `units`: the state after the
// first frame, and how far the item travels toward the player on the frame that pulls it (a lying item
// first turns to its collected animation, pulled from its next frame).
TEST_F(ItemsTest, DrawnByKindDistanceAndTheFormOfThePlayer) {
  struct Case {
    const char* what;
    int32_t state, units, playerType, playerVy;
    int32_t stateAfter;
    int32_t pulledOnFrame;
    int32_t pull;  // units a frame, 0 none
  } cases[] = {
      {"a lying item 399 units away", 1, 399, 20, 0, 11, 2, 30},
      {"a lying item 400 units away", 1, 400, 20, 0, 1, 1, 0},
      {"a shield 150 units from the player on foot", 7, 150, 20, 0, 7, 1, 60},
      {"a shield 400 units from the player on foot", 7, 400, 20, 0, 7, 1, 0},
      {"a shield 150 units from the flying player", 7, 150, 24, 0, 7, 1, 90},
      {"a shield 100 units from the flying player", 7, 100, 24, 0, 7, 1, 90},
      {"the health item 399 units away", 9, 399, 20, 0, 15, 2, 60},
      {"the health item 400 units away", 9, 400, 20, 0, 9, 1, 0},
      {"the health item, the flying player at rest", 15, 99, 24, 0, 25, 1, 60},
      {"the health item, the flying player on the move", 15, 150, 24, 512, 25, 1, 90},
      {"a low item 149 units away", 5, 149, 20, 0, 5, 1, 60},
      {"a low item 150 units away", 5, 150, 20, 0, 5, 1, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player();
    p->m_type = c.playerType;
    p->m_vy = c.playerVy;
    cActor* a = item(c.state, 0, c.units * U, 0);
    frame(a);
    EXPECT_EQ(a->m_state, c.stateAfter) << c.what;
    const int32_t before = a->m_y;
    if (c.pulledOnFrame == 2) frame(a);
    const int32_t travelled = (c.pulledOnFrame == 2 ? before : c.units * U) - a->m_y;
    // The pull divides by a frame count kept to 1/256 frame: within 1/256 of the speed.
    EXPECT_NEAR(travelled, c.pull * U, c.pull) << c.what;
    EXPECT_EQ(a->m_x, 0) << c.what;
  }
}

TEST_F(ItemsTest, LyingItemsKeepTheirSlotAroundThem) {
  player();
  cActor* a = item(3, 10 * U, 500 * U, 5 * U);
  frame(a);
  EXPECT_EQ(ints(slotBoxOf(a)), (std::vector<int32_t>{-30 * U, 460 * U, -85 * U, 50 * U, 540 * U, 95 * U}));
}

// A low item is drawn only from deeper than the player's front: its y past the player's by a quarter
// of the bottom of the player's frame rectangle.
TEST_F(ItemsTest, LowItemLevelWithOrInFrontOfThePlayerStaysPut) {
  struct Case {
    int32_t y;
    bool drawn;
  } cases[] = {{-50 * U, false}, {0, false}, {100, false}, {101, true}, {50 * U, true}};
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player();
    p->m_localRect = intArray({-20, -60, 20, 400});
    cActor* a = item(5, 20 * U, c.y, 0);
    frame(a);
    EXPECT_EQ(a->m_x != 20 * U, c.drawn) << c.y;
    EXPECT_EQ(a->m_state, 5) << c.y;
  }
}

// The flying player takes a shield or, when moving, a health item within 100 units: the item is put in
// front of it and goes straight to its effect or flight.
TEST_F(ItemsTest, FlyingPlayerTakesTheItemWithin100Units) {
  struct Case {
    int32_t state, stateAfter;
  } cases[] = {{7, 8}, {15, 25}};
  for (const Case& c : cases) {
    emptyWorld();
    GameStatics& s = statics();
    cActor* p = player(30 * U, 40 * U, 50 * U);
    p->m_type = ActorType::PLAYER_FLIGHT;
    p->m_vy = 512;
    s.cActor_shieldHits = 0;
    cActor* a = item(c.state, 30 * U, 139 * U, 50 * U);
    frame(a);
    EXPECT_EQ(a->m_state, c.stateAfter) << c.state;
    EXPECT_EQ(a->m_x, 30 * U) << c.state;
    EXPECT_EQ(a->m_y, 130 * U) << c.state;
    EXPECT_EQ(a->m_z, 50 * U) << c.state;
    EXPECT_EQ(s.cActor_shieldHits, c.stateAfter == 8 ? 4 : 0) << c.state;
  }
}

// Collected items fly across the screen to their point on the display; arriving applies the effect
// (or counts the pickup), and an applied item leaves the world on its next frame.
TEST_F(ItemsTest, FlightToTheDisplayEndsInTheEffect) {
  struct Case {
    int32_t state;
    int32_t x, y;  // the display point
    int32_t arrival;
  } cases[] = {{21, 200, 10, 2}, {22, 200, 10, 4}, {23, 200, 10, 6}, {24, 200, 10, 8}, {25, 60, 10, 10}, {29, 20, 25, 27}};
  for (const Case& c : cases) {
    emptyWorld();
    GameStatics& s = statics();
    cActor* p = player();
    p->m_health = 100;
    s.cActor_gauge = 0;
    s.cGame_progressPoints = 0;
    cActor* a = item(c.state, 0, 300 * U, 0);
    a->m_screenX = 700;
    a->m_screenY = 400;
    int32_t frames = 0;
    for (; a->m_state == c.state && frames < 100; ++frames) frame(a);
    ASSERT_EQ(a->m_state, c.arrival) << c.state;
    EXPECT_GT(frames, 10) << c.state << ": about 20 pixels a frame";
    // There within the step's measure: distances on the screen are taken to 16 pixels.
    EXPECT_LT(std::abs(a->m_screenX - c.x) + std::abs(a->m_screenY - c.y), 32) << c.state;
    switch (c.arrival) {
      case 2: case 4: EXPECT_EQ(s.cActor_gauge, 5) << c.state; break;
      case 10: EXPECT_EQ(p->m_health, 300) << c.state; break;
      case 27: EXPECT_EQ(s.cGame_progressPoints, 1) << c.state; break;
      default: break;
    }
    EXPECT_EQ(inDrawList(a), c.arrival != 27) << c.state;
    if (c.arrival == 27) continue;
    frame(a);
    EXPECT_FALSE(inDrawList(a)) << c.state;
  }
}

// A dropped pickup drifts until its timer passes 8, then no longer touches anything and flies to the
// counter.
TEST_F(ItemsTest, DroppedPickupDriftsUntilItsTimerPassesEight) {
  struct Case {
    int32_t timer, frames;
  } cases[] = {{0, 9}, {8, 1}};
  for (const Case& c : cases) {
    emptyWorld();
    player();
    cActor* a = item(26);
    a->m_timer = c.timer;
    a->m_vx = 2 * U;
    a->m_vy = -3 * U;
    int32_t frames = 0;
    for (; a->m_state == 26 && frames < 20; ++frames) {
      EXPECT_FALSE(slotFlagsOf(a) & BoxSlotFlags::DISABLED) << c.timer;
      frame(a);
    }
    EXPECT_EQ(frames, c.frames) << c.timer;
    EXPECT_EQ(a->m_state, 29) << c.timer;
    EXPECT_TRUE(slotFlagsOf(a) & BoxSlotFlags::DISABLED) << c.timer;
    EXPECT_EQ(a->m_x, c.frames * 2 * U) << c.timer;
    EXPECT_EQ(a->m_y, c.frames * -3 * U) << c.timer;
  }
}

// The actor pass keeps flying a pickup to the counter after it has fallen out of the activation depth,
// inactive as well.
TEST_F(ItemsTest, PickupOutOfDepthStillReachesTheCounter) {
  GameStatics& s = statics();
  player();
  s.cGame_cameraY = 0;
  s.cGame_updateDistance = 100;
  s.cGame_progressPoints = 0;
  cActor* a = item(29, 0, 5000 * U, 0);
  a->m_active = 0;
  a->m_screenX = 300;
  a->m_screenY = 200;
  for (int32_t frames = 0; inDrawList(a) && frames < 100; ++frames) cGame::updateActors();
  EXPECT_FALSE(inDrawList(a));
  EXPECT_EQ(s.cGame_progressPoints, 1);
}

TEST_F(ItemsTest, RiderFollowsItsParentAndGoesWithoutOne) {
  player();
  cActor* parent = listed(ActorType::ENEMY_106, 70 * U, 900 * U, 30 * U);
  cActor* a = item(1, 0, 0, 0);
  a->m_carrierObject = 4;
  a->m_parent = parent;
  frame(a);
  EXPECT_EQ(a->m_x, 70 * U);
  EXPECT_EQ(a->m_y, 900 * U - 256);
  EXPECT_EQ(a->m_z, 0) << "only x and y are taken";
  EXPECT_TRUE(inDrawList(a));
  a->m_parent = nullptr;
  frame(a);
  EXPECT_FALSE(inDrawList(a));
}

// While an actor script holds the item in its animation wait, the item is neither drawn to the player
// nor collected; the script goes on after the given runs of the animation.
TEST_F(ItemsTest, ScriptWaitHoldsTheItem) {
  installScripts({{{34, {0, 3}}, {35, {1}}}});
  player();
  cActor* a = item(1, 0, 50 * U, 0);
  startScript(a, 0);
  a->updateCommon();
  ASSERT_EQ(a->m_subMode, 10);
  int32_t frames = 0;
  for (; a->m_subMode >= 0 && frames < 10; ++frames) {
    EXPECT_EQ(a->m_state, 1) << frames;
    frame(a);
  }
  // Without a sprite the animation runs once a frame: three runs, then the script goes on and ends,
  // and the sub-mode ends with it on the next frame.
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(a->m_flags & 0x1000) << "the script went on";
  frame(a);
  EXPECT_EQ(a->m_state, 11);
}

}  // namespace
