// The sample device's level 0 as the game reads it: the level pack loads and the level can be played
// to its end (a self-disabling timer zone completes it), and every pack item that loading the level
// names (surface, shared and level sprites, module maps) parses as what the loader makes of it.
#include "tests/support/SampleDeviceCopy.h"
#include "tests/world/support/WorldTestSupport.h"

#include "game/actor/cActor.h"
#include "game/world/check/SpriteTables.h"
#include "tools/datakit/SampleArt.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

using namespace worldtest;
using datakit::SampleGameData;
using spritetest::shorts;

namespace {

constexpr int32_t OP_DISABLE_OBJECT = 0, OP_LEVEL_COMPLETE = 24, OP_BEGIN_EVENT = 33;
constexpr int32_t KIND_ZONE = 2, ZONE_TIMER = 0x20;

class SampleLevelTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    datakit::ArchiveWriter archive;
    for (const auto& [name, bytes] : testpaths::sampleGameEntries()) archive.add(name, bytes);
    m_device.writeArchive(archive);
  }
  static void loadLevel0() {
    open(SampleGameData::LEVEL_PACK);
    cGame::clearWorld();
    ASSERT_TRUE(cGame::loadLevel(0, false));
  }
  static ShortArray* row(ObjectArray* table, int32_t i) { return static_cast<ShortArray*>(ObjectArray::get(table, i)); }
  // The script's instructions as {opcode, operand 0 (or -1)}.
  static std::vector<std::pair<int32_t, int32_t>> script(int32_t s) {
    GameStatics& st = statics();
    std::vector<std::pair<int32_t, int32_t>> out;
    ShortArray* ops = row(st.cGame_scriptOpcodes, s);
    auto* operands = static_cast<ObjectArray*>(ObjectArray::get(st.cGame_scriptOperands, s));
    for (int32_t i = 0; i < ops->m_length; ++i) {
      ShortArray* a = row(operands, i);
      out.emplace_back(ShortArray::get(ops, i), a->m_length > 0 ? ShortArray::get(a, 0) : -1);
    }
    return out;
  }
  static ASpriteEx* sprite(std::u16string_view pack, int32_t id, int32_t mask, bool images) {
    open(pack);
    ASpriteEx* s = ASpriteEx::loadFromPack(id, mask, images, false);
    EXPECT_TRUE(s != nullptr && s->getFrameCount() > 0) << "item " << id;
    return s;
  }
};

TEST_F(SampleLevelTest, LevelZeroLoadsWithAPlayerPropsOfEveryPainterAndAnEnd) {
  loadLevel0();
  GameStatics& s = statics();
  ASSERT_NE(s.cActor_player, nullptr);
  EXPECT_EQ(s.cActor_player->m_type, 20);

  // Props (painted by their flags, or as a model with a shape) and the scenery actors are drawn.
  std::set<int32_t> painters;
  int32_t drawnOthers = 0;
  for (int32_t i = 0; i < s.cGame_drawListCount; ++i) {
    auto* a = static_cast<cActor*>(ObjectArray::get(s.cGame_drawList, i));
    if (a->m_type != 0) {
      drawnOthers += a != s.cActor_player;
      continue;
    }
    const int32_t o = a->m_levelIndex;
    painters.insert(ShortArray::get(s.cGame_levelObjectShape, o) >= 0 ? -1 : ShortArray::get(s.cGame_levelObjectFlags, o) & 0x3B);
  }
  EXPECT_EQ(painters, (std::set<int32_t>{-1, 0, 0x08, 0x10, 0x20, 0x03, 0x01}));
  EXPECT_EQ(drawnOthers, 2);

  // Every trigger zone is a timer zone whose script disables the zone before anything else (a fired
  // zone reruns its script each tick); one completes the level, one begins an event that exists.
  ASSERT_EQ(s.cActor_triggerZoneCount, 2);
  int32_t completions = 0, events = 0;
  for (int32_t z = 0; z < s.cActor_triggerZoneCount; ++z) {
    const int32_t o = ShortArray::get(s.cActor_triggerZones, z);
    EXPECT_EQ(ShortArray::get(s.cGame_levelObjectKind, o), KIND_ZONE);
    EXPECT_EQ(ShortArray::get(s.cGame_levelObjectFlags, o), ZONE_TIMER);
    ASSERT_GE(row(s.cGame_levelObjectParams, o)->m_length, 3);
    EXPECT_GT(ShortArray::get(row(s.cGame_levelObjectParams, o), 0), 1) << "fires after some ticks";
    const int32_t id = ByteArray::get(s.cGame_levelObjectByte, o) & 0xFF;
    ASSERT_LT(id, s.cGame_scriptOpcodes->m_length);
    const auto instructions = script(id);
    ASSERT_FALSE(instructions.empty());
    EXPECT_EQ(instructions[0], (std::pair<int32_t, int32_t>{OP_DISABLE_OBJECT, o}));
    for (const auto& [op, a0] : instructions) {
      completions += op == OP_LEVEL_COMPLETE;
      if (op == OP_BEGIN_EVENT) {
        ++events;
        EXPECT_LT(a0, s.cGame_eventConditionCount->m_length);
      }
    }
  }
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(events, 1);
}

