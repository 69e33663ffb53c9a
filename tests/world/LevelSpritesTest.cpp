// The level loader: the step table of a level load over datakit packs, the recipes of the level
// sprites, the shared sprites, the marks that choose them, and their release when a level is left.
#include "tests/world/support/WorldTestSupport.h"

#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/sprite/ASpriteEx.h"
#include "tools/datakit/LevelWriter.h"

#include <algorithm>
#include <set>
#include <string>

using namespace worldtest;
using datakit::GeometryModel;
using datakit::GeometryRecord;
using datakit::LevelModel;
using datakit::LevelObjectSpec;

namespace {

// Two 2 x 2 modules, a frame for each, one animation over both frames and two palettes.
std::vector<uint8_t> spriteBlob() {
  datakit::SpriteModel s = spritetest::framePerModule(
      {spritetest::imageModule(2, 2, {1, 2, 3, 1}), spritetest::imageModule(2, 2, {2, 2, 1, 3})},
      {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}, {0x00FF00FFu, 0xFF101010u, 0xFF202020u, 0xFF303030u}});
  s.animFrames = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}};
  s.anims = {{0, 2}};
  return datakit::writeSprite(s);
}

// A module mapping item: module 0 shows module 1.
std::vector<uint8_t> mappingItem() { return {0, 0, 1, 0}; }

// A pack of n sprites; the ids in `missing` are empty items, the mapping items are mappings.
datakit::PackWriter spritePack(int n, const std::set<int>& missing = {}, const std::set<int>& mappings = {}) {
  datakit::PackWriter w;
  for (int i = 0; i < n; ++i) {
    if (missing.count(i))
      w.addEmpty();
    else
      w.addPlain(0, mappings.count(i) ? mappingItem() : spriteBlob());
  }
  return w;
}

