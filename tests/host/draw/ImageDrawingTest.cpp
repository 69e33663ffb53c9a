#include "runtime/host/draw/Blitters.h"
#include "runtime/host/draw/PixelFormat.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <climits>
#include <cmath>
#include <random>

namespace {

// Letters stand for distinct 16-bit pixels (none of them 0 or the key); '.' is 0 and 'K' the key.
uint16_t letterPixel(char c) {
  if (c == '.') return 0;
  if (c == 'K') return KEY_COLOUR_565;
  return static_cast<uint16_t>(0x0841 * (c - 'a' + 1));
}

char pixelLetter(uint16_t p) {
  if (p == 0) return '.';
  if (p == KEY_COLOUR_565) return 'K';
  if (p % 0x0841 == 0 && p / 0x0841 <= 26) return static_cast<char>('a' + p / 0x0841 - 1);
  return '?';
}

using Picture = std::vector<std::string>;

// drawRGB's blend as stated: alpha 255 takes the colour's top 5/6/5 bits, alpha 0 leaves the pixel,
// any other alpha moves each field of the pixel by floor((colour - pixel) x alpha / 256).
uint16_t blendByRule(uint32_t argb, uint16_t below) {
  const int alpha = static_cast<int>(argb >> 24);
  const int colour[3] = {static_cast<int>((argb >> 16 & 0xFF) >> 3), static_cast<int>((argb >> 8 & 0xFF) >> 2),
                         static_cast<int>((argb & 0xFF) >> 3)};
  const int pixel[3] = {below >> 11, below >> 5 & 0x3F, below & 0x1F};
  int out[3];
  for (int i = 0; i < 3; ++i) {
    if (alpha == 255) out[i] = colour[i];
    else out[i] = pixel[i] + static_cast<int>(std::floor((colour[i] - pixel[i]) * alpha / 256.0));
  }
  return static_cast<uint16_t>(out[0] << 11 | out[1] << 5 | out[2]);
}

// Puts the row loops back to the processor's widest when a test that limited them ends, however it ends.
struct WidestRowsAfterwards {
  ~WidestRowsAfterwards() { limitBlitInstructions(blitInstructionsAvailable()); }
};

}  // namespace

class ImageDrawingTest : public DrawingTest {
 protected:
  // An image of the type holding the letters' pixels.
  static Image* imageOf(const Picture& rows, int32_t type = PIXEL_RGB565) {
    Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
    image->initWithSurface(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), type, 0);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        setPixel(image, static_cast<int>(x), static_cast<int>(y), letterPixel(rows[y][x]));
    return image;
  }
  static Picture letters(Image* image) {
    Picture rows;
    for (int y = 0; y < image->m_height; ++y) {
      std::string row;
      for (int x = 0; x < image->m_width; ++x) row += pixelLetter(pixel(image, x, y));
      rows.push_back(row);
    }
    return rows;
  }
  static Graphics* canvas(int width, int height) { return Image::createMutableImage(width, height)->getGraphics(); }
  // Fills the image with random pixels; returns them row by row.
  static std::vector<uint16_t> paintRandomly(Image* image, std::mt19937& rng) {
    std::vector<uint16_t> below;
    for (int y = 0; y < image->m_height; ++y)
      for (int x = 0; x < image->m_width; ++x) {
        below.push_back(static_cast<uint16_t>(rng()));
        setPixel(image, x, y, below.back());
      }
    return below;
  }
  // How many pixels of the image differ from drawn(x, y, pixel below) in the columns left to right - 1
  // of the rows top to bottom - 1, and from the pixel below elsewhere.
  template <class Drawn>
  static int wrongPixels(Image* image, const std::vector<uint16_t>& below, int left, int right, int top, int bottom,
                         Drawn drawn) {
    int wrong = 0;
    for (int y = 0; y < image->m_height; ++y)
      for (int x = 0; x < image->m_width; ++x) {
        const uint16_t under = below[static_cast<size_t>(y * image->m_width + x)];
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        if (pixel(image, x, y) != (inside ? drawn(x, y, under) : under)) ++wrong;
      }
    return wrong;
  }
  static IntArray* ints(std::initializer_list<uint32_t> values) {
    IntArray* array = IntArray::create(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (uint32_t v : values) IntArray::set(array, i++, static_cast<int32_t>(v));
    return array;
  }
};

