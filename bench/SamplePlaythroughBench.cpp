// The sample game's levels 0-8, each played to its end by the playthrough's autopilot, in-process on
// the sample device as the game tests run it (headless, virtual clock, seed 0, sound answered yes into
// a silent sound port). Each level starts a fresh game: the autopilot takes it through the start-up
// screens to the main menu, the level is loaded as the game loads its next one (the loading screen,
// its tap), and the autopilot follows the level's route until the game leaves the level.
//
// BM_PlaySampleLevelByAutopilot/<level>, per frame of the level's play: the tick + paint (the frame's
// content) as a mean, 95th percentile and worst in µs and as a share of the game's 66 ms frame, the
// same over the frames that did not save, the worst of those that did, the worst after the level's
// first frame (which settles the freshly loaded level), how many frames waited (their thread gave up
// its core of its own accord, as for the disk: a busy machine's preemption stretches frames too, but
// does not count) and how many of those saved, the tick, the paint and the presentation (the screen
// handed to the display, not part of the figure) apart; then each heap's peak since the game
// started and, for comparison, its peak at the main menu before the level's load. A table at the end
// holds the levels side by side against the 1.3 ms goal.
#include "bench/GamePassBench.h"
#include "classlib/ClassLibrary.h"
#include "classlib/util/java_util_Random.h"
#include "runtime/DebugLog.h"
#include "runtime/host/files/RecordStoreWriter.h"
#include "tests/game/support/Autopilot.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameHarness.h"
#include "tools/datakit/SampleLevels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace playtest;

constexpr double FRAME_US = 66000, GOAL_US = 1300;
// Frames the start-up screens, a level's loading and its play may take (as the playthrough allows).
constexpr int SCREENS_CAP = 3000, LEVEL_CAP = 3000;