// What a loaded sprite shows of its recipe.
struct Built {
  int pool;
  bool dataKept;
  // 0 no index images, 1 all at once (module images), 2 every frame, 3 frame 0 only.
  int index;
  bool images;
  int palette;
  int moduleMap;
  bool operator==(const Built&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Built& b) {
  return o << "{pool " << b.pool << ", data " << b.dataKept << ", index " << b.index << ", images " << b.images
           << ", palette " << b.palette << ", map " << b.moduleMap << "}";
}

Built builtOf(ASpriteEx* s) {
  auto frameBuilt = [s](int f) { return s->m_frameIndexImages && ObjectArray::get(s->m_frameIndexImages, f); };
  int index = 0;
  if (s->m_moduleIndexImages) index = 1;
  if (frameBuilt(0)) index = frameBuilt(1) ? 2 : 3;
  return {s->m_imagePool, s->m_moduleData != nullptr, index, s->cachedImage(s->m_currentPalette, 0) != nullptr,
          s->m_currentPalette, s->m_currentModuleMap};
}

std::set<int> filled(ObjectArray* table) {
  std::set<int> out;
  for (int32_t i = 0; table && i < table->m_length; ++i)
    if (table->data()[i]) out.insert(i);
  return out;
}

std::set<int> flagged(BoolArray* table) {
  std::set<int> out;
  for (int32_t i = 0; table && i < table->m_length; ++i)
    if (table->data()[i]) out.insert(i);
  return out;
}

ShortArray* shortArray(std::vector<int32_t> v) {
  ShortArray* a = ShortArray::create(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<int16_t>(v[i]);
  return a;
}

class LevelSpritesTest : public PackTest {
 protected:
  LevelSpritesTest() {
    m_constants[137] = "sprites";
    m_constants[144] = "levels";
    m_constants[148] = "surfaces";
    m_constants[158] = "shared";
    m_constants[172] = "all frames ";
  }
  void SetUp() override {
    PackTest::SetUp();
    statics().cGame_spriteTable = newObjectArray(cGame::SPRITE_TABLE_SIZE);
    ASprite::initImagePools(3);
    ASprite::initImagePool(0, 40);
    ASprite::initImagePool(1, 30);
    ASprite::initImagePool(2, 30);
  }

  // A level of the given objects and scripts over the sample geometry and a second set whose only
  // record is a rectangle of image 200.
  static datakit::LevelPair levelPair(std::vector<LevelObjectSpec> objects,
                                      std::vector<std::vector<datakit::ScriptInstruction>> scripts = {}) {
    GeometryModel g = datakit::sampleGeometry();
    datakit::GeometrySet second;
    second.records = {GeometryRecord::rectangle(0, {200, 0, 10, 20, 30, 0})};
    second.colours = {0x00010005u};
    g.sets.push_back(second);
    LevelModel l;
    l.sets = {0, 1};
    l.objects = std::move(objects);
    l.scripts = std::move(scripts);
    return datakit::writeLevelPair(l, g);
  }
  static LevelObjectSpec player() { return {3, 0xFF, -1, 10, 20, 0, 0, 0, 0, {20}, {}}; }
  static LevelObjectSpec prop(int shape) { return {0, 0xFF, shape, 0, 0, 0, 0, 0, 0, {}, {}}; }

  // Every pack of a level load, the level at every level's item (the archive is read once per test).
  void writeLevelPacks(const datakit::LevelPair& pair, int level = 0, const std::set<int>& missingSprites = {},
                       const std::set<int>& missingSurfaces = {}, const std::set<int>& missingShared = {}) {
    datakit::PackWriter levels;
    for (int i = 0; i < 9; ++i) levels.addPlain(0, pair.level);
    levels.addPlain(0, pair.geometry);
    writePacks({{u"sprites", spritePack(cGame::SPRITE_TABLE_SIZE, missingSprites, {21, 22, 23, 24, 66, 67})},
                {u"levels", levels},
                {u"surfaces", spritePack(cGame::SURFACE_SPRITE_COUNT, missingSurfaces)},
                {u"shared", spritePack(cGame::SHARED_SPRITE_COUNT, missingShared)}});
    statics().cGame_level = level;
  }
  // Runs loading type `type` with at most `budget` steps a frame; the frames it took.
  static int runLoading(int32_t type, int32_t budget = 1000) {
    statics().cGame_loadingType = type;
    cGame::beginLoading();
    cGame::s_testLoadingStepBudget = budget;
    int frames = 0;
    while (!statics().cGame_loadingDone && frames < 2000) {
      cGame::stepLoading();
      ++frames;
    }
    cGame::s_testLoadingStepBudget = 0;
    return frames;
  }
  // The sprite pack open, as steps 278 and 279 leave it.
  void openSpritePack(const std::set<int>& missing = {}, int items = cGame::SPRITE_TABLE_SIZE) {
    writePacks({{u"sprites", spritePack(items, missing, {21, 22, 23, 24, 66, 67})}});
    open(u"sprites");
  }
  static ASpriteEx* tableSprite(int32_t id) {
    return static_cast<ASpriteEx*>(ObjectArray::get(statics().cGame_spriteTable, id));
  }
  struct ActorSpec {
    int32_t type, shape;
    std::vector<int32_t> params;
    int32_t sprite = -1, second = -1;
  };
  // A draw list of the given actors, first to last; each is listed as soon as it is made.
  static void drawList(const std::vector<ActorSpec>& actors) {
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    statics().cGame_drawListCount = 0;
    for (const ActorSpec& spec : actors) {
      // Fields set by hand: what construction makes of a type is not what is tested here.
      cActor* a = newDefault<cActor>(ID_cActor);
      a->initFields();
      a->m_type = spec.type;
      a->m_spriteId = static_cast<int16_t>(spec.sprite);
      a->m_shape = spec.shape;
      a->m_savedSpriteId = static_cast<int16_t>(spec.second);
      GameStatics& s = statics();
      s.cGame_drawList->data()[s.cGame_drawListCount++] = a;
      ShortArray* params = shortArray(spec.params);
      a->m_params = params;
    }
  }
  // Geometry sets by hand: each set a list of records.
  static void recordSets(const std::vector<std::vector<std::vector<int32_t>>>& sets) {
    ObjectArray* all = newObjectArray(static_cast<int32_t>(sets.size()));
    statics().cGame_levelSetRecords = all;
    ShortArray* counts = ShortArray::create(static_cast<int32_t>(sets.size()));
    statics().cGame_levelSetRecordCount = counts;
    for (size_t i = 0; i < sets.size(); ++i) {
      ObjectArray* records = newObjectArray(static_cast<int32_t>(sets[i].size()));
      statics().cGame_levelSetRecords->data()[i] = records;
      for (size_t j = 0; j < sets[i].size(); ++j) records->data()[j] = shortArray(sets[i][j]);
      statics().cGame_levelSetRecordCount->data()[i] = static_cast<int16_t>(sets[i].size());
    }
  }
};

// ---- a whole level load ----

TEST_F(LevelSpritesTest, LevelLoadRunsTheStepTable) {
  // A block (type 8) names level sprite 38, geometry set 1 and shared sprite 9 with all its frames; a
  // prop shows set 0; the scripts need sprite 35 and spawn a type 113.
  writeLevelPacks(levelPair({player(), prop(0), {8, 0xFF, 0, 30, 30, 0, 0, 0, 0, {0, 0, 38, 0, 1, 0, 9, 0}, {}}, {7, 2, -1, 40, 50, 5, 1, 8, 9, {29, 1, 0, 0}, {}}},
                            {{{36, {35}}, {2, {113, 0, 0, 0, 0}}}}));
  GameStatics& s = statics();
  s.cGame_zoneActive = 1;
  for (int id : {59, 60, 61, 71}) s.cGame_spriteTable->data()[id] = newSprite();

  // Step 0 runs alone in its frame.
  statics().cGame_loadingType = 1;
  cGame::beginLoading();
  cGame::s_testLoadingStepBudget = 1000;
  cGame::stepLoading();
  EXPECT_EQ(statics().cGame_loadingStep, 1);
  EXPECT_EQ(statics().cGame_updateDistance, 4000);
  cGame::stepLoading();
  cGame::s_testLoadingStepBudget = 0;
  GameStatics& t = statics();
  ASSERT_TRUE(t.cGame_loadingDone);
  EXPECT_EQ(t.cGame_loadingStep, 357);

  // Surfaces of level 0: backdrop 0 and strip 10 stay; ground 6 and quad 11 went at step 19, after
  // the span tables were built from them.
  EXPECT_EQ(filled(t.cGame_surfaceSprites), (std::set<int>{0, 10}));
  auto* strip = static_cast<ASpriteEx*>(ObjectArray::get(t.cGame_surfaceSprites, 10));
  EXPECT_EQ(builtOf(strip).index, 3);
  EXPECT_FALSE(builtOf(strip).dataKept);
  EXPECT_NE(t.cGame_quadSpanTableA, nullptr);
  EXPECT_NE(t.cGame_quadSpanTableB, nullptr);

  // Shared: set 0 names 7 and 33, set 1 names 200 (data of 209), the block 9 (data of 198) with all
  // frames although only 9 was flagged.
  EXPECT_EQ(filled(t.cGame_sharedSprites), (std::set<int>{7, 33, 198, 209}));
  EXPECT_EQ(builtOf(static_cast<ASpriteEx*>(ObjectArray::get(t.cGame_sharedSprites, 198))).index, 1);
  EXPECT_EQ(builtOf(static_cast<ASpriteEx*>(ObjectArray::get(t.cGame_sharedSprites, 7))).index, 3);

  // Level sprites: the forced ones with a recipe, the item's 10, the script's 35 and the spawned
  // type's 46 and 47 (the block's 38 marked at step 20 is cleared with the marks at step 277, and
  // comes back only as the block's own sprite); the menu sprites 59, 71 and 60 were dropped, 61 kept.
  // Sprites the listed actors carry depend on how they were made; the rest is fixed.
  std::set<int> carried;
  for (int32_t i = 0; i < t.cGame_drawListCount; ++i) {
    auto* a = static_cast<cActor*>(t.cGame_drawList->data()[i]);
    carried.insert({a->m_spriteId, a->m_savedSpriteId});
  }
  auto without = [&carried](std::set<int> ids) {
    for (int id : carried) ids.erase(id);
    return ids;
  };
  EXPECT_EQ(without(filled(t.cGame_spriteTable)),
            without({1, 2, 3, 4, 7, 10, 15, 16, 17, 28, 29, 34, 35, 46, 47, 61, 63, 68, 69, 70, 73}));
  EXPECT_EQ(t.cActor_sprites, t.cGame_spriteTable);
  ASSERT_NE(t.cGame_targetCursor, nullptr);
  EXPECT_EQ(t.cGame_targetCursor->m_spriteId, 17);
  EXPECT_EQ(t.cGame_targetCursor->m_type, -1);
  EXPECT_EQ(t.cGame_zoneActive, 0);
  EXPECT_EQ(t.cGame_packStream, nullptr);
}

TEST_F(LevelSpritesTest, ViewDistancesByProfileAndScale) {
  struct Case {
    int level, scale;
    std::vector<int32_t> distances;  // update, model, geometry, actor, part
  } cases[] = {
      {0, 256, {4000, 2000, 5000, 1800, 3000}},
      {7, 128, {2000, 1000, 2500, 900, 1500}},
      {8, 512, {8000, 4000, 10000, 3600, 6000}},
  };
  for (const Case& c : cases) {
    statics().cGame_level = c.level;
    statics().cGame_viewScale = c.scale;
    cGame::setViewDistances();
    GameStatics& s = statics();
    EXPECT_EQ((std::vector<int32_t>{s.cGame_updateDistance, s.cGame_modelViewDistance, s.cGame_geometryViewDistance,
                                    s.cGame_actorViewDistance, s.cGame_partViewDistance}),
              c.distances)
        << "level " << c.level << " scale " << c.scale;
  }
}

TEST_F(LevelSpritesTest, SurfacesOfLevelsWithExtras) {
  struct Case {
    int level;
    std::set<int> surfaces;
  } cases[] = {{1, {0, 10, 18}}, {2, {1, 3, 12}}, {3, {1, 3, 12}}, {4, {5, 12}}};
  writeLevelPacks(levelPair({player()}));
  for (const Case& c : cases) {
    statics().cGame_level = c.level;
    runLoading(1);
    EXPECT_EQ(filled(statics().cGame_surfaceSprites), c.surfaces) << "level " << c.level;
  }
}

TEST_F(LevelSpritesTest, MissingItemsAreLoggedAndTheLoadGoesOn) {
  // Sprites 17 (the cursor's) and 70, surface 0 (the backdrop) and shared 33 are empty items.
  writeLevelPacks(levelPair({player(), prop(0), prop(1)}), 0, {17, 70}, {0}, {33});
  runLoading(1);
  GameStatics& s = statics();
  EXPECT_EQ(s.cGame_loadingStep, 357);
  EXPECT_EQ(ObjectArray::get(s.cGame_spriteTable, 17), nullptr);
  EXPECT_EQ(ObjectArray::get(s.cGame_spriteTable, 70), nullptr);
  EXPECT_EQ(s.cGame_targetCursor, nullptr);
  EXPECT_NE(ObjectArray::get(s.cGame_spriteTable, 69), nullptr);
  EXPECT_EQ(filled(s.cGame_surfaceSprites), (std::set<int>{10}));
  EXPECT_EQ(filled(s.cGame_sharedSprites), (std::set<int>{7, 209}));
  EXPECT_TRUE(m_log.contains("sprite 17 missing or bad"));
  EXPECT_TRUE(m_log.contains("sprite 33 missing or bad"));
}

TEST_F(LevelSpritesTest, RefusedLevelEndsTheLoadForTheMainMenu) {
  LevelModel l;
  l.sets = {5};  // a set the geometry does not have
  l.objects = {player()};
  writeLevelPacks(datakit::writeLevelPair(l, datakit::sampleGeometry(), datakit::WriteMode::Raw));
  statics().cGame_stateAfterLoading = 13;
  runLoading(1);
  GameStatics& s = statics();
  EXPECT_TRUE(s.cGame_loadingDone);
  EXPECT_EQ(s.cGame_loadingStep, 9);
  EXPECT_EQ(s.cGame_stateAfterLoading, 7);
  EXPECT_EQ(s.cActor_player, nullptr);
  EXPECT_EQ(s.cGame_surfaceSprites, nullptr);
  EXPECT_TRUE(m_log.contains("level 0 cannot be loaded"));
}

// ---- recipes ----

TEST_F(LevelSpritesTest, LevelSpriteRecipes) {
  openSpritePack();
  // pool, data kept, index images (1 at once, 2 every frame), images built, palette, module map.
  struct Case {
    int id;
    Built built;
  } cases[] = {
      {0, {1, false, 1, false, 0, 0}},   {1, {-1, false, 1, true, 0, -1}},  {2, {-1, false, 1, false, 0, -1}},
      {55, {-1, false, 1, false, 0, -1}}, {3, {-1, false, 2, true, 0, -1}},  {47, {-1, false, 2, true, 0, -1}},
      {7, {2, false, 2, false, 0, -1}},   {10, {2, true, 0, false, 0, -1}},  {68, {2, true, 0, false, 0, -1}},
      {11, {-1, false, 1, false, 0, 0}}, {17, {-1, true, 0, true, 0, -1}},  {29, {-1, false, 1, true, 0, -1}},
      {69, {-1, false, 0, true, 0, -1}},  {70, {-1, false, 2, true, 0, -1}}, {73, {2, true, 0, false, 0, -1}},
      {12, {-1, false, 1, false, 0, -1}}, {14, {-1, false, 1, false, 0, -1}}, {19, {-1, false, 1, false, 0, -1}},
      {26, {-1, false, 1, false, 0, -1}}, {39, {-1, false, 1, false, 0, -1}}, {44, {-1, false, 1, false, 0, -1}},
      {45, {-1, false, 1, false, 0, -1}}, {58, {-1, false, 1, false, 0, -1}},
  };
  for (const Case& c : cases) {
    cGame::loadLevelSprites(c.id);
    ASpriteEx* s = tableSprite(c.id);
    ASSERT_NE(s, nullptr) << "sprite " << c.id;
    EXPECT_EQ(builtOf(s), c.built) << "sprite " << c.id;
  }
  // Mappings of 0 from items 66 and 67, of 11 from items 21 to 24.
  EXPECT_NE(ObjectArray::get(tableSprite(0)->m_moduleMaps, 1), nullptr);
  EXPECT_EQ(ObjectArray::get(tableSprite(0)->m_moduleMaps, 2), nullptr);
  EXPECT_NE(ObjectArray::get(tableSprite(11)->m_moduleMaps, 3), nullptr);
  // 17 makes the target cursor.
  ASSERT_NE(statics().cGame_targetCursor, nullptr);
  EXPECT_EQ(statics().cGame_targetCursor->m_spriteId, 17);
  // 57 brings 38 when it is missing; 36 and ids without a recipe load nothing.
  cGame::loadLevelSprites(57);
  EXPECT_EQ(builtOf(tableSprite(38)), (Built{-1, false, 2, true, 0, -1}));
  for (int id : {36, 65, 74}) {
    cGame::loadLevelSprites(id);
    EXPECT_EQ(tableSprite(id), nullptr) << id;
  }
}

TEST_F(LevelSpritesTest, LoaderFillsExactlyTheSlotsOfTheRecipeTable) {
  openSpritePack();
  for (int32_t id = 0; id < cGame::SPRITE_TABLE_SIZE; ++id) cGame::loadLevelSprites(id);
  std::set<int> recipes;
  for (const SpriteTables::Recipe& r : SpriteTables::LEVEL_SPRITE_RECIPES) recipes.insert(r.id);
  EXPECT_EQ(filled(statics().cGame_spriteTable), recipes);
}

TEST_F(LevelSpritesTest, AlternateModeUsesPaletteOneForThePlayerAndSprite70) {
  openSpritePack();
  statics().cGame_alternateMode = 1;
  cGame::loadLevelSprites(0);
  cGame::loadLevelSprites(70);
  EXPECT_EQ(builtOf(tableSprite(0)), (Built{1, false, 1, false, 1, 1}));
  EXPECT_EQ(tableSprite(70)->m_currentPalette, 1);
  EXPECT_NE(tableSprite(70)->cachedImage(1, 0), nullptr);
}

TEST_F(LevelSpritesTest, FailedRecipeStopsAndLeavesEmptySlots) {
  // The pack ends before 0's mapping item 67; 57 is an empty item, so 38 is not brought either.
  openSpritePack({57}, 67);
  cGame::loadLevelSprites(0);
  EXPECT_EQ(builtOf(tableSprite(0)), (Built{-1, true, 0, false, 0, -1}));
  EXPECT_TRUE(m_log.contains("module mapping item 67 missing"));
  cGame::loadLevelSprites(57);
  EXPECT_EQ(tableSprite(57), nullptr);
  EXPECT_EQ(tableSprite(38), nullptr);
  EXPECT_TRUE(m_log.contains("sprite 57 missing or bad"));
}

// ---- shared sprites ----

TEST_F(LevelSpritesTest, SharedIds) {
  const std::vector<std::pair<std::vector<int32_t>, int32_t>> table = {
      {{192, 199, 204}, 190}, {{9, 31, 121, 122, 210}, 198}, {{8}, 194}, {{6, 12}, 7}, {{193, 207, 226}, 2},
      {{20, 22, 30}, 28}, {{96, 97}, 93}, {{1, 27, 37, 39, 42, 50, 51, 53, 54}, 26}, {{205, 206, 208}, 195},
      {{200, 201, 202, 203}, 209}, {{242}, 241}, {{145}, 146}, {{144, 155}, 154}, {{159}, 150}, {{164}, 157},
      {{249}, 160}, {{163}, 166}, {{0, 7, 26, 190, 254}, -1}};
  for (const auto& [ids, shared] : table)
    for (int32_t id : ids) EXPECT_EQ(cGame::getSharedSpriteId(id), shared < 0 ? id : shared) << id;
}

TEST_F(LevelSpritesTest, ActorSpritesSkipShareAndBuildFramesByNeed) {
  writePacks({{u"shared", spritePack(cGame::SHARED_SPRITE_COUNT)}});
  open(u"shared");
  statics().cGame_sharedSprites = newObjectArray(cGame::SHARED_SPRITE_COUNT);
  statics().cGame_sharedSpriteAllFrames = BoolArray::create(cGame::SHARED_SPRITE_COUNT);
  statics().cGame_sharedSpriteAllFrames->data()[198] = 1;
  for (int id : {42, 43, 46, 47, 48, 49, 107, 108, 113, 167, 9, 31, 5}) cGame::loadActorSprite(id);
  GameStatics& s = statics();
  // 42 would share 26's data but is passed over like the others.
  EXPECT_EQ(filled(s.cGame_sharedSprites), (std::set<int>{5, 198}));
  auto* block = static_cast<ASpriteEx*>(ObjectArray::get(s.cGame_sharedSprites, 198));
  EXPECT_EQ(builtOf(block), (Built{-1, false, 1, false, 0, -1}));
  EXPECT_EQ(builtOf(static_cast<ASpriteEx*>(ObjectArray::get(s.cGame_sharedSprites, 5))),
            (Built{-1, false, 3, false, 0, -1}));
  // A second id of the same data finds it loaded.
  cGame::loadActorSprite(121);
  EXPECT_EQ(ObjectArray::get(s.cGame_sharedSprites, 198), block);
}

// ---- marks ----

TEST_F(LevelSpritesTest, UsedSpritesFromTheDrawListAndTheScripts) {
  struct Case {
    const char* what;
    std::vector<ActorSpec> actors;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> script;
    std::set<int> marked;
  };
  std::vector<Case> cases = {
      {"sprite and second sprite", {{0, -1, {}, 12, 14}, {0, -1, {}, -1, -1}}, {}, {12, 14}},
      {"types 7, 113 and 122", {{7, -1, {}}, {113, -1, {}}, {122, -1, {}}}, {}, {10, 46, 47}},
      {"type 9 by parameter 0",
       {{9, -1, {1}}, {9, -1, {8}}, {9, -1, {6}}}, {}, {6, 55}},
      {"need and spawn instructions",
       {},
       {{36, {40}}, {2, {113, 0}}, {2, {122}}, {2, {118}}, {2, {161}}, {2, {150}}, {2, {999}}, {5, {36}}},
       {11, 12, 38, 40, 46, 47, 57}},
      {"spawn of type 13 takes the level object's parameter 0", {}, {{2, {13, 1}}}, {23}},
      {"ids outside the table mark nothing", {{0, -1, {}, 80}}, {{36, {75}}, {36, {-3}}}, {}},
  };
  // Level object 1 has parameters {23, 4}.
  ObjectArray* params = newObjectArray(2);
  statics().cGame_levelObjectParams = params;
  params->data()[1] = shortArray({23, 4});
  for (const Case& c : cases) {
    drawList(c.actors);
    ObjectArray* opcodes = newObjectArray(1);
    statics().cGame_scriptOpcodes = opcodes;
    ObjectArray* operands = newObjectArray(1);
    statics().cGame_scriptOperands = operands;
    std::vector<int32_t> ops;
    for (const auto& [op, args] : c.script) ops.push_back(op);
    opcodes->data()[0] = shortArray(ops);
    ObjectArray* argLists = newObjectArray(static_cast<int32_t>(c.script.size()));
    operands->data()[0] = argLists;
    for (size_t k = 0; k < c.script.size(); ++k) argLists->data()[k] = shortArray(c.script[k].second);
    EXPECT_TRUE(cGame::markUsedSprites());
    EXPECT_EQ(flagged(statics().cGame_spriteNeeded), c.marked) << c.what;
  }
  EXPECT_TRUE(m_log.contains("sprite id 80 outside the table"));
}

TEST_F(LevelSpritesTest, ActorSpritesFromShapesAndParameters) {
  // Set 0: a rectangle of image 0x1F5 (names 0xF5), a marked triangle of colour 7, an unmarked one of
  // colour 9 and a duplicate wall (0x401) of colour 11. Set 1: a rectangle of image 20. Set 2: 30.
  recordSets({{{1, 0x1F5, 0, 0, 0, 0, 0, 0},
               {0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
               {0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10},
               {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x401}},
              {{1, 20, 0, 0, 0, 0, 0, 0}},
              {{1, 30, 0, 0, 0, 0, 0, 0}}});
  struct Case {
    const char* what;
    std::vector<ActorSpec> actors;
    std::set<int> shared, allFrames, level;
  };
  std::vector<Case> cases = {
      {"a shape", {{0, 0, {}}}, {0xF5, 7, 11}, {}, {}},
      {"no shape: passed over, even a block", {{8, -1, {0, 0, 5, 0, 1, 0, 40}}}, {}, {}, {}},
      {"type 11 without a shape: its parameters 0..5", {{11, -1, {1, -1, 2, -1, -1, -1, 0}}}, {20, 30}, {}, {}},
      {"type 14: parameter 0", {{14, 2, {1}}}, {20, 30}, {}, {}},
      {"type 8: sets 4 and its own, all frames of 6, level sprite 2",
       {{8, 2, {0, 0, 5, 0, 1, 0, 9}}}, {9, 20, 30}, {9, 198}, {5}},
      {"type 12: set 5 and level sprite 1", {{12, 2, {0, 44, 0, 0, 0, 1}}}, {20, 30}, {}, {44}},
      {"a set that does not exist marks nothing", {{0, 7, {}}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    statics().cGame_spriteNeeded = BoolArray::create(cGame::SPRITE_TABLE_SIZE);
    drawList(c.actors);
    EXPECT_TRUE(cGame::markActorSprites());
    EXPECT_EQ(flagged(statics().cGame_sharedSpriteNeeded), c.shared) << c.what;
    EXPECT_EQ(flagged(statics().cGame_sharedSpriteAllFrames), c.allFrames) << c.what;
    EXPECT_EQ(flagged(statics().cGame_spriteNeeded), c.level) << c.what;
  }
  EXPECT_TRUE(m_log.contains("no geometry set 7"));
}

// ---- leaving a level ----

TEST_F(LevelSpritesTest, LeavingKeepsTheMenuSpritesAndFreesThePools) {
  GameStatics& s = statics();
  auto fill = [this] {
    GameStatics& f = statics();
    for (int id = 0; id < cGame::SPRITE_TABLE_SIZE; ++id) f.cGame_spriteTable->data()[id] = newSprite();
    f.cGame_sharedSprites = newObjectArray(cGame::SHARED_SPRITE_COUNT);
    f.cGame_sharedSprites->data()[198] = newSprite();
    f.cGame_surfaceSprites = newObjectArray(cGame::SURFACE_SPRITE_COUNT);
    f.cGame_surfaceSprites->data()[10] = newSprite();
    f.cGame_quadSpanTableA = IntArray::create(4);
    f.cGame_quadSpanTableB = IntArray::create(4);
    auto* owners = static_cast<ObjectArray*>(ObjectArray::get(f.ASprite_poolOwners, 2));
    owners->data()[0] = f.cGame_spriteTable->data()[7];
  };
  auto poolOwner = [] {
    return ObjectArray::get(static_cast<ObjectArray*>(ObjectArray::get(statics().ASprite_poolOwners, 2)), 0);
  };

  fill();
  cGame::releaseLevelSprites();
  EXPECT_EQ(filled(s.cGame_spriteTable), (std::set<int>{59, 60, 61}));
  EXPECT_EQ(filled(s.cGame_sharedSprites), std::set<int>{});
  EXPECT_EQ(filled(s.cGame_surfaceSprites), std::set<int>{});
  EXPECT_EQ(s.cGame_quadSpanTableA, nullptr);
  EXPECT_NE(poolOwner(), nullptr);

  fill();
  s.cGame_drawListCount = 5;
  runLoading(2);
  GameStatics& t = statics();
  EXPECT_EQ(t.cGame_loadingStep, 3);
  EXPECT_EQ(t.cGame_drawListCount, 0);
  EXPECT_EQ(filled(t.cGame_spriteTable), (std::set<int>{59, 60, 61}));
  EXPECT_EQ(filled(t.cGame_sharedSprites), std::set<int>{});
  EXPECT_EQ(t.cGame_quadSpanTableB, nullptr);
  EXPECT_EQ(poolOwner(), nullptr);
}

}  // namespace
