// The game on the sample level, started in-process on the sample device as the game tests start it
// (headless, virtual clock, sound answered "no"): level 0 is chosen from the main menu and loaded
// through the loading screen.
// - BM_PaintWorldSampleLevelFirstFrame: the world of the first play frame painted again and again into
//   an off-screen image, against the game's 66 ms frame.
// - BM_PlaySampleLevel: 30 s of game time played from there, frame by frame.
#include "classlib/ClassLibrary.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "bench/GamePassBench.h"
#include "tests/game/support/StartedGameSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using gamebench::percentile;

constexpr int32_t LOADING = 5, MAIN_MENU = 7, PLAY = 13;
constexpr int32_t SELECT = -5;

// The started game, opened and closed by hand: the fixture's steps without a test run around them.
class SampleLevel final : public startedtest::StartedGameTest {
 public:
  void TestBody() override {}

  // Up to the first painted play frame of level 0; false (with the reason printed) when it is not reached.
  bool open() {
    SetUp();
    if (state() != MAIN_MENU) return fail("the main menu was not reached");
    if (!stepUntil([] { return statics().cGame_menuCursorMoved == 1; })) return fail("the menu rows did not settle");
    statics().cGame_menuCursor = 0;
    tapKey(SELECT);
    if (!stepUntil([] { return state() == LOADING && statics().cGame_loadingDone; }, 3000))
      return fail("level 0 did not load");
    step(3);
    tap(400, 240);
    if (!stepUntilState(PLAY, 5)) return fail("play was not entered");
    step();
    return true;
  }
  void close() { TearDown(); }
  void runFrame() { step(); }
  void tapScreen() { tap(400, 240); }
  static int32_t gameState() { return state(); }

 private:
  static bool fail(const char* why) {
    std::fprintf(stderr, "sample level: %s\n", why);
    return false;
  }
};

void BM_PaintWorldSampleLevelFirstFrame(benchmark::State& state) {
  registerClassLibrary();
  g_SetDebugLogSink([](const char*) {});
  SampleLevel game;
  if (!game.open()) {
    state.SkipWithError("the sample level's first frame was not reached");
    game.close();
    g_SetDebugLogSink({});
    return;
  }
  // The screen image stays reachable through the game's graphics static while the loop paints into it.
  Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
  gameStatics().cGame_graphics = g;
  for (auto _ : state) cGame::paintWorld(g);
  state.counters["paints_per_66ms_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.066, benchmark::Counter::kIsRate);
  game.close();
  g_SetDebugLogSink({});
}
BENCHMARK(BM_PaintWorldSampleLevelFirstFrame)->Unit(benchmark::kMicrosecond);

// What the runtime has handed out and collected so far.
struct RuntimeCounts {
  MemoryManager::Counters objects, data;
  uint64_t systemBlocks, systemBytes, collections, collectionNanos;

  static RuntimeCounts now() {
    Application* app = ApplicationImpl::instance()->m_application;
    ObjectManager* om = app->m_objectManager;
    return {app->m_objectHeap->counters(), app->m_dataHeap->counters(), om->systemAllocations(),
            om->systemAllocatedBytes(), om->collections(), om->collectionNanos()};
  }
};

struct FrameRecord {
  double paintUs, presentUs, tickUs;
  uint64_t allocations, allocatedBytes, collections;
  double pauseUs;
};

// Resident bytes of [start, start + size) (whole pages).
double residentKiB(const uint8_t* start, size_t size) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + size + page - 1) & ~(page - 1);
  std::vector<unsigned char> pages((to - from) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0) return 0;
  size_t resident = 0;
  for (unsigned char p : pages) resident += p & 1;
  return static_cast<double>(resident * page) / 1024.0;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or 0.
double statusKiB(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double value = 0;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atof(line + length + 1);
  }
  std::fclose(f);
  return value;
}

