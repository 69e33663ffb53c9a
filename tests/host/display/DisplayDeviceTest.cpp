// The display back-ends: the GDI one against the platform's screen surface, the DirectDraw one against
// a fake DirectDraw.
#include "platform/Gdi.h"
#include "runtime/host/display/DisplayDeviceDDraw.h"
#include "runtime/host/display/DisplayDeviceGDI.h"
#include "tests/support/platform/FakeDirectDraw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 480;
constexpr int64_t FRAME_PITCH = 1600;
constexpr int TILE = 16;

// The back-ends only hand the window on (to GetDC and SetCooperativeLevel); neither looks into it.
const HWND WINDOW = reinterpret_cast<HWND>(uintptr_t{0x40});

// RGB565 as the screen surface shows it: each channel widened by repeating its top bits.
uint32_t widened(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// A different colour for each 16 x 16 tile of the frame (neighbours always differ).
uint16_t tileColour(int tx, int ty) {
  return static_cast<uint16_t>(((tx * 5 + 3) & 31) << 11 | ((ty * 2 + 1) & 63) << 5 | ((tx + ty * 7) & 31));
}

uint16_t* framePixel(void* frame, int x, int y) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(frame) + y * FRAME_PITCH) + x;
}

void paintTiles(void* frame) {
  for (int y = 0; y < FRAME_HEIGHT; ++y)
    for (int x = 0; x < FRAME_WIDTH; ++x) *framePixel(frame, x, y) = tileColour(x / TILE, y / TILE);
}

// Calls check(screenX, screenY, tile colour) at the centre of every tile scaled to the screen, where a
// stretch of either kind shows the tile's own colour.
template <class Check>
void forEachTileCentre(int screenWidth, int screenHeight, Check check) {
  for (int ty = 0; ty < FRAME_HEIGHT / TILE; ++ty)
    for (int tx = 0; tx < FRAME_WIDTH / TILE; ++tx)
      check(static_cast<int>(int64_t{tx * TILE + TILE / 2} * screenWidth / FRAME_WIDTH),
            static_cast<int>(int64_t{ty * TILE + TILE / 2} * screenHeight / FRAME_HEIGHT), tileColour(tx, ty));
}

uint32_t screenPixel(int x, int y) {
  uint32_t value = 0;
  platform::readScreen([&](const platform::ScreenPixels& s) { value = s.rgb(x, y); });
  return value;
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", v);
  return text;
}

// ---- GDI ----

// Sees the back-end's GDI objects, and records those its close released (open's failure path included).
class GdiProbe : public DisplayDeviceGDI {
 public:
  using DisplayDeviceGDI::DisplayDeviceGDI;
  struct Handles {
    HBITMAP dib = nullptr;
    HDC windowDC = nullptr;
    HDC memoryDC = nullptr;
  };
  Handles held() const { return {m_dib, m_windowDC, m_memoryDC}; }
  Handles released;
  void close() override {
    if (m_dib) released.dib = m_dib;
    if (m_windowDC) released.windowDC = m_windowDC;
    if (m_memoryDC) released.memoryDC = m_memoryDC;
    DisplayDeviceGDI::close();
  }
};

// Each handle was made and no longer names a GDI object.
void expectGone(const GdiProbe::Handles& h) {
  ASSERT_NE(h.windowDC, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, h.windowDC), 0);
  if (h.memoryDC) {
    EXPECT_FALSE(DeleteDC(h.memoryDC));
  }
  if (h.dib) {
    EXPECT_FALSE(DeleteObject(h.dib));
  }
}

class GdiDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::setScreenSize(800, 480)); }
  void TearDown() override { platform::setScreenSize(800, 480); }
};

