#include "runtime/host/display/ScreenImage.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <algorithm>
#include <random>

class GraphicsStressTest : public DrawingTest {};

// Random primitives, images, regions and ARGB arrays under random clips, translations and colours
// (some with partial alpha) into an image whose pixels sit inside a larger guard buffer: nothing may
// change outside the clip of the primitive, in the row padding or in the guard around the pixels.
// Sources come in every pixel type that can be drawn (and one that cannot), the target itself
// included, and the target's own type changes now and then (an ARGB4444 target takes drawRGB as
// ARGB4444).
TEST_F(GraphicsStressTest, RandomPrimitivesStayInsideTheClip) {
  constexpr int WIDTH = 61;  // odd: every row has a padding pixel
  constexpr int HEIGHT = 37;
  constexpr int ROW = WIDTH + 1;
  constexpr size_t GUARD = 4096;
  constexpr uint16_t GUARD_VALUE = 0xA5C3;
  constexpr int PRIMITIVES = 100000;
  std::vector<uint16_t> buffer(GUARD + size_t{ROW} * HEIGHT + GUARD, GUARD_VALUE);
  uint16_t* pixels = buffer.data() + GUARD;
  for (int y = 0; y < HEIGHT; ++y) std::fill(pixels + y * ROW, pixels + y * ROW + WIDTH, 0);
  ScreenImage* image = ScreenImage::create(WIDTH, HEIGHT, pixels);
  ASSERT_EQ(PixelSurface::of(image).m_pixels, reinterpret_cast<uint8_t*>(pixels));
  Graphics* g = image->getGraphics();

  std::mt19937 rng(0x5EED);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

  // Sources: odd sizes (row padding), random pixels; the keyed one with many key pixels.
  auto randomImage = [&](int width, int height, int32_t type) {
    Image* source = newDefault<Image>(ID_javax_microedition_lcdui_Image);
    source->initWithSurface(width, height, type, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        setPixel(source, x, y,
                 type == PIXEL_RGB565_KEYED && between(0, 2) == 0 ? KEY_COLOUR_565 : static_cast<uint16_t>(rng()));
    return source;
  };
  Image* opaque = randomImage(13, 9, PIXEL_RGB565);
  Image* keyed = randomImage(7, 11, PIXEL_RGB565_KEYED);
  Image* translucent = randomImage(9, 5, PIXEL_ARGB4444);
  Image* indexed = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  indexed->initWithSurface(6, 4, PIXEL_INDEXED8, 0);
  constexpr int ARGB_LENGTH = 40 * 30;
  IntArray* argb = IntArray::create(ARGB_LENGTH);
  for (int i = 0; i < ARGB_LENGTH; ++i) {
    const uint32_t alpha = between(0, 2) == 0 ? 0 : between(0, 1) ? 0xFF : between(1, 254);
    IntArray::set(argb, i, static_cast<int32_t>(alpha << 24 | (rng() & 0xFFFFFF)));
  }
  auto source = [&]() -> Image* {
    switch (between(0, 9)) {
      case 0: return image;  // onto itself
      case 1: return indexed;
      case 2: return nullptr;
      case 3:
      case 4: return keyed;
      case 5:
      case 6: return translucent;
      default: return opaque;
    }
  };
  // Mostly inside the source, now and then anywhere near it.
  auto sourceSpan = [&](int32_t size, int32_t& start, int32_t& length) {
    if (between(0, 9) == 0) {
      start = between(-5, size + 5);
      length = between(-5, size + 10);
    } else {
      start = between(0, std::max(size - 1, 0));
      length = between(1, std::max(size - start, 1));
    }
  };
  // Mostly near the image, now and then anywhere within a few thousand pixels.
  auto coordinate = [&] { return between(0, 4) == 0 ? between(-3000, 3000) : between(-40, 100); };
  auto extent = [&] { return between(0, 4) == 0 ? between(-3000, 3000) : between(-20, 80); };
  // Images are small: mostly placed across the edges of the clip, where cuts happen.
  auto nearX = [&] {
    return between(0, 4) == 0 ? coordinate()
                              : between(g->m_clipX1 - 15, std::max(g->m_clipX1, g->m_clipX2) + 5) - g->m_translateX;
  };
  auto nearY = [&] {
    return between(0, 4) == 0 ? coordinate()
                              : between(g->m_clipY1 - 15, std::max(g->m_clipY1, g->m_clipY2) + 5) - g->m_translateY;
  };

  auto guardIntact = [&] {
    for (size_t i = 0; i < GUARD; ++i)
      if (buffer[i] != GUARD_VALUE || buffer[buffer.size() - 1 - i] != GUARD_VALUE) return false;
    for (int y = 0; y < HEIGHT; ++y)
      if (pixels[y * ROW + WIDTH] != GUARD_VALUE) return false;
    return true;
  };

  std::vector<uint16_t> before(size_t{ROW} * HEIGHT);
  int outsideClip = 0;
  for (int i = 0; i < PRIMITIVES && outsideClip == 0; ++i) {
    switch (between(0, 9)) {
      case 0: Graphics::setClip(g, coordinate(), coordinate(), extent(), extent()); break;
      case 1: Graphics::clipRect(g, coordinate(), coordinate(), extent(), extent()); break;
      case 2: Graphics::setClip(g, -g->m_translateX, -g->m_translateY, WIDTH, HEIGHT); break;
      case 3: Graphics::translate(g, between(-30, 30) - g->m_translateX / 4, between(-30, 30) - g->m_translateY / 4); break;
      case 4: g->m_colour = static_cast<int32_t>(rng()); break;  // any alpha: the blending paths
      case 5:
        if (between(0, 9) == 0) image->m_pixelType = between(PIXEL_RGB565, PIXEL_ARGB4444);
        [[fallthrough]];
      default: Graphics::setColor(g, static_cast<int32_t>(rng())); break;
    }
    std::copy(pixels, pixels + before.size(), before.begin());
    switch (between(0, 13)) {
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
      case 7:
        Graphics::fillTriangle(g, coordinate(), coordinate(), coordinate(), coordinate(), coordinate(), coordinate());
        break;
      case 8:
      case 9: Graphics::drawImage(g, source(), nearX(), nearY(), between(0, 127)); break;
      case 10:
      case 11: {
        Image* from = source();
        int32_t x = 0, y = 0, w = 0, h = 0;
        sourceSpan(from ? from->m_width : 10, x, w);
        sourceSpan(from ? from->m_height : 10, y, h);
        const int32_t transform = between(0, 19) == 0 ? between(-2, 9) : between(0, 7);
        Graphics::drawRegion(g, from, x, y, w, h, transform, nearX(), nearY(), between(0, 127));
        break;
      }
      default: {
        // Rows of scanLength from offset, mostly inside the array; negative scan lengths walk upwards.
        int32_t scan = between(0, 4) == 0 ? between(-60, 60) : 40;
        int32_t offset = between(0, 4) == 0 ? between(-100, ARGB_LENGTH + 100) : between(0, 40 * 10);
        if (scan < 0) offset = ARGB_LENGTH - 1 - between(0, 39);
        Graphics::drawRGB(g, between(0, 49) == 0 ? nullptr : argb, offset, scan, nearX(), nearY(), extent(), extent(),
                          between(0, 1) == 1);
        break;
      }
    }
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < ROW; ++x) {
        bool inside = x >= g->m_clipX1 && x < g->m_clipX2 && y >= g->m_clipY1 && y < g->m_clipY2;
        if (!inside && pixels[y * ROW + x] != before[y * ROW + x]) ++outsideClip;
      }
    if (i % 1000 == 0) {
      ASSERT_TRUE(guardIntact()) << "after primitive " << i;
    }
  }
  EXPECT_EQ(outsideClip, 0);
  EXPECT_TRUE(guardIntact());
  EXPECT_EQ(PixelSurface::of(image).m_pixels, reinterpret_cast<uint8_t*>(pixels));
}