TEST_F(SampleLevelTest, SurfaceSpritesOfTheLevelTablesLoad) {
  // Sky images and far layers (levels 0..8: 0, 1, 3, 5, and 18 under cover), grounds 6, 9, 16,
  // quads 7, 8, 11, 17 and strips 10, 12; loaded with images as the level load does.
  for (int32_t id : {0, 1, 3, 5, 18, 6, 9, 16, 7, 8, 11, 17, 10, 12}) {
    ASpriteEx* s = sprite(SampleGameData::SURFACE_PACK, id, 1, true);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->getFrameWidth(0), 0) << id;
    EXPECT_GT(s->getFrameHeight(0), 0) << id;
  }
  // The strip's tile: frame 0 gets an index image; sky images stand on the ground line.
  ASpriteEx* strip = sprite(SampleGameData::SURFACE_PACK, 10, 1, true);
  strip->buildFrameIndexImage(0);
  ASSERT_NE(strip->m_frameIndexImages, nullptr);
  EXPECT_NE(ObjectArray::get(strip->m_frameIndexImages, 0), nullptr);
  ASpriteEx* sky = sprite(SampleGameData::SURFACE_PACK, 0, 1, true);
  EXPECT_EQ(sky->getFrameY(0) + sky->getFrameHeight(0), 0);
  EXPECT_EQ(sky->getFrameWidth(0), 800);
}

TEST_F(SampleLevelTest, SharedSpritesTheLevelGeometryNamesLoad) {
  loadLevel0();
  GameStatics& s = statics();
  // The images the shapes of drawn actors name: rectangles by [1], faces of any kind by [2].
  std::set<int32_t> named;
  for (int32_t i = 0; i < s.cGame_drawListCount; ++i) {
    auto* a = static_cast<cActor*>(ObjectArray::get(s.cGame_drawList, i));
    const int32_t shape = ShortArray::get(s.cGame_levelObjectShape, a->m_levelIndex < 0 ? 0 : a->m_levelIndex);
    if (shape < 0) continue;
    auto* records = static_cast<ObjectArray*>(ObjectArray::get(s.cGame_levelSetRecords, shape));
    for (int32_t j = 0; j < ShortArray::get(s.cGame_levelSetRecordCount, shape); ++j) {
      const std::vector<int32_t> r = shorts(row(records, j));
      if (r[0] == 1)
        named.insert(r[1] & 255);
      else if (r[12] & 15)
        named.insert(r[2] & 255);
    }
  }
  EXPECT_EQ(named, (std::set<int32_t>(std::begin(SampleGameData::SHARED_IMAGES), std::end(SampleGameData::SHARED_IMAGES))));
  for (int32_t id : named) {
    ASpriteEx* shared = sprite(SampleGameData::SHARED_PACK, id, 1, false);
    ASSERT_NE(shared, nullptr);
    shared->buildFrameIndexImage(0);
    ASSERT_NE(shared->m_frameIndexImages, nullptr);
    EXPECT_NE(ObjectArray::get(shared->m_frameIndexImages, 0), nullptr) << id;
  }
}

