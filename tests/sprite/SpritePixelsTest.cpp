// Module pixel formats, palette formats, block transforms and palette operations.
#include "tests/sprite/support/SpriteTestSupport.h"

#include <random>

using namespace spritetest;
using datakit::SpriteModel;

namespace {

class SpritePixelsTest : public SpriteTest {
 protected:
  // A sprite with one palette and the given pixel format, decoding raw module bytes.
  std::vector<int32_t> decode(uint16_t format, std::vector<uint32_t> palette, int32_t w, int32_t h,
                              std::vector<uint8_t> bytes) {
    SpriteModel m = framePerModule({imageModule(w, h, {})}, {std::move(palette)});
    m.pixelFormat = format;
    // rawData takes the place of encoded pixels, and Raw mode lets through what writeSprite would
    // otherwise refuse, such as an index past the palette.
    m.modules[0].rawData = bytes;
    ASpriteEx* s = load(datakit::writeSprite(m, datakit::WriteMode::Raw));
    IntArray* out = s->decodeModule(0);
    // The buffer handed back can be longer than the module, so just w * h pixels are taken. A null
    // result becomes an empty vector, which the unknown format test looks for.
    return out ? ints(out, w * h) : std::vector<int32_t>{};
  }
};

constexpr uint32_t K = 0xFF000000u, W = 0xFFFFFFFFu;

std::vector<int32_t> v(std::initializer_list<uint32_t> c) {
  std::vector<int32_t> out;
  for (uint32_t x : c) out.push_back(static_cast<int32_t>(x));
  return out;
}

TEST_F(SpritePixelsTest, FormatsDecodeAsStored) {
  std::vector<uint32_t> sixteen(16);
  // The index sits in the low bits, so a wrong colour in a failure shows which index was read.
  for (uint32_t i = 0; i < 16; ++i) sixteen[i] = 0xFF000000u | i;
  auto c = [&](uint32_t i) { return sixteen[i]; };
  struct Case {
    const char* name;
    uint16_t format;
    std::vector<uint32_t> palette;
    int32_t w, h;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> expected;
  };
  // Bits are taken from the high end: 0xA0 is 10100000, 0x1B is 00 01 10 11, and the F of 0x3F is
  // padding for the odd width. In 0x64F0, 0x23 holds a length less one and a colour: three pixels
  // of 3. In 0x27F1, 0x83 means three copies of the next byte. In 0x56F2, 0x82 announces two
  // literal indices and 0x00 one copy of 9. In 0xA256 the indices come first, 04 02 for four of
  // index 2, then the alphas, FE 03 80 for three of 0x80 and a plain 0x10.
  const std::vector<Case> cases = {
      {"1 bit", 0x0200, {K, W}, 8, 1, {0xA0}, v({W, K, W, K, K, K, K, K})},
      {"4 bits, odd width", 0x1600, sixteen, 3, 1, {0x12, 0x3F}, v({c(1), c(2), c(3)})},
      {"2 bits", 0x0400, sixteen, 4, 1, {0x1B}, v({c(0), c(1), c(2), c(3)})},
      {"runs of 16 colours", 0x64F0, sixteen, 3, 1, {0x23}, v({c(3), c(3), c(3)})},
      {"0x27F1", 0x27F1, sixteen, 4, 1, {0x05, 0x83, 0x07}, v({c(5), c(7), c(7), c(7)})},
      {"0x56F2", 0x56F2, sixteen, 3, 1, {0x82, 0x01, 0x02, 0x00, 0x09}, v({c(1), c(2), c(9)})},
      {"0xA256 alphas", 0xA256, sixteen, 4, 1, {0x04, 0x02, 0xFE, 0x03, 0x80, 0x10},
       v({0x80000002u, 0x80000002u, 0x80000002u, 0x10000002u})},
      // Mended: an index past the palette is transparent; data that ends early leaves the rest clear.
      {"index past the palette", 0x5602, {K, W}, 3, 1, {1, 7, 0}, v({W, 0, K})},
      {"runs cut short", 0x27F1, sixteen, 4, 1, {0x83}, v({0, 0, 0, 0})},
  };
  for (const Case& t : cases) EXPECT_EQ(decode(t.format, t.palette, t.w, t.h, t.bytes), t.expected) << t.name;
}

TEST_F(SpritePixelsTest, UnknownFormatAndOversizedModulesDecodeNothing) {
  EXPECT_TRUE(decode(0x1234, {K, W}, 2, 1, {0, 1}).empty());
  // 321 x 240 does not fit the 76800-int buffer.
  SpriteModel big = framePerModule({imageModule(321, 240, std::vector<uint8_t>(321 * 240, 1))}, {{K, W}});
  // 321 * 240 is 77040 data bytes, more than a 16-bit length can hold. With the 32-bit field the
  // sprite loads, and it is the decoder that refuses.
  big.flags |= 0x80;
  ASpriteEx* s = load(big);
  EXPECT_EQ(s->decodeModule(0), nullptr);
  // A sprite without palettes decodes nothing.
  EXPECT_FALSE(newSprite()->decodeModulePixels(byteArray({1, 2}), 0, 1, 1));
}

// Each pixel format under each palette format against datakit's model of what a reader makes.
TEST_F(SpritePixelsTest, PixelAndPaletteFormatsAgainstTheModel) {
  std::mt19937 rng(7);
  for (uint16_t paletteFormat : datakit::spritePaletteFormats()) {
    for (uint16_t pixelFormat : datakit::spritePixelFormats()) {
      // An index has to fit the format's bits per pixel: 1, 2 and 4 bits allow 2, 4 and 16
      // colours.
      const int32_t colours = pixelFormat == 0x0200 ? 2 : pixelFormat == 0x0400 ? 4 : pixelFormat == 0x1600 ? 16 : 64;
      std::vector<uint32_t> palette(static_cast<size_t>(colours));
      for (uint32_t& c : palette) c = rng();
      palette[0] = 0x00FF00FFu;
      const int32_t w = 13, h = 7;
      std::vector<uint8_t> indices(static_cast<size_t>(w * h)), alphas(indices.size());
      for (size_t i = 0; i < indices.size(); ++i) {
        // Runs and single pixels both.
        indices[i] = static_cast<uint8_t>((i / 5 % 2) ? rng() % colours : (i / 10) % colours);
        alphas[i] = static_cast<uint8_t>(i < 20 ? 0x40 : rng());
      }
      SpriteModel m = framePerModule({imageModule(w, h, indices)}, {palette});
      m.modules[0].alphas = alphas;
      m.paletteFormat = paletteFormat;
      m.pixelFormat = pixelFormat;
      ASpriteEx* s = load(m);
      IntArray* out = s->decodeModule(0);
      ASSERT_NE(out, nullptr) << std::hex << paletteFormat << " " << pixelFormat;
      std::vector<int32_t> expected;
      for (size_t i = 0; i < indices.size(); ++i) {
        // A palette format can drop colour bits, so the expected colour goes through readerColour.
        // 0xA256 then keeps the colour but takes its alpha from the pixel.
        uint32_t c = datakit::readerColour(paletteFormat, palette[indices[i]]);
        if (pixelFormat == 0xA256) c = (c & 0xFFFFFFu) | static_cast<uint32_t>(alphas[i]) << 24;
        expected.push_back(static_cast<int32_t>(c));
      }
      EXPECT_EQ(ints(out, w * h), expected) << std::hex << paletteFormat << " " << pixelFormat;
    }
  }
}

TEST_F(SpritePixelsTest, PaletteFormatsAndTheirFlags) {
  struct Case {
    uint16_t format;
    uint32_t value;
    uint32_t colour;
    bool transparency;
  };
  // 0x4444 doubles each hex digit, 0x1234 to 0x11223344. 0x6505 and 0x5515 shift the channels up
  // and leave the low bits zero, so 0xFFFF gives F8 FC F8. Their magentas, 0xF81F and 0x7C1F, come
  // out with alpha 0.
  const std::vector<Case> cases = {
      {0x4444, 0x1234, 0x11223344u, true},  {0x4444, 0xF000, 0xFF000000u, false},
      {0x6505, 0xF81F, 0x00FF00FFu, true},  {0x6505, 0xFFFF, 0xFFF8FCF8u, false},
      {0x5515, 0x7C1F, 0x00FF00FFu, true},  {0x5515, 0xFC00, 0xFFF80000u, false},
      {0x8888, 0x7F010203, 0x7F010203u, true},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = newSprite();
    EXPECT_EQ(static_cast<uint32_t>(s->convertPaletteEntry(c.format, c.value)), c.colour) << std::hex << c.value;
    EXPECT_EQ(s->m_hasTransparency != 0, c.transparency) << std::hex << c.value;
  }
  // Flags are sticky.
  ASpriteEx* s = newSprite();
  // 0x8000 has alpha 0x88, which sets both flags; the opaque 0xF000 after it must not clear them.
  // This is why the cases above each take a new sprite.
  s->convertPaletteEntry(0x4444, 0x8000);
  s->convertPaletteEntry(0x4444, 0xF000);
  EXPECT_TRUE(s->m_hasTransparency);
  EXPECT_TRUE(s->m_hasPartialAlpha);
}

TEST_F(SpritePixelsTest, TransformsOfABlock) {
  // Source rows p q / s t / u v, two wide and three tall.
  IntArray* src = statics().ASprite_decodeBuffer ? statics().ASprite_decodeBuffer : nullptr;
  // Makes sure the shared buffer exists. src is read again afterwards because it may have been
  // null until now.
  ASpriteEx::clearScratch(0);
  src = statics().ASprite_decodeBuffer;
  ASSERT_NE(src, nullptr);
  const std::vector<int32_t> block = {'p', 'q', 's', 't', 'u', 'v'};
  std::copy(block.begin(), block.end(), src->data());
  // The sizes are those of the result: the turn makes the source, 2 wide and 3 tall, into 3 wide
  // and 2 tall, rows u s p and v t q. The mirror below keeps 2 and 3.
  EXPECT_EQ(ints(ASprite::transformPixels(src, 3, 2, 4), 6), (std::vector<int32_t>{'u', 's', 'p', 'v', 't', 'q'}));
  std::copy(block.begin(), block.end(), src->data());
  EXPECT_EQ(ints(ASprite::transformPixels(src, 2, 3, 1), 6), (std::vector<int32_t>{'q', 'p', 't', 's', 'v', 'u'}));
  EXPECT_EQ(ASprite::transformPixels(src, 2, 3, 0), src);
  // Mended: a block larger than the buffer or than its source gives null.
  EXPECT_EQ(ASprite::transformPixels(src, 400, 400, 1), nullptr);
  IntArray* small = IntArray::create(4);
  EXPECT_EQ(ASprite::transformPixels(small, 3, 3, 2), nullptr);
  EXPECT_FALSE(ASpriteEx::clearScratch(76800));
}

TEST_F(SpritePixelsTest, PaletteAlphaAndEffectPalettes) {
  SpriteModel m = framePerModule({imageModule(1, 1, {0})}, {{0xFF102030u, 0x40102030u, 0x00FF00FFu, 0xFF80FF00u}});
  ASpriteEx* s = load(m);
  s->applyPaletteAlpha(0, 128, false, true);
  IntArray* pal = static_cast<IntArray*>(s->m_palettes->data()[0]);
  // 255 * 128 / 256 is 127, or 0x7F, and in the same way 0x40 becomes 0x20.
  EXPECT_EQ(static_cast<uint32_t>(pal->data()[0]) >> 24, 0x7Fu);
  EXPECT_EQ(static_cast<uint32_t>(pal->data()[1]) >> 24, 0x20u);
  ASpriteEx* b = load(framePerModule({imageModule(1, 1, {0})}, {{0xFF000000u, 0xFF800000u}}));
  IntArray* bright = b->makeBrightPalette(1);
  EXPECT_EQ((static_cast<uint32_t>(bright->data()[0]) >> 16) & 0xFF, 64u);
  EXPECT_EQ((static_cast<uint32_t>(bright->data()[1]) >> 16) & 0xFF, 255u);
  // Red is still 0x80 in this result, so makeBrightPalette did not write into the sprite's own
  // palette.
  IntArray* alpha = b->makeAlphaPalette(0x33);
  EXPECT_EQ(static_cast<uint32_t>(alpha->data()[1]), 0x33800000u);
  // Palette steps on a palette or mask that is not there change nothing.
  s->applyPaletteAlpha(5, 0, false, false);
  s->applyAlphaMaskPalette(0, 9);
  EXPECT_EQ(static_cast<uint32_t>(pal->data()[3]) >> 24, 0x7Fu);
}

}  // namespace
