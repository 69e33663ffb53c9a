// A sample level loaded from the sample device as the game loads it (the loading screen builds it, a
// tap starts play) and played by the autopilot along the level's route, with what the checks of a level
// stand on: the actors its objects build, the types painted and the states the actors went through on
// the way, and the log lines that name refused data. A failed run saves the autopilot's frame, input
// log and player state under the build folder.
#pragma once

#include "game/actor/cActor.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/Autopilot.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleLevels.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace leveltest {

constexpr int32_t LEVEL_LOADING = 1;  // the loading type that builds a level, then plays it

// What the level loader builds of each kind of level object; kinds not listed (trigger zones, level
// boxes, 6, 13, 15..103, above 104) build nothing.
enum class Builds { Kind, FirstParameter, WhenPresent, WithShape };
inline const std::map<int32_t, Builds> LOADER_BUILDS = {
    {0, Builds::Kind},         {1, Builds::Kind},  {3, Builds::FirstParameter}, {4, Builds::WhenPresent},
    {7, Builds::Kind},         {8, Builds::Kind},  {9, Builds::Kind},           {10, Builds::WithShape},
    {11, Builds::Kind},        {12, Builds::Kind}, {14, Builds::Kind},          {104, Builds::WithShape},
};
constexpr int32_t PRESENT_FLAG = 4, CHILD_FLAG = 0x400;

// The actor type built from a level object, -1 none: what the loader builds of its kind (a spawned
// object only while present, a node model only with a shape), else, for an object its parent's
// constructor builds, the type in its parameter 0.
inline int32_t builtType(const datakit::LevelObjectSpec& o) {
  const int32_t first = o.params.empty() ? -1 : o.params[0];
  if (const auto rule = LOADER_BUILDS.find(o.kind); rule != LOADER_BUILDS.end()) {
    switch (rule->second) {
      case Builds::Kind: return o.kind;
      case Builds::FirstParameter: return first;
      case Builds::WhenPresent:
        if (o.flags & PRESENT_FLAG) return first;
        break;
      case Builds::WithShape:
        if (o.shape != -1) return o.kind;
        break;
    }
  }
  return (o.flags & CHILD_FLAG) ? first : -1;
}

// What a level's run is checked against.
struct LevelRun {
  int32_t level;
  bool alternate = false;          // played in the alternate mode (the level order plays level 3 so)
  int32_t startForm, endForm;      // the player's form at the start and at the end
  int32_t frameCap;                // play frames the route may take
  int32_t checkpoint = 1;          // the checkpoint the level holds at its end
  std::set<int32_t> painted;       // types painted on the way
  std::vector<int32_t> moving{};   // types whose actors leave their first state
  bool dropsPickups = false;       // an enemy the player shoots down drops pickups
};

inline void PrintTo(const LevelRun& r, std::ostream* os) { *os << "level " << r.level; }
inline std::string levelName(const ::testing::TestParamInfo<LevelRun>& info) {
  return "Level" + std::to_string(info.param.level);
}

inline std::set<int32_t>& paintedTypes() {
  static std::set<int32_t> types;
  return types;
}

class SampleLevelRunTest : public startedtest::StartedGameTest {
 protected:
  static GameStatics& s() { return statics(); }