// 30 s of game time from the first play frame, one pass of the loop at a time as the game thread runs
// them (the clock moves by the sleep each pass chose). No input: the level plays as it goes by itself.
// Counters are per frame: the paint (the frame's content), its presentation (headless: the screen
// copied into the backend's frame record) and the tick, as a mean with the 50th and 95th percentile
// and the worst; allocations of both heaps (and of the system allocator where the data heap had no
// room), count and bytes; collections and the time they stopped the world. Then each heap's peak in
// use since the game started and its resident part after the run, and the process's resident set at
// the end of play and at its peak during play (this process also holds the harness and the sample
// device it wrote, so those bound the game's from above).
void BM_PlaySampleLevel(benchmark::State& state) {
  constexpr uint64_t PLAY_MS = 30000;
  registerClassLibrary();
  g_SetDebugLogSink([](const char*) {});
  for (auto _ : state) {
    SampleLevel game;
    if (!game.open()) {
      state.SkipWithError("the sample level's first frame was not reached");
      game.close();
      break;
    }
    // The peak resident set from here on (0 when the kernel cannot reset it).
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    std::vector<FrameRecord> frames;
    const uint64_t start = platform::tickCount64();
    RuntimeCounts before = RuntimeCounts::now();
    for (gamebench::PassStages stages;
         platform::tickCount64() - start < PLAY_MS && SampleLevel::gameState() == PLAY;) {
      const gamebench::PassStages::Times t = gamebench::PassStages::time([&game] { game.runFrame(); });
      const RuntimeCounts after = RuntimeCounts::now();
      frames.push_back({t.paintUs, t.presentUs, t.tickUs,
                        after.objects.allocations - before.objects.allocations +
                            after.data.allocations - before.data.allocations + after.systemBlocks -
                            before.systemBlocks,
                        after.objects.allocatedBytes - before.objects.allocatedBytes +
                            after.data.allocatedBytes - before.data.allocatedBytes + after.systemBytes -
                            before.systemBytes,
                        after.collections - before.collections,
                        static_cast<double>(after.collectionNanos - before.collectionNanos) / 1000.0});
      before = after;
    }
    if (SampleLevel::gameState() != PLAY) {
      state.SkipWithError("the game left play before 30 s of game time");
      game.close();
      break;
    }
    std::vector<double> paint, present, tick, pause;
    double allocations = 0, bytes = 0, collections = 0;
    for (const FrameRecord& f : frames) {
      paint.push_back(f.paintUs);
      present.push_back(f.presentUs);
      tick.push_back(f.tickUs);
      pause.push_back(f.pauseUs);
      allocations += static_cast<double>(f.allocations);
      bytes += static_cast<double>(f.allocatedBytes);
      collections += static_cast<double>(f.collections);
    }
    const double n = static_cast<double>(frames.size());
    auto mean = [n](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / n; };
    state.counters["frames"] = n;
    state.counters["paint_us"] = mean(paint);
    state.counters["paint_us_p50"] = percentile(paint, 0.5);
    state.counters["paint_us_p95"] = percentile(paint, 0.95);
    state.counters["paint_us_max"] = percentile(paint, 1.0);
    state.counters["present_us"] = mean(present);
    state.counters["present_us_p95"] = percentile(present, 0.95);
    state.counters["tick_us"] = mean(tick);
    state.counters["tick_us_p50"] = percentile(tick, 0.5);
    state.counters["tick_us_p95"] = percentile(tick, 0.95);
    state.counters["tick_us_max"] = percentile(tick, 1.0);
    state.counters["allocs"] = allocations / n;
    state.counters["alloc_bytes"] = bytes / n;
    state.counters["gcs"] = collections / n;
    state.counters["gc_pause_us"] = mean(pause);
    state.counters["gc_pause_us_max"] = percentile(pause, 1.0);
    const gamebench::HeapPeaks peaks = gamebench::HeapPeaks::now();
    state.counters["object_heap_peak_KiB"] = peaks.objectKiB;
    state.counters["data_heap_peak_KiB"] = peaks.dataKiB;
    Application* app = ApplicationImpl::instance()->m_application;
    for (auto [name, heap] : {std::pair{"object", app->m_objectHeap}, std::pair{"data", app->m_dataHeap}})
      state.counters[std::string(name) + "_heap_resident_KiB"] = residentKiB(heap->base(), heap->heapSize());
    state.counters["rss_KiB"] = statusKiB("VmRSS");
    state.counters["rss_play_peak_KiB"] = statusKiB("VmHWM");
    game.close();
  }
  g_SetDebugLogSink({});
}
BENCHMARK(BM_PlaySampleLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
