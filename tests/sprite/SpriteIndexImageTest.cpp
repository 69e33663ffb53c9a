// Index images of frames and modules: composition, transforms, map substitutes and what bad or
// missing data leaves out.
#include "tests/sprite/support/SpriteTestSupport.h"

using namespace spritetest;
using datakit::SpriteModel;

namespace {

class SpriteIndexImageTest : public SpriteTest {
 protected:
  // One frame of the given entries over the given modules.
  static SpriteModel oneFrame(std::vector<datakit::SpriteModule> modules,
                              std::vector<datakit::SpriteFrameModule> entries) {
    // The helper makes one frame per module; its entries and frames are then replaced by a single
    // frame that starts at entry 0 and spans them all.
    SpriteModel s = framePerModule(std::move(modules));
    s.frameModules = entries;
    s.frames = {{0, static_cast<int32_t>(entries.size()), 0, 0, 0, 0, 0}};
    return s;
  }
  // A missing image gives an empty list, so tests can compare it like any other result. Bytes are
  // read as unsigned, so index 200 stays 200 and does not become -56.
  static std::vector<int32_t> bytes(Object* a) {
    ByteArray* b = static_cast<ByteArray*>(a);
    if (!b) return {};
    std::vector<int32_t> out;
    for (int32_t i = 0; i < b->m_length; ++i) out.push_back(static_cast<uint8_t>(b->data()[i]));
    return out;
  }
  // Images are stored per module and then per transform, with t being the transform flags from 0
  // to 7. A module without a row gives null, but the outer table must already exist.
  static Object* moduleImage(ASpriteEx* s, int32_t module, int32_t t) {
    auto* row = static_cast<ObjectArray*>(s->m_moduleIndexImages->data()[module]);
    return row ? row->data()[t] : nullptr;
  }
};

TEST_F(SpriteIndexImageTest, FramesComposeWithTransforms) {
  struct Case {
    const char* name;
    std::vector<datakit::SpriteModule> modules;
    std::vector<datakit::SpriteFrameModule> entries;
    std::vector<int32_t> image, rect;
  };
  // The rect is width, height, then the x and y of the top left corner. In the first case two 2 by
  // 2 modules at 0,0 and 1,1 span 3 by 3, and the pixel both cover ends as 2, from the later
  // entry. In the rotated case the 2 by 3 module becomes 3 by 2, and its first row 1, 2 reads
  // downwards in the right column.
  const std::vector<Case> cases = {
      {"later entries cover earlier ones, zero leaves what lies below",
       {imageModule(2, 2, {1, 1, 1, 1}), imageModule(2, 2, {2, 0, 2, 2})},
       {{0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}},
       {1, 1, 0, 1, 2, 0, 0, 2, 2},
       {3, 3, 0, 0}},
      {"flip x", {imageModule(3, 1, {1, 2, 3})}, {{0, 0, 0, 0, 1}}, {3, 2, 1}, {3, 1, 0, 0}},
      {"flip y", {imageModule(1, 3, {1, 2, 3})}, {{0, 0, 0, 0, 2}}, {3, 2, 1}, {1, 3, 0, 0}},
      {"rotated: the first row becomes the rightmost column",
       {imageModule(2, 3, {1, 2, 3, 1, 3, 2})},
       {{0, 0, 0, 0, 4}},
       {3, 3, 1, 2, 1, 2},
       {3, 2, 0, 0}},
      {"origin off the corner", {imageModule(1, 1, {3})}, {{0, -2, 5, 0, 0}}, {3}, {1, 1, -2, 5}},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = load(oneFrame(c.modules, c.entries));
    s->buildFrameIndexImage(0);
    EXPECT_EQ(bytes(s->m_frameIndexImages->data()[0]), c.image) << c.name;
    EXPECT_EQ(shorts(static_cast<ShortArray*>(s->m_frameIndexRects->data()[0])), c.rect) << c.name;
  }
}

TEST_F(SpriteIndexImageTest, FrameImageIsBuiltOnce) {
  ASpriteEx* s = load(oneFrame({imageModule(1, 1, {2})}, {{0, 0, 0, 0, 0}}));
  s->buildFrameIndexImage(0);
  // The object itself is kept, since comparing bytes could not tell a rebuilt image from the first
  // one.
  Object* first = s->m_frameIndexImages->data()[0];
  s->buildFrameIndexImage(0);
  EXPECT_EQ(s->m_frameIndexImages->data()[0], first);
  // Out of range frames are ignored.
  s->buildFrameIndexImage(1);
  s->buildFrameIndexImage(-1);
}

// A module map makes the measured frame smaller than the module copied into it: the copy is cut.
TEST_F(SpriteIndexImageTest, CopiesStayInsideTheMeasuredFrame) {
  ASpriteEx* s = load(oneFrame({imageModule(3, 3, std::vector<uint8_t>(9, 2)), imageModule(1, 1, {1})},
                               {{0, 0, 0, 0, 0}}));
  // The pair maps module 0 to module 1, so the frame measures 1 by 1 once the map is made current
  // on the next line. The pixel that comes out is still 2, from module 0.
  s->setModuleMapping(0, byteArray({0, 0, 1, 0}));
  s->setModuleMap(0);
  s->buildFrameIndexImage(0);
  EXPECT_EQ(bytes(s->m_frameIndexImages->data()[0]), std::vector<int32_t>{2});
}

TEST_F(SpriteIndexImageTest, AnimationsBuildTheTransformsTheyUse) {
  std::vector<datakit::SpriteModule> modules;
  // The second pixel is 0, so a flipped image differs from an unflipped one, and the first value
  // differs between modules 4 and 9.
  for (int i = 0; i < 10; ++i) modules.push_back(imageModule(2, 1, {static_cast<uint8_t>(i % 3 + 1), 0}));
  SpriteModel m = framePerModule(modules);
  // Frame 4 shows module 4 flipped in x; the animation flips it back, then shows it rotated.
  m.frameModules[4].flags = 1;
  // Frame and animation flags combine by exclusive or: 1 with 1 gives transform 0, and 1 with 4
  // gives transform 5. These are the two transforms expected below.
  m.animFrames = {{4, 1, 0, 0, 1}, {4, 1, 0, 0, 4}};
  m.anims = {{0, 2}};
  ASpriteEx* s = load(m);
  // Slot 0 replaces module 4 by 9 and slot 1 maps it to itself, so the build has to make images
  // for the substitute as well as for the module the frame names.
  s->setModuleMapping(0, byteArray({4, 0, 9, 0}));
  s->setModuleMapping(1, byteArray({4, 0, 4, 0}));
  s->buildAllFrameIndexImages();
  for (int32_t module : {4, 9}) {
    EXPECT_EQ(bytes(moduleImage(s, module, 0)), (std::vector<int32_t>{module % 3 + 1, 0})) << module;
    // Transform 5 turns the 2 by 1 module into one 1 wide and 2 high, with the 0 on top: 0, 2 for
    // module 4 and 0, 1 for module 9.
    EXPECT_EQ(bytes(moduleImage(s, module, 5)), (std::vector<int32_t>{0, module % 3 + 1})) << module;
    for (int32_t t : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(moduleImage(s, module, t), nullptr) << module << " " << t;
  }
  for (int32_t module : {0, 3, 5, 8}) EXPECT_EQ(s->m_moduleIndexImages->data()[module], nullptr) << module;
  EXPECT_EQ(shorts(static_cast<ShortArray*>(s->m_frameIndexRects->data()[4])), (std::vector<int32_t>{2, 1, 0, 0}));
  // No animation shows frame 3, so it gets no rect. Frame 4 gets its rect but no composed image,
  // as the next line checks.
  EXPECT_EQ(s->m_frameIndexRects->data()[3], nullptr);
  EXPECT_EQ(s->m_frameIndexImages, nullptr);
}

TEST_F(SpriteIndexImageTest, WideModulesGetNoImages) {
  // The two widths lie on either side of the limit: 254 still gets an image and 255 does not.
  SpriteModel m = framePerModule({imageModule(255, 1, std::vector<uint8_t>(255, 1)),
                                  imageModule(254, 1, std::vector<uint8_t>(254, 1))});
  m.animFrames = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}};
  m.anims = {{0, 2}};
  ASpriteEx* s = load(m);
  s->buildAllFrameIndexImages();
  EXPECT_EQ(s->m_moduleIndexImages->data()[0], nullptr);
  EXPECT_EQ(bytes(moduleImage(s, 1, 0)), std::vector<int32_t>(254, 1));
}

