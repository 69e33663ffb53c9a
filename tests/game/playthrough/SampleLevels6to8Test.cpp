// The bonus levels of the sample data, each loaded from the sample device as the game loads a level
// (the loading screen, then play) and played along its route by holding keys: every level object of an
// actor kind builds its actor, the actors are painted, nothing is left pending, the scored run counts
// its score and the level completes within a frame cap.
#include "game/actor/cActor.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleLevels.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using startedtest::StartedGameTest;

constexpr int32_t LOADING = 5, MAIN_MENU = 7, PLAY = 13, PAGES = 18, LEVEL_END = 19;
constexpr int32_t UP = -1, DOWN = -2, LEFT = -3, RIGHT = -4, FIRE = -5, LEFT_SOFT = -6, RIGHT_SOFT = -7;
constexpr int32_t U = 256;
constexpr int32_t SPAWNED_KIND = 4, PRESENT = 0x4;
// Types the world painter draws nothing for.
const std::set<int32_t> UNPAINTED = {4, 150};
constexpr int32_t ZONE_KIND = 2, ZONE_OFF = 1, ZONE_TIMER = 0x20, ZONE_KEY = 0x100;

std::set<int32_t>& paintedTypes() {
  static std::set<int32_t> types;
  return types;
}

class SampleLevels6to8Test : public StartedGameTest {
 protected:
  static GameStatics& s() { return statics(); }

  void SetUp() override {
    StartedGameTest::SetUp();
    paintedTypes().clear();
    g_SetDebugLogSink([this](const char* text) { m_log.emplace_back(text); });
    cActor::s_testPainterRecorder = [](const char*, cActor* a, int32_t, int32_t) {
      if (a) paintedTypes().insert(a->m_type);
    };
  }
  void TearDown() override {
    cActor::s_testPainterRecorder = nullptr;
    g_SetDebugLogSink({});
    StartedGameTest::TearDown();
  }

  // The level chosen as the bonus list chooses it: the loading screen builds it, a tap starts play.
  void load(int32_t level) {
    s().cGame_level = level;
    s().cGame_alternateMode = 0;
    s().cGame_checkpointId = -1;
    s().cGame_stateAfterLoading = PLAY;
    s().cGame_loadingType = 1;
    cGame::setState(LOADING);
    ASSERT_TRUE(stepUntil([] { return state() == LOADING && statics().cGame_loadingDone; }, 3000));
    step(3);
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(PLAY, 5));
  }

  // Holds exactly these MIDP keys from the next frame on; a held key the game has cleared (a screen
  // change clears the keys) is pressed again.
  void hold(std::set<int32_t> keys) {
    for (int32_t k : m_held)
      if (!keys.count(k)) game()->keyReleased(k);
    for (int32_t k : keys)
      if (!m_held.count(k) || !cGame::isKeyDown(cGame::getGameKey(k))) game()->keyPressed(k);
    m_held = std::move(keys);
  }

  static bool zoneDone(int32_t object) {
    return s().cGame_levelObjectFlags->data()[object] & ZONE_OFF;
  }

  // One frame of the route: steer towards the leg's object (a zone is reached once its script has
  // disabled it), turn pages, mash fire while a prompt runs. Answers whether the leg is done.
  bool drive(const datakit::RouteLeg& leg) {
    if (state() == PAGES) {
      hold({});
      if (s().cGame_pageViewerTicks > 6) tap(400, 240);
      else step();
      return false;
    }
    cActor* p = s().cActor_player;
    if (!p) {
      step();
      return false;
    }
    if (cGame::isButtonPromptActive()) {
      hold({});
      game()->keyPressed(FIRE);
      game()->keyReleased(FIRE);
      step();
      return false;
    }
    const int32_t o = leg.object;
    if (o >= 0 && s().cGame_levelObjectKind->data()[o] == ZONE_KIND && zoneDone(o)) return true;
    std::set<int32_t> keys;
    if (o >= 0) {
      const int32_t dx = s().cGame_levelObjectX->data()[o] - p->m_x;
      const int32_t dy = s().cGame_levelObjectY->data()[o] - p->m_y;
      // On foot the keys walk in depth; in flight the form flies forward (24) or drifts (25) itself.
      const int32_t form = p->m_type;
      if (form == 20) {
        if (dy > 20 * U) keys.insert(UP);
        if (dy < -20 * U) keys.insert(DOWN);
      }
      if (form != 25) {
        if (dx > 20 * U) keys.insert(RIGHT);
        if (dx < -20 * U) keys.insert(LEFT);
      }
      // In a zone that waits for the fire key: press it on every other frame.
      const bool keyZone = s().cGame_levelObjectFlags->data()[o] & ZONE_KEY;
      const bool inside = std::abs(dx) <= s().cGame_levelObjectHalfSizeX->data()[o] * U &&
                          std::abs(dy) <= s().cGame_levelObjectHalfSizeY->data()[o] * U;
      if (keyZone && inside && !m_held.count(FIRE)) keys.insert(FIRE);
    }
    hold(keys);
    step();
    return false;
  }

  // Follows the route's first `legs` legs; whether they were done within `cap` frames.
  bool follow(const std::vector<datakit::RouteLeg>& route, size_t legs, int32_t cap) {
    size_t leg = 0;
    for (int32_t frame = 0; frame < cap && leg < legs; ++frame)
      if (drive(route[leg])) ++leg;
    hold({});
    return leg == legs;
  }

  // Plays the level along its route; the frames until it completed, -1 when it did not within cap.
  int32_t play(const std::vector<datakit::RouteLeg>& route, int32_t cap) {
    size_t leg = 0;
    for (int32_t frames = 0; frames < cap;) {
      if (s().cGame_levelComplete) {
        hold({});
        return frames;
      }
      if (state() != PLAY && state() != PAGES) break;
      if (leg < route.size()) {
        // A leg found done moves on without playing a frame.
        if (drive(route[leg]))
          ++leg;
        else
          ++frames;
      } else {
        drive({-1, datakit::RouteAction::Wait});
        ++frames;
      }
    }
    hold({});
    return -1;
  }

  // The types of the actors built from level objects.
  static std::multiset<int32_t> levelActorTypes() {
    std::multiset<int32_t> types;
    ObjectArray* list = s().cGame_actorList;
    for (int32_t i = 0; list && i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(list->data()[i]); a && a->m_levelIndex >= 0) types.insert(a->m_type);
    return types;
  }

  std::vector<std::string> m_log;
  std::set<int32_t> m_held;
};

