// Module image caches, shared pools, and the queries over frames, modules and module maps.
#include "tests/sprite/support/SpriteTestSupport.h"

using namespace spritetest;
using datakit::SpriteModel;

namespace {

class SpriteCacheTest : public SpriteTest {
 protected:
  static SpriteModel threeModules() {
    return framePerModule({imageModule(2, 2, {1, 1, 1, 1}), imageModule(1, 1, {2}), shapeModule(0xFE, 0xFF00FF00u, 3, 3),
                           imageModule(0, 4, {}), imageModule(1, 2, {1, 3}), imageModule(1, 1, {3})},
                          {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFE0000FFu},
                           {0x00FF00FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u},
                           {0x00FF00FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}});
  }
  static Image* someImage() { return Image::createMutableImage(1, 1); }
};

TEST_F(SpriteCacheTest, PoolsTakeSlotsInTurnAndEvict) {
  ASprite::initImagePools(1);
  ObjectArray* owners = ASprite::initImagePool(0, 2);
  ASSERT_NE(owners, nullptr);
  ASpriteEx* a = load(threeModules());
  ASpriteEx* b = load(threeModules());
  a->setImagePool(0);
  b->setImagePool(0);
  Image* a1 = someImage();
  a->cacheModuleImage(1, a1);
  a->cacheModuleImage(2, someImage());
  b->cacheModuleImage(5, someImage());
  EXPECT_EQ(a->cachedImage(0, 1), nullptr);
  EXPECT_NE(a->cachedImage(0, 2), nullptr);
  ShortArray* keys = static_cast<ShortArray*>(statics().ASprite_poolKeys->data()[0]);
  EXPECT_EQ(keys->data()[0], 5);
  EXPECT_EQ(owners->data()[0], b);
  EXPECT_EQ(statics().ASprite_poolNext->data()[0], 1);
  // An image already cached for the module stays; the pool is unchanged.
  Image* first = b->cachedImage(0, 5);
  b->cacheModuleImage(5, someImage());
  EXPECT_EQ(b->cachedImage(0, 5), first);
  EXPECT_EQ(statics().ASprite_poolNext->data()[0], 1);
  // Module 3 in palette 2 has the key 2051.
  a->m_currentPalette = 2;
  a->cacheModuleImage(3, someImage());
  EXPECT_EQ(keys->data()[1], 2051);
  // The cache is what keeps them: a collection changes nothing.
  collect();
  EXPECT_EQ(b->cachedImage(0, 5), first);
}

TEST_F(SpriteCacheTest, WithoutAPoolOrWithABadOneNothingIsCached) {
  ASpriteEx* s = load(threeModules());
  s->cacheModuleImage(0, someImage());
  EXPECT_EQ(s->m_imageCache, nullptr);
  // Pools not made, an empty pool, a pool index outside the table: nothing cached, nothing breaks.
  s->m_imagePool = 0;
  s->cacheModuleImage(0, someImage());
  ASprite::initImagePools(2);
  ASprite::initImagePool(0, 0);
  s->cacheModuleImage(0, someImage());
  s->m_imagePool = 7;
  s->cacheModuleImage(0, someImage());
  EXPECT_EQ(s->cachedImage(0, 0), nullptr);
  // A slot whose owner lost its cache row is reused without dropping anything.
  ASprite::initImagePool(1, 1);
  ASpriteEx* a = load(threeModules());
  a->m_imagePool = 1;
  a->cacheModuleImage(0, someImage());
  a->m_imageCache = nullptr;
  s->m_imagePool = 1;
  s->cacheModuleImage(1, someImage());
  EXPECT_NE(s->cachedImage(0, 1), nullptr);
}

