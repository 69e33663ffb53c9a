// The game's drawing and math services per call: a translucent fill of the whole 800 x 480 screen and of
// a 400 x 300 panel (16 x 16 tiles drawn with alpha), atan2 over varied vectors, and cos.
#include "bench/BenchRuntime.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Times the game's translucent fill, atan2 and cos one call at a time. Each benchmark registers
// the sprite engine, then creates its BenchRuntime, and only then allocates objects and stores
// them in the game statics: the screen graphics for the fills, the cosine table for the math. All
// of that happens before the timed loop.
void translucentFill(benchmark::State& state, int32_t w, int32_t h) {
  registerSpriteEngine();
  BenchRuntime runtime;
  Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
  gameStatics().cGame_screenGraphics = g;
  cGame::setTintTileColor(static_cast<int32_t>(0x80336699u));
  for (auto _ : state) cGame::fillTranslucentRect(g, 0, 0, w, h);
  // Items are pixels: 384,000 per iteration for the full screen, 120,000 for the panel.
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

void BM_FillTranslucentScreen(benchmark::State& state) { translucentFill(state, 800, 480); }
BENCHMARK(BM_FillTranslucentScreen)->Unit(benchmark::kMicrosecond);

void BM_FillTranslucentPanel(benchmark::State& state) { translucentFill(state, 400, 300); }
BENCHMARK(BM_FillTranslucentPanel)->Unit(benchmark::kMicrosecond);

void installCosTable() {
  IntArray* table = newArray<IntArray>(65);
  // A quarter wave with both ends included, at 256 steps per turn and scaled by 256: entry 0 is
  // 256, entry 32 is 181 and entry 64 is 0.
  for (int i = 0; i <= 64; ++i) table->data()[i] = static_cast<int32_t>(std::lround(256 * std::cos(2 * M_PI * i / 256)));
  gameStatics().cGame_cosTable = table;
}

void BM_Atan2(benchmark::State& state) {
  registerSpriteEngine();
  BenchRuntime runtime;
  installCosTable();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> component(-100000, 100000);
  std::vector<std::pair<int32_t, int32_t>> vectors(1024);
  for (auto& v : vectors) v = {component(rng), component(rng)};
  cGame::atan2(1, 1);  // the table is built on the first call
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index at the vector count, so that count must stay a power of two.
    const auto& v = vectors[i++ & 1023];
    benchmark::DoNotOptimize(cGame::atan2(v.first, v.second));
  }
}
BENCHMARK(BM_Atan2);

void BM_Cos(benchmark::State& state) {
  registerSpriteEngine();
  BenchRuntime runtime;
  installCosTable();
  int32_t angle = 0;
  // 37 is odd, so modulo 256 the angles pass through all 256 values before repeating.
  for (auto _ : state) benchmark::DoNotOptimize(cGame::cos(angle += 37));
}
BENCHMARK(BM_Cos);

}  // namespace
