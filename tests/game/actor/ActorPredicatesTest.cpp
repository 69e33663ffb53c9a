// The small routines: the shot's charge level, the lock-on sort, the screen step toward the HUD, the
// tether lines and the gated scenery.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include "runtime/Application.h"

#include <algorithm>
#include <random>
#include <string>

using namespace actortest;

namespace {

class ActorPredicatesTest : public ActorCoreTest {};

// Entry 3 of the upgrade levels picks the entry in row 3 of the values: level 1 gives 200 frames.
// The cases sit on both sides of each change: 58 and 60 frames are 29 and 30 percent, 119 and 120
// are 59 and 60, 188 and 190 are 94 and 95. A charge past the full length stays at 80.
TEST_F(ActorPredicatesTest, ChargeLevels) {
  // The full charge at charge upgrade 1 is 200 frames.
  ObjectArray* values = newObjectArray(6);
  statics().IMenus_UPGRADE_LEVEL_VALUES = values;
  // The two entries differ so that reading the wrong one shows: with 100 frames, a timer of 58
  // would already be 58 percent and no longer level 10.
  IntArray* row = intArray({100, 200});
  statics().IMenus_UPGRADE_LEVEL_VALUES->data()[3] = row;
  statics().cGame_upgradeLevels = intArray({0, 0, 0, 1, 0, 0});
  cActor* p = player();
  const struct {
    int32_t timer, level;
  } cases[] = {{0, 10}, {58, 10}, {60, 25}, {119, 25}, {120, 50}, {188, 50}, {190, 80}, {300, 80}};
  for (const auto& c : cases) {
    p->m_timer = c.timer;
    p->updateGaugeLevel();
    EXPECT_EQ(statics().cActor_gaugeLevel, c.level) << c.timer << " frames";
  }
}

// Without a length of the full charge (the row or the entry missing, or 0) there is nothing to divide
// by: every charge counts full, and nothing is thrown.
TEST_F(ActorPredicatesTest, AChargeWithoutALengthCountsFull) {
  struct Case {
    const char* what;
    bool row;                     // the charge row of the upgrade values is there
    std::vector<int32_t> values;  // its entries by upgrade level
    int32_t upgrade;              // the charge upgrade level
  } cases[] = {
      {"a full charge of 0 frames", true, {0, 0, 0, 0}, 1},
      {"an upgrade level beyond the row", true, {32, 25}, 3},
      {"a negative upgrade level", true, {32, 25}, -1},
      {"no charge row", false, {}, 0},
  };
  for (const Case& c : cases) {
    // A new table for each case keeps the row of the case before from standing in where the row is
    // meant to be missing.
    ObjectArray* table = newObjectArray(6);
    statics().IMenus_UPGRADE_LEVEL_VALUES = table;
    if (c.row) {
      IntArray* row = intArray(c.values);
      statics().IMenus_UPGRADE_LEVEL_VALUES->data()[3] = row;
    }
    statics().cGame_upgradeLevels = intArray({0, 0, 0, c.upgrade, 0, 0});
    cActor* p = player();
    // Timer 0 is the telling one: with a usable length it would give level 10, so 80 shows that
    // the missing length decides and not the timer.
    for (int32_t timer : {0, 5}) {
      // No charge level is -1, so an 80 left from the previous round cannot pass for a new result.
      statics().cActor_gaugeLevel = -1;
      p->m_timer = timer;
      p->updateGaugeLevel();
      EXPECT_EQ(Application::getPendingException(), nullptr) << c.what << ", timer " << timer;
      // A pending exception would otherwise carry over and fail the cases after it as well.
      Application::clearPendingException();
      EXPECT_EQ(statics().cActor_gaugeLevel, 80) << c.what << ", timer " << timer;
    }
  }
}

// Both bounds are inclusive, so a single element is the range 0 to 0 and a whole array is 0 to n -
// 1. The fixed inputs cover a lone element and keys already in order with a duplicate.
TEST_F(ActorPredicatesTest, SortByKey) {
  ShortArray* one = params({7});
  IntArray* oneKey = intArray({3});
  cActor::sortIndexesByKey(one, oneKey, 0, 0);
  EXPECT_EQ(one->data()[0], 7);
  ShortArray* sortedIndexes = params({0, 1, 2, 3});
  IntArray* sortedKeys = intArray({1, 5, 5, 9});
  cActor::sortIndexesByKey(sortedIndexes, sortedKeys, 0, 3);
  EXPECT_EQ(ints(sortedKeys), (std::vector<int32_t>{1, 5, 5, 9}));
  // The fixed seed produces the same arrays on every run, so a failing round can be repeated.
  std::mt19937 random(34);
  for (int32_t round = 0; round < 20; ++round) {
    const int32_t n = 1 + static_cast<int32_t>(random() % 40);
    std::vector<int32_t> keyValues, indexValues;
    for (int32_t i = 0; i < n; ++i) {
      // Keys run from -8 to 7. With only 16 values for up to 40 elements, duplicates are frequent,
      // and certain once n is above 16.
      keyValues.push_back(static_cast<int32_t>(random() % 16) - 8);
      indexValues.push_back(i);
    }
    ShortArray* indexes = params(indexValues);
    IntArray* keys = intArray(keyValues);
    cActor::sortIndexesByKey(indexes, keys, 0, n - 1);
    std::vector<int32_t> expected = keyValues;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ints(keys), expected) << "round " << round;
    // Each index started out as its own position, so it still names the key it came with. Equal
    // keys may end up in any order and pass.
    for (int32_t i = 0; i < n; ++i)
      EXPECT_EQ(keyValues[static_cast<size_t>(indexes->data()[i])], keys->data()[i]) << "the pairs stay together";
  }
}

