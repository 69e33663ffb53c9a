// Presentation figures: the game's 800 x 480 RGB565 frame shown through the GDI display back-end, as
// the game thread presents it every painted frame.
//
// - BM_PresentGdi1to1: present() of a frame onto a screen of the frame's own size (the game's case):
//   StretchBlt at 1:1 from the DIB section onto the screen surface. Nothing watches the screen.
// - BM_PresentGdiStretched: the same frame stretched (nearest pixel) onto a 1024 x 614 screen, the
//   general path, for comparison.
// - BM_Widen565To8888At1to1: a BitBlt of the frame into a 32-bit DIB section of the same size (the
//   1:1 conversion from 16 to 32 bits).
// - BM_PresentSdl1to1: present() with the sdl backend open on SDL's offscreen driver, then the main
//   thread's servicing: the whole path from the game's frame to the window's surface.
// - BM_FrameMemcpy: memcpy of the 768,000-byte frame, the yardstick: a 1:1 present cannot beat it.
// The ratios (yardstick time / our time) are printed after the table; the aim for the 1:1 present is
// at most 0.25 ms a frame.
#include "bench/RatioReporter.h"
#include "platform/Backend.h"
#include "platform/Gdi.h"
#include "runtime/host/display/DisplayDeviceGDI.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int FRAME_WIDTH = 800, FRAME_HEIGHT = 480;
constexpr size_t FRAME_BYTES = size_t{FRAME_WIDTH} * FRAME_HEIGHT * 2;

// A frame of every kind of pixel, as a painted game frame has.
void paintFrame(void* frame) {
  std::mt19937 random(58);
  auto* pixels = static_cast<uint16_t*>(frame);
  for (size_t i = 0; i < size_t{FRAME_WIDTH} * FRAME_HEIGHT; ++i) pixels[i] = static_cast<uint16_t>(random());
}

void presentOnScreen(benchmark::State& state, int screenWidth, int screenHeight) {
  if (!platform::setScreenSize(screenWidth, screenHeight)) {
    state.SkipWithError("no screen of that size");
    return;
  }
  DisplayDeviceGDI display(screenWidth, screenHeight, FRAME_WIDTH, FRAME_HEIGHT);
  if (display.open(reinterpret_cast<HWND>(0x10)) != 1) {
    state.SkipWithError("the GDI display did not open");
    return;
  }
  paintFrame(display.getFrameBuffer());
  for (auto _ : state) benchmark::DoNotOptimize(display.present());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
  display.close();
  platform::setScreenSize(FRAME_WIDTH, FRAME_HEIGHT);
}

void BM_PresentGdi1to1(benchmark::State& state) { presentOnScreen(state, FRAME_WIDTH, FRAME_HEIGHT); }
BENCHMARK(BM_PresentGdi1to1)->Unit(benchmark::kMicrosecond);

void BM_PresentGdiStretched(benchmark::State& state) { presentOnScreen(state, 1024, 614); }
BENCHMARK(BM_PresentGdiStretched)->Unit(benchmark::kMicrosecond);

// A top-down DIB section of this size and depth, selected into a memory DC of its own.
struct Dib {
  Dib(int width, int height, int bits) {
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(bits),
            bits == 16 ? BI_BITFIELDS : BI_RGB, 0, 0, 0, 0, 0},
           {0xF800, 0x07E0, 0x001F}};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_, nullptr, 0);
    SelectObject(dc, bitmap);
  }
  ~Dib() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  void* bits_ = nullptr;
};

void BM_Widen565To8888At1to1(benchmark::State& state) {
  Dib frame(FRAME_WIDTH, FRAME_HEIGHT, 16);
  Dib wide(FRAME_WIDTH, FRAME_HEIGHT, 32);
  if (!frame.bits_ || !wide.bits_) {
    state.SkipWithError("no DIB sections");
    return;
  }
  paintFrame(frame.bits_);
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(wide.dc, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, frame.dc, 0, 0, SRCCOPY));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
}
BENCHMARK(BM_Widen565To8888At1to1)->Unit(benchmark::kMicrosecond);

void BM_PresentSdl1to1(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SKARNFELL_SCREEN", "800x480", 1);
  if (!platform::openBackend(platform::BackendKind::Sdl)) {
    state.SkipWithError("the sdl backend did not open on SDL's offscreen driver");
    return;
  }
  {
    DisplayDeviceGDI display(FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT);
    if (display.open(reinterpret_cast<HWND>(0x10)) == 1) {
      paintFrame(display.getFrameBuffer());
      for (auto _ : state) {
        benchmark::DoNotOptimize(display.present());
        platform::serviceBackend();
      }
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
    } else {
      state.SkipWithError("the GDI display did not open");
    }
  }
  platform::closeBackend();
}
BENCHMARK(BM_PresentSdl1to1)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(FRAME_BYTES), to(FRAME_BYTES);
  paintFrame(from.data());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FRAME_BYTES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatios(argc, argv,
                                 {
                                     {"present at 1:1 vs memcpy of the frame", "BM_PresentGdi1to1", "BM_FrameMemcpy", 0},
                                     {"present stretched vs memcpy of the frame", "BM_PresentGdiStretched",
                                      "BM_FrameMemcpy", 0},
                                     {"16 to 32 bits at 1:1 vs memcpy of the frame", "BM_Widen565To8888At1to1",
                                      "BM_FrameMemcpy", 0},
                                     {"present through SDL at 1:1 vs memcpy of the frame", "BM_PresentSdl1to1",
                                      "BM_FrameMemcpy", 0},
                                 });
}
