// Level 1's traps off the road, walked into on purpose: a pit whose zone's script fails the level, and
// a rockfall whose zone begins an event that warns, waits and then fails it. With a checkpoint passed
// the failure prompt shows and a retry puts the player back at the checkpoint with the trap set again;
// without one the game goes through the loading screen to the main menu with the checkpoint and the
// level's counters cleared. The usage log hears the instruction or the event step that failed it.
#include "tests/game/support/SampleLevelRunSupport.h"
#include "tests/game/support/UsageLog.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using datakit::LevelModel;
using datakit::RouteAction;
using datakit::ScriptInstruction;

constexpr int32_t LEVEL = 1;
// The player's start is level object 0.
constexpr int32_t START = 0;
constexpr int32_t ZONE_KIND = 2, NO_SCRIPT = 0xFF;
constexpr int32_t OP_CHECKPOINT = 16, OP_LEVEL_FAILED = 25, OP_EVENT = 33;
// The level-failed prompt's text, and the loading that leads back to the main menu.
constexpr int32_t FAILED_TEXT = 18, BACK_TO_MENU_LOADING = 2;
// Frames a walk to a trap (with a detour by the checkpoint) and its springing may take.
constexpr int WALK_CAP = 2000;

// A trap: what fails the level once its zone fires, an instruction of the zone's script or a step of
// the event that script begins, and the warning shown before.
struct Trap {
  const char* name;
  int32_t opcode;     // -1: none
  int32_t eventStep;  // -1: none
  int32_t warning;    // a text id, -1: none
};

const Trap TRAPS[] = {
    {"Pit", OP_LEVEL_FAILED, -1, -1},
    {"Rockfall", -1, 16, 249},
};

void PrintTo(const Trap& t, std::ostream* os) { *os << t.name; }

// The first trigger zone of the level whose script has an instruction the test accepts, -1 none.
int32_t zoneRunning(const LevelModel& m, const std::function<bool(const ScriptInstruction&)>& test) {
  for (size_t i = 0; i < m.objects.size(); ++i) {
    const datakit::LevelObjectSpec& o = m.objects[i];
    if (o.kind != ZONE_KIND || o.byteParam == NO_SCRIPT || o.byteParam >= static_cast<int32_t>(m.scripts.size()))
      continue;
    for (const ScriptInstruction& in : m.scripts[static_cast<size_t>(o.byteParam)])
      if (test(in)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Whether the instruction fails the level as the trap does.
bool springs(const LevelModel& m, const Trap& t, const ScriptInstruction& in) {
  if (t.opcode >= 0) return in.opcode == t.opcode;
  if (in.opcode != OP_EVENT || in.operands.empty() || in.operands[0] >= static_cast<int32_t>(m.events.size()))
    return false;
  const datakit::LevelEvent& e = m.events[static_cast<size_t>(in.operands[0])];
  for (const auto* steps : {&e.conditions, &e.actions})
    for (const datakit::EventStep& step : *steps)
      if (step.values[0] == t.eventStep) return true;
  return false;
}

class SampleLevelFailureTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<Trap> {
 protected:
  void SetUp() override {
    SampleLevelRunTest::SetUp();
    m_usage.install();
    m_trap = zoneRunning(m_level.model,
                         [this](const ScriptInstruction& in) { return springs(m_level.model, GetParam(), in); });
    ASSERT_GE(m_trap, 0) << "level " << LEVEL << " has no " << GetParam().name;
  }
  void TearDown() override {
    m_usage.uninstall();
    SampleLevelRunTest::TearDown();
  }

  // The usage log heard what fails the level as the trap does, and its warning drawn.
  void expectHeardTheTrap() const {
    const Trap& t = GetParam();
    std::vector<std::string> lines = {t.opcode >= 0 ? "script-op op=" + std::to_string(t.opcode)
                                                    : "event-step type=" + std::to_string(t.eventStep)};
    if (t.warning >= 0) lines.push_back("text id=" + std::to_string(t.warning));
    for (const std::string& line : lines) {
      bool heard = false;
      for (const usagetest::Request& r : m_usage.requests()) heard |= usagetest::describe(r) == line;
      EXPECT_TRUE(heard) << line;
    }
  }

  const datakit::SampleLevelSource m_level = datakit::SampleLevels::level(LEVEL);
  usagetest::UsageLog m_usage;
  int32_t m_trap = -1;
};

TEST_P(SampleLevelFailureTest, PastTheCheckpointThePromptShowsAndARetryPutsThePlayerBackThereWithTheTrapSet) {
  const int32_t checkpointZone =
      zoneRunning(m_level.model, [](const ScriptInstruction& in) { return in.opcode == OP_CHECKPOINT; });
  ASSERT_GE(checkpointZone, 0);
  // By the checkpoint, back to the start (the road is clear there) and across to the trap.
  m_pilot.useRoute(LEVEL,
                   {{checkpointZone, RouteAction::Walk}, {START, RouteAction::Walk}, {m_trap, RouteAction::Walk}});
  load(LEVEL);
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cGame_levelFailed != 0; }, WALK_CAP, "the failure prompt"));
  EXPECT_EQ(m_pilot.legsDone(), 3) << "failed in the trap, not on the way";
  EXPECT_GT(s().cGame_checkpointId, 0) << "the checkpoint on the way was passed";
  EXPECT_EQ(state(), GameState::PLAY);
  expectHeardTheTrap();

  const std::string prompt = startedtest::ascii(cGame::getText(FAILED_TEXT));
  bool shown = false;
  for (const menutest::Drawn& d : paintedFrame()) shown |= d.kind == 1 && d.text == prompt;
  EXPECT_TRUE(shown) << "the prompt \"" << prompt << "\" painted";

  // The autopilot answers the prompt with the retry key.
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cGame_levelFailed == 0; }, 100, "the retry"));
  ASSERT_EQ(state(), GameState::PLAY);
  ASSERT_NE(s().cActor_player, nullptr);
  int32_t px = 0, py = 0, cx = 0, cy = 0;
  ASSERT_TRUE(playtest::Autopilot::playerAt(px, py));
  ASSERT_TRUE(playtest::Autopilot::objectAt(checkpointZone, cx, cy));
  EXPECT_EQ(px, cx);
  EXPECT_EQ(py, cy);
  EXPECT_GT(s().cActor_player->m_health, 0);
  EXPECT_TRUE(playtest::Autopilot::objectActive(m_trap)) << "the trap is set again";
  expectClean();
}

