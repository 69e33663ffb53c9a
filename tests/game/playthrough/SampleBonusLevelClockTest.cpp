// A bonus level of the sample data loaded from the sample device as the game loads a level and played
// by the autopilot until its run scores, then left to its clock.
#include "game/GameStates.h"
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using leveltest::SampleLevelRunTest;

constexpr int32_t LEFT_SOFT = -6, RIGHT_SOFT = -7;
constexpr int32_t ZONE_KIND = 2, ZONE_TIMER = 0x20;

using SampleBonusLevelClockTest = SampleLevelRunTest;

// A bonus run that is not finished ends when its clock runs out: the level's longest timer zone
// fails it, and the failed prompt shows the score instead of a retry. The left soft key (retry
// elsewhere) does nothing; the right one quits to the main menu and keeps the score as the best.
TEST_F(SampleBonusLevelClockTest, ABonusRunEndsWhenItsClockRunsOutShowingItsScore) {
  ASSERT_NO_FATAL_FAILURE(load(6));
  const datakit::SampleLevelSource source = datakit::SampleLevels::level(6);
  // Up to the zone that clears the spawner's yard: the run scores once a cleared enemy has fallen.
  ASSERT_TRUE(m_pilot.runUntil([this] { return m_pilot.legsDone() >= 2; }, 600, "the yard cleared"));
  ASSERT_TRUE(stepUntil([] { return statics().cGame_levelCounters->data()[0] > 0; }, 300));
  const int32_t score = s().cGame_levelCounters->data()[0];

  // The clock: the timer zone of the longest time, moved on to its last tick.
  int32_t clock = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(source.model.objects.size()); ++i) {
    const datakit::LevelObjectSpec& o = source.model.objects[i];
    if (o.kind == ZONE_KIND && (o.flags & ZONE_TIMER) &&
        (clock < 0 || o.params[0] > source.model.objects[clock].params[0]))
      clock = i;
  }
  ASSERT_GE(clock, 0);
  ASSERT_GT(source.model.objects[clock].params[0], 1000) << "a clock, not an opening timer";
  auto* counter = static_cast<ShortArray*>(s().cGame_levelObjectParams->data()[clock]);
  counter->data()[1] = 1;
  ASSERT_TRUE(stepUntil([] { return statics().cGame_levelFailed != 0; }, 5));
  EXPECT_FALSE(s().cGame_levelComplete);

  const std::string shown = "LEVEL OVER. SCORE: " + std::to_string(score);
  const std::vector<menutest::Drawn> frame = paintedFrame();
  EXPECT_NE(std::find_if(frame.begin(), frame.end(),
                         [&](const menutest::Drawn& d) { return d.kind == 1 && d.text == shown; }),
            frame.end())
      << shown;
  tapKey(LEFT_SOFT);
  EXPECT_TRUE(s().cGame_levelFailed) << "no retry on a bonus level";
  ASSERT_EQ(state(), GameState::PLAY);
  tapKey(RIGHT_SOFT);
  ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU, 3000));
  EXPECT_EQ(s().cGame_bestScores->data()[0], score);
}

}  // namespace
