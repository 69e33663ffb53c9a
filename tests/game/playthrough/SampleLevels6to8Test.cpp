// The bonus levels of the sample data, each loaded from the sample device as the game loads a level
// (the loading screen, then play) and played by the autopilot along its route: every level object of an
// actor kind builds its actor, the actors are painted, nothing is left pending, the scored run counts
// its score and the level completes within a frame cap.
#include "game/GameStates.h"
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using leveltest::LevelRun;
using leveltest::SampleLevelRunTest;

constexpr int32_t LEFT_SOFT = -6, RIGHT_SOFT = -7;
// Types the world painter draws nothing for.
const std::set<int32_t> UNPAINTED = {4, 150};
constexpr int32_t ZONE_KIND = 2, ZONE_TIMER = 0x20;

using SampleLevels6to8Test = SampleLevelRunTest;

TEST_F(SampleLevels6to8Test, EachBonusLevelBuildsPaintsAndCompletesAlongItsRoute) {
  // `painted` lists the types the level's scripts spawn; the form 8 starts in is switched at once.
  const LevelRun levels[] = {{.level = 6, .startForm = 20, .endForm = 20, .frameCap = 1500, .painted = {13, 106}},
                             {.level = 7, .startForm = 24, .endForm = 24, .frameCap = 1500, .painted = {102}},
                             {.level = 8, .startForm = 20, .endForm = 25, .frameCap = 1500, .painted = {117}}};
  for (const LevelRun& c : levels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const int32_t frames = playAndCheck(c);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(frames, 0);
    std::printf("level %d: completed after %d frames\n", c.level, frames);
    EXPECT_TRUE(cGame::isScoredLevel(c.level));
    // Each type its objects build is painted.
    for (const datakit::LevelObjectSpec& o : datakit::SampleLevels::level(c.level).model.objects) {
      const int32_t type = leveltest::builtType(o);
      if (type > 0 && !UNPAINTED.count(type)) {
        EXPECT_TRUE(leveltest::paintedTypes().count(type)) << "type " << type << " painted";
      }
    }
    EXPECT_GT(s().cGame_levelCounters->data()[c.level - 6], 0) << "the run scored";

    // The completed level is left with a tap once the panel takes one: on to the level end.
    ASSERT_TRUE(m_pilot.runUntil([&c] { return statics().cGame_level != c.level; }, 100, "the level left"));
    EXPECT_GE(s().cGame_levelCompleteFrames, cGame::COMPLETE_TAP_FRAMES - 1);
    EXPECT_EQ(s().cGame_level, c.level + 1);
    ASSERT_TRUE(m_pilot.runUntil(
        [] { return (state() == leveltest::PAGES || state() == leveltest::LEVEL_END) && !statics().cGame_stateChangePending; },
        3000, "the level end"));
  }
}

// A bonus run that is not finished ends when its clock runs out: the level's longest timer zone
// fails it, and the failed prompt shows the score instead of a retry. The left soft key (retry
// elsewhere) does nothing; the right one quits to the main menu and keeps the score as the best.
TEST_F(SampleLevels6to8Test, ABonusRunEndsWhenItsClockRunsOutShowingItsScore) {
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
  ASSERT_EQ(state(), leveltest::PLAY);
  tapKey(RIGHT_SOFT);
  ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU, 3000));
  EXPECT_EQ(s().cGame_bestScores->data()[0], score);
}

}  // namespace
