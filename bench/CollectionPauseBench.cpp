// Collection pauses with the game's own threads, on each sample level at its heap. The level is loaded
// as the game loads the next one (the autopilot answers the screens on the way, on the virtual clock);
// then the game runs on a thread of its own on the real clock while this thread runs the program's main
// loop, as the program runs them, and every painted frame collects (the application's collection
// request). With busy = 1 every core this process may run on also runs a spinning thread of this
// process, as on a loaded machine.
//
// BM_CollectionPause/<level>/<busy>, per collection: the time the world stood stopped (mean, 99th
// percentile, worst, and how many took over 1 ms), the part of it the collector waited for the other
// runtime threads to reach a safe point, and the processor time the collection used (what the pause
// holds beyond stop + processor time is time the system gave other threads); then the object heap in
// use and the objects registered at the first measured collection.
#include "bench/GamePassBench.h"
#include "classlib/ClassLibrary.h"
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/util/java_util_Random.h"
#include "runtime/DebugLog.h"
#include "runtime/ObjectManager.h"
#include "tests/game/support/Autopilot.h"
#include "tests/game/support/GameHarness.h"
#include "tools/datakit/SampleLevels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using namespace playtest;

constexpr int SCREENS_CAP = 3000;
// Collections measured per run; the first frames on the real clock are left out (the clock's jump).
constexpr size_t COLLECTIONS = 120;
constexpr int SETTLING_FRAMES = 3;

// Threads that keep every core this process may use busy while alive.
class BusyCores {
 public:
  explicit BusyCores(bool on) {
    if (!on) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    for (int i = 0; i < cores; ++i) {
      m_threads.emplace_back([this] {
        uint64_t spin = 0;
        while (!m_stop.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++spin);
      });
    }
  }
  ~BusyCores() {
    m_stop = true;
    for (std::thread& t : m_threads) t.join();
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

// What the game thread records at the start of each tick, once the frame's paint has collected.
struct PauseLog {
  std::vector<double> pauseUs, stopUs, cpuUs;
  uint64_t collections = 0, collectionNanos = 0, stopNanos = 0, cpuNanos = 0;
  int settling = SETTLING_FRAMES;
  size_t heapUsed = 0;
  int registered = 0;
};
PauseLog* g_log = nullptr;

// The game thread, at the start of each tick: the collection its paint ran, then the request for the
// next frame's; the run ends once enough were measured.
void atTick(int32_t stage) {
  if (stage != 2 || g_log == nullptr) return;
  PauseLog& log = *g_log;
  Application* app = ApplicationImpl::instance()->m_application;
  ObjectManager* om = app->m_objectManager;
  const uint64_t collections = om->collections(), nanos = om->collectionNanos(), stop = om->stopNanos(),
                 cpu = om->collectionCpuNanos();
  if (log.settling > 0) {
    --log.settling;
  } else if (collections == log.collections + 1 && log.pauseUs.size() < COLLECTIONS) {
    if (log.pauseUs.empty()) {
      log.heapUsed = app->m_objectHeap->used();
      log.registered = om->count();
    }
    log.pauseUs.push_back(static_cast<double>(nanos - log.collectionNanos) / 1000.0);
    log.stopUs.push_back(static_cast<double>(stop - log.stopNanos) / 1000.0);
    log.cpuUs.push_back(static_cast<double>(cpu - log.cpuNanos) / 1000.0);
  }
  log.collections = collections;
  log.collectionNanos = nanos;
  log.stopNanos = stop;
  log.cpuNanos = cpu;
  app->m_collectionRequested = 1;
  if (log.pauseUs.size() >= COLLECTIONS) gameStatics().cGame_runState.store(-1);
}

// The harness opened and closed by hand (no test around it), with the autopilot on its input.
class LevelRun final : public gametest::GameHarness {
 public:
  void TestBody() override {}

  // The level loaded and in play; false (with the reason printed) when it is not reached.
  bool open(int32_t level) {
    SetUp();
    if (!game()) return fail("the game did not start");
    statics().cGame_random->setSeed(0);
    if (!m_pilot.runUntil([] { return settledIn(GameState::MAIN_MENU); }, SCREENS_CAP, "the main menu"))
      return fail("the main menu was not reached");
    gamebench::loadLevelAsTheStoryDoes(level);
    if (!m_pilot.runUntil([level] { return settledIn(GameState::PLAY) && statics().cGame_level == level; }, SCREENS_CAP,
                          "play of the level"))
      return fail("play of the level was not entered");
    return true;
  }

  // The game on its own thread and the program's main loop on this one until the game stops itself.
  void runThreaded(PauseLog& log) {
    platform::headless::useRealClock();
    cGame::s_threadless = false;
    g_log = &log;
    cGame::s_testFrameHook = atTick;
    java_lang_Thread* thread = newDefault<java_lang_Thread>(ID_java_lang_Thread);
    thread->initWithTarget(game());
    thread->start();
    impl()->mainLoop();
    cGame::s_testFrameHook = nullptr;
    g_log = nullptr;
  }
  void close() { TearDown(); }

 private:
  static bool settledIn(int32_t st) { return statics().cGame_state == st && !statics().cGame_stateChangePending; }
  static bool fail(const char* why) {
    std::fprintf(stderr, "collection pause: %s\n", why);
    return false;
  }

  Autopilot m_pilot{Controls{[this] { step(); }, [this](UINT vk, bool down) { key(vk, down); },
                             [this](int x, int y) {
                               pointer(platform::PointerAction::Down, x, y);
                               pointer(platform::PointerAction::Up, x, y);
                             }}};
};

void BM_CollectionPause(benchmark::State& state) {
  const auto level = static_cast<int32_t>(state.range(0));
  registerClassLibrary();
  g_SetDebugLogSink([](const char*) {});
  for (auto _ : state) {
    LevelRun run;
    if (!run.open(level)) {
      state.SkipWithError("the level was not entered");
      run.close();
      break;
    }
    PauseLog log;
    {
      const BusyCores busy(state.range(1) != 0);
      run.runThreaded(log);
    }
    run.close();
    if (log.pauseUs.size() < COLLECTIONS) {
      state.SkipWithError("the game stopped before enough collections ran");
      break;
    }
    const double n = static_cast<double>(log.pauseUs.size());
    auto mean = [n](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / n; };
    state.counters["collections"] = n;
    state.counters["pause_us"] = mean(log.pauseUs);
    state.counters["pause_us_p99"] = gamebench::percentile(log.pauseUs, 0.99);
    state.counters["pause_us_max"] = gamebench::percentile(log.pauseUs, 1.0);
    state.counters["over_1ms"] =
        static_cast<double>(std::count_if(log.pauseUs.begin(), log.pauseUs.end(), [](double us) { return us > 1000; }));
    state.counters["stop_us"] = mean(log.stopUs);
    state.counters["stop_us_max"] = gamebench::percentile(log.stopUs, 1.0);
    state.counters["cpu_us"] = mean(log.cpuUs);
    state.counters["cpu_us_max"] = gamebench::percentile(log.cpuUs, 1.0);
    state.counters["object_heap_KiB"] = static_cast<double>(log.heapUsed) / 1024.0;
    state.counters["objects"] = log.registered;
  }
  g_SetDebugLogSink({});
}
BENCHMARK(BM_CollectionPause)
    ->ArgsProduct({benchmark::CreateDenseRange(0, datakit::SampleLevels::COUNT - 1, 1), {0, 1}})
    ->ArgNames({"level", "busy"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