TEST_F(SpriteIndexImageTest, IndexDecoding) {
  struct Case {
    const char* name;
    uint16_t format;
    std::vector<uint8_t> data;
    std::vector<int32_t> indices;  // empty: nothing decoded
  };
  // Each case decodes a module of three pixels. In the 2 bit case 0x1B is 00 01 10 11, read from
  // the high bits down, and the fourth pair is left over.
  const std::vector<Case> cases = {
      {"8 bits", 0x5602, {7, 0, 200}, {7, 0, 200}},
      {"2 bits", 0x0400, {0x1B}, {0, 1, 2}},
      {"0x56F2 counts of 0 write nothing", 0x56F2, {0x80, 0x00, 0x07, 0x82, 0x01, 0x02, 0x01, 0x03}, {1, 2, 3}},
      {"runs cut short leave the rest clear", 0x27F1, {0x05}, {5, 0, 0}},
      {"alpha runs carry no indices", 0xA256, {0x03, 0x01, 0xFE, 0x03, 0xFF}, {}},
  };
  for (const Case& c : cases) {
    SpriteModel m = framePerModule({imageModule(3, 1, {}), imageModule(3, 1, {9, 9, 9})});
    m.pixelFormat = c.format;
    m.modules[0].rawData = c.data;
    m.modules[1].rawData = std::vector<uint8_t>{9, 9, 9};
    ASpriteEx* s = load(datakit::writeSprite(m, datakit::WriteMode::Raw));
    // Stale indices in the scratch buffer must not show through.
    s->decodeModuleIndices(1, 0);
    // The decode of module 1 just above makes this shared buffer exist, so it can be filled with 9
    // by hand. A decoder that failed to clear it would give 5, 9, 9 for the runs cut short, not 5,
    // 0, 0.
    IntArray* buffer = statics().ASprite_decodeBuffer;
    ASSERT_NE(buffer, nullptr);
    std::fill(buffer->data(), buffer->data() + 3, 9);
    IntArray* out = s->decodeModuleIndices(0, 0);
    // A null result is compared as an empty list, which is how the table marks a format that
    // yields no indices.
    EXPECT_EQ(ints(out, out ? 3 : 0), c.indices) << c.name;
    s->buildFrameIndexImage(0);
    // Even when nothing is decoded the frame keeps its measured size, so its image is three zeros
    // and not missing.
    EXPECT_EQ(bytes(s->m_frameIndexImages->data()[0]), c.indices.empty() ? std::vector<int32_t>(3, 0) : c.indices)
        << c.name;
  }
}

