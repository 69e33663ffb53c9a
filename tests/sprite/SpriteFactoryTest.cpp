// Sprites made from resource packs: a multi-part pack of compressed sprites, a font and its char map.
#include "tests/world/support/WorldTestSupport.h"

#include "tools/datakit/FontBuilder.h"

using namespace spritetest;
using namespace worldtest;
using datakit::SpriteModel;

namespace {

// SetUp writes the pack and opens it, and the tests then name their sprites by item index. An item
// added or moved there shifts the numbers the tests use.
class SpriteFactoryTest : public PackTest {
 protected:
  // The palettes rotate red, green and blue over indices 1 to 3, so an image painted with the
  // wrong palette shows the wrong colour: index 1 is red in palette 0, green in palette 1 and blue
  // in palette 2.
  static SpriteModel threePalettes() {
    return framePerModule({imageModule(2, 2, {1, 2, 3, 1}), imageModule(3, 1, {3, 2, 1}), shapeModule(0xFE, 0xFF00FF00u, 2, 2)},
                          {{0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
                           {0, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u},
                           {0, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u}});
  }
  // Items: 0 plain sprite, 1 compressed sprite | part 1: 2 font, 3 char map, 4 module map | part 2: 5 empty.
  void SetUp() override {
    PackTest::SetUp();
    m_font = datakit::buildFont();
    datakit::PackWriter w;
    // Items 0 and 1 hold the same sprite, once plain and once compressed, so that the two can be
    // compared pixel by pixel.
    w.addPlain(0, datakit::writeSprite(threePalettes()));
    w.addCompressed(0, datakit::writeSprite(threePalettes()));
    w.addCompressed(0, datakit::writeSprite(m_font.sprite));
    w.addPlain(0, datakit::writeTypedValue(m_font.charMapValue()));
    w.addPlain(0, datakit::moduleMapItem({{0, 1}}));
    w.addEmpty();
    w.setPartStarts({2, 5});
    writePacks({{u"sprites", w}});
    open(u"sprites");
  }
  datakit::FontData m_font;
};

TEST_F(SpriteFactoryTest, CompressedSpritesFontAndCharMap) {
  // The second argument is a mask of the palettes to build images for: 1 is bit 0, so palette 0.
  ASpriteEx* plain = ASpriteEx::createFromPack(0, 1, 0, 0, true, false, false, false);
  ASpriteEx* packed = ASpriteEx::createFromPack(1, 1, 0, 0, true, false, false, false);
  EXPECT_EQ(packed->m_spriteId, 1);
  EXPECT_EQ(packed->m_moduleCount, 3);
  // The frames show one module each, so the loop covers both images and the shape. Fresh canvases
  // keep one frame's pixels out of the next comparison.
  for (int32_t f = 0; f < 3; ++f) {
    Graphics* a = canvas(8, 8);
    Graphics* b = canvas(8, 8);
    plain->paintFrame(a, f, 1, 1, 0, 0, 0);
    packed->paintFrame(b, f, 1, 1, 0, 0, 0);
    EXPECT_EQ(pixels(a), pixels(b)) << f;
  }
  ASpriteEx* font = ASpriteEx::loadFromPack(2, 1, true, false);
  EXPECT_EQ(font->getFrameCount(), static_cast<int32_t>(m_font.sprite.frames.size()));
  EXPECT_EQ(font->getFrameModuleY(0, 0), -7);
  EXPECT_EQ(font->getCharAdvance(m_font.frames[u' ']), 4);
  EXPECT_EQ(font->getCharAdvance(m_font.frames[u'A']), 6);
  EXPECT_NE(font->cachedImage(0, 1), nullptr);
  ShortArray* map = static_cast<ShortArray*>(cGame::readPackData(3));
  std::vector<int32_t> expected(m_font.charMap.begin(), m_font.charMap.end());
  // The map read back holds signed 16-bit values, so the expected ones are narrowed the same way;
  // 65535 would compare as -1.
  for (int32_t& v : expected) v = static_cast<int16_t>(v);
  EXPECT_EQ(shorts(map), expected);
  // The item's single pair sends module 0 to module 1. Modules 1 and 2 are not named and keep
  // their own numbers, which gives 1, 1, 2.
  plain->setModuleMapping(2, cGame::readPackItem(4));
  EXPECT_EQ(shorts(static_cast<ShortArray*>(plain->m_moduleMaps->data()[2])), (std::vector<int32_t>{1, 1, 2}));
}

TEST_F(SpriteFactoryTest, PaletteMaskImagesBoundsAndFrees) {
  // Mask 5 is binary 101: palettes 0 and 2 get images and palette 1 is skipped.
  ASpriteEx* s = ASpriteEx::createFromPack(0, 5, 0, 0, true, false, false, false);
  EXPECT_NE(s->cachedImage(0, 0), nullptr);
  EXPECT_EQ(s->cachedImage(1, 0), nullptr);
  EXPECT_NE(s->cachedImage(2, 1), nullptr);
  // The widest module is 3 by 1 and the tallest are 2 high, so together the frames reach 3 by 2.
  EXPECT_EQ(rect(s->m_bounds), (std::vector<int32_t>{0, 0, 3, 2}));
  // Images off, free on: nothing dropped.
  ASpriteEx* kept = ASpriteEx::createFromPack(0, 1, 0, 0, false, true, false, false);
  EXPECT_NE(kept->m_moduleData, nullptr);
  EXPECT_NE(kept->m_palettes, nullptr);
  // Images and free: only the built palette's images are left to paint from.
  ASpriteEx* freed = ASpriteEx::loadFromPack(0, 1, true, true);
  EXPECT_EQ(freed->m_palettes, nullptr);
  EXPECT_EQ(freed->m_moduleData, nullptr);
  EXPECT_NE(freed->cachedImage(0, 0), nullptr);
  EXPECT_NE(freed->cachedImage(0, 1), nullptr);
  // With palettes and module data gone, the paint has to come from the cached image. Frame 1
  // starts with index 3, which is blue in palette 0.
  Graphics* g = canvas(8, 8);
  freed->paintFrame(g, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(pixel(g, 0, 0), static_cast<int32_t>(0xFF0000FFu));
  // A negative mask visits 32 bits and ends; bits past the palettes build nothing.
  ASpriteEx* all = ASpriteEx::createFromPack(0, -1, 0, 0, true, false, false, false);
  for (int32_t p = 0; p < 3; ++p) EXPECT_NE(all->cachedImage(p, 0), nullptr) << p;
  EXPECT_EQ(all->m_imageCache->m_length, 3);
  // Mask 0: no palette step, no images, no bounds.
  EXPECT_EQ(ASpriteEx::createFromPack(0, 0, 0, 0, true, false, false, false)->m_bounds, nullptr);
  // Palette modes 1 and 2 and the percentage table.
  ASpriteEx* alpha = ASpriteEx::createFromPack(0, 1, 1, 0x40, false, false, false, false);
  // The shift leaves the alpha byte of palette entry 1, which was 0xFF in the pack and is now the
  // 0x40 passed in.
  EXPECT_EQ(static_cast<uint32_t>(static_cast<IntArray*>(alpha->m_palettes->data()[0])->data()[1]) >> 24, 0x40u);
  ASpriteEx* table = ASpriteEx::createFromPack(0, 1, 0, 0, true, false, false, true);
  EXPECT_TRUE(table->m_scaledImagesBuilt);
  // The scaled images do not change the module's own size, which stays 3.
  EXPECT_EQ(table->getModuleWidth(1), 3);
  EXPECT_NE(static_cast<ObjectArray*>(table->m_scaledImages->data()[3])->data()[1], nullptr);
  EXPECT_EQ(static_cast<ObjectArray*>(table->m_scaledImages->data()[0])->data()[1], nullptr);
  // The source data of this sprite is already dropped, so a cached image lost in a collection
  // could not be built again.
  collect();
  EXPECT_NE(freed->cachedImage(0, 0), nullptr);
}

TEST_F(SpriteFactoryTest, MissingItemsLeaveAnEmptySprite) {
  // Item 5 is the empty one, 42 lies past the six items and -3 is negative. Each still gives a
  // sprite that keeps the requested id, with no cache even though mask 3 asks for two palettes.
  for (int32_t item : {5, 42, -3}) {
    ASpriteEx* s = ASpriteEx::createFromPack(item, 3, 0, 0, true, false, false, false);
    EXPECT_EQ(s->m_spriteId, item);
    EXPECT_EQ(s->getFrameCount(), 0);
    EXPECT_EQ(s->getAnimCount(), 0);
    EXPECT_EQ(s->m_imageCache, nullptr);
  }
}

}  // namespace
