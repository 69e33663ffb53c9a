// Drawing figures over a full 800 x 480 RGB565 frame, each against a yardstick measured in the same run:
// - opaque RGB565 drawImage against memcpy of the same bytes (target: at least 0.9x memcpy's speed);
// - ARGB4444 drawImage, ARGB drawRGB with processAlpha and a translucent fillRect against pixman's OVER
//   on the equivalent formats (a4r4g4b4, a8r8g8b8, a solid colour onto r5g6b5; target: at least 0.5x,
//   for drawRGB at least 1.5x);
// - the key-colour drawImage against our own opaque one (target: at least 0.8x); the same with the SSE2
//   row loop (processors without AVX-512) against it and against a plain pass that reads the source
//   and the screen and writes the screen, the memory traffic that loop cannot avoid;
// - the same two on sprites of 32 x 32, 64 x 64 and 128 x 128 pixels, drawn again and again at one place
//   of the screen (the lines they touch stay in the cache), at each of the 16 alignments in turn
//   (target: at least 0.8x), and the key-colour one at 64 x 64 with the AVX2 and the SSE2 rows;
// - the alpha drawRGB with the generic row the build's own instructions vectorise (SSE2) against
//   pixman and against the widest row, for processors without AVX2.
// The ratios (yardstick time / our time: above 1 means we are faster) are printed after the table.
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/draw/Blitters.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PixelSurface.h"
#include "runtime/host/display/ScreenImage.h"

#include "bench/BenchRuntime.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 480;
constexpr int PIXELS = WIDTH * HEIGHT;


// Sprite-like content: runs of transparent, opaque and translucent pixels.
uint32_t alphaAt(int i, std::mt19937& rng) {
  switch ((i / 24 + (i / WIDTH) / 8) % 3) {
    case 0: return 0;
    case 1: return 0xFF;
    default: return 1 + rng() % 254;
  }
}

std::vector<uint32_t> argbFrame() {
  std::mt19937 rng(7);
  std::vector<uint32_t> pixels(PIXELS);
  for (int i = 0; i < PIXELS; ++i) pixels[i] = alphaAt(i, rng) << 24 | (rng() & 0xFFFFFF);
  return pixels;
}

// The screen: a frame buffer of 800 x 480 RGB565 pixels under a screen image and its Graphics.
struct Screen {
  std::vector<uint16_t> frame = std::vector<uint16_t>(PIXELS, 0x39E7);
  ScreenImage* image = ScreenImage::create(WIDTH, HEIGHT, frame.data());
  Graphics* g = image->getGraphics();
};

// An image of the frame's content (its top left corner when smaller).
Image* frameImage(int32_t type, int width = WIDTH, int height = HEIGHT) {
  Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  image->initWithSurface(width, height, type, 0);
  const PixelSurface surface = PixelSurface::of(image);
  std::vector<uint32_t> argb = argbFrame();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[y * WIDTH + x];
      uint16_t value = type == PIXEL_ARGB4444 ? g_ARGB8888To4444(p) : g_RGB888To565(p);
      if (type == PIXEL_RGB565_KEYED && (p >> 24) == 0) value = KEY_COLOUR_565;
      *surface.pixel16(x, y) = value;
    }
  return image;
}

void frameBytes(benchmark::State& state, int64_t bytesPerPixel) {
  state.SetBytesProcessed(state.iterations() * PIXELS * bytesPerPixel);
}

// ---- opaque ----

void BM_Memcpy565Frame(benchmark::State& state) {
  std::vector<uint16_t> source(PIXELS, 0x1234);
  std::vector<uint16_t> target(PIXELS);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), PIXELS * 2);
    benchmark::ClobberMemory();
  }
  frameBytes(state, 2);
}
BENCHMARK(BM_Memcpy565Frame)->Unit(benchmark::kMicrosecond);

