// The large enemy of sample level 5 is solid: its body's box is half its frame's width to each side
// in whole units, so the player's probe meets it there, and the player's dash stops at it instead
// of passing through it.
#include "tests/game/support/SampleLevelRunSupport.h"

namespace {

constexpr int32_t U = 256;
// The sample boss sprite's frames are 96 pixels wide: its body reaches 48 units to either side.
constexpr int32_t BODY_HALF = 48 * U;

class SampleLevel5BossBodyTest : public leveltest::SampleLevelRunTest {
 protected:
  static cActor* largeEnemy() {
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_actorList, i)); a && a->m_type == ActorType::LARGE_ENEMY)
        return a;
    return nullptr;
  }
};

TEST_F(SampleLevel5BossBodyTest, ThePlayersProbeMeetsTheBodyAcrossItsWholeWidth) {
  load(5);
  ASSERT_FALSE(HasFatalFailure());
  cActor* boss = largeEnemy();
  ASSERT_NE(boss, nullptr);
  step();
  ASSERT_EQ(boss->m_state, 0) << "still idle at its place";
  cActor* p = s().cActor_player;
  const int32_t y = boss->m_y + 10 * U, z = boss->m_z + 10 * U;
  const struct {
    int32_t dx;
    bool blocked;
  } cases[] = {{0, true},  {20 * U, true},  {BODY_HALF, true},  {BODY_HALF + U, false},
               {-20 * U, true}, {-BODY_HALF, true}, {-BODY_HALF - U, false}};
  for (const auto& c : cases) {
    const int32_t r = p->probeLevelCollision(boss->m_x + c.dx, y, z);
    EXPECT_EQ((r & ProbeResult::BLOCKED) != 0, c.blocked) << "at " << c.dx / U << " units from the boss";
    if (c.blocked) {
      EXPECT_EQ(p->m_boxSlot, boss->m_boxSlot) << "at " << c.dx / U << " units: the boss's slot";
    }
  }
}

TEST_F(SampleLevel5BossBodyTest, ThePlayersDashStopsAtTheBody) {
  load(5);
  ASSERT_FALSE(HasFatalFailure());
  cActor* boss = largeEnemy();
  ASSERT_NE(boss, nullptr);
  cActor* p = s().cActor_player;
  // 60 units to the boss's right at its depth, dashing toward it while it still idles.
  p->m_x = boss->m_x + 60 * U;
  p->m_y = boss->m_y + 10 * U;
  p->m_z = boss->m_z;
  const int32_t bossX = boss->m_x;
  key(VK_LEFT, true);
  for (int frame = 0; frame < 6; ++frame) {
    step();
    ASSERT_EQ(boss->m_x, bossX) << "frame " << frame << ": the boss stays where it stood";
    EXPECT_GE(p->m_x, boss->m_x + BODY_HALF) << "frame " << frame << ": the player is outside the body";
  }
  key(VK_LEFT, false);
}

}  // namespace