TEST_F(ImageDrawingTest, EightTransformsOfAnAsymmetricImage) {
  const struct {
    int32_t transform;
    Picture expected;
  } cases[] = {
      {Graphics::TRANS_NONE, {"abc.", "def.", "....", "...."}},
      {Graphics::TRANS_MIRROR_ROT180, {"def.", "abc.", "....", "...."}},
      {Graphics::TRANS_MIRROR, {"cba.", "fed.", "....", "...."}},
      {Graphics::TRANS_ROT180, {"fed.", "cba.", "....", "...."}},
      {Graphics::TRANS_MIRROR_ROT270, {"ad..", "be..", "cf..", "...."}},
      {Graphics::TRANS_ROT90, {"da..", "eb..", "fc..", "...."}},
      {Graphics::TRANS_ROT270, {"cf..", "be..", "ad..", "...."}},
      {Graphics::TRANS_MIRROR_ROT90, {"fc..", "eb..", "da..", "...."}},
  };
  Image* source = imageOf({"abc", "def"});
  for (const auto& c : cases) {
    Graphics* g = canvas(4, 4);
    Graphics::drawRegion(g, source, 0, 0, 3, 2, c.transform, 0, 0, Graphics::TOP | Graphics::LEFT);
    EXPECT_EQ(letters(g->m_target), c.expected) << "transform " << c.transform;
  }

  // A 10 x 4 region turned by 90 degrees covers 4 x 10; its first pixel lands at (3, 0).
  Picture wide(4, std::string(10, 'b'));
  wide[0][0] = 'a';
  Graphics* g = canvas(12, 12);
  Graphics::drawRegion(g, imageOf(wide), 0, 0, 10, 4, Graphics::TRANS_ROT90, 0, 0, 0);
  Picture turned = letters(g->m_target);
  EXPECT_EQ(turned[0], "bbba........");
  for (int y = 1; y < 10; ++y) EXPECT_EQ(turned[y], "bbbb........") << y;
  EXPECT_EQ(turned[10], "............");
}

// Each transform of a sub-region, clipped on each side in turn and on all sides at once: inside the
// clip the picture is the unclipped one, outside it nothing is drawn.
TEST_F(ImageDrawingTest, ClippingCutsTheSourcePixelsThatWouldLandOutside) {
  Image* source = imageOf({"abcde", "fghij", "klmno", "pqrst"});
  constexpr int X = 1, Y = 1, W = 4, H = 3;  // the region reaches the source's right and bottom edges
  constexpr int AT = 2;                      // destination corner
  for (int32_t transform = 0; transform < 8; ++transform) {
    const bool turned = transform >= 4;
    const int dw = turned ? H : W;
    const int dh = turned ? W : H;
    // Where source pixel (i, j) of the region lands, relative to the destination corner.
    auto landing = [&](int i, int j) {
      const int mi = (transform == 2 || transform == 3 || transform == 6 || transform == 7) ? W - 1 - i : i;
      const int mj = (transform == 1 || transform == 3 || transform == 5 || transform == 7) ? H - 1 - j : j;
      return turned ? std::pair{mj, mi} : std::pair{mi, mj};
    };
    Picture full(9, std::string(9, '.'));
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) {
        auto [dx, dy] = landing(i, j);
        full[AT + dy][AT + dx] = static_cast<char>('a' + (Y + j) * 5 + X + i);
      }
    const struct {
      int x1, y1, x2, y2;
    } clips[] = {{0, 0, 9, 9},           {AT + 1, 0, 9, 9},      {0, 0, AT + dw - 1, 9}, {0, AT + 1, 9, 9},
                 {0, 0, 9, AT + dh - 1}, {AT + 1, AT + 1, AT + dw - 1, AT + dh - 1}, {AT + 1, AT + 2, AT + 2, AT + 3}};
    for (const auto& clip : clips) {
      m_log.clear();
      Graphics* g = canvas(9, 9);
      Graphics::translate(g, 1, -1);
      Graphics::setClip(g, clip.x1 - 1, clip.y1 + 1, clip.x2 - clip.x1, clip.y2 - clip.y1);
      Graphics::drawRegion(g, source, X, Y, W, H, transform, AT - 1, AT + 1, 0);
      Picture drawn = letters(g->m_target);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
          const bool inside = x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2;
          EXPECT_EQ(drawn[y][x], inside ? full[y][x] : '.')
              << "transform " << transform << " clip " << clip.x1 << "," << clip.y1 << " at " << x << "," << y;
        }
      EXPECT_TRUE(m_log.lines().empty()) << m_log.lines().front();
    }
  }
}

