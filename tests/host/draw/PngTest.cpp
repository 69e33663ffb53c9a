#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PngDecoder.h"
#include "tests/host/support/DrawingTestSupport.h"

class PngTest : public DrawingTest {
 protected:
  Image* decode(const std::string& name) {
    std::vector<uint8_t> bytes = fixture(name);
    EXPECT_FALSE(bytes.empty()) << name;
    return Image::createImage(byteArrayOf(bytes), 0, static_cast<int32_t>(bytes.size()));
  }
};

namespace {

struct Probe {
  int x, y;
  uint32_t argb;
};

struct PngCase {
  const char* file;
  int width, height, type;
  std::vector<Probe> probes;
};

// RGB565 colours read back through the expansion tables.
constexpr uint32_t GREY_80 = 0xFF838183;   // 0x808080
constexpr uint32_t RGB_123456 = 0xFF103452;  // 0x123456

}  // namespace

TEST_F(PngTest, DecodesEveryColourTypeIntoTheRuntimesPixelTypes) {
  const PngCase cases[] = {
      // Palette (2-bit indices, odd width): RGB565, no key.
      {"palette.png", 3, 2, PIXEL_RGB565, {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {0, 1, 0xFFFFFFFF}, {2, 0, 0xFF0000FF}}},
      // The same with a fully transparent entry: the key colour, type 1.
      {"palette_trns.png", 3, 2, PIXEL_RGB565_KEYED, {{0, 0, 0xFFFF0000}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0xFFFFFFFF}}},
      // No tRNS, but a magenta entry converts to the key and turns transparent.
      {"palette_key.png", 3, 2, PIXEL_RGB565_KEYED, {{1, 0, 0}, {2, 0, 0xFF0000FF}}},
      {"rgb.png", 3, 2, PIXEL_RGB565, {{0, 0, RGB_123456}, {1, 0, 0xFFFF0000}, {2, 0, GREY_80}, {2, 1, 0xFFFFFFFF}}},
      // RGBA keeps 4-bit alpha: 0x7F reads back as 0x77.
      {"rgba.png", 3, 2, PIXEL_ARGB4444,
       {{0, 0, 0xFFFF0000}, {1, 0, 0x7700FF00}, {2, 0, 0x000000FF}, {0, 1, 0x88113355}, {2, 1, 0x00FFFFFF}}},
      {"grey.png", 3, 2, PIXEL_RGB565, {{0, 0, 0xFF000000}, {1, 0, GREY_80}, {2, 0, 0xFFFFFFFF}}},
      // Grey and alpha is mapped like RGBA.
      {"grey_alpha.png", 3, 2, PIXEL_ARGB4444, {{0, 0, 0xFF888888}, {1, 0, 0x77888888}, {2, 0, 0x00FFFFFF}}},
      // 16-bit channels are cut to their high byte.
      {"rgb16.png", 3, 2, PIXEL_RGB565, {{0, 0, RGB_123456}, {1, 0, 0xFFFF0000}, {2, 0, GREY_80}}},
      // Cut inside the image data: libpng's size, black where nothing was decoded.
      {"truncated.png", 9, 9, PIXEL_RGB565, {{0, 0, 0xFF000000}, {8, 8, 0xFF000000}}},
      // A smaller IHDR after the image data does not size the image.
      {"second_ihdr.png", 4, 4, PIXEL_RGB565, {{3, 3, 0xFFB4B6CD}}},
      // Refused by libpng before the image data: an empty image.
      {"second_ihdr_early.png", 0, 0, PIXEL_RGB565, {}},
      {"huge_side.png", 0, 0, PIXEL_RGB565, {}},
      {"huge_area.png", 0, 0, PIXEL_RGB565, {}},
  };
  for (const PngCase& c : cases) {
    Image* image = decode(c.file);
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_EQ(image->getWidth(), c.width) << c.file;
    EXPECT_EQ(image->getHeight(), c.height) << c.file;
    EXPECT_EQ(image->m_pixelType, c.type) << c.file;
    EXPECT_FALSE(image->isMutable());
    for (const Probe& p : c.probes)
      EXPECT_EQ(argbAt(image, p.x, p.y), p.argb) << c.file << " at " << p.x << "," << p.y;
  }
}

TEST_F(PngTest, InterlacedDataDecodesLikeThePlainFile) {
  Image* plain = decode("pattern.png");
  Image* interlaced = decode("pattern_interlaced.png");
  ASSERT_EQ(plain->getWidth(), 9);
  ASSERT_EQ(interlaced->getWidth(), 9);
  IntArray* a = IntArray::create(81);
  IntArray* b = IntArray::create(81);
  Image::getRGB(plain, a, 0, 9, 0, 0, 9, 9);
  Image::getRGB(interlaced, b, 0, 9, 0, 0, 9, 9);
  for (int i = 0; i < 81; ++i) EXPECT_EQ(IntArray::get(a, i), IntArray::get(b, i)) << i;
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(a, 9 + 1)), 0xFF181C00u);  // (28, 28, 0)
}

TEST_F(PngTest, DataIsReadFromItsRangeOnly) {
  std::vector<uint8_t> bytes = fixture("rgb.png");
  const int32_t length = static_cast<int32_t>(bytes.size());
  ByteArray* padded = byteArrayOf(bytes, 5, 7);
  Image* image = Image::createImage(padded, 5, length);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(argbAt(image, 1, 0), 0xFFFF0000u);

  // A range that ends inside the image data: the bytes after it are there, but never read.
  Image* cut = Image::createImage(padded, 5, length - 20);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(argbAt(cut, 1, 0), 0xFF000000u);

  m_log.clear();
  EXPECT_EQ(Image::createImage(padded, 5, length + 8), nullptr);
  EXPECT_EQ(Image::createImage(padded, -1, 4), nullptr);
  EXPECT_EQ(Image::createImage(nullptr, 0, 0), nullptr);
  EXPECT_TRUE(m_log.contains("createImage: range"));
  EXPECT_TRUE(m_log.contains("createImage: no data"));

  Image* garbage = Image::createImage(ByteArray::create(40), 0, 40);
  ASSERT_NE(garbage, nullptr);
  EXPECT_EQ(garbage->getWidth(), 0);
}

TEST_F(PngTest, ChunkWalkReportsTheHeaderAsWritten) {
  struct Case {
    const char* file;
    PngHeader expected;
  };
  const Case cases[] = {
      {"palette_trns.png", {3, 2, 2, 3, 4, true}},
      {"rgba.png", {3, 2, 8, 6, 0, false}},
      {"truncated.png", {9, 9, 8, 2, 0, false}},     // stops at the end of the data
      {"second_ihdr.png", {1, 1, 8, 2, 0, false}},   // the later IHDR wins here, never for the image
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = fixture(c.file);
    PngHeader header;
    EXPECT_EQ(Image::readPngHeader(byteArrayOf(bytes), 0, static_cast<int32_t>(bytes.size()), &header), 1);
    EXPECT_EQ(header.width, c.expected.width) << c.file;
    EXPECT_EQ(header.height, c.expected.height) << c.file;
    EXPECT_EQ(header.bitDepth, c.expected.bitDepth) << c.file;
    EXPECT_EQ(header.colourType, c.expected.colourType) << c.file;
    EXPECT_EQ(header.paletteEntries, c.expected.paletteEntries) << c.file;
    EXPECT_EQ(header.hasTransparency, c.expected.hasTransparency) << c.file;
  }
}
