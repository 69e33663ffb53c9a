// Sprite engine and pack figures, each against a yardstick measured in the same run:
// - LZMA item decoding against liblzma's decoder of the same items, on game-like data and on text-like
//   data (many short literals and matches: the decoder's bit loop dominates) (target: at least 1.0x);
// - a frame of 50 image modules painted from cached Images against the same frame decoded and
//   blitted on every paint (a sprite without an image pool);
// - a 256 x 256 frame painted at 1.5 by each scaled route, and an 800-column span, against drawRGB of
//   the block they hand over. At 1.5 the frame is 384 x 384, more than the scratch buffer holds, so it
//   is placed with its top 192 rows on screen (a 384 x 192 block, as the screen cuts a large sprite).
// The ratios (yardstick time / our time: above 1 means ours is faster) are printed after the table.
#include "bench/BenchRuntime.h"
#include "bench/RatioReporter.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"
#include "tools/datakit/LzmaItemWriter.h"
#include "tools/datakit/SpriteWriter.h"

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Game-like data: tables of small numbers, repeated rows and some noise.
std::vector<uint8_t> gameData(size_t n) {
  std::mt19937 rng(11);
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t block = i / 512;
    v[i] = block % 3 == 0 ? static_cast<uint8_t>(rng() % 16) : block % 3 == 1 ? static_cast<uint8_t>(i % 64) : static_cast<uint8_t>(rng());
  }
  return v;
}

// Text-like data: words of a small vocabulary in sentences and lines, as dialogue and menu texts.
std::vector<uint8_t> textData(size_t n) {
  static const char* const WORDS[] = {"the", "hero", "walks", "into", "a", "cold", "hall", "of", "stone", "and",
                                      "finds", "three", "doors", "where", "light", "falls", "on", "old", "maps",
                                      "water", "runs", "under", "bridge", "north", "gate", "is", "closed", "tonight",
                                      "take", "sword", "shield", "key", "to", "open", "chest", "near", "fire"};
  std::mt19937 rng(13);
  std::vector<uint8_t> v;
  v.reserve(n);
  bool capital = true;
  while (v.size() < n) {
    const char* word = WORDS[rng() % (sizeof WORDS / sizeof WORDS[0])];
    for (const char* c = word; *c && v.size() < n; ++c) {
      v.push_back(static_cast<uint8_t>(capital && c == word ? *c - 'a' + 'A' : *c));
    }
    capital = false;
    const uint32_t r = rng() % 16;
    if (r == 0) {
      v.push_back('.');
      v.push_back(rng() % 3 ? ' ' : '\n');
      capital = true;
    } else if (r == 1) {
      v.push_back(',');
      v.push_back(' ');
    } else {
      v.push_back(' ');
    }
  }
  v.resize(n);
  return v;
}

constexpr size_t ITEM_BYTES = 256 * 1024;

const std::vector<uint8_t>& gameItem() {
  static const std::vector<uint8_t> bytes = datakit::lzmaItem(gameData(ITEM_BYTES));
  return bytes;
}

const std::vector<uint8_t>& textItem() {
  static const std::vector<uint8_t> bytes = datakit::lzmaItem(textData(ITEM_BYTES));
  return bytes;
}

ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) a->data()[i] = static_cast<int8_t>(bytes[i]);
  return a;
}

void lzmaDecodeOurs(benchmark::State& state, const std::vector<uint8_t>& item) {
  registerSpriteEngine();
  BenchRuntime runtime;
  ByteArray* input = byteArray(item);
  for (auto _ : state) {
    ByteArray* out = cGame::lzmaDecodeBytes(input, 0, input->m_length);
    if (!out || out->m_length != static_cast<int32_t>(ITEM_BYTES)) {
      state.SkipWithError("the item did not decode");
      return;
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ITEM_BYTES));
}

void lzmaDecodeLiblzma(benchmark::State& state, const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(ITEM_BYTES);
  for (auto _ : state) {
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) {
      state.SkipWithError("liblzma refused the decoder");
      return;
    }
    strm.next_in = in.data();
    strm.avail_in = in.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END && strm.avail_out != 0) {
      state.SkipWithError("liblzma failed on the item");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ITEM_BYTES));
}