// One level's frames in play: tick + paint, tick, paint and the presentation, in µs; and the tick +
// paint of the frames that did not save (a save hands a record to the record stores' writer thread,
// which writes it to the device folder after the tick).
struct PlayFrames {
  std::vector<double> tickPaint, tick, paint, present, withoutSave, saving;
  // Frames in which the game's thread gave up its core of its own accord (it waited: for the disk, a
  // lock, another thread), unlike being preempted on a busy machine.
  int32_t waited = 0, savingWaited = 0;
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
    return m_pilot.runUntil([] { return settledIn(GameState::MAIN_MENU); }, SCREENS_CAP, "the main menu") ||
           fail("the main menu was not reached");
  }
  void close() {
    gametest::FakeSoundPort::uninstall();
    TearDown();
  }

  // The level loaded as the game loads the next level of the story (or a bonus level in the mode it
  // remembers), played along its route until the game loads to leave it (pages the level shows on the
  // way are screens of their own, not timed); false (with the reason printed, and the autopilot's last
  // frame, input log and player state saved) when it does not start or complete within the caps.
  bool play(int32_t level, PlayFrames& out) {
    gamebench::loadLevelAsTheStoryDoes(level);
    if (!m_pilot.runUntil([level] { return settledIn(GameState::PLAY) && statics().cGame_level == level; }, SCREENS_CAP,
                          "play of the level"))
      return failed(level, "play of the level was not entered");
    m_timed = level;
    m_frames = &out;
    bool completed = false;
    const gamebench::PassStages stages;
    const bool ended = m_pilot.runUntil(
        [&completed] {
          completed = completed || statics().cGame_levelComplete;
          return statics().cGame_state == GameState::LOADING;
        },
        LEVEL_CAP, "the end of the level");
    m_timed = -1;
    m_frames = nullptr;
    if (!ended) return failed(level, "the level did not end");
    return completed || failed(level, "the level ended without completing");
  }

 private:
  static bool settledIn(int32_t st) { return statics().cGame_state == st && !statics().cGame_stateChangePending; }
  static bool fail(const char* why) {
    std::fprintf(stderr, "sample playthrough: %s\n", why);
    return false;
  }
  bool failed(int32_t level, const char* why) const {
    const std::string name = "SamplePlaythroughBench-level" + std::to_string(level);
    std::fprintf(stderr, "sample playthrough, level %d: %s (%s/%s.{png,txt})\n", level, why,
                 m_pilot.saveFailure(name).c_str(), name.c_str());
    return false;
  }

  // A pass of the loop; timed when it starts in settled play of the level being measured and ticks.
  void frame() {
    const bool inPlay = m_frames && settledIn(GameState::PLAY) && statics().cGame_level == m_timed;
    const uint64_t stores = storesWritten();
    const long waitsBefore = voluntarySwitches();
    const gamebench::PassStages::Times t = gamebench::PassStages::time([this] { step(); });
    if (!inPlay || !t.ticked) return;
    const bool waited = voluntarySwitches() != waitsBefore, saved = storesWritten() != stores;
    m_frames->waited += waited;
    m_frames->savingWaited += waited && saved;
    m_frames->tickPaint.push_back(t.tickUs + t.paintUs);
    m_frames->tick.push_back(t.tickUs);
    m_frames->paint.push_back(t.paintUs);
    m_frames->present.push_back(t.presentUs);
    (saved ? m_frames->saving : m_frames->withoutSave).push_back(t.tickUs + t.paintUs);
  }
  static long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  }
  // A save hands its files to the record stores' writer, which writes them after the tick.
  static uint64_t storesWritten() { return RecordStoreWriter::handedOver(); }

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
    state.counters["saving_frames"] = static_cast<double>(frames.tickPaint.size() - frames.withoutSave.size());
    state.counters["waited_frames"] = frames.waited;
    state.counters["saving_frames_waited"] = frames.savingWaited;
    state.counters["tick_paint_us"] = meanUs;
    state.counters["tick_paint_us_p95"] = gamebench::percentile(frames.tickPaint, 0.95);
    state.counters["tick_paint_us_max"] = worstUs;
    state.counters["tick_paint_us_no_save"] = mean(frames.withoutSave);
    state.counters["tick_paint_us_max_no_save"] = gamebench::percentile(frames.withoutSave, 1.0);
    state.counters["tick_paint_us_max_saving"] = gamebench::percentile(frames.saving, 1.0);
    const std::vector<double> afterFirst(frames.tickPaint.begin() + 1, frames.tickPaint.end());
    state.counters["tick_paint_us_max_after_first"] = gamebench::percentile(afterFirst, 1.0);
    state.counters["tick_us"] = mean(frames.tick);
    state.counters["paint_us"] = mean(frames.paint);
    state.counters["present_us"] = mean(frames.present);
    state.counters["present_us_max"] = gamebench::percentile(frames.present, 1.0);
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
  // Colours only on a terminal, so that a saved run reads plainly.
  LevelTable() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) m_rows[run.run_name.args] = run.counters;
    ConsoleReporter::ReportRuns(runs);
  }

  void print() const {
    std::printf("\nPer level over the autopilot run: tick + paint per frame in us, against the %.0f ms frame and the "
                "goal <= %.1f ms (mean/worst); then the frames that saved and the figures without them, and the worst "
                "after the level's first frame and the frames that waited (of them, saving)\n",
                FRAME_US / 1000, GOAL_US / 1000);
    std::printf("%-5s %6s %8s %8s %8s %7s %7s %-13s %5s %8s %8s %-13s %8s %-6s %7s %9s %9s\n", "level",
                "frames", "mean", "p95", "worst", "mean/66", "wrst/66", "goal", "saves", "mean-s", "worst-s",
                "goal-s", "worst>1", "goal>1", "waited", "obj_KiB", "data_KiB");
    for (const auto& [level, c] : m_rows) {
      auto at = [&c](const char* name) { return c.count(name) ? c.at(name).value : 0.0; };
      const double afterFirst = at("tick_paint_us_max_after_first");
      const std::string waited = std::to_string(static_cast<int>(at("waited_frames"))) + " (" +
                                 std::to_string(static_cast<int>(at("saving_frames_waited"))) + ")";
      std::printf("%-5s %6.0f %8.1f %8.1f %8.1f %6.2f%% %6.2f%% %-13s %5.0f %8.1f %8.1f %-13s %8.1f %-6s %7s %9.1f "
                  "%9.1f\n",
                  level.c_str(), at("frames"), at("tick_paint_us"), at("tick_paint_us_p95"), at("tick_paint_us_max"),
                  at("of_66ms_pct"), at("worst_of_66ms_pct"),
                  goal(at("tick_paint_us"), at("tick_paint_us_max")).c_str(),
                  at("saving_frames"), at("tick_paint_us_no_save"), at("tick_paint_us_max_no_save"),
                  goal(at("tick_paint_us_no_save"), at("tick_paint_us_max_no_save")).c_str(), afterFirst,
                  afterFirst <= GOAL_US ? "met" : "MISSED", waited.c_str(), at("object_heap_peak_KiB"),
                  at("data_heap_peak_KiB"));
    }
  }

 private:
  static std::string goal(double meanUs, double worstUs) {
    return std::string(meanUs <= GOAL_US ? "met" : "MISSED") + "/" + (worstUs <= GOAL_US ? "met" : "MISSED");
  }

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