TEST_F(SampleLevels6to8Test, EachBonusLevelBuildsPaintsAndCompletesAlongItsRoute) {
  const struct {
    int32_t level, form, frameCap;  // the form the player finishes in
    std::set<int32_t> spawned;  // types the level's scripts spawn
  } levels[] = {{6, 20, 1500, {13, 106}}, {7, 24, 1500, {102}}, {8, 25, 1500, {117}}};
  for (const auto& c : levels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    m_log.clear();
    paintedTypes().clear();
    ASSERT_NO_FATAL_FAILURE(load(c.level));
    ASSERT_NE(s().cActor_player, nullptr);
    EXPECT_TRUE(cGame::isScoredLevel(s().cGame_level));

    // Every object of an actor kind built its actor of that kind's type (a present spawned object, of
    // its first parameter's); none was refused.
    const datakit::SampleLevelSource source = datakit::SampleLevels::level(c.level);
    std::multiset<int32_t> expected;
    for (const datakit::LevelObjectSpec& o : source.model.objects) {
      if (o.kind == 1 || o.kind == 7 || o.kind == 8 || o.kind == 9 || o.kind == 11 || o.kind == 12 || o.kind == 14)
        expected.insert(o.kind);
      if (o.kind == SPAWNED_KIND && (o.flags & PRESENT)) expected.insert(o.params[0]);
    }
    std::multiset<int32_t> built = levelActorTypes();
    for (int32_t type : expected) EXPECT_GE(built.count(type), expected.count(type)) << "type " << type;
    // (A sprite item today's sample pack leaves empty is left out by the loader; that only makes its
    // actors invisible, and is no fault of the level.)
    for (const std::string& line : m_log)
      for (const char* bad : {"refused", "left out", "outside the table"})
        EXPECT_TRUE(line.find(bad) == std::string::npos || line.find("missing or bad in its pack") != std::string::npos)
            << line;

    const int32_t frames = play(source.route, c.frameCap);
    EXPECT_EQ(Application::getPendingException(), nullptr);
    ASSERT_GE(frames, 0) << "the level did not complete within " << c.frameCap << " frames; player at "
                         << s().cActor_player->m_x / U << ", " << s().cActor_player->m_y / U;
    std::printf("level %d: completed after %d frames\n", c.level, frames);
    for (int32_t type : expected) {
      if (UNPAINTED.count(type)) continue;
      EXPECT_TRUE(paintedTypes().count(type)) << "type " << type << " painted";
    }
    for (int32_t type : c.spawned) EXPECT_TRUE(paintedTypes().count(type)) << "spawned type " << type << " painted";
    EXPECT_EQ(s().cActor_player->m_type, c.form);
    EXPECT_GT(s().cGame_levelCounters->data()[c.level - 6], 0) << "the run scored";

    // The completed level is left with a tap once the panel takes one: on to the level end.
    ASSERT_TRUE(stepUntil([] { return statics().cGame_levelCompleteFrames >= cGame::COMPLETE_TAP_FRAMES; }, 100));
    tap(400, 240);
    EXPECT_EQ(s().cGame_level, c.level + 1);
    ASSERT_TRUE(stepUntil([] { return (state() == PAGES || state() == LEVEL_END) && !statics().cGame_stateChangePending; },
                          3000));
  }
}

// A bonus run that is not finished ends when its clock runs out: the level's longest timer zone
// fails it, and the failed prompt shows the score instead of a retry. The left soft key (retry
// elsewhere) does nothing; the right one quits to the main menu and keeps the score as the best.
TEST_F(SampleLevels6to8Test, ABonusRunEndsWhenItsClockRunsOutShowingItsScore) {
  ASSERT_NO_FATAL_FAILURE(load(6));
  const datakit::SampleLevelSource source = datakit::SampleLevels::level(6);
  // Up to the zone that clears the spawner's yard: the run scores once a cleared enemy has fallen.
  ASSERT_TRUE(follow(source.route, 2, 600));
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
  ASSERT_EQ(state(), PLAY);
  tapKey(RIGHT_SOFT);
  ASSERT_TRUE(stepUntilState(MAIN_MENU, 3000));
  EXPECT_EQ(s().cGame_bestScores->data()[0], score);
}

}  // namespace
