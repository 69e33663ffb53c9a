// The two-part enemy over a grid of 100 x 50 unit cells from the origin: the player's column picks the
// attack, the slams land on their column's two near cells, broken limbs open the core, the area attacks
// place their points, the grid's cells, the boss music, the grid built late, and the death.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

// The cases treat the grid as 5 columns by 3 rows, numbered row * 5 + column from 0 to 14. These
// sizes are plain units and must be multiplied by U before they meet a position or a static.
constexpr int32_t CELL_WIDTH = 100, CELL_DEPTH = 50;  // whole units
constexpr int32_t PLAYER_HEALTH = 1000;

class TwoPartEnemyTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();  // the pickups' spread
    // A depth other than 0 has to be in place before the first update, since the boss builds its
    // own grid when it finds a depth of 0.
    grid(CELL_WIDTH * U, CELL_DEPTH * U);
    cActor::resetPartCounters();
    // The default player stands in column 2, row 0. Tests that depend on another cell call standIn
    // again, after emptyWorld where they loop over cases.
    standIn(2, 0);
  }
  static void grid(int32_t width, int32_t depth) {
    GameStatics& s = statics();
    s.cActor_partCellWidth = width;
    s.cActor_partCellDepth = depth;
    s.cActor_partOriginX = s.cActor_partOriginY = 0;
  }
  // The player in the middle of cell (column, row); no sprite, so every animation of the boss has ended.
  static cActor* standIn(int32_t column, int32_t row) {
    // Half a cell is added to the cell's corner: column 2, row 0 gives x 250 and y 25. Columns
    // outside the grid work too, column -3 giving x -250.
    cActor* p = player(column * CELL_WIDTH * U + CELL_WIDTH * U / 2, row * CELL_DEPTH * U + CELL_DEPTH * U / 2, 0);
    p->m_health = PLAYER_HEALTH;
    return p;
  }
  static cActor* thePlayer() { return statics().cActor_player; }
  static cActor* boss(int32_t state) {
    cActor* b = listed(ActorType::TWO_PART_BOSS, 250 * U, 300 * U, 0);
    b->m_health = 10000;
    b->m_state = b->m_animation = static_cast<int16_t>(state);
    // No sprite is installed under 58 by default. The death test puts one there because it needs
    // an animation that takes time.
    b->m_spriteId = 58;
    return b;
  }
  // The boss's updates until it leaves `state` (at most `limit`).
  static int32_t framesIn(cActor* b, int32_t state, int32_t limit = 200) {
    int32_t n = 0;
    // The update that leaves the state is counted as well, so a wait of 40 returns 40. A result
    // equal to the limit can also mean that the state was never left.
    while (b->m_state == state && n < limit) {
      b->updateType119();
      ++n;
    }
    return n;
  }
  static std::vector<cActor*> secondaries() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i))) out.push_back(a);
    return out;
  }
  static int32_t listedOfType(int32_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)); a && a->m_type == type) ++n;
    return n;
  }
};

// The last two cases guard against a column check made on the cell number alone. Column 6 of row 0
// would give 6, which is column 1 of row 1 and a left slam; column -3 of row 1 would give 5 - 3 =
// 2, which is column 2 and area attack 1. Both must give area attack 2.
TEST_F(TwoPartEnemyTest, ThePlayersColumnPicksTheAttack) {
  struct Case {
    const char* what;
    int32_t column, row;
    int32_t left = 100, right = 100;
    int32_t state, leftAfter = 100, rightAfter = 100;
  } cases[] = {
      {.what = "column 1: the left limb, refilled", .column = 1, .row = 1, .state = 1, .leftAfter = 500},
      {.what = "column 1 with the left limb gone: the right one", .column = 1, .row = 0, .left = 0, .state = 4,
       .leftAfter = 0, .rightAfter = 500},
      {.what = "column 3: the right limb, refilled", .column = 3, .row = 2, .state = 4, .rightAfter = 500},
      {.what = "column 3 with the right limb gone: the left one", .column = 3, .row = 0, .right = 0, .state = 1,
       .leftAfter = 500, .rightAfter = 0},
      {.what = "column 2: area attack 1", .column = 2, .row = 1, .state = 7},
      {.what = "column 0: area attack 2", .column = 0, .row = 0, .state = 10},
      {.what = "column 4: area attack 2", .column = 4, .row = 2, .state = 10},
      {.what = "behind the grid: area attack 2", .column = 1, .row = 3, .state = 10},
      {.what = "a column past the right edge is no column of the next row", .column = 6, .row = 0, .state = 10},
      {.what = "a column left of the grid is no column of the row before", .column = -3, .row = 1, .state = 10},
  };
  for (const Case& c : cases) {
    emptyWorld();
    standIn(c.column, c.row);
    statics().cActor_partPoolLeft = c.left;
    statics().cActor_partPoolRight = c.right;
    // A start value other than 0 shows who resets the count: the area attacks, states 7 and 10,
    // clear it, while the limb attacks leave the 3 alone.
    statics().cActor_strikeCount = 3;
    cActor* b = boss(0);
    // With the idle wait already spent, a single update makes the choice.
    b->m_timer = 0;
    b->updateType119();
    EXPECT_EQ(b->m_state, c.state) << c.what;
    EXPECT_EQ(b->m_animation, c.state) << c.what;
    EXPECT_EQ(statics().cActor_partPoolLeft, c.leftAfter) << c.what;
    EXPECT_EQ(statics().cActor_partPoolRight, c.rightAfter) << c.what;
    EXPECT_EQ(statics().cActor_strikeCount, c.state >= 7 ? 0 : 3) << c.what;
  }
}