void drawImageFrame(benchmark::State& state, int32_t type) {
  BenchRuntime runtime;
  Screen screen;
  Image* source = frameImage(type);
  for (auto _ : state) {
    Graphics::drawImage(screen.g, source, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  frameBytes(state, 2);
}

void BM_DrawImage565Frame(benchmark::State& state) { drawImageFrame(state, PIXEL_RGB565); }
BENCHMARK(BM_DrawImage565Frame)->Unit(benchmark::kMicrosecond);

void BM_DrawImageKeyedFrame(benchmark::State& state) { drawImageFrame(state, PIXEL_RGB565_KEYED); }
BENCHMARK(BM_DrawImageKeyedFrame)->Unit(benchmark::kMicrosecond);

// The same with the row loop a processor without AVX-512 runs (SSE2: the screen's pixels are read).
void BM_DrawImageKeyedFrameSse2(benchmark::State& state) {
  const BlitInstructions widest = blitInstructionsAvailable();
  limitBlitInstructions(BlitInstructions::Sse2);
  drawImageFrame(state, PIXEL_RGB565_KEYED);
  limitBlitInstructions(widest);
}
BENCHMARK(BM_DrawImageKeyedFrameSse2)->Unit(benchmark::kMicrosecond);

// What bounds the key-colour copy: the least any masked copy does, reading the source and the screen
// and writing the screen, row by row over the same arrays, with the simplest rule (OR).
void BM_ReadModifyWrite565Frame(benchmark::State& state) {
  BenchRuntime runtime;
  Screen screen;
  const PixelSurface source = PixelSurface::of(frameImage(PIXEL_RGB565_KEYED));
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y) {
      const uint16_t* s = source.pixel16(0, y);
      uint16_t* d = screen.frame.data() + y * WIDTH;
      for (int x = 0; x < WIDTH; ++x) d[x] = static_cast<uint16_t>(d[x] | s[x]);
    }
    benchmark::ClobberMemory();
  }
  frameBytes(state, 2);
}
BENCHMARK(BM_ReadModifyWrite565Frame)->Unit(benchmark::kMicrosecond);

// ---- sprites ----

// A sprite of size x size pixels drawn at (100 + 0..15, 57): the next alignment at each iteration.
// Limited to the given row loops (the processor's widest by default).
void drawImageSprite(benchmark::State& state, int32_t type, int size,
                     BlitInstructions instructions = BlitInstructions::Avx512) {
  BenchRuntime runtime;
  Screen screen;
  Image* source = frameImage(type, size, size);
  const BlitInstructions widest = blitInstructionsAvailable();
  limitBlitInstructions(instructions);
  int32_t step = 0;
  for (auto _ : state) {
    Graphics::drawImage(screen.g, source, 100 + (step++ & 15), 57, 0);
    benchmark::ClobberMemory();
  }
  limitBlitInstructions(widest);
  state.SetBytesProcessed(state.iterations() * size * size * 2);
}
BENCHMARK_CAPTURE(drawImageSprite, opaque32, PIXEL_RGB565, 32);
BENCHMARK_CAPTURE(drawImageSprite, keyed32, PIXEL_RGB565_KEYED, 32);
BENCHMARK_CAPTURE(drawImageSprite, opaque64, PIXEL_RGB565, 64);
BENCHMARK_CAPTURE(drawImageSprite, keyed64, PIXEL_RGB565_KEYED, 64);
BENCHMARK_CAPTURE(drawImageSprite, opaque128, PIXEL_RGB565, 128);
BENCHMARK_CAPTURE(drawImageSprite, keyed128, PIXEL_RGB565_KEYED, 128);
// The key-colour rows of processors without AVX-512, and without AVX2.
BENCHMARK_CAPTURE(drawImageSprite, keyed64Avx2, PIXEL_RGB565_KEYED, 64, BlitInstructions::Avx2);
BENCHMARK_CAPTURE(drawImageSprite, keyed64Sse2, PIXEL_RGB565_KEYED, 64, BlitInstructions::Sse2);

// ---- alpha: ours ----

void BM_DrawImage4444Frame(benchmark::State& state) { drawImageFrame(state, PIXEL_ARGB4444); }
BENCHMARK(BM_DrawImage4444Frame)->Unit(benchmark::kMicrosecond);

void drawRGBAlphaFrame(benchmark::State& state) {
  BenchRuntime runtime;
  Screen screen;
  std::vector<uint32_t> argb = argbFrame();
  IntArray* array = IntArray::create(PIXELS);
  std::memcpy(array->data(), argb.data(), PIXELS * 4);
  for (auto _ : state) {
    Graphics::drawRGB(screen.g, array, 0, WIDTH, 0, 0, WIDTH, HEIGHT, true);
    benchmark::ClobberMemory();
  }
  frameBytes(state, 4);
}

void BM_DrawRGBAlphaFrame(benchmark::State& state) { drawRGBAlphaFrame(state); }
BENCHMARK(BM_DrawRGBAlphaFrame)->Unit(benchmark::kMicrosecond);

// The same with the generic row, as on a processor without AVX2.
void BM_DrawRGBAlphaFrameSse2(benchmark::State& state) {
  const BlitInstructions widest = blitInstructionsAvailable();
  limitBlitInstructions(BlitInstructions::Sse2);
  drawRGBAlphaFrame(state);
  limitBlitInstructions(widest);
}
BENCHMARK(BM_DrawRGBAlphaFrameSse2)->Unit(benchmark::kMicrosecond);