void BM_LzmaDecodeOurs(benchmark::State& state) { lzmaDecodeOurs(state, gameItem()); }
BENCHMARK(BM_LzmaDecodeOurs)->Unit(benchmark::kMicrosecond);

void BM_LzmaDecodeLiblzma(benchmark::State& state) { lzmaDecodeLiblzma(state, gameItem()); }
BENCHMARK(BM_LzmaDecodeLiblzma)->Unit(benchmark::kMicrosecond);

void BM_LzmaDecodeTextOurs(benchmark::State& state) { lzmaDecodeOurs(state, textItem()); }
BENCHMARK(BM_LzmaDecodeTextOurs)->Unit(benchmark::kMicrosecond);

void BM_LzmaDecodeTextLiblzma(benchmark::State& state) { lzmaDecodeLiblzma(state, textItem()); }
BENCHMARK(BM_LzmaDecodeTextLiblzma)->Unit(benchmark::kMicrosecond);

// Fifty 24 x 24 modules of 8-bit indices with a transparent key entry, placed in one frame.
ASpriteEx* fiftyModuleSprite() {
  datakit::SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  std::mt19937 rng(5);
  std::vector<uint32_t> palette(64);
  for (uint32_t& c : palette) c = 0xFF000000u | (rng() & 0xFFFFFF);
  palette[0] = 0x00FF00FFu;
  s.palettes = {palette};
  for (int m = 0; m < 50; ++m) {
    datakit::SpriteModule mod;
    mod.width = mod.height = 24;
    for (int i = 0; i < 24 * 24; ++i) mod.pixels.push_back(static_cast<uint8_t>((i / 7 + m) % 5 == 0 ? 0 : rng() % 64));
    s.modules.push_back(mod);
    s.frameModules.push_back({m, (m % 10) * 70, (m / 10) * 80, 0, m % 8});
  }
  s.frames = {{0, 50, 0, 0, 0, 255, 255}};
  s.pixelFormat = 0x5602;
  s.paletteFormat = 0x8888;
  const std::vector<uint8_t> blob = datakit::writeSprite(s);
  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  sprite->init();
  sprite->loadFromData(byteArray(blob), 0);
  return sprite;
}

void paintFrame(benchmark::State& state, bool cached) {
  registerSpriteEngine();
  BenchRuntime runtime;
  Image* screen = Image::createMutableImage(800, 480);
  Graphics* g = screen->getGraphics();
  ASpriteEx* sprite = fiftyModuleSprite();
  if (cached) sprite->buildCacheImages(0, 0, -1, -1);
  for (auto _ : state) {
    sprite->paintFrame(g, 0, 40, 40, 0, 0, 0);
    benchmark::ClobberMemory();
  }
}

void BM_Frame50CachedImages(benchmark::State& state) { paintFrame(state, true); }
BENCHMARK(BM_Frame50CachedImages)->Unit(benchmark::kMicrosecond);

void BM_Frame50DecodePerPaint(benchmark::State& state) { paintFrame(state, false); }
BENCHMARK(BM_Frame50DecodePerPaint)->Unit(benchmark::kMicrosecond);

// A 256 x 256 frame of four 128 x 128 modules (8-bit indices, some transparent), shown by one
// animation; ready for the index-image route, or for the module route.
ASpriteEx* bigFrameSprite(bool byModules) {
  datakit::SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  std::mt19937 rng(7);
  std::vector<uint32_t> palette(64);
  for (uint32_t& c : palette) c = 0xFF000000u | (rng() & 0xFFFFFF);
  palette[0] = 0x00FF00FFu;
  s.palettes = {palette};
  for (int m = 0; m < 4; ++m) {
    datakit::SpriteModule mod;
    mod.width = mod.height = 128;
    for (int i = 0; i < 128 * 128; ++i)
      mod.pixels.push_back(static_cast<uint8_t>((i / 5 + m) % 9 == 0 ? 0 : rng() % 64));
    s.modules.push_back(mod);
    s.frameModules.push_back({m, (m % 2) * 128, (m / 2) * 128, 0, 0});
  }
  s.frames = {{0, 4, 0, 0, 0, 256, 256}};
  s.animFrames = {{0, 1, 0, 0, 0}};
  s.anims = {{0, 1}};
  s.pixelFormat = 0x5602;
  s.paletteFormat = 0x8888;
  const std::vector<uint8_t> blob = datakit::writeSprite(s);
  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  sprite->init();
  sprite->loadFromData(byteArray(blob), 0);
  sprite->computeBounds();
  if (byModules)
    sprite->buildAllFrameIndexImages();
  else
    sprite->buildFrameIndexImage(0);
  return sprite;
}