TEST_F(ImageDrawingTest, AnchorsMoveByTheDrawnSize) {
  const struct {
    int32_t anchor, transform;
    int x, y;  // expected top-left corner
  } cases[] = {
      {0, Graphics::TRANS_NONE, 10, 10},
      {Graphics::TOP | Graphics::LEFT, Graphics::TRANS_NONE, 10, 10},
      {Graphics::BASELINE | Graphics::LEFT, Graphics::TRANS_NONE, 10, 10},
      {Graphics::HCENTER | Graphics::TOP, Graphics::TRANS_NONE, 9, 10},
      {Graphics::RIGHT | Graphics::TOP, Graphics::TRANS_NONE, 7, 10},
      {Graphics::HCENTER | Graphics::RIGHT, Graphics::TRANS_NONE, 9, 10},  // HCENTER wins
      {Graphics::VCENTER | Graphics::LEFT, Graphics::TRANS_NONE, 10, 9},
      {Graphics::BOTTOM | Graphics::LEFT, Graphics::TRANS_NONE, 10, 8},
      {Graphics::VCENTER | Graphics::BOTTOM, Graphics::TRANS_NONE, 10, 9},
      {Graphics::RIGHT | Graphics::BOTTOM, Graphics::TRANS_ROT90, 8, 7},  // drawn 2 x 3
  };
  Image* source = imageOf({"abc", "def"});
  for (const auto& c : cases) {
    Graphics* g = canvas(20, 20);
    Graphics::translate(g, 4, -2);
    Graphics::drawRegion(g, source, 0, 0, 3, 2, c.transform, 6, 12, c.anchor);
    Picture drawn = letters(g->m_target);
    EXPECT_EQ(drawn[c.y][c.x], c.transform == Graphics::TRANS_NONE ? 'a' : 'd') << "anchor " << c.anchor;
    int ink = 0;
    for (const std::string& row : drawn)
      for (char p : row) ink += p != '.';
    EXPECT_EQ(ink, 6);
  }
  // drawImage is the whole image, untransformed.
  Graphics* g = canvas(4, 3);
  Graphics::drawImage(g, source, 4, 3, Graphics::RIGHT | Graphics::BOTTOM);
  EXPECT_EQ(letters(g->m_target), (Picture{"....", ".abc", ".def"}));
}

TEST_F(ImageDrawingTest, SourcePixelTypes) {
  // The key colour leaves the background.
  Graphics* g = canvas(3, 1);
  Graphics::setColor(g, 0xFFFFFF);
  Graphics::fillRect(g, 0, 0, 3, 1);
  Graphics::drawImage(g, imageOf({"aKb"}, PIXEL_RGB565_KEYED), 0, 0, 0);
  EXPECT_EQ(pixel(g->m_target, 0, 0), letterPixel('a'));
  EXPECT_EQ(pixel(g->m_target, 1, 0), 0xFFFF);
  EXPECT_EQ(pixel(g->m_target, 2, 0), letterPixel('b'));

  // ARGB4444 blends: A = alpha x 17, fields d + floor((s - d) x A / 256), s = red4 << 1 and so on.
  const struct {
    uint16_t source, below, result;
  } blends[] = {
      {0x8F00, 0xFFFF, 30 << 11 | 29 << 5 | 14},  // alpha 8: red 31 -> 30, green 63 -> 29, blue 31 -> 14
      {0x0FFF, 0x1234, 0x1234},                    // alpha 0 leaves the pixel
      {0xF0F0, 0x0000, 59 << 5},                   // alpha 15 is 255/256 of the way: green 60 -> 59
      {0xFFFF, 0xFFFF, 30 << 11 | 60 << 5 | 30},  // white4 is 30/60/30, and even alpha 15 keeps 1/256
  };
  for (const auto& b : blends) {
    Image* source = imageOf({"a"}, PIXEL_ARGB4444);
    setPixel(source, 0, 0, b.source);
    g = canvas(1, 1);
    setPixel(g->m_target, 0, 0, b.below);
    Graphics::drawImage(g, source, 0, 0, 0);
    EXPECT_EQ(pixel(g->m_target, 0, 0), b.result) << std::hex << b.source << " over " << b.below;
  }

  // Palette images have no blitter here.
  Image* indexed = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  indexed->initWithSurface(2, 2, PIXEL_INDEXED8, 0);
  g = canvas(2, 2);
  m_log.clear();
  Graphics::drawImage(g, indexed, 0, 0, 0);
  EXPECT_TRUE(m_log.contains("m_pixelType"));
  EXPECT_EQ(letters(g->m_target), (Picture{"..", ".."}));
}

