// The sprite classes, their start-up and the blob loader: fields, sections, flags, bad data.
#include "tests/sprite/support/SpriteTestSupport.h"

#include "tools/datakit/DataError.h"

using namespace spritetest;
using datakit::SpriteModel;

namespace {

// A model that uses every section: shapes with parameters, an image module, nested frames, collision
// rectangles, palettes per frame module and animations.
SpriteModel richModel() {
  // framePerModule gives each of the four modules a frame module and a frame, numbered 0 to 3. The
  // frame modules appended below are therefore 4 and 5, and the appended frame is number 4,
  // starting at entry 4 with a count of 2. Adding a module here shifts these numbers and the
  // tables SectionsAsStored expects.
  SpriteModel s = framePerModule({imageModule(3, 2, {0, 1, 2, 3, 2, 1}), shapeModule(0xFE, 0xFF123456u, 4, 5),
                                  shapeModule(0xFC, 0xFF00FF00u, 6, 6, {10, 90}),
                                  shapeModule(0xF9, 0xFF0000FFu, 0, 0, {3, 4, -5, 6})});
  s.flags |= 0x8000;
  s.modules[0].x = 7;
  s.modules[0].y = 9;
  s.frameModules.push_back({0, -3, 4, 1, 1});
  // Flag 0x10 makes the entry nest a frame, so its index 1 names frame 1 and not module 1.
  s.frameModules.push_back({1, 5, -6, 0, 0x10});
  s.frames.push_back({4, 2, 0, -3, -6, 10, 12});
  s.palettes.push_back({0xFF000000u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x00FF00FFu});
  s.collisionRects = {1, 2, 3, 4, -1, -2, 5, 6};
  s.frames[0].collisionCount = 1;
  s.frames[4].collisionCount = 1;
  // An entry is frame, time, x, y and flags. The time 200 would come back as -56 if the loader
  // read it as a signed byte.
  s.animFrames = {{4, 200, -1, 2, 1}, {0, 3, 5, -7, 2}};
  s.anims = {{0, 2}};
  return s;
}

// Everything a caller can ask of a sprite, as numbers.
std::vector<int32_t> answers(ASpriteEx* s) {
  // Slot 3, the palette count, is patched by EveryPrefixLoadsWholeOrEmpty, so the order of these
  // four matters. The counts also decide how many numbers follow.
  std::vector<int32_t> a = {s->m_moduleCount, s->getFrameCount(), s->getAnimCount(), s->m_paletteCount};
  for (int32_t m = 0; m < s->m_moduleCount; ++m) {
    a.push_back(s->getModuleWidth(m));
    a.push_back(s->getModuleHeight(m));
    a.push_back(s->getShapeParamIndex(m));
  }
  for (int32_t f = 0; f < s->getFrameCount(); ++f) {
    a.push_back(s->getFrameModuleCount(f));
    a.push_back(s->countFrameModules(f));
    a.push_back(s->getFrameX(f));
    a.push_back(s->getFrameY(f));
    a.push_back(s->getFrameWidth(f));
    a.push_back(s->getFrameHeight(f));
    for (int32_t k = 0; k < s->getFrameModuleCount(f); ++k) {
      a.push_back(s->getFrameModuleIndex(f, k));
      a.push_back(s->getFrameModuleFlags(f, k));
      a.push_back(s->getFrameModuleX(f, k));
      a.push_back(s->getFrameModuleY(f, k));
    }
  }
  for (int32_t i = 0; i < s->getAnimCount(); ++i)
    for (int32_t k = 0; k < s->getAnimLength(i); ++k) {
      a.push_back(s->getAnimFrame(i, k));
      a.push_back(s->getAnimFrameTime(i, k));
      a.push_back(s->getAnimFrameOffsetX(i, k));
      a.push_back(s->getAnimFrameOffsetY(i, k));
      a.push_back(s->getAnimFrameFlags(i, k));
    }
  return a;
}

class SpriteLoaderTest : public SpriteTest {};

TEST_F(SpriteLoaderTest, FreshSpriteAndStartUpState) {
  ASpriteEx* s = newSprite();
  EXPECT_EQ(s->m_imagePool, -1);
  EXPECT_EQ(s->m_spriteId, -1);
  EXPECT_EQ(s->m_iconSpacing, 25);
  EXPECT_EQ(s->m_textScale, -1);
  EXPECT_EQ(s->m_moduleCount, 0);
  EXPECT_EQ(s->getFrameCount(), 0);
  EXPECT_EQ(s->getAnimCount(), 0);
  EXPECT_EQ(ints(statics().ASpriteEx_scalePercents), (std::vector<int32_t>{10, 40, 70, 100}));
  EXPECT_EQ(ints(statics().ASprite_flagsToTransform), (std::vector<int32_t>{0, 2, 1, 3, 5, 7, 4, 6}));
  EXPECT_EQ(statics().ASprite_textStart, -1);
  EXPECT_EQ(statics().ASpriteEx_charAdvanceScale, -1);
  for (int32_t f = 0; f < 8; ++f) {
    int32_t v = f;
    // Four quarter turns must lead back to the start for all eight flag values. By the table
    // checked below, 0 goes to 4, 3, 7 and back to 0, and 1 goes to 5, 2, 6 and back to 1.
    for (int i = 0; i < 4; ++i) v = ASprite::composeFlags(v, 4);
    EXPECT_EQ(v, f);
  }
  // Statics are roots: a collection keeps them.
  collect();
  EXPECT_EQ(ints(statics().ASprite_composeRotate), (std::vector<int32_t>{4, 5, 6, 7, 3, 2, 1, 0}));
  EXPECT_EQ(ASpriteEx::getIconFrame(u'M'), 12);
  EXPECT_EQ(ASpriteEx::getIconFrame(u'5'), -1);
}

TEST_F(SpriteLoaderTest, EmptyAndNegativeCounts) {
  // Six header bytes and five zero counts.
  ASpriteEx* empty = load(std::vector<uint8_t>(16, 0));
  EXPECT_EQ(empty->m_moduleCount, 0);
  EXPECT_EQ(empty->m_moduleMaps, nullptr);
  EXPECT_EQ(empty->m_currentModuleMap, 0);
  // Module count 0x8000 reads as negative: the section ends after it, no image section, no maps.
  std::vector<uint8_t> blob = {0, 0, 0, 0, 0, 1, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
  // The count is stored low byte first, so 00 80 is 0x8000, or -32768 as a signed 16-bit number.
  // The eight zero bytes after it are the four remaining counts.
  ASpriteEx* negative = load(blob);
  EXPECT_EQ(negative->m_moduleCount, 0);
  EXPECT_EQ(negative->m_moduleMaps, nullptr);
  ASpriteEx* none = newSprite();
  none->loadFromData(nullptr, 0);
  EXPECT_EQ(none->getFrameCount(), 0);
}

TEST_F(SpriteLoaderTest, SectionsAsStored) {
  ASpriteEx* s = load(richModel());
  ASSERT_EQ(s->m_moduleCount, 4);
  EXPECT_EQ(s->m_currentModuleMap, -1);
  ASSERT_NE(s->m_moduleMaps, nullptr);
  EXPECT_EQ(s->m_moduleMaps->m_length, 25);
  // Pairs of module number and first parameter: module 2 starts at 0 and, having two parameters,
  // puts module 3 at 2. Module 1 is a shape without parameters and gets no pair.
  EXPECT_EQ(shorts(s->m_shapeParamIndex), (std::vector<int32_t>{2, 0, 3, 2}));
  EXPECT_EQ(shorts(s->m_shapeParams), (std::vector<int32_t>{10, 90, 3, 4, -5, 6}));
  EXPECT_EQ(s->m_moduleColour->data()[1], static_cast<int32_t>(0xFF123456u));
  // Running totals of the collision counts 1, 0, 0, 0, 1. There is one entry more than frames, so
  // a frame's rectangles run from its own entry up to the next; for frame 4 that is from 1 up to
  // 2.
  EXPECT_EQ(shorts(s->m_frameFirstCollisionRect), (std::vector<int32_t>{0, 1, 1, 1, 1, 2}));
  EXPECT_EQ(s->countFrameModules(4), 2);
  EXPECT_EQ(s->getAnimFrameTime(0, 0), 200);
  EXPECT_EQ(s->getAnimFrameOffsetX(0, 0), -1);
  EXPECT_EQ(s->m_paletteCount, 2);
  EXPECT_EQ(s->m_colourCount, 4);
  EXPECT_TRUE(s->m_hasTransparency);
  EXPECT_TRUE(s->m_hasPartialAlpha);
  // Module 0 is 3 by 2 pixels and takes six data bytes. The shapes store none, so the offsets
  // after it stay at 6.
  EXPECT_EQ(ints(s->m_moduleDataOffset), (std::vector<int32_t>{0, 6, 6, 6}));
}

TEST_F(SpriteLoaderTest, ShapeParameterIndexAcrossModules) {
  std::vector<datakit::SpriteModule> mods(8, shapeModule(0xFD, 0, 1, 1));
  mods[3] = shapeModule(0xFC, 0xFF000000u, 2, 2, {1, 2});
  mods[7] = shapeModule(0xFB, 0xFF000000u, 2, 2, {3, 4});
  mods[5] = shapeModule(0xFA, 0xFF000000u, 0, 0, {5, 6, 7, 8});
  ASpriteEx* s = load(framePerModule(mods));
  // The three modules with parameters are assigned out of order above but stored by module number.
  // Module 5 has four parameters, so the starts are 0, 2 and 6; a constant step of two would give
  // 4 for module 7.
  EXPECT_EQ(shorts(s->m_shapeParamIndex), (std::vector<int32_t>{3, 0, 5, 2, 7, 6}));
  EXPECT_EQ(shorts(s->m_shapeParams).size(), 8u);
}

TEST_F(SpriteLoaderTest, CollisionFirstsAndByteWidths) {
  SpriteModel s = framePerModule({imageModule(200, 1, std::vector<uint8_t>(200, 1)), imageModule(1, 1, {0}),
                                  imageModule(1, 1, {0})});
  // Leaves out 0x10 and 0x400, so module sizes and offsets are stored as single bytes. Width 200
  // and offset -56 are the same byte, 0xC8: sizes must be read unsigned and offsets signed.
  s.flags = 0x01000000 | 0x8 | 0x80 | 0x8000;
  for (auto& f : s.frames) f.width = f.height = 1;
  s.frames[0].collisionCount = 2;
  s.frames[2].collisionCount = 3;
  s.collisionRects = std::vector<int32_t>(20, 1);
  s.frameModules[1].x = -56;
  ASpriteEx* sprite = load(s);
  EXPECT_EQ(shorts(sprite->m_frameFirstCollisionRect), (std::vector<int32_t>{0, 2, 2, 5}));
  EXPECT_EQ(sprite->getModuleWidth(0), 200);
  EXPECT_EQ(sprite->getFrameModuleX(1, 0), -56);
}

TEST_F(SpriteLoaderTest, ColourCountZeroMeans256) {
  SpriteModel s = framePerModule({imageModule(1, 1, {255})}, {std::vector<uint32_t>(256, 0xFF101010u)});
  ASpriteEx* sprite = load(s);
  EXPECT_EQ(sprite->m_colourCount, 256);
  EXPECT_EQ(static_cast<IntArray*>(sprite->m_palettes->data()[0])->m_length, 256);
}

TEST_F(SpriteLoaderTest, MeasuredFrameRectangles) {
  SpriteModel s = framePerModule({imageModule(20, 30, std::vector<uint8_t>(600, 1)), imageModule(20, 10, std::vector<uint8_t>(200, 1))});
  s.flags |= 0x1000;
  s.frameModules = {{0, -10, -40, 0, 0}, {1, 10, -10, 0, 0}};
  s.frames = {{0, 2}};
  ASpriteEx* sprite = load(s);
  // Module 0 covers x -10 to 10 and y -40 to -10, module 1 covers x 10 to 30 and y -10 to 0.
  // Together they run from (-10, -40) to (30, 0), which is 40 by 40.
  EXPECT_EQ(sprite->getFrameX(0), -10);
  EXPECT_EQ(sprite->getFrameY(0), -40);
  EXPECT_EQ(sprite->getFrameWidth(0), 40);
  EXPECT_EQ(sprite->getFrameHeight(0), 40);
}

// One model under every width and presence flag, on and off: the same answers.
TEST_F(SpriteLoaderTest, FlagMatrixGivesTheSameAnswers) {
  const std::vector<int32_t> base = answers(load(richModel()));
  for (uint32_t flag : {0x10u, 0x20u, 0x80u, 0x400u, 0x4000u, 0x8000u, 0x40000u}) {
    for (bool on : {false, true}) {
      SpriteModel m = richModel();
      // One flag at a time is forced on and off, so a failure names its flag. The off case needs
      // richModel's numbers to fit the narrow fields: writeSprite refuses a width of 300 without
      // 0x10 and an x of 200 without 0x400.
      m.flags = on ? (m.flags | flag) : (m.flags & ~flag);
      ASpriteEx* s = load(m);
      EXPECT_EQ(answers(s), base) << std::hex << "flag 0x" << flag << (on ? " on" : " off");
    }
  }
}

// Bad data of every kind the loader meets: the sprite comes back empty, never half-loaded.
TEST_F(SpriteLoaderTest, BadDataLeavesTheSpriteEmpty) {
  struct Case {
    const char* name;
    std::vector<uint8_t> blob;
  };
  SpriteModel negativeLength = framePerModule({imageModule(1, 1, {1})});
  // 0x80 makes the length field 32 bits wide. The loop below counts back from the end over those
  // four bytes and one data byte, so rawData must stay one byte long.
  negativeLength.flags |= 0x80;
  negativeLength.modules[0].rawData = std::vector<uint8_t>{1};
  std::vector<uint8_t> negative = datakit::writeSprite(negativeLength);
  // The 32-bit length is the last field before the data byte: make it -1.
  for (size_t i = negative.size() - 5; i < negative.size() - 1; ++i) negative[i] = 0xFF;
  SpriteModel longLength = framePerModule({imageModule(1, 1, {1})});
  longLength.modules[0].rawData = std::vector<uint8_t>(10, 1);
  std::vector<uint8_t> tooLong = datakit::writeSprite(longLength);
  tooLong.resize(tooLong.size() - 5);
  SpriteModel palettes = framePerModule({imageModule(1, 1, {1})}, std::vector<std::vector<uint32_t>>(17, {0, 0, 0, 0}));
  SpriteModel kind = framePerModule({imageModule(1, 1, {1}), shapeModule(0xFD, 0, 1, 1)});
  kind.modules[1].kindByte = 0x42;
  // The first two blobs are written normally and damaged afterwards. The other two models are
  // themselves unfit, so they are written in Raw mode, which does not hold them to the strict
  // rules.
  const std::vector<Case> cases = {
      {"negative module length", negative},
      {"module length past the blob", tooLong},
      {"17 palettes", datakit::writeSprite(palettes, datakit::WriteMode::Raw)},
      {"unknown kind byte", datakit::writeSprite(kind, datakit::WriteMode::Raw)},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = load(c.blob);
    EXPECT_EQ(s->m_moduleCount, 0) << c.name;
    EXPECT_EQ(s->getFrameCount(), 0) << c.name;
    EXPECT_EQ(s->m_palettes, nullptr) << c.name;
    EXPECT_EQ(s->m_moduleMaps, nullptr) << c.name;
    EXPECT_TRUE(m_log.contains("bad sprite data")) << c.name;
  }
}

// Every prefix of a good blob loads whole or not at all.
TEST_F(SpriteLoaderTest, EveryPrefixLoadsWholeOrEmpty) {
  const std::vector<uint8_t> blob = datakit::writeSprite(richModel());
  const std::vector<int32_t> whole = answers(load(blob));
  for (size_t n = 0; n < blob.size(); ++n) {
    ASpriteEx* s = load(std::vector<uint8_t>(blob.begin(), blob.begin() + static_cast<long>(n)));
    std::vector<int32_t> got = answers(s);
    // richModel has four modules, so a count of 0 means the prefix was refused.
    if (s->m_moduleCount == 0) continue;
    // Cut right before the image section: a sprite without one, all else read.
    if (!s->m_palettes) got[3] = whole[3];
    EXPECT_EQ(got, whole) << "prefix " << n;
  }
}

TEST_F(SpriteLoaderTest, StrictWriterRefusesWhatTheFormatCannotHold) {
  SpriteModel wide = framePerModule({imageModule(300, 1, std::vector<uint8_t>(300, 0))});
  // Without 0x10 a width has one byte, too small for 300. Without 0x400, below, an offset is a
  // signed byte, and 200 is past 127.
  wide.flags &= ~0x10u;
  EXPECT_THROW(datakit::writeSprite(wide), datakit::DataError);
  SpriteModel offset = framePerModule({imageModule(1, 1, {0})});
  offset.flags &= ~0x400u;
  offset.frameModules[0].x = 200;
  EXPECT_THROW(datakit::writeSprite(offset), datakit::DataError);
  SpriteModel index = framePerModule({imageModule(1, 1, {4})});
  EXPECT_THROW(datakit::writeSprite(index), datakit::DataError);
}

}  // namespace
