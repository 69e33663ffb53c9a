// The world painter on the sample level's first play frame, against the game's 66 ms frame: the game is
// started in-process on the sample device (as the game tests start it), level 0 is chosen from the main
// menu and loaded through the loading screen, one play frame runs, and then the world of that frame is
// painted again and again into an off-screen image.
#include "classlib/ClassLibrary.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/DebugLog.h"
#include "tests/game/support/StartedGameSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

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

}  // namespace
