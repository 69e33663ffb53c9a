#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PngDecoder.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <png.h>

#include <csetjmp>

class PngTest : public DrawingTest {
 protected:
  Image* decode(const std::string& name) {
    std::vector<uint8_t> bytes = fixture(name);
    EXPECT_FALSE(bytes.empty()) << name;
    return Image::createImage(byteArrayOf(bytes), 0, static_cast<int32_t>(bytes.size()));
  }
};

namespace {

uint32_t crc32Of(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The PNG with a chunk of the type and length inserted after IHDR (its CRC right).
std::vector<uint8_t> withChunkAfterHeader(std::vector<uint8_t> png, const char* type, size_t length) {
  std::vector<uint8_t> chunk = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  chunk.insert(chunk.end(), type, type + 4);
  chunk.resize(chunk.size() + length, 'x');
  const uint32_t crc = crc32Of(chunk.data() + 4, chunk.size() - 4);
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());
  return png;
}

void appendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A palette PNG of one index per byte in rows (libpng packs them to the depth), plain or interlaced.
// Indices past the palette are written as they are.
struct PalettePicture {
  int width, height, depth;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;  // the tRNS list; none when empty
  std::vector<uint8_t> indices;
};

bool writePalettePng(const PalettePicture& picture, bool interlaced, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  std::vector<uint8_t> indices = picture.indices;
  for (int y = 0; y < picture.height; ++y) rows[static_cast<size_t>(y)] = indices.data() + y * picture.width;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               picture.depth, PNG_COLOR_TYPE_PALETTE, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  if (!picture.alphas.empty())
    png_set_tRNS(png, info, picture.alphas.data(), static_cast<int>(picture.alphas.size()), nullptr);
  png_write_info(png, info);
  png_set_packing(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::vector<uint16_t> decodeToPixels(const std::vector<uint8_t>& bytes, int width, int height, bool argb4444) {
  PngDecoder decoder(bytes.data(), bytes.size());
  std::vector<uint16_t> pixels(static_cast<size_t>(width * height), 0x1111);
  if (!decoder.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS) || !decoder.decode(pixels.data(), width, argb4444))
    return {};
  return pixels;
}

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

TEST_F(PngTest, ACutFileKeepsTheRowsDecodedBeforeTheCut) {
  Image* whole = decode("pattern.png");
  Image* cut = decode("truncated_rows.png");
  ASSERT_EQ(cut->getWidth(), 9);
  ASSERT_EQ(cut->getHeight(), 9);
  EXPECT_EQ(cut->m_pixelType, PIXEL_RGB565);
  EXPECT_TRUE(m_log.contains("decodePng: libpng error"));
  IntArray* expected = IntArray::create(81);
  IntArray* got = IntArray::create(81);
  Image::getRGB(whole, expected, 0, 9, 0, 0, 9, 9);
  Image::getRGB(cut, got, 0, 9, 0, 0, 9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const int32_t black = static_cast<int32_t>(0xFF000000u);
      EXPECT_EQ(IntArray::get(got, y * 9 + x), y < 4 ? IntArray::get(expected, y * 9 + x) : black) << x << "," << y;
    }

  // Interlaced, cut in the sixth pass: the rows its passes reached keep their pixels (those of the
  // passes still to come are black), the rows no pass reached are left as they were.
  std::vector<uint8_t> plainBytes = fixture("pattern.png");
  std::vector<uint8_t> cutBytes = fixture("truncated_interlaced.png");
  PngDecoder plain(plainBytes.data(), plainBytes.size());
  PngDecoder interlaced(cutBytes.data(), cutBytes.size());
  ASSERT_TRUE(plain.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS));
  ASSERT_TRUE(interlaced.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS));
  constexpr uint16_t UNTOUCHED = 0x1111;
  std::vector<uint16_t> reference(10 * 9, UNTOUCHED);
  std::vector<uint16_t> pixels(10 * 9, UNTOUCHED);
  ASSERT_TRUE(plain.decode(reference.data(), 10, false));
  EXPECT_FALSE(interlaced.decode(pixels.data(), 10, false));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint16_t want = y % 2 ? UNTOUCHED : y <= 4 || x % 2 == 0 ? reference[y * 10 + x] : 0;
      EXPECT_EQ(pixels[y * 10 + x], want) << x << "," << y;
    }
}

