// The sample game's levels 0-8, each played to its end by the playthrough's autopilot, in-process on
// the sample device as the game tests run it (headless, virtual clock, seed 0, sound answered yes into
// a silent sound port). Each level starts a fresh game: the autopilot takes it through the start-up
// screens to the main menu, the level is loaded as the game loads its next one (the loading screen,
// its tap), and the autopilot follows the level's route until the game leaves the level.
//
// BM_PlaySampleLevelByAutopilot/<level>, per frame of the level's play: the tick + paint (the frame's
// content; its presentation to the display is left out) as a mean, 95th percentile and worst in µs and
// as a share of the game's 66 ms frame, the tick and the paint apart; then each heap's peak since the
// game started and, for comparison, its peak at the main menu before the level's load. A table at the
// end holds the levels side by side against the 1.3 ms goal.
#include "bench/GamePassBench.h"
#include "classlib/ClassLibrary.h"
#include "classlib/util/java_util_Random.h"
#include "runtime/DebugLog.h"
#include "tests/game/support/Autopilot.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameHarness.h"
#include "tools/datakit/SampleLevels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace playtest;

constexpr double FRAME_US = 66000, GOAL_US = 1300;
// Frames the start-up screens, a level's loading and its play may take (as the playthrough allows).
constexpr int SCREENS_CAP = 3000, LEVEL_CAP = 3000;
// The loading that builds the level, then plays it.
constexpr int32_t LEVEL_LOADING = 1;
// The level the game plays in its alternate mode when the story reaches it.
constexpr int32_t ALTERNATE_LEVEL = 3;

// One level's frames in play: tick + paint, tick and paint, in µs.
struct PlayFrames {
  std::vector<double> tickPaint, tick, paint;
};

// The harness opened and closed by hand (no test around it), with the autopilot on its input.
class AutopilotRun final : public gametest::GameHarness {
 public:
  void TestBody() override {}

  // Up to the settled main menu; false (with the reason printed) when it is not reached.
  bool open() {
    SetUp();
    gametest::FakeSoundPort::instance().install();
    if (!game()) return fail("the game did not start");
    statics().cGame_random->setSeed(0);
    return m_pilot.runUntil([] { return settledIn(MAIN_MENU); }, SCREENS_CAP, "the main menu") ||
           fail("the main menu was not reached");
  }
  void close() {
    gametest::FakeSoundPort::uninstall();
    TearDown();
  }

  // The level loaded as the game loads the next level of the story (or a bonus level in the mode it
  // remembers), played along its route until the game loads to leave it (pages the level shows on the
  // way are screens of their own, not timed); false (with the reason printed) when it does not start or
  // complete within the caps.
  bool play(int32_t level, PlayFrames& out) {
    GameStatics& s = statics();
    s.cGame_level = level;
    s.cGame_alternateMode = level == ALTERNATE_LEVEL ? 1 : 0;
    s.cGame_checkpointId = -1;
    cGame::loadThen(LEVEL_LOADING, PLAY);
    if (!m_pilot.runUntil([level] { return settledIn(PLAY) && statics().cGame_level == level; }, SCREENS_CAP,
                          "play of the level"))
      return fail("play of the level was not entered");
    m_timed = level;
    m_frames = &out;
    bool completed = false;
    const gamebench::PassStages stages;
    const bool ended = m_pilot.runUntil(
        [&completed] {
          completed = completed || statics().cGame_levelComplete;
          return statics().cGame_state == LOADING;
        },
        LEVEL_CAP, "the end of the level");
    m_timed = -1;
    m_frames = nullptr;
    if (!ended) return fail("the level did not end");
    return completed || fail("the level ended without completing");
  }

 private:
  static bool settledIn(int32_t st) { return statics().cGame_state == st && !statics().cGame_stateChangePending; }
  static bool fail(const char* why) {
    std::fprintf(stderr, "sample playthrough: %s\n", why);
    return false;
  }

  // A pass of the loop; timed when it starts in settled play of the level being measured and ticks.
  void frame() {
    const bool inPlay = m_frames && settledIn(PLAY) && statics().cGame_level == m_timed;
    const gamebench::PassStages::Times t = gamebench::PassStages::time([this] { step(); });
    if (!inPlay || !t.ticked) return;
    m_frames->tickPaint.push_back(t.tickUs + t.paintUs);
    m_frames->tick.push_back(t.tickUs);
    m_frames->paint.push_back(t.paintUs);
  }