void BM_FillRectAlphaFrame(benchmark::State& state) {
  BenchRuntime runtime;
  Screen screen;
  screen.g->m_colour = static_cast<int32_t>(0x80336699u);
  for (auto _ : state) {
    Graphics::fillRect(screen.g, 0, 0, WIDTH, HEIGHT);
    benchmark::ClobberMemory();
  }
  frameBytes(state, 2);
}
BENCHMARK(BM_FillRectAlphaFrame)->Unit(benchmark::kMicrosecond);

// ---- alpha: pixman's OVER onto r5g6b5 ----

void pixmanOver(benchmark::State& state, pixman_image_t* source, int64_t bytesPerPixel) {
  std::vector<uint16_t> frame(PIXELS, 0x39E7);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_r5g6b5, WIDTH, HEIGHT,
                                                    reinterpret_cast<uint32_t*>(frame.data()), WIDTH * 2);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(target);
  frameBytes(state, bytesPerPixel);
}

void BM_Pixman4444OverFrame(benchmark::State& state) {
  std::vector<uint32_t> argb = argbFrame();
  std::vector<uint16_t> pixels(PIXELS);
  for (int i = 0; i < PIXELS; ++i) pixels[i] = g_ARGB8888To4444(argb[i]);
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a4r4g4b4, WIDTH, HEIGHT,
                                                    reinterpret_cast<uint32_t*>(pixels.data()), WIDTH * 2);
  pixmanOver(state, source, 2);
  pixman_image_unref(source);
}
BENCHMARK(BM_Pixman4444OverFrame)->Unit(benchmark::kMicrosecond);

void BM_Pixman8888OverFrame(benchmark::State& state) {
  std::vector<uint32_t> argb = argbFrame();
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, WIDTH, HEIGHT, argb.data(), WIDTH * 4);
  pixmanOver(state, source, 4);
  pixman_image_unref(source);
}
BENCHMARK(BM_Pixman8888OverFrame)->Unit(benchmark::kMicrosecond);

void BM_PixmanSolidOverFrame(benchmark::State& state) {
  // 0x80336699 premultiplied, in 16-bit components.
  const pixman_color_t colour = {0x1999, 0x3333, 0x4CCC, 0x8080};
  pixman_image_t* source = pixman_image_create_solid_fill(&colour);
  pixmanOver(state, source, 2);
  pixman_image_unref(source);
}
BENCHMARK(BM_PixmanSolidOverFrame)->Unit(benchmark::kMicrosecond);

// ---- ratios ----

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatios(
      argc, argv,
      {
          {"opaque RGB565 drawImage vs memcpy", "BM_DrawImage565Frame", "BM_Memcpy565Frame", 0.9},
          {"ARGB4444 drawImage vs pixman OVER a4r4g4b4", "BM_DrawImage4444Frame", "BM_Pixman4444OverFrame", 0.5},
          {"alpha drawRGB vs pixman OVER a8r8g8b8", "BM_DrawRGBAlphaFrame", "BM_Pixman8888OverFrame", 1.5},
          {"alpha drawRGB, SSE2 rows, vs pixman OVER a8r8g8b8", "BM_DrawRGBAlphaFrameSse2", "BM_Pixman8888OverFrame",
           0.0},
          {"alpha drawRGB vs the same with SSE2 rows", "BM_DrawRGBAlphaFrame", "BM_DrawRGBAlphaFrameSse2", 0.0},
          {"alpha fillRect vs pixman OVER solid", "BM_FillRectAlphaFrame", "BM_PixmanSolidOverFrame", 0.5},
          {"key-colour drawImage vs our opaque drawImage", "BM_DrawImageKeyedFrame", "BM_DrawImage565Frame", 0.8},
          {"key-colour drawImage, SSE2 rows, vs our opaque one", "BM_DrawImageKeyedFrameSse2", "BM_DrawImage565Frame",
           0.0},
          {"SSE2 key-colour drawImage vs read-modify-write", "BM_DrawImageKeyedFrameSse2",
           "BM_ReadModifyWrite565Frame", 0.0},
          {"key-colour vs opaque drawImage, 32 x 32 sprite", "drawImageSprite/keyed32",
           "drawImageSprite/opaque32", 0.8},
          {"key-colour vs opaque drawImage, 64 x 64 sprite", "drawImageSprite/keyed64",
           "drawImageSprite/opaque64", 0.8},
          {"key-colour vs opaque drawImage, 128 x 128 sprite", "drawImageSprite/keyed128",
           "drawImageSprite/opaque128", 0.8},
          {"key-colour, AVX2 rows, vs opaque, 64 x 64 sprite", "drawImageSprite/keyed64Avx2",
           "drawImageSprite/opaque64", 0.0},
          {"key-colour, SSE2 rows, vs opaque, 64 x 64 sprite", "drawImageSprite/keyed64Sse2",
           "drawImageSprite/opaque64", 0.0},
      });
}