TEST_F(SpriteCacheTest, BuildAndShareRows) {
  ASpriteEx* s = load(threeModules());
  s->buildCacheImages(0, 0, -1, -1);
  EXPECT_NE(s->cachedImage(0, 0), nullptr);
  EXPECT_EQ(s->cachedImage(0, 2), nullptr);  // a shape
  EXPECT_EQ(s->cachedImage(0, 3), nullptr);  // width 0
  // All opaque: no alpha processing (type 0); one pixel of alpha 0xFE turns it on.
  EXPECT_EQ(s->cachedImage(0, 1)->m_pixelType, 0);
  EXPECT_NE(s->cachedImage(0, 5)->m_pixelType, 0);
  s->buildCacheImages(1, 0, -1, 0);
  for (int32_t m = 0; m < s->m_moduleCount; ++m) EXPECT_EQ(s->cachedImage(1, m), s->cachedImage(0, m));
  // A palette the sprite lacks gets no row; sharing from a missing row does nothing.
  s->buildCacheImages(3, 0, -1, -1);
  s->buildCacheImages(2, 0, -1, 1);
  EXPECT_EQ(s->cachedImage(2, 0), s->cachedImage(0, 0));
  ASpriteEx* t = load(threeModules());
  t->ensureImageCacheRow(0);
  t->buildCacheImages(1, 0, -1, 2);
  EXPECT_EQ(t->cachedImage(1, 0), nullptr);
  EXPECT_EQ(s->m_imageCache->m_length, 3);
}

TEST_F(SpriteCacheTest, QueriesAndIndexBits) {
  SpriteModel m = framePerModule(std::vector<datakit::SpriteModule>(1024, shapeModule(0xFD, 0, 10, 20)));
  m.flags = 0x10 | 0x400;
  m.frameModules = {{261, 0, 0, 0, 0}, {1023, 0, 0, 0, 0}, {0, 0, 0, 0, 0x10}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0},
                    {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}};
  m.frames = {{0, 2}, {3, 4}, {2, 1}};
  m.frames[2] = {0, 3};
  m.frameModules[2] = {1, 0, 0, 0, 0x10};
  ASpriteEx* s = load(m);
  EXPECT_EQ(s->getFrameModuleIndex(0, 0), 261);
  EXPECT_EQ(s->getFrameModuleIndex(0, 1), 1023);
  EXPECT_EQ(s->countFrameModules(2), 6);
  IntArray* r = IntArray::create(4);
  s->getModuleRect(r, 0, 5, 5, 0);
  EXPECT_EQ(rect(r), (std::vector<int32_t>{5, 5, 15, 25}));
  s->getModuleRect(r, 0, 5, 5, 4);
  EXPECT_EQ(rect(r), (std::vector<int32_t>{5, 5, 25, 15}));
  // Out-of-range indices answer nothing.
  EXPECT_EQ(s->getFrameModuleIndex(0, 9), 0);
  EXPECT_EQ(s->getFrameModuleX(77, 0), 0);
  EXPECT_EQ(s->getAnimFrameTime(3, 0), 0);
  EXPECT_EQ(s->getModuleWidth(5000), 0);
}

TEST_F(SpriteCacheTest, BoundsCoverTheOriginAndEveryFrame) {
  SpriteModel m = framePerModule({imageModule(8, 9, std::vector<uint8_t>(72, 1))});
  m.frameModules[0].x = 2;
  m.frameModules[0].y = 3;
  ASpriteEx* s = load(m);
  s->computeBounds();
  EXPECT_EQ(rect(s->m_bounds), (std::vector<int32_t>{0, 0, 10, 12}));
}

TEST_F(SpriteCacheTest, ModuleMappingSlots) {
  ASpriteEx* s = load(framePerModule(std::vector<datakit::SpriteModule>(5, imageModule(1, 1, {1}))));
  s->setModuleMapping(3, byteArray({2, 0, 7, 0}));
  EXPECT_EQ(shorts(static_cast<ShortArray*>(s->m_moduleMaps->data()[3])), (std::vector<int32_t>{0, 1, 7, 3, 4}));
  // A second list changes only what it names; a pair naming no module and a short tail are ignored.
  s->setModuleMapping(3, byteArray({0, 0, 4, 0, 9, 0, 1, 0, 1, 0}));
  EXPECT_EQ(shorts(static_cast<ShortArray*>(s->m_moduleMaps->data()[3])), (std::vector<int32_t>{4, 1, 7, 3, 4}));
  s->setModuleMapping(25, byteArray({0, 0, 1, 0}));
  s->setModuleMapping(-1, nullptr);
  newSprite()->setModuleMapping(0, byteArray({0, 0, 1, 0}));  // no modules, no slots
  s->setModuleMapping(4, nullptr);
  EXPECT_EQ(shorts(static_cast<ShortArray*>(s->m_moduleMaps->data()[4])), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

}  // namespace