  Autopilot m_pilot{Controls{[this] { frame(); }, [this](UINT vk, bool down) { key(vk, down); },
                             [this](int x, int y) {
                               pointer(platform::PointerAction::Down, x, y);
                               pointer(platform::PointerAction::Up, x, y);
                             }}};
  int32_t m_timed = -1;
  PlayFrames* m_frames = nullptr;
};

double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void BM_PlaySampleLevelByAutopilot(benchmark::State& state) {
  const auto level = static_cast<int32_t>(state.range(0));
  registerClassLibrary();
  g_SetDebugLogSink([](const char*) {});
  for (auto _ : state) {
    AutopilotRun run;
    if (!run.open()) {
      state.SkipWithError("the main menu was not reached");
      run.close();
      break;
    }
    const gamebench::HeapPeaks atMenu = gamebench::HeapPeaks::now();
    PlayFrames frames;
    if (!run.play(level, frames) || frames.tickPaint.empty()) {
      state.SkipWithError("the level was not played to its end");
      run.close();
      break;
    }
    const gamebench::HeapPeaks peaks = gamebench::HeapPeaks::now();
    const double meanUs = mean(frames.tickPaint), worstUs = gamebench::percentile(frames.tickPaint, 1.0);
    state.counters["frames"] = static_cast<double>(frames.tickPaint.size());
    state.counters["tick_paint_us"] = meanUs;
    state.counters["tick_paint_us_p95"] = gamebench::percentile(frames.tickPaint, 0.95);
    state.counters["tick_paint_us_max"] = worstUs;
    state.counters["tick_us"] = mean(frames.tick);
    state.counters["paint_us"] = mean(frames.paint);
    state.counters["of_66ms_pct"] = 100 * meanUs / FRAME_US;
    state.counters["worst_of_66ms_pct"] = 100 * worstUs / FRAME_US;
    state.counters["object_heap_peak_KiB"] = peaks.objectKiB;
    state.counters["data_heap_peak_KiB"] = peaks.dataKiB;
    state.counters["object_heap_menu_KiB"] = atMenu.objectKiB;
    state.counters["data_heap_menu_KiB"] = atMenu.dataKiB;
    run.close();
  }
  g_SetDebugLogSink({});
}
BENCHMARK(BM_PlaySampleLevelByAutopilot)
    ->DenseRange(0, datakit::SampleLevels::COUNT - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The console table as usual, then the levels side by side against the frame and the goal.
class LevelTable : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) m_rows[run.run_name.args] = run.counters;
    ConsoleReporter::ReportRuns(runs);
  }

  void print() const {
    std::printf("\nPer level over the autopilot run: tick + paint per frame (goal <= %.1f ms of the %.0f ms frame)\n",
                GOAL_US / 1000, FRAME_US / 1000);
    std::printf("%-6s %7s %10s %10s %10s %8s %8s  %-12s %14s %14s\n", "level", "frames", "mean_us", "p95_us",
                "worst_us", "mean/66", "worst/66", "goal(m/w)", "obj_peak_KiB", "data_peak_KiB");
    for (const auto& [level, c] : m_rows) {
      auto at = [&c](const char* name) { return c.count(name) ? c.at(name).value : 0.0; };
      const double meanUs = at("tick_paint_us"), worstUs = at("tick_paint_us_max");
      const std::string goal =
          std::string(meanUs <= GOAL_US ? "met" : "MISSED") + "/" + (worstUs <= GOAL_US ? "met" : "MISSED");
      std::printf("%-6s %7.0f %10.1f %10.1f %10.1f %7.2f%% %7.2f%%  %-12s %14.1f %14.1f\n", level.c_str(),
                  at("frames"), meanUs, at("tick_paint_us_p95"), worstUs, at("of_66ms_pct"), at("worst_of_66ms_pct"),
                  goal.c_str(), at("object_heap_peak_KiB"), at("data_heap_peak_KiB"));
    }
  }

 private:
  std::map<std::string, benchmark::UserCounters> m_rows;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LevelTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  table.print();
  benchmark::Shutdown();
  return 0;
}