TEST_F(SampleLevelTest, LevelSpritesLoadWithTheirFramesPalettesAndMaps) {
  struct Case {
    int32_t id;
    int32_t mask;
    bool images;
    bool indexImages;  // painted scaled: the modules of the animations' frames get index images
    int32_t frames;    // at least
    int32_t palettes;  // at least
  };
  // The player's sprite 0, the item's 29 and the sprites every level loads.
  const Case cases[] = {
      {0, 1, false, true, 1, 2},   {1, 3, true, true, 1, 2},    {2, 1, false, true, 1, 1},
      {3, 1, true, true, 1, 1},    {4, 1, false, true, 1, 1},   {7, 1, false, true, 1, 1},
      {15, 1, false, true, 6, 1},  {16, 1, true, true, 1, 1},   {17, 15, true, true, 1, 4},
      {28, 1, false, true, 1, 1},  {29, 1, true, true, 16, 1}, {34, 1, true, true, 1, 1},
      {63, 1, false, false, 111, 1}, {68, 1, false, false, 13, 1}, {69, 1, true, false, 2, 1},
      {70, 1, true, true, 1, 2},   {73, 3, false, false, 36, 2},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = sprite(SampleGameData::SPRITE_PACK, c.id, c.mask, c.images);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->getFrameCount(), c.frames) << c.id;
    EXPECT_GE(s->m_paletteCount, c.palettes) << c.id;
    if (!c.indexImages) continue;
    s->buildAllFrameIndexImages();
    ASSERT_NE(s->m_moduleIndexImages, nullptr) << c.id;
    ASSERT_NE(s->m_frameIndexRects, nullptr) << c.id;
    const int32_t frame = s->getAnimFrame(0, 0);
    EXPECT_NE(ObjectArray::get(s->m_moduleIndexImages, s->getFrameModuleIndex(frame, 0)), nullptr) << c.id;
    EXPECT_NE(ObjectArray::get(s->m_frameIndexRects, frame), nullptr) << c.id;
  }
  // Every touch-button frame the HUD draws is drawn art, not the 8 x 8 filler of unused frames, and
  // the ten ammunition digits differ.
  ASpriteEx* buttons = sprite(SampleGameData::SPRITE_PACK, 73, 3, false);
  for (int32_t f : {13, 14, 17, 18, 19, 20, 23, 32, 33, 34, 35})
    EXPECT_GT(buttons->getFrameWidth(f) * buttons->getFrameHeight(f), 64) << "frame " << f;
  std::set<int32_t> digitModules;
  for (int32_t d = 0; d < 10; ++d) digitModules.insert(buttons->getFrameModuleCount(23 + d));
  EXPECT_GT(digitModules.size(), 3u) << "digits drawn from glyphs, not one box each";
  // The interface icons (splash item 3) hold the skip button and the upgrade screen's arrows.
  EXPECT_GE(sprite(SampleGameData::SPLASH_PACK, 3, 1, true)->getFrameCount(), 18);
  // The prompt icon's animation 0 has the six frames its code steps through.
  EXPECT_EQ(sprite(SampleGameData::SPRITE_PACK, 15, 1, false)->getAnimLength(0), 6);
  // Sprite 0's module maps 0 and 1 come from items 66 and 67: the box onto itself (the palettes tell
  // the two looks apart).
  ASpriteEx* player = sprite(SampleGameData::SPRITE_PACK, 0, 1, false);
  player->setModuleMapping(0, cGame::readPackItem(66));
  player->setModuleMapping(1, cGame::readPackItem(67));
  ASSERT_NE(player->m_moduleMaps, nullptr);
  for (int32_t slot : {0, 1}) {
    const std::vector<int32_t> map = shorts(row(player->m_moduleMaps, slot));
    ASSERT_EQ(map.size(), static_cast<size_t>(player->m_moduleCount)) << slot;
    for (size_t m = 0; m < map.size(); ++m) EXPECT_EQ(map[m], static_cast<int32_t>(m)) << slot;
  }
}