TEST_F(GdiDisplayTest, OpenMakesATopDownRgb565FrameOfFullRows) {
  DisplayDeviceGDI display(1024, 600, FRAME_WIDTH, FRAME_HEIGHT);
  EXPECT_EQ(display.getFrameBuffer(), nullptr);
  ASSERT_EQ(display.open(WINDOW), 1);
  EXPECT_EQ(display.getScreenWidth(), 1024);
  EXPECT_EQ(display.getScreenHeight(), 600);
  EXPECT_EQ(display.getBitsPerPixel(), 16);
  EXPECT_EQ(display.getBytesPerPixel(), 2);
  EXPECT_EQ(display.getScreenPitch(), 2048);
  EXPECT_EQ(display.getFramePitch(), FRAME_PITCH);
  EXPECT_EQ(display.getFrameWidth(), FRAME_WIDTH);
  EXPECT_EQ(display.getFrameHeight(), FRAME_HEIGHT);
  EXPECT_EQ(display.lockFrame(), 1);
  EXPECT_EQ(display.unlockFrame(), 1);
  EXPECT_EQ(display.setNormalMode(), 1);
  EXPECT_EQ(display.setFullScreenMode(), 1);
  void* frame = display.getFrameBuffer();
  ASSERT_NE(frame, nullptr);
  // All 480 rows of 1600 bytes belong to the frame (the sanitizer sees any shortfall).
  std::memset(frame, 0xA5, FRAME_PITCH * FRAME_HEIGHT);
}