TEST_P(SampleLevelFailureTest, WithoutACheckpointTheGameGoesThroughLoadingToTheMainMenuWithItsProgressCleared) {
  m_pilot.useRoute(LEVEL, {{m_trap, RouteAction::Walk}});
  load(LEVEL);
  // No checkpoint (the level's start has recorded one), and counters and values the failure clears.
  s().cGame_checkpointId = -1;
  s().cGame_checkpointValueA = 3;
  for (ShortArray* counters : {s().cGame_levelCounters, s().cGame_levelCountersSaved}) {
    ASSERT_NE(counters, nullptr);
    counters->data()[0] = 7;
  }
  int32_t loadingType = -1;
  ASSERT_TRUE(m_pilot.runUntil(
      [&loadingType] {
        if (state() == GameState::LOADING) loadingType = s().cGame_loadingType;
        return state() == GameState::MAIN_MENU && !s().cGame_stateChangePending;
      },
      WALK_CAP, "the main menu"));
  EXPECT_EQ(loadingType, BACK_TO_MENU_LOADING);
  expectHeardTheTrap();
  EXPECT_EQ(s().cGame_levelFailed, 0);
  EXPECT_EQ(s().cGame_checkpointId, -1);
  EXPECT_EQ(s().cGame_checkpointValueA, 0);
  // Both sets of counters are still there, every one of them cleared.
  for (ShortArray* counters : {s().cGame_levelCounters, s().cGame_levelCountersSaved}) {
    ASSERT_NE(counters, nullptr);
    ASSERT_GT(counters->m_length, 0);
    for (int32_t k = 0; k < counters->m_length; ++k) EXPECT_EQ(counters->data()[k], 0) << "counter " << k;
  }
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(Traps, SampleLevelFailureTest, ::testing::ValuesIn(TRAPS),
                         [](const ::testing::TestParamInfo<Trap>& info) { return std::string(info.param.name); });

}  // namespace