// The untransformed opaque and key-colour copies (and the one flipped upside down, whose pixels also
// lie side by side), with every row loop the processor can run, give the plain loop's pixels: odd
// widths, every alignment of source and destination, regions cut by clips on either side, and a
// full-width image whose rows follow each other on both sides.
TEST_F(ImageDrawingTest, RowCopiesGiveThePlainLoopsPixels) {
  constexpr int CANVAS_WIDTH = 100;
  constexpr int CANVAS_HEIGHT = 4;
  Graphics* g = canvas(CANVAS_WIDTH, CANVAS_HEIGHT);
  Image* target = g->m_target;
  std::mt19937 rng(17);
  // Random pixels; in a keyed image a third of them the key.
  auto randomImage = [&](int width, int height, int32_t type) {
    Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
    image->initWithSurface(width, height, type, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        setPixel(image, x, y, type == PIXEL_RGB565_KEYED && rng() % 3 == 0 ? KEY_COLOUR_565 : static_cast<uint16_t>(rng()));
    return image;
  };
  struct Clip {
    int x, width;
  };
  const Clip clips[] = {{0, CANVAS_WIDTH}, {4, 29}, {19, 3}};  // whole canvas, both sides cut, a narrow window
  const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 33, 47, 64, 71, CANVAS_WIDTH};
  const int sourceXs[] = {0, 1, 3};
  const int destinationXs[] = {0, 1, 5, 13};
  const BlitInstructions widest = blitInstructionsAvailable();
  for (int level = 0; level <= static_cast<int>(widest); ++level) {
    const BlitInstructions used = limitBlitInstructions(static_cast<BlitInstructions>(level));
    ASSERT_EQ(static_cast<int>(used), level);
    for (int32_t type : {PIXEL_RGB565, PIXEL_RGB565_KEYED})
      for (int width : widths) {
        Image* source = randomImage(width + 3, 3, type);
        for (int sourceX : sourceXs)
          for (int destinationX : destinationXs)
            for (const Clip& clip : clips)
              for (int32_t transform : {Graphics::TRANS_NONE, Graphics::TRANS_MIRROR_ROT180}) {
                if (width == CANVAS_WIDTH && (sourceX != 0 || destinationX != 0)) continue;
                const std::vector<uint16_t> below = paintRandomly(target, rng);
                Graphics::setClip(g, clip.x, 0, clip.width, CANVAS_HEIGHT);
                // Three rows from the source's row 0 onto the canvas's rows 1-3.
                Graphics::drawRegion(g, source, sourceX, 0, width, 3, transform, destinationX, 1, 0);
                const int wrong = wrongPixels(
                    target, below, std::max(destinationX, clip.x), std::min(destinationX + width, clip.x + clip.width),
                    1, CANVAS_HEIGHT, [&](int x, int y, uint16_t under) {
                      const int sourceY = transform == Graphics::TRANS_NONE ? y - 1 : 3 - y;
                      const uint16_t s = pixel(source, sourceX + x - destinationX, sourceY);
                      return type == PIXEL_RGB565 || s != KEY_COLOUR_565 ? s : under;
                    });
                EXPECT_EQ(wrong, 0) << "instructions " << level << " type " << type << " width " << width << " from x "
                                    << sourceX << " to x " << destinationX << " clip " << clip.x << "+" << clip.width
                                    << " transform " << transform;
              }
      }
  }
  limitBlitInstructions(widest);
}