// Every sprite and shared item as the game's loader reads it: the uniform ones by the one rule (the
// frame an animation frame shows, its time, the palettes its mask selects and its painters choose),
// the hand-laid pictures present, the module maps whole pairs, the shared ids without an item of their
// own empty.
TEST_F(SampleLevelTest, EverySpriteAndSharedItemLoadsByItsArt) {
  using datakit::SampleArt;
  auto checkUniform = [](ASpriteEx* s, int32_t palettes, bool spritePack, int32_t id, const std::string& what) {
    ASSERT_NE(s, nullptr) << what;
    EXPECT_EQ(s->getFrameCount(), SampleArt::FRAMES) << what;
    EXPECT_EQ(s->m_paletteCount, palettes) << what;
    ASSERT_EQ(s->getAnimCount(), SampleArt::ANIMATIONS + 1) << what;
    for (int32_t a = 0; a < SampleArt::ANIMATIONS; ++a) {
      const int32_t length = spritePack ? SampleArt::animationLength(id, a) : SampleArt::ANIMATION_FRAMES;
      ASSERT_EQ(s->getAnimLength(a), length) << what << " animation " << a;
      for (int32_t k = 0; k < length; ++k) {
        ASSERT_EQ(s->getAnimFrame(a, k), a * SampleArt::ANIMATION_FRAMES + k % SampleArt::ANIMATION_FRAMES)
            << what << " animation " << a;
        ASSERT_EQ(s->getAnimFrameTime(a, k), SampleArt::ANIMATION_TICKS) << what << " animation " << a;
      }
    }
    // Code divides by a frame's size (the minion's and the boss's measures among others).
    for (int32_t f : {0, SampleArt::FRAMES - 1}) {
      EXPECT_GT(s->getFrameWidth(f), 0) << what << " frame " << f;
      EXPECT_GT(s->getFrameHeight(f), 0) << what << " frame " << f;
    }
  };
  int32_t uniform = 0;
  for (int32_t id = 0; id < SampleArt::SPRITE_ITEMS; ++id) {
    const SampleArt::SpriteItem item = SampleArt::spriteItem(id);
    const std::string what = "sprite " + std::to_string(id);
    open(SampleGameData::SPRITE_PACK);
    if (item.art == SampleArt::Art::ModuleMap) {
      ByteArray* pairs = cGame::readPackItem(id);
      ASSERT_NE(pairs, nullptr) << what;
      EXPECT_TRUE(pairs->m_length > 0 && pairs->m_length % 4 == 0) << what;
      continue;
    }
    ASpriteEx* s = ASpriteEx::loadFromPack(id, item.paletteMask, false, false);
    if (item.art == SampleArt::Art::HandLaid) {
      EXPECT_TRUE(s != nullptr && s->getFrameCount() > 0) << what;
      continue;
    }
    ++uniform;
    const int32_t palettes =
        std::max(SampleArt::paletteCount(item.paletteMask), SpriteTables::paintedPalettes(id));
    checkUniform(s, palettes, true, id, what);
  }
  EXPECT_EQ(uniform, SampleArt::SPRITE_ITEMS - 12 - 6) << "all but the hand-laid pictures and the module maps";
  int32_t own = 0;
  for (int32_t id = 0; id < SampleArt::SHARED_ITEMS; ++id) {
    open(SampleGameData::SHARED_PACK);
    const std::string what = "shared " + std::to_string(id);
    if (!SampleArt::sharedItemOfItsOwn(id)) {
      ByteArray* empty = cGame::readPackItem(id);
      EXPECT_TRUE(!empty || empty->m_length == 0) << what;
      continue;
    }
    ++own;
    checkUniform(ASpriteEx::loadFromPack(id, 1, false, false), 1, false, id, what);
  }
  // An item of its own is what the loader reads under its own number: not mapped to another id, not
  // passed over.
  int32_t read = 0;
  for (int32_t id = 0; id < cGame::SHARED_SPRITE_COUNT; ++id) {
    const bool skipped = std::find(std::begin(cGame::SKIPPED_SHARED_SPRITES), std::end(cGame::SKIPPED_SHARED_SPRITES),
                                   id) != std::end(cGame::SKIPPED_SHARED_SPRITES);
    const bool readAsItself = !skipped && cGame::getSharedSpriteId(id) == id;
    read += readAsItself;
    EXPECT_EQ(SampleArt::sharedItemOfItsOwn(id), readAsItself) << id;
  }
  EXPECT_EQ(own, read);
}

TEST(SampleLevelDataTest, PackConstantsNameArchiveEntriesAndTheLevelTextsRead) {
  const std::vector<std::u16string> constants = datakit::SampleDevice::constants();
  std::set<std::u16string> names;
  for (const auto& entry : SampleGameData::all()) names.insert(entry.first);
  const std::pair<int, std::u16string> packs[] = {{144, SampleGameData::LEVEL_PACK},
                                                  {148, SampleGameData::SURFACE_PACK},
                                                  {158, SampleGameData::SHARED_PACK},
                                                  {137, SampleGameData::SPRITE_PACK}};
  for (const auto& [n, pack] : packs) {
    EXPECT_EQ(constants[n], pack) << n;
    EXPECT_TRUE(names.count(pack)) << n;
  }
  // The shared-sprite debug line, the number separator, the second-prompt message, the points label.
  for (int n : {172, 167, 174, 176}) EXPECT_FALSE(constants[n].empty()) << n;
  // The texts the play screen, the failed prompt, the pages and the options show are worded.
  const std::vector<std::u16string> texts = SampleGameData::texts();
  for (int id : {17, 18, 19, 23, 40, 42, 45, 72, 79, 86, 87, 97, 98, 207, 213, 214, 215, 216})
    EXPECT_FALSE(texts[id].empty() || texts[id].starts_with(u"TEXT ")) << id;
}

}  // namespace
