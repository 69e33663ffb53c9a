/*
 * Draws a long random run of graphics primitives into a small image and checks after each one that
 * no pixel outside the current clip changed. The pixels live in a buffer the test owns, with known
 * values before, after and between the rows, so a stray write shows up as a changed value. Each
 * round may change the clip, translation or colour, then takes a copy, draws, and compares.
 */
#include "runtime/host/ScreenImage.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <random>

class GraphicsStressTest : public DrawingTest {};

// Random primitives under random clips, translations and colours (some with partial alpha) into an
// image whose pixels sit inside a larger guard buffer: nothing may change outside the clip of the
// primitive, in the row padding or in the guard around the pixels.
TEST_F(GraphicsStressTest, RandomPrimitivesStayInsideTheClip) {
  constexpr int WIDTH = 61;  // odd: every row has a padding pixel
  constexpr int HEIGHT = 37;
  constexpr int ROW = WIDTH + 1;
  constexpr size_t GUARD = 4096;
  constexpr uint16_t GUARD_VALUE = 0xA5C3;
  constexpr int PRIMITIVES = 100000;
  std::vector<uint16_t> buffer(GUARD + size_t{ROW} * HEIGHT + GUARD, GUARD_VALUE);
  uint16_t* pixels = buffer.data() + GUARD;
  // Only the visible pixels are cleared. The padding pixel at the end of each row keeps the guard
  // value.
  for (int y = 0; y < HEIGHT; ++y) std::fill(pixels + y * ROW, pixels + y * ROW + WIDTH, 0);
  ScreenImage* image = ScreenImage::create(WIDTH, HEIGHT, pixels);
  // The image has to draw straight into this buffer. If it had its own copy, the checks below
  // would pass without testing anything.
  ASSERT_EQ(PixelSurface::of(image).m_pixels, reinterpret_cast<uint8_t*>(pixels));
  Graphics* g = image->getGraphics();

  // The fixed seed repeats the same sequence, so a failure comes back on the next run of the same
  // build.
  std::mt19937 rng(0x5EED);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  // Mostly near the image, now and then anywhere within a few thousand pixels.
  auto coordinate = [&] { return between(0, 4) == 0 ? between(-3000, 3000) : between(-40, 100); };
  // Extents may be zero or negative too.
  auto extent = [&] { return between(0, 4) == 0 ? between(-3000, 3000) : between(-20, 80); };

  auto guardIntact = [&] {
    // One index walks both guards, the front one upwards and the back one downwards from the end.
    for (size_t i = 0; i < GUARD; ++i)
      if (buffer[i] != GUARD_VALUE || buffer[buffer.size() - 1 - i] != GUARD_VALUE) return false;
    for (int y = 0; y < HEIGHT; ++y)
      if (pixels[y * ROW + WIDTH] != GUARD_VALUE) return false;
    return true;
  };

  std::vector<uint16_t> before(size_t{ROW} * HEIGHT);
  int outsideClip = 0;
  // Stops at the first primitive that strays.
  for (int i = 0; i < PRIMITIVES && outsideClip == 0; ++i) {
    switch (between(0, 9)) {
      case 0: Graphics::setClip(g, coordinate(), coordinate(), extent(), extent()); break;
      case 1: Graphics::clipRect(g, coordinate(), coordinate(), extent(), extent()); break;
      // Cancels the translation, so the clip is the whole image again.
      case 2: Graphics::setClip(g, -g->m_translateX, -g->m_translateY, WIDTH, HEIGHT); break;
      // Taking off a quarter of the current translation keeps it from drifting away: at 100 the
      // next step lies between -55 and 5.
      case 3: Graphics::translate(g, between(-30, 30) - g->m_translateX / 4, between(-30, 30) - g->m_translateY / 4); break;
      case 4: g->m_colour = static_cast<int32_t>(rng()); break;  // any alpha: the blending paths
      default: Graphics::setColor(g, static_cast<int32_t>(rng())); break;
    }
    // Copied after the clip or colour change and just before drawing, so a difference can only
    // come from the primitive.
    std::copy(pixels, pixels + before.size(), before.begin());
    switch (between(0, 7)) {
      case 0: Graphics::fillRect(g, coordinate(), coordinate(), extent(), extent()); break;
      case 1: Graphics::drawLine(g, coordinate(), coordinate(), coordinate(), coordinate()); break;
      case 2: Graphics::drawRect(g, coordinate(), coordinate(), extent(), extent()); break;
      case 3:
        Graphics::drawRoundRect(g, coordinate(), coordinate(), extent(), extent(), extent(), extent());
        break;
      case 4:
        Graphics::fillRoundRect(g, coordinate(), coordinate(), extent(), extent(), extent(), extent());
        break;
      case 5:
        Graphics::drawArc(g, coordinate(), coordinate(), extent(), extent(), between(-400, 800), between(-400, 800));
        break;
      case 6:
        Graphics::fillArc(g, coordinate(), coordinate(), extent(), extent(), between(-400, 800), between(-400, 800));
        break;
      default:
        Graphics::fillTriangle(g, coordinate(), coordinate(), coordinate(), coordinate(), coordinate(), coordinate());
        break;
    }
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < ROW; ++x) {
        // The clip is half-open and in image pixels: x equal to m_clipX2 is already outside.
        bool inside = x >= g->m_clipX1 && x < g->m_clipX2 && y >= g->m_clipY1 && y < g->m_clipY2;
        if (!inside && pixels[y * ROW + x] != before[y * ROW + x]) ++outsideClip;
      }
    // The whole guard is scanned only now and then, as doing it for each primitive would be slow.
    if (i % 1000 == 0) {
      ASSERT_TRUE(guardIntact()) << "after primitive " << i;
    }
  }
  EXPECT_EQ(outsideClip, 0);
  EXPECT_TRUE(guardIntact());
  EXPECT_EQ(PixelSurface::of(image).m_pixels, reinterpret_cast<uint8_t*>(pixels));
}