// The steps are 28 and then 21 pixels, and the second passes the target yet still returns true.
// Only the next call returns false, without moving, so a caller learns of the arrival one call
// late. The y already matches and must stay put.
TEST_F(ActorPredicatesTest, ScreenStepTowardAPoint) {
  cActor* a = listed(ActorType::ITEM);
  a->m_screenX = 55;
  a->m_screenY = 30;
  EXPECT_TRUE(a->stepScreenPositionTowards(100, 30));
  EXPECT_EQ(a->m_screenX, 83);
  EXPECT_TRUE(a->stepScreenPositionTowards(100, 30));
  EXPECT_EQ(a->m_screenX, 104) << "4 pixels past the point";
  EXPECT_FALSE(a->stepScreenPositionTowards(100, 30));
  EXPECT_EQ(a->m_screenX, 104);
  EXPECT_EQ(a->m_screenY, 30);
}

TEST_F(ActorPredicatesTest, TetherLinesAtBothDepths) {
  cActor* p = player();
  p->m_screenX = 300;
  p->m_screenY = 250;
  cActor* boss = listed(ActorType::LARGE_ENEMY, 0, 500 * U + 255, 0);
  // The boss is 255 past its home depth, still within one unit, and gets the lines for the home
  // depth. At 501 units, a whole unit away, its ends of the lines move, while the player's ends
  // stay the same in both lists.
  boss->m_homeY = 500 * U;
  boss->m_screenX = 100;
  boss->m_screenY = 120;
  {
    DrawRecording calls;
    boss->paintTetherLines(nullptr);
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{
                                 "setColor: 16773120",
                                 "drawLine: 95 107 292 154",
                                 "drawLine: 95 108 292 155",
                                 "drawLine: 103 109 306 154",
                                 "drawLine: 103 108 306 153",
                             }));
  }
  boss->m_y = 501 * U;
  {
    DrawRecording calls;
    boss->paintTetherLines(nullptr);
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{
                                 "setColor: 16773120",
                                 "drawLine: 87 82 292 154",
                                 "drawLine: 87 83 292 155",
                                 "drawLine: 109 77 306 154",
                                 "drawLine: 109 76 306 153",
                             }));
  }
}

// The states are picked at the edges: 14 against 15, and 91 as the upper end of its range. State
// 99 counts for the plain player but not for PLAYER_FLIGHT, where 11 does, so a state number has
// to be read together with the type.
TEST_F(ActorPredicatesTest, StatePredicates) {
  cActor* a = listed(ActorType::ENEMY_122);
  EXPECT_TRUE(a->isType106Family());
  a->m_state = 14;
  EXPECT_FALSE(a->isInterruptibleState());
  a->m_state = 15;
  EXPECT_TRUE(a->isInterruptibleState());
  a->m_state = 91;
  EXPECT_TRUE(a->isState88To91());
  a->m_state = 3;
  EXPECT_TRUE(a->isState1Or3());
  cActor* p = player();
  p->m_state = 99;
  EXPECT_TRUE(p->isSpecialAttackState());
  p->m_type = ActorType::PLAYER_FLIGHT;
  EXPECT_FALSE(p->isSpecialAttackState());
  p->m_state = 11;
  EXPECT_TRUE(p->isSpecialAttackState());
}

// The table is set only after the first two checks, so they run without one and must return false
// instead of reading it. The level is the index into it: level 1 reads the 8. With the table in
// place, clearing flag 0x40 alone is enough to end the gating.
TEST_F(ActorPredicatesTest, GatedScenery) {
  cActor* o = listed(ActorType::SCENERY);
  o->m_objectFlags = 0x40;
  statics().cGame_level = 1;
  EXPECT_FALSE(cActor::isLevelGatedObject(nullptr));
  EXPECT_FALSE(cActor::isLevelGatedObject(o)) << "no level table";
  statics().cGame_levelTable = intArray({0, 8});
  EXPECT_TRUE(cActor::isLevelGatedObject(o));
  o->m_objectFlags = 0;
  EXPECT_FALSE(cActor::isLevelGatedObject(o));
}

}  // namespace