// Row 0 is the far row, so a slam of column 1 hurts in cells 6 and 11 but not in cell 1. State 1
// strikes column 1 and state 4 column 3; each then passes through the next state, its 40-frame
// wait, into the one after.
TEST_F(TwoPartEnemyTest, ASlamHitsOnlyTheTwoNearCellsOfItsColumnThenExposesTheLimb) {
  struct Case {
    int32_t state, column, row;
    int32_t damage;
  } cases[] = {
      {1, 1, 1, 30}, {1, 1, 2, 30}, {1, 1, 0, 0}, {1, 3, 1, 0}, {1, 2, 1, 0},
      {4, 3, 1, 30}, {4, 3, 2, 30}, {4, 3, 0, 0}, {4, 1, 1, 0}, {4, 1, 2, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = standIn(c.column, c.row);
    cActor* b = boss(c.state);
    b->updateType119();
    const std::string what = "state " + std::to_string(c.state) + ", cell " + std::to_string(c.row * 5 + c.column);
    EXPECT_EQ(PLAYER_HEALTH - p->m_health, c.damage) << what;
    EXPECT_EQ(b->m_state, c.state + 1) << what;
    // The timer is read before framesIn runs it down.
    EXPECT_EQ(b->m_timer, 40) << what;
    EXPECT_EQ(framesIn(b, c.state + 1), 40) << what;
    EXPECT_EQ(b->m_state, c.state + 2) << what;
  }
}

TEST_F(TwoPartEnemyTest, BothLimbsBrokenOpenTheCoreFor61FramesThenIdleWithFullPools) {
  // One pool is empty and one is not, so state 14 must return to idle and must not refill the
  // broken limb.
  statics().cActor_partPoolLeft = 0;
  statics().cActor_partPoolRight = 200;
  cActor* b = boss(14);
  b->updateType119();
  EXPECT_EQ(b->m_state, 0) << "the right limb still stands";
  EXPECT_EQ(statics().cActor_partPoolLeft, 0);

  // The left pool is still 0 from the first half, so now both limbs are broken. State 15 makes the
  // same decision as 14, and this time both pools are refilled on the way to the core.
  statics().cActor_partPoolRight = 0;
  b->m_state = 15;
  b->updateType119();
  EXPECT_EQ(b->m_state, 16);
  EXPECT_EQ(statics().cActor_partPoolLeft, 500);
  EXPECT_EQ(statics().cActor_partPoolRight, 500);
  b->updateType119();
  ASSERT_EQ(b->m_state, 17);
  EXPECT_EQ(framesIn(b, 17), 61);
  EXPECT_EQ(b->m_state, 18);
  b->updateType119();
  EXPECT_EQ(b->m_state, 0);
  EXPECT_EQ(framesIn(b, 0), 15) << "idle waits its 15 frames";
}

// With period 3 the five points fall on frames 1 + 3k for k from 0 to 4, the last on frame 13.
TEST_F(TwoPartEnemyTest, AreaAttack1PlacesAPointEveryPeriodFromItsFirstFrameAndEndsOnTheFifth) {
  struct Case {
    const char* what;
    int32_t period;
    std::vector<int32_t> pointFrames;
  } cases[] = {
      {"period 3", 3, {1, 4, 7, 10, 13}},
      {"no strike sprite: a point every frame", 0, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = standIn(2, 1);
    statics().cActor_strikePeriod = c.period;
    statics().cActor_strikeCount = 0;
    cActor* b = boss(7);
    // This update only leads from state 7 into 8; frame 1 of the attack is the next one.
    b->updateType119();
    ASSERT_EQ(b->m_state, 8) << c.what;
    std::vector<int32_t> pointFrames;
    for (int32_t frame = 1; b->m_state == 8 && frame <= 20; ++frame) {
      // Moving the player before each update tells a point placed at the current position from one
      // placed at an older position.
      p->m_x += 10 * U;  // the point follows the player
      const int32_t count = statics().cActor_strikeCount;
      b->updateType119();
      if (statics().cActor_strikeCount == count) continue;
      pointFrames.push_back(frame);
      EXPECT_EQ(statics().cActor_strikeX, p->m_x) << c.what;
    }
    EXPECT_EQ(pointFrames, c.pointFrames) << c.what;
    EXPECT_EQ(b->m_state, 9) << c.what;
    // A period of 0 must not leave an exception pending in the runtime.
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
  }
}

TEST_F(TwoPartEnemyTest, AreaAttack1Hurts2Within80Units) {
  for (int32_t units : {79, 81}) {
    emptyWorld();
    cActor* p = standIn(2, 1);
    // Frame 1 of a period of 100 is not due for a point. A new one would land on the player and
    // replace the distance set up below.
    statics().cActor_strikePeriod = 100;
    statics().cActor_strikeFrame = 1;  // no point placed this frame
    // The offset is along x alone, so the distance is exactly 79 or 81 units, one on each side of
    // the limit. A distance of exactly 80 is not covered.
    statics().cActor_strikeX = p->m_x + units * U;
    statics().cActor_strikeY = p->m_y;
    cActor* b = boss(8);
    b->updateType119();
    EXPECT_EQ(PLAYER_HEALTH - p->m_health, units < 80 ? 2 : 0) << units;
  }
}

// Idle 2 and active 3 make a cycle of 5 frames: the first 3 are harmless and the other 2 cost 3
// health each. Points come on the first frame of each cycle, and the fifth, on frame 21, ends the
// attack before it can hurt again.
TEST_F(TwoPartEnemyTest, AreaAttack2IsHarmlessForTheIdleFramesAndOneMoreOfEachCycle) {
  cActor* p = standIn(0, 2);
  statics().cActor_sweepIdleFrames = 2;
  statics().cActor_sweepActiveFrames = 3;
  statics().cActor_strikeCount = 0;
  // The impossible cell -1 proves that the attack itself stores the player's cell, which is 2 * 5
  // + 0 = 10 here.
  statics().cActor_playerCell = -1;
  cActor* b = boss(11);
  b->updateType119();
  ASSERT_EQ(b->m_state, 12);
  std::vector<int32_t> damage, points;
  for (int32_t frame = 1; b->m_state == 12 && frame <= 40; ++frame) {
    const int32_t health = p->m_health, count = statics().cActor_strikeCount;
    b->updateType119();
    damage.push_back(health - p->m_health);
    if (statics().cActor_strikeCount != count) points.push_back(frame);
  }
  EXPECT_EQ(damage, (std::vector<int32_t>{0, 0, 0, 3, 3, 0, 0, 0, 3, 3, 0, 0, 0, 3, 3, 0, 0, 0, 3, 3, 0}));
  EXPECT_EQ(points, (std::vector<int32_t>{1, 6, 11, 16, 21}));
  EXPECT_EQ(b->m_state, 13);
  EXPECT_EQ(statics().cActor_playerCell, 10);
}

TEST_F(TwoPartEnemyTest, AreaAttack2WithoutASweepSpriteEndsAfterFiveFrames) {
  standIn(4, 0);
  // Both lengths at 0 give a cycle of no frames, which must neither raise an exception nor keep
  // the attack from ending.
  statics().cActor_sweepIdleFrames = statics().cActor_sweepActiveFrames = 0;
  statics().cActor_strikeCount = 0;
  cActor* b = boss(12);
  EXPECT_EQ(framesIn(b, 12), 5);
  EXPECT_EQ(b->m_state, 13);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// Position (150, 60) is column 1, row 1, so 1 * 5 + 1 = 6. The negative sizes matter because two
// negatives divide to a positive: -150 / -100 would pass for column 1, and -60 / -50 for row 1.
TEST_F(TwoPartEnemyTest, GridCells) {
  struct Case {
    const char* what;
    int32_t x, y;  // whole units
    int32_t width = CELL_WIDTH, depth = CELL_DEPTH;
    int32_t cell;
  } cases[] = {
      {.what = "first cell", .x = 0, .y = 0, .cell = 0},
      {.what = "column 1 of row 1", .x = 150, .y = 60, .cell = 6},
      {.what = "last cell", .x = 499, .y = 149, .cell = 14},
      {.what = "column 5 of row 0", .x = 550, .y = 10, .cell = -1},
      {.what = "column 5 of row 1", .x = 550, .y = 60, .cell = -1},
      {.what = "column -1 of row 2", .x = -150, .y = 110, .cell = -1},
      {.what = "row 3", .x = 150, .y = 160, .cell = -1},
      {.what = "row -1", .x = 150, .y = -60, .cell = -1},
      {.what = "cells without width", .x = 150, .y = 10, .width = 0, .cell = -1},
      {.what = "cells of negative width", .x = -150, .y = 10, .width = -100, .cell = -1},
      {.what = "cells of negative depth", .x = 150, .y = -60, .depth = -50, .cell = -1},
  };
  for (const Case& c : cases) {
    grid(c.width * U, c.depth * U);
    EXPECT_EQ(cActor::getAreaCell(c.x * U, c.y * U), c.cell) << c.what;
  }
}

TEST_F(TwoPartEnemyTest, TheBossMusicStartsOnlyWhenChannel0DoesNotHoldIt) {
  BraeLibPlayer::initSound(30);
  statics().cGame_musicOn = 1;
  // The result is dropped on purpose: sounds queued before the boss acts are no part of the checks
  // below.
  queuedSounds();
  cActor* b = boss(3);
  // Sound 8 is the boss music, and the entry at index 0 stands for channel 0.
  statics().BraeLibPlayer_channelSound->data()[0] = 8;
  b->updateType119();
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{}));
  statics().BraeLibPlayer_channelSound->data()[0] = 0;
  b->updateType119();
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{"play 8@0"}));
}