constexpr int32_t SCALED_X = 200, SCALED_Y = 480 - 192, SCALED_W = 384, SCALED_H = 192;
constexpr int32_t SPAN_TOP = 10, SPAN_BOTTOM = 100;

Graphics* screenGraphics() {
  Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
  gameStatics().cGame_graphics = g;
  return g;
}

void paintScaled(benchmark::State& state, bool byModules) {
  registerSpriteEngine();
  BenchRuntime runtime;
  screenGraphics();
  ASpriteEx* sprite = bigFrameSprite(byModules);
  for (auto _ : state) {
    sprite->paintFrameScaled(0, 0x180, 0x180, SCALED_X, SCALED_Y, 0, 0, 255, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SCALED_W * SCALED_H);
}

void BM_ScaledFrameFromIndexImage(benchmark::State& state) { paintScaled(state, false); }
BENCHMARK(BM_ScaledFrameFromIndexImage)->Unit(benchmark::kMicrosecond);

void BM_ScaledFrameByModules(benchmark::State& state) { paintScaled(state, true); }
BENCHMARK(BM_ScaledFrameByModules)->Unit(benchmark::kMicrosecond);

// The yardstick: drawRGB of a w x h block with some transparent pixels, blended as the painters do.
void drawBlock(benchmark::State& state, int32_t x, int32_t y, int32_t w, int32_t h) {
  registerSpriteEngine();
  BenchRuntime runtime;
  Graphics* g = screenGraphics();
  IntArray* block = IntArray::create(w * h);
  std::mt19937 rng(3);
  for (int32_t i = 0; i < w * h; ++i)
    block->data()[i] = static_cast<int32_t>(i % 9 == 0 ? 0x00FF00FFu : 0xFF000000u | (rng() & 0xFFFFFF));
  for (auto _ : state) {
    Graphics::drawRGB(g, block, 0, w, x, y, w, h, true);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_ScaledFrameDrawRGB(benchmark::State& state) { drawBlock(state, SCALED_X, SCALED_Y, SCALED_W, SCALED_H); }
BENCHMARK(BM_ScaledFrameDrawRGB)->Unit(benchmark::kMicrosecond);

// A wall across the whole screen width, its top edge falling and its bottom edge rising.
void BM_Span800(benchmark::State& state) {
  registerSpriteEngine();
  BenchRuntime runtime;
  screenGraphics();
  ASpriteEx* sprite = bigFrameSprite(false);
  for (auto _ : state) {
    sprite->paintModuleSpan(0, 0, SPAN_TOP, 800, SPAN_TOP + 30, 0, SPAN_BOTTOM - 10, 0, SPAN_BOTTOM, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * (SPAN_BOTTOM - SPAN_TOP));
}
BENCHMARK(BM_Span800)->Unit(benchmark::kMicrosecond);

void BM_Span800DrawRGB(benchmark::State& state) { drawBlock(state, 0, SPAN_TOP, 800, SPAN_BOTTOM - SPAN_TOP); }
BENCHMARK(BM_Span800DrawRGB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatios(
      argc, argv,
      {
          {"LZMA item decode vs liblzma", "BM_LzmaDecodeOurs", "BM_LzmaDecodeLiblzma", 1.0},
          {"LZMA text item decode vs liblzma", "BM_LzmaDecodeTextOurs", "BM_LzmaDecodeTextLiblzma", 1.0},
          {"50-module frame: cached Images vs decode per paint", "BM_Frame50CachedImages", "BM_Frame50DecodePerPaint", 0.0},
          {"256x256 frame at 1.5, index image vs drawRGB", "BM_ScaledFrameFromIndexImage", "BM_ScaledFrameDrawRGB",
           0.0},
          {"256x256 frame at 1.5, by modules vs drawRGB", "BM_ScaledFrameByModules", "BM_ScaledFrameDrawRGB",
           0.0},
          {"800-column span vs drawRGB", "BM_Span800", "BM_Span800DrawRGB", 0.0},
      });
}