// The frame is stretched over the whole screen size given at construction: exactly at 800 x 480, to
// the tile each screen pixel falls in at other sizes.
TEST_F(GdiDisplayTest, PresentStretchesTheFrameOverTheScreen) {
  const SIZE sizes[] = {{800, 480}, {1600, 960}, {400, 240}, {480, 800}, {1024, 600}};
  for (const SIZE& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    ASSERT_TRUE(platform::setScreenSize(size.cx, size.cy));
    DisplayDeviceGDI display(size.cx, size.cy, FRAME_WIDTH, FRAME_HEIGHT);
    ASSERT_EQ(display.open(WINDOW), 1);
    paintTiles(display.getFrameBuffer());
    EXPECT_EQ(display.present(), 1);

    int wrong = 0;
    forEachTileCentre(size.cx, size.cy, [&](int x, int y, uint16_t colour) {
      if (screenPixel(x, y) != widened(colour) && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << y << ": " << hex(screenPixel(x, y)) << " for " << hex(widened(colour));
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screenPixel(0, 0), widened(tileColour(0, 0)));
    EXPECT_EQ(screenPixel(size.cx - 1, size.cy - 1), widened(tileColour(49, 29)));
    if (size.cx == FRAME_WIDTH && size.cy == FRAME_HEIGHT) {
      void* frame = display.getFrameBuffer();
      platform::readScreen([&](const platform::ScreenPixels& s) {
        int differing = 0;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
          for (int x = 0; x < FRAME_WIDTH; ++x)
            differing += s.rgb(x, y) != widened(*framePixel(frame, x, y));
        EXPECT_EQ(differing, 0);
      });
    }
  }
}

// Doubled in size, a one-pixel red column shows as two pure red columns nearest-pixel, and fades into
// its neighbours with smooth scaling.
TEST_F(GdiDisplayTest, SmoothScalingBlendsAndNearestDoesNot) {
  ASSERT_TRUE(platform::setScreenSize(1600, 960));
  DisplayDeviceGDI display(1600, 960, FRAME_WIDTH, FRAME_HEIGHT);
  ASSERT_EQ(display.open(WINDOW), 1);
  void* frame = display.getFrameBuffer();
  for (int y = 0; y < FRAME_HEIGHT; ++y) *framePixel(frame, 10, y) = 0xF800;
  auto red = [](int x) { return screenPixel(x, 500) >> 16; };

  ASSERT_EQ(display.present(), 1);  // nearest by default
  EXPECT_EQ(red(19), 0u);
  EXPECT_EQ(red(20), 0xFFu);
  EXPECT_EQ(red(21), 0xFFu);
  EXPECT_EQ(red(22), 0u);

  display.setScaleSmooth();
  ASSERT_EQ(display.present(), 1);
  for (int x = 19; x <= 22; ++x) {
    EXPECT_GT(red(x), 0u) << x;
    EXPECT_LT(red(x), 0xFFu) << x;
  }
  EXPECT_EQ(screenPixel(20, 500) & 0xFFFF, 0u);  // only red is blended in

  display.setScaleNearest();
  ASSERT_EQ(display.present(), 1);
  EXPECT_EQ(red(19), 0u);
  EXPECT_EQ(red(20), 0xFFu);
}

TEST_F(GdiDisplayTest, PresentOutsideOpenDoesNothingAndCloseReleasesOnce) {
  GdiProbe display(800, 480, FRAME_WIDTH, FRAME_HEIGHT);
  EXPECT_EQ(display.present(), 0);

  ASSERT_EQ(display.open(WINDOW), 1);
  std::memset(display.getFrameBuffer(), 0xFF, FRAME_PITCH * FRAME_HEIGHT);
  const GdiProbe::Handles held = display.held();
  display.close();
  EXPECT_EQ(display.getFrameBuffer(), nullptr);
  EXPECT_EQ(display.present(), 0);
  EXPECT_EQ(screenPixel(0, 0), 0u);  // the white frame never reached the screen
  expectGone(held);
  display.close();  // nothing left to release; the destructor after it neither
}

TEST_F(GdiDisplayTest, FailedOpenReleasesWhatItMade) {
  GdiProbe display(800, 480, 0, 0);  // no DIB section of no pixels
  EXPECT_EQ(display.open(WINDOW), 0);
  EXPECT_EQ(display.getFrameBuffer(), nullptr);
  EXPECT_EQ(display.present(), 0);
  const GdiProbe::Handles left = display.held();
  EXPECT_EQ(left.windowDC, nullptr);
  EXPECT_EQ(left.dib, nullptr);
  EXPECT_EQ(left.memoryDC, nullptr);
  expectGone(display.released);
}

// ---- DirectDraw ----

class DirectDrawDisplayTest : public ::testing::Test {
 protected:
  void TearDown() override { fake_ddraw::uninstall(); }

  static fake_ddraw::Options screen(int width, int height) {
    fake_ddraw::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
  }
  // Every primary pixel at a tile centre shows that tile.
  static void expectTilesOnPrimary(int screenWidth, int screenHeight) {
    int wrong = 0;
    forEachTileCentre(screenWidth, screenHeight, [&](int x, int y, uint16_t colour) {
      uint16_t shown = fake_ddraw::pixel(fake_ddraw::primary(), x, y);
      if (shown != colour && ++wrong <= 3) ADD_FAILURE() << "at " << x << "," << y << ": " << shown << " for " << colour;
    });
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(DirectDrawDisplayTest, OpenTakesTheScreenFromThePrimarySurface) {
  fake_ddraw::install(screen(400, 240));
  DisplayDeviceDDraw display(1024, 600, FRAME_WIDTH, FRAME_HEIGHT);
  ASSERT_EQ(display.open(WINDOW), 1);
  const fake_ddraw::State& fake = fake_ddraw::state();
  EXPECT_EQ(fake.cooperativeWindow, WINDOW);
  EXPECT_EQ(fake.cooperativeLevel, DDSCL_NORMAL);
  EXPECT_EQ(fake.liveObjects, 3);  // DirectDraw, primary, frame
  EXPECT_TRUE(fake_ddraw::moduleLoaded());
  EXPECT_EQ(fake.locks, fake.unlocks);

  EXPECT_EQ(display.getScreenWidth(), 400);
  EXPECT_EQ(display.getScreenHeight(), 240);
  EXPECT_EQ(display.getBitsPerPixel(), 16);
  EXPECT_EQ(display.getBytesPerPixel(), 2);
  EXPECT_EQ(display.getScreenPitch(), 800);
  EXPECT_EQ(display.getFramePitch(), FRAME_PITCH);
  EXPECT_EQ(display.getFrameWidth(), FRAME_WIDTH);
  EXPECT_EQ(display.getFrameHeight(), FRAME_HEIGHT);
  void* frame = display.getFrameBuffer();
  ASSERT_NE(frame, nullptr);
  std::memset(frame, 0xA5, FRAME_PITCH * FRAME_HEIGHT);

  EXPECT_EQ(display.setFullScreenMode(), 1);
  EXPECT_EQ(fake.cooperativeLevel, DDSCL_FULLSCREEN);
  EXPECT_EQ(display.setNormalMode(), 1);
  EXPECT_EQ(fake.cooperativeLevel, DDSCL_NORMAL);

  const int locks = fake.locks, unlocks = fake.unlocks;
  EXPECT_EQ(display.lockFrame(), 1);
  EXPECT_EQ(display.unlockFrame(), 1);
  EXPECT_EQ(fake.locks, locks + 1);
  EXPECT_EQ(fake.unlocks, unlocks + 1);
}

TEST_F(DirectDrawDisplayTest, PresentBlitsTheWholeFrameWithSrcCopy) {
  fake_ddraw::install(screen(1200, 720));
  DisplayDeviceDDraw display(800, 480, FRAME_WIDTH, FRAME_HEIGHT);
  ASSERT_EQ(display.open(WINDOW), 1);
  paintTiles(display.getFrameBuffer());
  EXPECT_EQ(display.present(), 0);
  const fake_ddraw::State& fake = fake_ddraw::state();
  ASSERT_EQ(fake.blts, 1);
  EXPECT_EQ(fake.lastBltFlags, DDBLT_ROP);
  EXPECT_EQ(fake.lastBltRop, SRCCOPY);
  EXPECT_EQ(fake.lastBltFxSize, sizeof(DDBLTFX));
  expectTilesOnPrimary(1200, 720);

  display.setScaleSmooth();  // the blit has no smoothing to turn on
  EXPECT_EQ(display.present(), 0);
  EXPECT_EQ(fake.blts, 2);
  EXPECT_EQ(fake.lastBltRop, SRCCOPY);
}

// A suspend loses both surfaces, and the screen may come back turned: the next present restores them
// and blits at the restored size; each getter restores what it reads from.
TEST_F(DirectDrawDisplayTest, LostSurfacesAreRestoredBeforeUse) {
  fake_ddraw::install(screen(400, 240));
  DisplayDeviceDDraw display(400, 240, FRAME_WIDTH, FRAME_HEIGHT);
  ASSERT_EQ(display.open(WINDOW), 1);
  void* frame = display.getFrameBuffer();
  paintTiles(frame);
  const fake_ddraw::State& fake = fake_ddraw::state();

  fake_ddraw::lose(fake_ddraw::primary(), 240, 400);
  fake_ddraw::lose(fake_ddraw::frame());
  EXPECT_EQ(display.present(), 0);
  EXPECT_EQ(fake.restores, 2);
  EXPECT_EQ(fake.blts, 1);
  EXPECT_EQ(display.getScreenWidth(), 240);
  EXPECT_EQ(display.getScreenHeight(), 400);
  EXPECT_EQ(display.getScreenPitch(), 480);
  expectTilesOnPrimary(240, 400);

  fake_ddraw::lose(fake_ddraw::primary());
  EXPECT_EQ(display.getScreenHeight(), 400);
  EXPECT_EQ(fake.restores, 3);
  fake_ddraw::lose(fake_ddraw::frame());
  EXPECT_EQ(display.getFramePitch(), FRAME_PITCH);
  EXPECT_EQ(fake.restores, 4);
  fake_ddraw::lose(fake_ddraw::frame());
  EXPECT_EQ(display.getFrameBuffer(), frame);
  EXPECT_EQ(fake.restores, 5);
  EXPECT_EQ(display.getScreenWidth(), 240);  // nothing lost: nothing restored
  EXPECT_EQ(fake.restores, 5);
}

TEST_F(DirectDrawDisplayTest, CloseReleasesEverythingOnce) {
  fake_ddraw::install(screen(800, 480));
  const fake_ddraw::State& fake = fake_ddraw::state();
  {
    DisplayDeviceDDraw display(800, 480, FRAME_WIDTH, FRAME_HEIGHT);
    EXPECT_EQ(display.present(), 0);
    EXPECT_EQ(display.getFrameBuffer(), nullptr);
    EXPECT_EQ(display.lockFrame(), 0);

    ASSERT_EQ(display.open(WINDOW), 1);
    display.close();
    EXPECT_EQ(fake.liveObjects, 0);
    EXPECT_FALSE(fake_ddraw::moduleLoaded());
    EXPECT_EQ(display.getFrameBuffer(), nullptr);
    EXPECT_EQ(display.present(), 0);
    EXPECT_EQ(fake.blts, 0);
    EXPECT_EQ(display.lockFrame(), 0);
    EXPECT_EQ(display.unlockFrame(), 0);
    EXPECT_EQ(display.setNormalMode(), 0);
    display.close();
  }
  {
    DisplayDeviceDDraw display(800, 480, FRAME_WIDTH, FRAME_HEIGHT);
    ASSERT_EQ(display.open(WINDOW), 1);
    EXPECT_EQ(fake.liveObjects, 3);
  }  // destroyed while open
  EXPECT_EQ(fake.liveObjects, 0);
  EXPECT_FALSE(fake_ddraw::moduleLoaded());
}

// Open fails at each of its steps, and on a screen whose frame the drawing code could not write as
// RGB565 rows of 1600 bytes; every failure leaves nothing behind.
TEST_F(DirectDrawDisplayTest, FailedOpenReleasesWhatItMade) {
  using fake_ddraw::Failure;
  struct Case {
    const char* name;
    bool installed;
    Failure failure;
    DDPIXELFORMAT format;
    int extraPitch;
  };
  const DDPIXELFORMAT rgb565 = fake_ddraw::Options{}.format;
  const DDPIXELFORMAT rgb555{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
  const DDPIXELFORMAT xrgb8888{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
  const Case cases[] = {
      {"no ddraw.dll", false, Failure::None, rgb565, 0},
      {"no DirectDrawCreate", true, Failure::NoExport, rgb565, 0},
      {"DirectDrawCreate", true, Failure::Create, rgb565, 0},
      {"SetCooperativeLevel", true, Failure::CooperativeLevel, rgb565, 0},
      {"primary surface", true, Failure::PrimarySurface, rgb565, 0},
      {"primary lock", true, Failure::PrimaryLock, rgb565, 0},
      {"frame surface", true, Failure::FrameSurface, rgb565, 0},
      {"frame lock", true, Failure::FrameLock, rgb565, 0},
      {"RGB555 screen", true, Failure::None, rgb555, 0},
      {"32-bit screen", true, Failure::None, xrgb8888, 0},
      {"padded frame rows", true, Failure::None, rgb565, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ddraw::Options options = screen(800, 480);
    options.failure = c.failure;
    options.format = c.format;
    options.extraPitch = c.extraPitch;
    fake_ddraw::install(options);
    if (!c.installed) fake_ddraw::uninstall();

    DisplayDeviceDDraw display(800, 480, FRAME_WIDTH, FRAME_HEIGHT);
    EXPECT_EQ(display.open(WINDOW), 0);
    EXPECT_EQ(fake_ddraw::state().liveObjects, 0);
    EXPECT_FALSE(fake_ddraw::moduleLoaded());
    EXPECT_EQ(display.getFrameBuffer(), nullptr);
    EXPECT_EQ(display.present(), 0);
    EXPECT_EQ(display.lockFrame(), 0);
    fake_ddraw::uninstall();
  }
}

}  // namespace