TEST_F(PngTest, AChunkClaimingGigabytesCostsLibpngNoMoreThanItsUsualBlocks) {
  // 44 bytes whose ancillary chunk claims 2^31 - 1 bytes: libpng would allocate and zero that much
  // before reading a byte of it. Each type libpng buffers whole is tried, and one it has never heard of.
  std::vector<uint8_t> bytes = fixture("huge_text.png");
  ASSERT_EQ(bytes.size(), 44u);
  std::vector<uint8_t> plain = fixture("rgb.png");
  PngDecoder reference(plain.data(), plain.size());
  ASSERT_TRUE(reference.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS));
  const size_t usual = reference.libpngPeakBytes();
  EXPECT_GT(usual, 0u);
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "eXIf", "vpAg"}) {
    std::copy(type, type + 4, bytes.begin() + 37);
    PngDecoder decoder(bytes.data(), bytes.size());
    EXPECT_FALSE(decoder.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS)) << type;
    EXPECT_LE(decoder.libpngPeakBytes(), usual + 64 * 1024) << type;
    Image* image = Image::createImage(byteArrayOf(bytes), 0, static_cast<int32_t>(bytes.size()));
    ASSERT_NE(image, nullptr) << type;
    EXPECT_EQ(image->getWidth(), 0) << type;
  }

  // Real chunks of 3 MB are skipped unread: the picture decodes as without them.
  for (const char* type : {"tEXt", "zTXt", "iCCP", "vpAg"}) {
    std::vector<uint8_t> big = withChunkAfterHeader(plain, type, size_t{3} << 20);
    PngDecoder decoder(big.data(), big.size());
    ASSERT_TRUE(decoder.readInfo(Image::MAX_DIMENSION, Image::MAX_PIXELS)) << type;
    std::vector<uint16_t> pixels(4 * 2);
    EXPECT_TRUE(decoder.decode(pixels.data(), 4, false)) << type;
    EXPECT_EQ(pixels[1], 0xF800) << type;  // red
    EXPECT_LE(decoder.libpngPeakBytes(), usual + 64 * 1024) << type;
  }
}

// A plain palette file is read as indices and converted through a table, an interlaced one through
// libpng's expansion to RGB(A): both give the same pixels at every depth, with and without tRNS (fully
// transparent, translucent and unlisted entries), for indices past the palette, into either format.
TEST_F(PngTest, PaletteIndicesGiveThePixelsOfTheExpandedPalette) {
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}, {18, 52, 86}};
  struct Case {
    int depth;
    size_t entries;                // of the palette above
    std::vector<png_byte> alphas;  // tRNS
  };
  const Case cases[] = {
      {1, 2, {}}, {2, 3, {}}, {2, 4, {0, 128}}, {4, 5, {255, 0, 7}}, {8, 5, {}}, {8, 5, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    PalettePicture picture{13, 5, c.depth, std::vector<png_color>(palette.begin(), palette.begin() + static_cast<long>(c.entries)),
                           c.alphas, {}};
    // Every index the depth can hold, so some lie past the palette.
    for (int i = 0; i < picture.width * picture.height; ++i)
      picture.indices.push_back(static_cast<uint8_t>((i * 7 + i / 13) % (1 << c.depth)));
    std::vector<uint8_t> plain;
    std::vector<uint8_t> interlaced;
    ASSERT_TRUE(writePalettePng(picture, false, plain));
    ASSERT_TRUE(writePalettePng(picture, true, interlaced));
    for (bool argb4444 : {false, true}) {
      const std::vector<uint16_t> fromIndices = decodeToPixels(plain, picture.width, picture.height, argb4444);
      const std::vector<uint16_t> expanded = decodeToPixels(interlaced, picture.width, picture.height, argb4444);
      ASSERT_EQ(fromIndices.size(), size_t{13 * 5}) << c.depth;
      EXPECT_EQ(fromIndices, expanded) << "depth " << c.depth << " entries " << c.entries << " alphas "
                                       << c.alphas.size() << " argb4444 " << argb4444;
      for (size_t i = 0; i < fromIndices.size(); ++i) {
        const uint8_t index = picture.indices[i];
        if (index >= c.entries && (index >= c.alphas.size() || c.alphas[index] != 0)) {
          EXPECT_EQ(fromIndices[i], c.alphas.empty() && argb4444 ? 0xF000 : 0) << "index " << int{index};
        }
        if (index < c.alphas.size() && c.alphas[index] == 0) {
          EXPECT_EQ(fromIndices[i], KEY_COLOUR_565) << "index " << int{index};
        }
      }
    }
  }
}
