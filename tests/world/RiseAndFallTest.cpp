// The scripted rise over a level the loader builds: WAIT_AT_OBJECT, or an event's step of the same kind,
// throws the player standing on a floor 100 units a frame for 100 frames, puts it over the target object,
// lets it hang and fall, and it lands on the ground there, as the play tick runs it.
#include "game/GameStates.h"
#include "tests/world/support/ScriptTestSupport.h"

#include <vector>

using namespace scripttest;

namespace {

constexpr int32_t U = 256;
constexpr int32_t LANDED = 32;
constexpr int32_t TICK_CAP = 1000;

class RiseAndFallTest : public ScriptWorldTest {
 protected:
  static void tick() { cGame::tickPlaying(nullptr); }
  // Ticks until the player is in `state`; false when the cap passes first.
  static bool tickUntilState(int32_t state) {
    for (int32_t n = 0; n < TICK_CAP; ++n) {
      tick();
      if (player()->m_state == state) return true;
    }
    return false;
  }
};

// A ground strip of kind 0 reaching y - halfY .. y + halfY at height z.
LevelObjectSpec floorStrip(int32_t x, int32_t y, int32_t z, int32_t halfX, int32_t halfY) {
  return object(0, {0, 0, 0}, 0, x, y, z, halfX, halfY);
}

TEST_F(RiseAndFallTest, ThePlayerRisesFromTheFloorAndLandsOnTheGroundOverTheTarget) {
  const struct {
    const char* what;
    int32_t x, y;    // the target, in whole units
    int32_t ground;  // the height it lands at, in whole units
  } cases[] = {
      {"near, on the floor it stood on", 100, 300, 0},
      {"far ahead on the same floor", -200, 3500, 0},
      {"on a raised section beyond the floor", 0, 4500, 40},
  };
  for (const auto& c : cases)
    for (const bool byEvent : {false, true}) {
      SCOPED_TRACE(byEvent ? "thrown by an event" : "thrown by the script");
      // A deep floor with props standing on it farther on (as the sample levels lay them), a raised section
      // behind it, and the target.
      loadLevel(
          {floorStrip(0, 2000, 0, 3000, 2000), floorStrip(-700, 2300, 0, 100, 20), floorStrip(700, 2400, 0, 100, 20),
           floorStrip(0, 2600, 0, 300, 20), floorStrip(0, 4500, 40, 1000, 400), object(6, {}, 0, c.x, c.y)},
          {{{byEvent ? 33 : 70, byEvent ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{6}}}},
          {LevelEvent{{}, {EventStep{{14, 0, -1, 0}, {6}}}, {}}});
      statics().cGame_state = GameState::PLAY;
      tick();
      ASSERT_EQ(player()->m_z, 0) << c.what << ": stands on the floor";
      run(0);
      if (byEvent) tick();  // the event's step runs in the actor pass
      ASSERT_EQ(player()->m_subMode, 12) << c.what;
      ASSERT_TRUE(tickUntilState(80)) << c.what;
      EXPECT_EQ(player()->m_z, 99 * 100 * U) << c.what << ": risen 100 units a frame";
      EXPECT_EQ(player()->m_x, c.x * U) << c.what;
      EXPECT_EQ(player()->m_y, c.y * U) << c.what;
      ASSERT_TRUE(tickUntilState(LANDED)) << c.what << ": lands, z " << player()->m_z / U;
      EXPECT_EQ(player()->m_z, c.ground * U) << c.what;
      EXPECT_EQ(player()->m_x, c.x * U) << c.what;
      EXPECT_EQ(player()->m_y, c.y * U) << c.what;
    }
}

}  // namespace