TEST_F(SpriteIndexImageTest, NothingIsDecodedWithoutModuleData) {
  SpriteModel m = framePerModule({imageModule(2, 1, {1, 2}), imageModule(2, 1, {2, 2})});
  m.animFrames = {{0, 1, 0, 0, 0}};
  m.anims = {{0, 1}};
  ASpriteEx* s = load(m);
  // Module 0 is in the animation, so its image is made before the data is dropped and remains
  // readable afterwards.
  s->buildAllFrameIndexImagesAndFree();
  EXPECT_EQ(s->m_moduleData, nullptr);
  EXPECT_EQ(bytes(moduleImage(s, 0, 0)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(s->decodeModuleIndices(0, 0), nullptr);
  // Frame 1 was not built before the data went. It still gets an image of its measured size,
  // filled with zeros in place of the module's 2, 2.
  s->buildFrameIndexImage(1);
  EXPECT_EQ(bytes(s->m_frameIndexImages->data()[1]), (std::vector<int32_t>{0, 0}));
  // A start that would run past the buffer decodes nothing.
  ASpriteEx* t = load(m);
  // The module needs two places: starting at SCRATCH_SIZE - 1 would run one past the end, while
  // SCRATCH_SIZE - 2 ends exactly on it. A newly loaded sprite is used because the first one has
  // lost its data.
  EXPECT_EQ(t->decodeModuleIndices(0, ASprite::SCRATCH_SIZE - 1), nullptr);
  EXPECT_NE(t->decodeModuleIndices(0, ASprite::SCRATCH_SIZE - 2), nullptr);
}

}  // namespace