  void SetUp() override {
    paintedTypes().clear();
    StartedGameTest::SetUp();
    g_SetDebugLogSink([this](const char* text) { m_log.emplace_back(text); });
    cActor::s_testPainterRecorder = [](const char*, cActor* a, int32_t, int32_t) {
      if (a) paintedTypes().insert(a->m_type);
    };
  }
  void TearDown() override {
    if (HasFailure()) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::cout << "the failed run's frame, input log and player state: " << m_pilot.saveFailure(name) << "\n";
    }
    cActor::s_testPainterRecorder = nullptr;
    g_SetDebugLogSink({});
    StartedGameTest::TearDown();
  }

  // Level n (in the alternate mode or not) loaded through its loading screen as the level order loads
  // it, then started by the autopilot's tap; what was painted or logged before is forgotten.
  void load(int32_t n, bool alternate = false) {
    m_log.clear();
    g_ResetTallies();
    paintedTypes().clear();
    m_states.clear();
    s().cGame_level = n;
    s().cGame_alternateMode = alternate ? 1 : 0;
    s().cGame_checkpointId = -1;
    s().cGame_levelComplete = 0;
    cGame::loadThen(LEVEL_LOADING, GameState::PLAY);
    ASSERT_TRUE(m_pilot.runUntil([] { return state() == GameState::PLAY && !s().cGame_stateChangePending; }, 3000,
                                 "play of level " + std::to_string(n)));
    ASSERT_NE(s().cActor_player, nullptr);
  }

  // The autopilot along the level's route until the level completes: the frames it took, -1 at the cap.
  int32_t playRoute(int32_t cap) {
    int32_t frames = 0;
    const bool done = m_pilot.runUntil(
        [&frames] {
          if (s().cGame_levelComplete) return true;
          ++frames;
          return false;
        },
        cap, "the end of level " + std::to_string(s().cGame_level));
    return done ? frames : -1;
  }

  // The level loaded and played along its route, checked on the way and at its end: the frames the
  // route took, -1 when the level was not finished.
  int32_t playAndCheck(const LevelRun& r) {
    const datakit::SampleLevelSource level = datakit::SampleLevels::level(r.level);
    load(r.level, r.alternate);
    if (HasFatalFailure()) return -1;
    EXPECT_EQ(s().cGame_level, r.level);
    EXPECT_EQ(s().cActor_player->m_type, r.startForm);
    expectBuilt(level.model);
    const int32_t frames = playRoute(r.frameCap);
    // One more frame: the autopilot sees the level's end, which ends its last leg.
    if (frames >= 0) m_pilot.frame();
    expectClean();
    for (const std::string& leg : m_pilot.legsFailed()) ADD_FAILURE() << leg;
    for (const playtest::Retry& retry : m_pilot.retries()) ADD_FAILURE() << "level " << retry.level << " " << retry.cause;
    // Each fire leg's enemy was locked on and shot down by the player, its pickups dropped where the
    // game drops them and counted.
    for (const playtest::Fight& f : m_pilot.fights()) {
      for (const std::string& fault : playtest::fightFaults(f)) ADD_FAILURE() << fault;
      EXPECT_EQ(f.pickupsDropped > 0, r.dropsPickups) << "fire leg " << f.leg << ": " << f.pickupsDropped << " pickups";
      std::printf("level %d fire leg %d: object %d type %d, %d frames shot at, %d struck, %d pickups\n", f.level, f.leg,
                  f.object, f.type, f.shotsAt, f.struck, f.pickupsDropped);
    }
    EXPECT_EQ(static_cast<size_t>(m_pilot.legsDone()), level.route.size()) << "every leg of the route";
    const cActor* p = s().cActor_player;
    if (!p) {
      ADD_FAILURE() << "no player at the end";
      return -1;
    }
    EXPECT_GE(frames, 0) << "not finished within " << r.frameCap << " frames; player at (" << (p->m_x >> 8) << ", "
                         << (p->m_y >> 8) << ", " << (p->m_z >> 8) << "), type " << p->m_type << ", health "
                         << p->m_health;
    ::testing::Test::RecordProperty("frames", frames);
    EXPECT_EQ(p->m_type, r.endForm);
    EXPECT_GT(p->m_health, 0) << "the player's health at the level's end";
    EXPECT_EQ(s().cGame_checkpointId, r.checkpoint) << "the checkpoint on the way was passed";
    EXPECT_EQ(s().cGame_alternateMode, r.alternate ? 1 : 0);
    expectPainted(r.painted);
    expectStatesChanged(r.moving);
    if (std::getenv("SKARNFELL_PRINT_STATES"))
      for (const auto& [type, states] : m_states) {
        std::string line;
        for (int32_t st : states) line += " " + std::to_string(st);
        std::printf("level %d type %d states%s\n", r.level, type, line.c_str());
      }
    return frames;
  }

  // Every object of the level that builds an actor has one of its type, in the actor list or among
  // the props.
  static void expectBuilt(const datakit::LevelModel& model) {
    std::multimap<int32_t, int32_t> built;  // level index -> type
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_actorList, i))) built.insert({a->m_levelIndex, a->m_type});
    for (int32_t i = 0; i < s().cGame_propCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_propList, i))) built.insert({a->m_levelIndex, a->m_type});
    for (size_t i = 0; i < model.objects.size(); ++i) {
      const int32_t type = builtType(model.objects[i]);
      if (type < 0) continue;
      bool found = false;
      for (auto [it, end] = built.equal_range(static_cast<int32_t>(i)); it != end; ++it) found |= it->second == type;
      EXPECT_TRUE(found) << "level object " << i << " built no actor of type " << type;
    }
  }

  // Since the level's loading nothing its data asks for was refused or left out, no sprite was missing
  // from its pack and no exception went uncaught or is left pending (the log shows what the counts
  // count).
  void expectClean() const {
    for (auto [tally, what] : {std::pair{DebugTally::Refused, "refused"}, std::pair{DebugTally::LeftOut, "left out"},
                               std::pair{DebugTally::MissingSprite, "sprites missing"},
                               std::pair{DebugTally::Uncaught, "uncaught exceptions"}})
      EXPECT_EQ(g_TallyCount(tally), 0) << what << "; the log:\n" << logText();
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
  std::string logText() const {
    std::string out;
    for (const std::string& line : m_log) out += line + "\n";
    return out;
  }

  static void expectPainted(const std::set<int32_t>& types) {
    for (int32_t t : types) EXPECT_TRUE(paintedTypes().count(t)) << "type " << t << " painted";
  }
  // A behaviour that runs moves its actors on from their first state.
  void expectStatesChanged(const std::vector<int32_t>& types) {
    for (int32_t t : types) EXPECT_GE(m_states[t].size(), 2u) << "type " << t << " kept its first state";
  }

  std::vector<std::string> m_log;
  std::map<int32_t, std::set<int32_t>> m_states;  // by type, the states its actors showed
  playtest::Autopilot m_pilot{playtest::Controls{[this] { frame(); }, [this](UINT vk, bool down) { key(vk, down); },
                                                 [this](int x, int y) {
                                                   pointer(platform::PointerAction::Down, x, y);
                                                   pointer(platform::PointerAction::Up, x, y);
                                                 }}};

 private:
  void frame() {
    step();
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_actorList, i))) m_states[a->m_type].insert(a->m_state);
  }
};

}  // namespace leveltest