// An image drawn onto itself is copied row by row, each row as a block (opaque) or left to right
// (key colour), even where its rows follow each other without a gap.
TEST_F(ImageDrawingTest, AnImageDrawnOntoItselfIsCopiedRowByRow) {
  Graphics* g = canvas(4, 3);
  Image* image = g->m_target;
  const Picture start = {"abcd", "efgh", "ijkl"};
  auto paint = [&](int32_t type) {
    image->m_pixelType = PIXEL_RGB565;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) setPixel(image, x, y, letterPixel(start[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    image->m_pixelType = type;
  };
  // One row down: each row copies the row above as it is by then.
  paint(PIXEL_RGB565);
  Graphics::drawImage(g, image, 0, 1, 0);
  EXPECT_EQ(letters(image), (Picture{"abcd", "abcd", "abcd"}));
  // One pixel right: a block move per row.
  paint(PIXEL_RGB565);
  Graphics::drawImage(g, image, 1, 0, 0);
  EXPECT_EQ(letters(image), (Picture{"aabc", "eefg", "iijk"}));
  // The key-colour copy goes left to right, reading what it wrote.
  for (const BlitInstructions instructions : {BlitInstructions::Plain, blitInstructionsAvailable()}) {
    limitBlitInstructions(instructions);
    paint(PIXEL_RGB565_KEYED);
    Graphics::drawImage(g, image, 1, 0, 0);
    image->m_pixelType = PIXEL_RGB565;
    EXPECT_EQ(letters(image), (Picture{"aaaa", "eeee", "iiii"})) << static_cast<int>(instructions);
  }
  limitBlitInstructions(blitInstructionsAvailable());
}

TEST_F(ImageDrawingTest, BadRegionsAreLoggedAndNotDrawn) {
  Image* source = imageOf({"abc", "def"});
  const struct {
    Image* image;
    int32_t x, y, w, h, transform;
    const char* logged;
  } cases[] = {
      {nullptr, 0, 0, 3, 2, 0, "drawRegion pSrc"},
      {source, -1, 0, 2, 2, 0, "drawRegion x_src"},
      {source, 1, 0, 3, 2, 0, "drawRegion x_src"},
      {source, 0, -1, 3, 2, 0, "drawRegion y_src"},
      {source, 0, 1, 3, 2, 0, "drawRegion y_src"},
      {source, 0, 0, 3, 2, 8, "drawRegion transform"},
      {source, 0, 0, 3, 2, -1, "drawRegion transform"},
  };
  for (const auto& c : cases) {
    Graphics* g = canvas(5, 5);
    m_log.clear();
    Graphics::drawRegion(g, c.image, c.x, c.y, c.w, c.h, c.transform, 1, 1, 0);
    EXPECT_TRUE(m_log.contains(c.logged)) << c.logged;
    EXPECT_TRUE(m_log.contains("stacktrace:"));
    for (const std::string& row : letters(g->m_target)) EXPECT_EQ(row, ".....") << c.logged;
  }
  Graphics* g = canvas(5, 5);
  m_log.clear();
  Graphics::drawImage(g, nullptr, 0, 0, 0);
  EXPECT_TRUE(m_log.contains("drawRegion pSrc"));

  // The checks apply to what is left after clipping: the column outside the source is cut away.
  g = canvas(5, 5);
  Graphics::setClip(g, 2, 0, 5, 5);
  m_log.clear();
  Graphics::drawRegion(g, source, -1, 0, 3, 2, Graphics::TRANS_NONE, 1, 0, 0);
  EXPECT_TRUE(m_log.lines().empty());
  EXPECT_EQ(letters(g->m_target), (Picture{"..ab.", "..de.", ".....", ".....", "....."}));

  // Positions and sizes at the ends of the int range neither wrap nor draw.
  const int32_t extremes[][4] = {{INT_MAX, INT_MAX, 0, 0}, {INT_MIN, INT_MIN, 0, 0},
                                 {INT_MAX, 0, INT_MAX, 0}, {INT_MIN, 0, INT_MIN, INT_MIN}};
  for (const auto& e : extremes) {
    g = canvas(5, 5);
    Graphics::translate(g, e[2], e[3]);
    Graphics::drawImage(g, source, e[0], e[1], Graphics::RIGHT | Graphics::BOTTOM);
    Graphics::drawRegion(g, source, 0, 0, INT_MAX, INT_MAX, Graphics::TRANS_ROT90, e[0], e[1], 0);
    for (const std::string& row : letters(g->m_target)) EXPECT_EQ(row, ".....");
  }
}

TEST_F(ImageDrawingTest, DrawRGBConvertsOrBlends) {
  // processAlpha: alpha 255 converts, 128 goes half-way, 0 leaves the pixel.
  IntArray* argb = ints({0xFF123456, 0x80FFFFFF, 0x00FFFFFF});
  Graphics* g = canvas(3, 1);
  setPixel(g->m_target, 2, 0, 0x1234);
  Graphics::drawRGB(g, argb, 0, 3, 0, 0, 3, 1, true);
  EXPECT_EQ(pixel(g->m_target, 0, 0), 0x11AA);
  EXPECT_EQ(pixel(g->m_target, 1, 0), 15 << 11 | 31 << 5 | 15);
  EXPECT_EQ(pixel(g->m_target, 2, 0), 0x1234);
  // Without it alpha is ignored.
  Graphics::drawRGB(g, argb, 0, 3, 0, 0, 3, 1, false);
  EXPECT_EQ(pixel(g->m_target, 1, 0), 0xFFFF);
  EXPECT_EQ(pixel(g->m_target, 2, 0), 0xFFFF);

  // An ARGB4444 target keeps each component's top 4 bits, whatever processAlpha says.
  Image* argbImage = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  argbImage->initWithSurface(2, 1, PIXEL_ARGB4444, 0);
  g = argbImage->getGraphics();
  Graphics::drawRGB(g, ints({0x80FF8040, 0x00123456}), 0, 2, 0, 0, 2, 1, true);
  EXPECT_EQ(pixel(argbImage, 0, 0), 0x8F84);
  EXPECT_EQ(pixel(argbImage, 1, 0), 0x0135);

  m_log.clear();
  Graphics::drawRGB(g, nullptr, 0, 1, 0, 0, 1, 1, false);
  EXPECT_TRUE(m_log.contains("drawRGB rgbData"));
}

TEST_F(ImageDrawingTest, DrawRGBReadsTheRowsLeftAfterClipping) {
  // Rows of 5 values from offset 2: value = 0xFF000000 | row << 8 | column (blue = column, green = row).
  IntArray* argb = IntArray::create(2 + 5 * 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      IntArray::set(argb, 2 + r * 5 + c, static_cast<int32_t>(0xFF000000u | r << 10 | c << 3));
  auto at = [](int r, int c) { return static_cast<uint16_t>(r << 5 | c); };

  // Translated to (-1, -1): the first row and column are cut and the read starts one row and one
  // column further.
  Graphics* g = canvas(4, 3);
  Graphics::translate(g, -2, 1);
  Graphics::drawRGB(g, argb, 2, 5, 1, -2, 4, 3, false);
  EXPECT_EQ(pixel(g->m_target, 0, 0), at(1, 1));
  EXPECT_EQ(pixel(g->m_target, 2, 1), at(2, 3));
  EXPECT_EQ(pixel(g->m_target, 3, 0), 0);  // the region is 3 columns wide once cut

  // A negative scan length walks the rows upwards.
  g = canvas(2, 3);
  Graphics::drawRGB(g, argb, 2 + 2 * 5, -5, 0, 0, 2, 3, false);
  EXPECT_EQ(pixel(g->m_target, 1, 0), at(2, 1));
  EXPECT_EQ(pixel(g->m_target, 1, 2), at(0, 1));

  // A region reaching outside the array draws nothing; scan lengths are not limited to 16 bits.
  const struct {
    int32_t offset, scan, w, h;
    bool drawn;
  } cases[] = {{2, 5, 5, 4, false}, {-1, 5, 1, 1, false}, {2, 5, 6, 3, true},  // the sixth column is cut by the image
               {0, 5, 2, 4, true},  {2, 5, 5, 3, true},   {0, INT_MAX, 1, 2, false}, {3, 10000, 1, 1, true}};
  for (const auto& c : cases) {
    g = canvas(5, 5);
    Graphics::drawRGB(g, argb, c.offset, c.scan, 0, 0, c.w, c.h, false);
    EXPECT_EQ(pixel(g->m_target, 0, 0) != 0 || pixel(g->m_target, 0, 1) != 0, c.drawn) << c.offset << "," << c.scan;
  }
  IntArray* tall = IntArray::create(10001);
  IntArray::set(tall, 0, -1);
  IntArray::set(tall, 10000, -1);
  g = canvas(1, 2);
  Graphics::drawRGB(g, tall, 0, 10000, 0, 0, 1, 2, false);
  EXPECT_EQ(pixel(g->m_target, 0, 0), 0xFFFF);
  EXPECT_EQ(pixel(g->m_target, 0, 1), 0xFFFF);
}

// drawRGB with processAlpha on every row loop the processor can run: literal blends laid along a row
// of 37 pixels, each case in turn at every position (whole vectors and the row's ragged end), from
// sources and onto destinations at every alignment. The pixels beside the row stay as they were.
TEST_F(ImageDrawingTest, AlphaRowsBlendEveryPixelAlike) {
  const struct {
    uint32_t argb;
    uint16_t below, blended;
  } cases[] = {
      {0x80FFFFFF, 0x0000, 0x7BEF},  // alpha 128: half-way, rounded down
      {0x80000000, 0xFFFF, 0x7BEF},  // rounded down where the colour is darker too (15, 31, 15, not 16, 32, 16)
      {0xFF123456, 0xFFFF, 0x11AA},  // 255: the colour's top bits, darker than the pixel below
      {0xFFFFFFFF, 0x0000, 0xFFFF},  // ... or lighter (255 / 256 of the way would stop short)
      {0xFF07030F, 0x0000, 0x0001},
      {0x00FFFFFF, 0x1234, 0x1234},  // 0: skipped
      {0x01FFFFFF, 0x0000, 0x0000},  // 1: too little to move up
      {0x01000000, 0xFFFF, 0xF7DE},  // ... but one step down
      {0xFE000000, 0xFFFF, 0x0000},
      {0xFEFFFFFF, 0x0000, 0xF7DE},  // 254 falls short of the colour
      {0x40F08010, 0x39E7, 0x6265},  // a field each way: red 7 -> 12, green 15 -> 19, blue 7 -> 5
  };
  constexpr int N = static_cast<int>(std::size(cases));
  constexpr int ROW = 37;
  constexpr int MARGIN = 16;
  constexpr uint16_t BESIDE = 0x5555;
  Graphics* g = canvas(ROW + 2 * MARGIN, 1);
  Image* target = g->m_target;
  IntArray* argb = IntArray::create(ROW + 8);
  WidestRowsAfterwards restore;
  const BlitInstructions widest = blitInstructionsAvailable();
  for (int level = 0; level <= static_cast<int>(widest); ++level) {
    ASSERT_EQ(static_cast<int>(limitBlitInstructions(static_cast<BlitInstructions>(level))), level);
    for (int shift = 0; shift < N; ++shift)
      for (int offset = 0; offset < 8; ++offset)
        for (int x = 0; x < MARGIN; ++x) {
          for (int i = 0; i < ROW; ++i)
            IntArray::set(argb, offset + i, static_cast<int32_t>(cases[(i + shift) % N].argb));
          for (int i = 0; i < ROW + 2 * MARGIN; ++i) {
            const int c = i - x;
            setPixel(target, i, 0, c >= 0 && c < ROW ? cases[(c + shift) % N].below : BESIDE);
          }
          Graphics::drawRGB(g, argb, offset, ROW, x, 0, ROW, 1, true);
          int wrong = 0;
          for (int i = 0; i < ROW + 2 * MARGIN; ++i) {
            const int c = i - x;
            if (pixel(target, i, 0) != (c >= 0 && c < ROW ? cases[(c + shift) % N].blended : BESIDE)) ++wrong;
          }
          EXPECT_EQ(wrong, 0) << "instructions " << level << " shift " << shift << " offset " << offset << " x " << x;
        }
  }
}

// The same against the rule written out per field, over random colours and alphas (the ends of the
// range among them), rows of many widths from several source and destination alignments, cut by clips,
// read downwards and upwards (a negative scan length), on every row loop the processor can run.
TEST_F(ImageDrawingTest, AlphaRowsFollowTheRuleForAnyRow) {
  constexpr int CANVAS_WIDTH = 100;
  constexpr int CANVAS_HEIGHT = 4;
  Graphics* g = canvas(CANVAS_WIDTH, CANVAS_HEIGHT);
  Image* target = g->m_target;
  std::mt19937 rng(23);
  const uint32_t alphas[] = {0, 1, 2, 127, 128, 129, 254, 255};
  auto randomARGB = [&] {
    const uint32_t alpha = rng() % 2 ? alphas[rng() % std::size(alphas)] : rng() % 256;
    return alpha << 24 | (rng() & 0xFFFFFF);
  };
  struct Clip {
    int x, width;
  };
  const Clip clips[] = {{0, CANVAS_WIDTH}, {4, 29}, {19, 3}};
  const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 71, CANVAS_WIDTH};
  const int offsets[] = {0, 1, 3};
  const int destinationXs[] = {0, 1, 5, 13};
  WidestRowsAfterwards restore;
  const BlitInstructions widest = blitInstructionsAvailable();
  for (int level = 0; level <= static_cast<int>(widest); ++level) {
    ASSERT_EQ(static_cast<int>(limitBlitInstructions(static_cast<BlitInstructions>(level))), level);
    for (int width : widths) {
      // Three rows of width + 3 values after the largest offset.
      const int scan = width + 3;
      IntArray* argb = IntArray::create(3 + 3 * scan);
      for (int i = 0; i < 3 + 3 * scan; ++i) IntArray::set(argb, i, static_cast<int32_t>(randomARGB()));
      for (int offset : offsets)
        for (int destinationX : destinationXs)
          for (const Clip& clip : clips)
            for (const bool upwards : {false, true}) {
              if (width == CANVAS_WIDTH && destinationX != 0) continue;
              const int first = upwards ? offset + 2 * scan : offset;
              const int step = upwards ? -scan : scan;
              const std::vector<uint16_t> below = paintRandomly(target, rng);
              Graphics::setClip(g, clip.x, 0, clip.width, CANVAS_HEIGHT);
              Graphics::drawRGB(g, argb, first, step, destinationX, 1, width, 3, true);
              const int wrong = wrongPixels(
                  target, below, std::max(destinationX, clip.x), std::min(destinationX + width, clip.x + clip.width), 1,
                  CANVAS_HEIGHT, [&](int x, int y, uint16_t under) {
                    const int32_t s = IntArray::get(argb, first + (y - 1) * step + x - destinationX);
                    return blendByRule(static_cast<uint32_t>(s), under);
                  });
              EXPECT_EQ(wrong, 0) << "instructions " << level << " width " << width << " offset " << offset << " to x "
                                  << destinationX << " clip " << clip.x << "+" << clip.width << " upwards " << upwards;
            }
    }
  }
}

TEST_F(ImageDrawingTest, ImageFromARegion) {
  Image* source = imageOf({"abcd", "efgh"});
  Image* turned = Image::createImageRegion(source, 0, 0, 4, 2, Graphics::TRANS_ROT90);
  EXPECT_TRUE(turned->isMutable());
  EXPECT_EQ(turned->getWidth(), 2);
  EXPECT_EQ(turned->getHeight(), 4);
  EXPECT_EQ(letters(turned), (Picture{"ea", "fb", "gc", "hd"}));

  Image* part = Image::createImageRegion(imageOf({"aKb", "cde"}, PIXEL_RGB565_KEYED), 1, 0, 2, 2, Graphics::TRANS_NONE);
  EXPECT_EQ(part->m_pixelType, PIXEL_RGB565);
  EXPECT_EQ(letters(part), (Picture{".b", "de"}));
}

TEST_F(ImageDrawingTest, BlittersWithoutADrawingCaller) {
  auto run = [](void (*blitter)(const BlitDescription&, const void*, void*), const void* source, int32_t width,
                void* destination, int64_t pixelBytes, const uint16_t* palette = nullptr, bool lowNibble = false) {
    BlitDescription blit;
    blit.width = width;
    blit.height = 1;
    blit.columnStep = pixelBytes;
    blit.rowStep = pixelBytes * width;
    blit.palette = palette;
    blit.startsAtLowNibble = lowNibble;
    blitter(blit, source, destination);
  };
  {
    const uint16_t source[] = {0xF800, 0x07E0, 0x0821, 0xFFFF};
    uint32_t out[4] = {};
    run(blit565ToARGB, source, 4, out, 4);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x080408, 0xFFFFFF}));
    run(blit565To666, source, 4, out, 4);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4),
              (std::vector<uint32_t>{63u << 12, 63u << 6, 2u << 12 | 1u << 6 | 2, 0x3FFFF}));
  }
  {
    const uint32_t source[] = {63u << 12 | 1, 1u << 12 | 63u << 6 | 63, 0x3FFFF};
    uint16_t out[3] = {};
    run(blit666To565, source, 3, out, 2);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{0xF800, 0x07FF, 0xFFFF}));
  }
  {
    // The text key is exactly 0x0000F81F; the same colour with a top byte is drawn.
    const uint32_t source[] = {TEXT_KEY_PIXEL, 0xFF00F81F, 0x00FF0000};
    uint16_t out[3] = {1, 2, 3};
    run(blitARGBKeyed, source, 3, out, 2);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{1, 0x07C3, 0xF800}));
  }
  uint16_t palette[256] = {};
  palette[0] = KEY_COLOUR_565;
  for (int i = 1; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x101);
  {
    const uint8_t source[] = {0, 1, 255};
    uint16_t out[3] = {7, 7, 7};
    run(blitIndexed8, source, 3, out, 2, palette);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{7, 0x0101, 0xFFFF}));
  }
  {
    const uint8_t source[] = {0x12, 0x30};
    uint16_t out[3] = {7, 7, 7};
    run(blitIndexed4, source, 3, out, 2, palette);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{0x0101, 0x0202, 0x0303}));
    std::fill_n(out, 3, 7);
    run(blitIndexed4, source, 3, out, 2, palette, true);  // an odd x starts at the low nibble
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{0x0202, 0x0303, 7}));
  }
  {
    // Two rows of 4-bit indices into a turned destination (column step one row).
    const uint8_t source[] = {0x12, 0x34};
    uint16_t out[2][2] = {};
    BlitDescription blit;
    blit.width = 2;
    blit.height = 2;
    blit.sourceStride = 1;
    blit.columnStep = 4;
    blit.rowStep = 2;
    blit.palette = palette;
    blitIndexed4(blit, source, out);
    EXPECT_EQ(out[0][0], 0x0101);
    EXPECT_EQ(out[1][0], 0x0202);
    EXPECT_EQ(out[0][1], 0x0303);
    EXPECT_EQ(out[1][1], 0x0404);
  }
}