TEST_F(TwoPartEnemyTest, AGridWithoutDepthIsBuiltByTheFirstUpdate) {
  // The expected depth of 100 units differs from the fixture's 50, so it can only come from the
  // boss's own grid.
  statics().cActor_partCellDepth = 0;
  standIn(0, 0)->m_y = 0;
  cActor* b = boss(3);
  b->updateType119();
  EXPECT_EQ(statics().cActor_partCellDepth, 100 * U);
  EXPECT_EQ(statics().cActor_partOriginY, 0);
}

TEST_F(TwoPartEnemyTest, DeathBlastsDropsTenPickupsAndLeavesTheWorld) {
  struct Case {
    const char* what;
    int32_t flags;
    bool dies;
    std::vector<int32_t> blasts;  // animations of the effects in the secondary list
  } cases[] = {
      {"dies with two blasts", 0, true, {11, 12}},
      {"flag 0x40: no final blast", 0x40, true, {11}},
      {"flag 0x200 keeps it alive", 0x200, false, {}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    standIn(2, 1);
    // The death animation runs two frames.
    putSprite(58, sprite(boxModel(40, 40, 19, {1, 1})));
    cActor* b = boss(17);
    b->m_boxSlot = b->allocBoxSlot();
    // The slot number is kept because death sets the boss's own field to -1, and the freed slot's
    // flags are checked afterwards.
    const int32_t slot = b->m_boxSlot;
    b->m_flags = c.flags;
    b->m_health = 0;
    // Time is left in the open core state, so the change to 19 comes from the health of 0 and not
    // from the wait running out.
    b->m_timer = 30;
    b->updateType119();
    EXPECT_EQ(b->m_state == 19, c.dies) << c.what;
    if (c.dies) {
      EXPECT_EQ(b->m_boxSlot, -1) << c.what;
      EXPECT_NE(ShortArray::get(statics().cActor_slotFlags, slot) & BoxSlotFlags::FREE, 0) << c.what;
      // The pickups must not appear with the change to state 19. They come with the second update,
      // when the two-frame animation ends and the boss leaves the actor list.
      EXPECT_EQ(listedOfType(ActorType::ITEM), 0) << c.what;
      b->updateType119();
      EXPECT_EQ(listedOfType(ActorType::ITEM), 10) << c.what;
      EXPECT_EQ(listedOfType(ActorType::TWO_PART_BOSS), 0) << c.what;
    }
    // The comparison covers order as well as number: animation 11 comes before the final 12, which
    // flag 0x40 suppresses.
    std::vector<int32_t> blasts;
    for (cActor* e : secondaries()) blasts.push_back(e->m_animation);
    EXPECT_EQ(blasts, c.blasts) << c.what;
  }
}

}  // namespace
