// cGame: the level's sprites. The marks say which sprite-table ids and shared ids a level needs; the
// loader then reads only those. A sprite is read from the open pack with its id as the item index.
#include "classlib/media/com_samsung_util_AudioClip.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/StringBuffer.h"

#include <algorithm>
#include <iterator>

namespace {

// Works out which sprites a level needs and loads them one by one. markActorSprites follows the
// draw list's geometry to shared sprites, and markUsedSprites goes through the draw list and the
// scripts for level sprites; both leave their result as flags in GameStatics. loadLevelSprites and
// loadActorSprite each read one sprite into its table and do not look at the needed flags, so the
// caller has to pick the ids. loadActorSprite does read the all-frames flags, so marking must come
// before it. The release methods empty the tables again, and setViewDistances separately derives
// the level's view ranges.
GameStatics& S() { return gameStatics(); }

using Recipe = SpriteTables::Recipe;
using IndexImages = SpriteTables::IndexImages;

constexpr int32_t OPCODE_SPAWN = 2;
constexpr int32_t OPCODE_NEED_SPRITE = 36;
constexpr int32_t RECORD_TRIANGLE = 0;
constexpr int32_t RECORD_RECTANGLE = 1;
constexpr int32_t TRIANGLE_FLAGS = 12;
// Any one of these four bits in a triangle's flags field makes its sprite needed.
constexpr int32_t MARKING_FLAGS = 1 | 2 | 4 | 8;

template <class T, size_t N>
bool contains(const T (&table)[N], int32_t value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// Sets flag id of a needed table; an id outside it is data the table cannot hold: logged, nothing set.
void mark(BoolArray* table, int32_t id, const char* what) {
  // This also catches the -1 that entry gives for a missing parameter.
  if (!table || id < 0 || id >= table->m_length) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("cGame: %s sprite id %d outside the table, not marked", what, id);
    return;
  }
  table->data()[id] = 1;
}

// Quiet where mark logs: with no table, or an id outside it, the answer is simply no.
bool isMarked(BoolArray* table, int32_t id) { return table && id >= 0 && id < table->m_length && table->data()[id]; }

// The flags table, made on first use, all cleared; null when it cannot be made.
BoolArray* clearedFlags(BoolArray* GameStatics::*field, int32_t length) {
  // The length matters only when the table is first made; later calls reuse the table at the size
  // it has. The pointer to member lets one function serve several flag tables.
  if (!(S().*field)) {
    BoolArray* made = newArray<BoolArray>(length);
    S().*field = made;
  }
  BoolArray* table = S().*field;
  if (table) std::fill(table->data(), table->data() + table->m_length, 0);
  return table;
}

// Entry k of a short[] (parameters, operands), -1 when there is none.
int32_t entry(ShortArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : -1; }

// Null stands for a missing array, an index outside it and an empty slot alike, so callers need to
// test only the result.
Object* element(ObjectArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : nullptr; }

void setElement(ObjectArray* a, int32_t k, Object* value) {
  if (a && k >= 0 && k < a->m_length) a->data()[k] = value;
}

// The trace line of a block sprite that needs all its frames.
void traceAllFrames(int32_t id) {
  StringBuffer* line = StringBuffer::create(16);
  if (!line) return;
  line->appendString(StaticClass::getConstantString(cGame::MARK_TRACE_TEXT));
  line->appendInt(id);
  String* text = line->toString();
  if (Application::checkPending(0)) return;
  com_samsung_util_AudioClip::printLine(text);
}

void markActorGeometry(cActor* actor) {
  ShortArray* params = actor->m_params;
  // A negative shape means none. Some types name further geometry sets in their parameters, which
  // are handled below.
  if (actor->m_shape >= 0) cGame::markRecordSprites(actor->m_shape);
  switch (actor->m_type) {
    case 11:
      // All six parameters are optional: a negative or missing one is passed over.
      for (int32_t k = 0; k <= 5; ++k)
        if (entry(params, k) >= 0) cGame::markRecordSprites(entry(params, k));
      break;
    case 14:
      if (entry(params, 0) >= 0) cGame::markRecordSprites(entry(params, 0));
      break;
    case 8: {
      if (entry(params, 4) >= 0) cGame::markRecordSprites(entry(params, 4));
      const int32_t block = entry(params, 6);
      // The all-frames flag also tells that the block was handled, so a block used by several
      // actors is traced once per marking pass.
      if (block >= 0 && !isMarked(S().cGame_sharedSpriteAllFrames, block)) {
        mark(S().cGame_sharedSpriteNeeded, block, "shared");
        mark(S().cGame_sharedSpriteAllFrames, block, "shared");
        // The sprite is loaded under its shared id, and that is where the loader looks for the flag.
        mark(S().cGame_sharedSpriteAllFrames, cGame::getSharedSpriteId(block), "shared");
        traceAllFrames(block);
      }
      // Not tested for being negative first, so a missing parameter ends up in mark's log.
      mark(S().cGame_spriteNeeded, entry(params, 2), "level");
      break;
    }
    case 12:
      if (entry(params, 5) >= 0) cGame::markRecordSprites(entry(params, 5));
      if (entry(params, 1) >= 0) mark(S().cGame_spriteNeeded, entry(params, 1), "level");
      break;
    default:
      break;
  }
}

// Marks the level sprites of the {key, first id, second id or -1} rows whose key is given.
template <size_t N>
void markRows(const int32_t (&table)[N][3], int32_t key) {
  // The loop does not stop at the first match, so a key may have several rows.
  for (const auto& row : table) {
    if (row[0] != key) continue;
    mark(S().cGame_spriteNeeded, row[1], "level");
    if (row[2] >= 0) mark(S().cGame_spriteNeeded, row[2], "level");
  }
}

void markDrawnSprites(cActor* actor) {
  BoolArray* needed = S().cGame_spriteNeeded;
  if (actor->m_spriteId >= 0) mark(needed, actor->m_spriteId, "level");
  if (actor->m_savedSpriteId >= 0) mark(needed, actor->m_savedSpriteId, "level");
  markRows(SpriteTables::DRAWN_SPRITES, actor->m_type);
  // This type's sprite depends on its first parameter, so it is looked up in addition to the table
  // rows.
  if (actor->m_type == SpriteTables::HAZARD_TYPE) {
    const int32_t sprite = SpriteTables::hazardSprite(entry(actor->m_params, 0));
    if (sprite >= 0) mark(needed, sprite, "level");
  }
}

void markSpawnSprites(int32_t type, ShortArray* operands) {
  BoolArray* needed = S().cGame_spriteNeeded;
  // A spawn of this type takes its sprite from a level object: operand 1 is the object's index and
  // the object's first parameter is the sprite id. With operand 1 = 7 the id is parameter 0 of
  // object 7.
  if (type == SpriteTables::SPAWN_BY_LEVEL_OBJECT) {
    const int32_t object = entry(operands, 1);
    auto* params = static_cast<ShortArray*>(element(S().cGame_levelObjectParams, object));
    mark(needed, entry(params, 0), "level");
    return;
  }
  markRows(SpriteTables::SPAWN_SPRITES, type);
}

void markScriptSprites() {
  GameStatics& s = S();
  ObjectArray* opcodes = s.cGame_scriptOpcodes;
  const int32_t scripts = opcodes ? opcodes->m_length : 0;
  // Each script is scanned whether or not it will run, since a spawn in it can need a sprite that
  // no actor in the draw list uses yet.
  for (int32_t i = 0; i < scripts; ++i) {
    auto* ops = static_cast<ShortArray*>(element(opcodes, i));
    auto* operands = static_cast<ObjectArray*>(element(S().cGame_scriptOperands, i));
    const int32_t n = ops ? ops->m_length : 0;
    // The operand lists run parallel to the opcodes: list k belongs to opcode k. A missing list
    // gives null, and its ids then read as -1.
    for (int32_t k = 0; k < n; ++k) {
      auto* args = static_cast<ShortArray*>(element(operands, k));
      if (ops->data()[k] == OPCODE_NEED_SPRITE) mark(S().cGame_spriteNeeded, entry(args, 0), "level");
      if (ops->data()[k] == OPCODE_SPAWN) markSpawnSprites(entry(args, 0), args);
    }
  }
}

// ---- loading ----

ASpriteEx* tableSprite(int32_t id) { return static_cast<ASpriteEx*>(element(S().cGame_spriteTable, id)); }

// Called last, after the index images are built, both in finish and in loadActorSprite. It only
// drops the references.
void dropModuleData(ASpriteEx* sprite) {
  sprite->m_moduleData = nullptr;
  sprite->m_moduleDataOffset = nullptr;
}

void buildEveryFrame(ASpriteEx* sprite) {
  const int32_t frames = sprite->getFrameCount();
  for (int32_t f = 0; f < frames; ++f) {
    sprite->buildFrameIndexImage(f);
    // Asked after each frame, so the remaining frames are skipped once something is pending.
    if (Application::checkPending(0)) return;
  }
}

// The palette, and module map, that the alternate mode selects.
int32_t modePalette() { return S().cGame_alternateMode ? 1 : 0; }

// Installs module mapping slot from a pack item; false when the item is missing or bad (logged).
bool installMapping(ASpriteEx* sprite, int32_t slot, int32_t item) {
  ByteArray* pairs = cGame::readPackItem(item);
  if (Application::checkPending(0)) return false;
  if (!pairs) {
    g_DebugLog("cGame::loadLevelSprites: module mapping item %d missing", item);
    return false;
  }
  sprite->setModuleMapping(slot, pairs);
  return !Application::checkPending(0);
}

// The sprite's module mappings from their pack items; false when one is missing or bad.
bool installMappings(ASpriteEx* sprite, int32_t id) {
  // Slot k takes item firstItem + k: a count of 3 from item 10 fills slots 0 to 2 from items 10,
  // 11 and 12. A sprite without a row needs no mapping and gives true.
  for (const SpriteTables::ModuleMaps& maps : SpriteTables::MODULE_MAPS) {
    if (maps.sprite != id) continue;
    for (int32_t slot = 0; slot < maps.count; ++slot)
      if (!installMapping(sprite, slot, maps.firstItem + slot)) return false;
  }
  return true;
}

// Post-load work of a recipe: index images (none, at once, or frame by frame) and the data dropped.
bool finish(ASpriteEx* sprite, const Recipe& r) {
  // Images are built before the data is dropped. If something is pending the data is kept, and
  // false tells the caller to stop.
  if (r.index == IndexImages::AtOnce) sprite->buildAllFrameIndexImages();
  if (r.index == IndexImages::EachFrame) buildEveryFrame(sprite);
  if (Application::checkPending(0)) return false;
  if (r.dropData) dropModuleData(sprite);
  return true;
}

// Sprite id of the open pack into the sprite table; null (logged, the slot left empty) when the item
// is missing or bad.
ASpriteEx* loadTableSprite(const Recipe& r) {
  ASpriteEx* sprite = cGame::loadPackSprite(r.id, r.paletteMask, r.images, false);
  // Stored before the recipe's further steps, so a sprite whose later steps fail still stays in
  // its slot.
  if (sprite) setElement(S().cGame_spriteTable, r.id, sprite);
  return sprite;
}

void loadSimple(const Recipe& r) {
  ASpriteEx* sprite = loadTableSprite(r);
  if (!sprite) return;
  // A negative pool means none. Here the pool is set before the index images, in loadPlayerSprite
  // after them.
  if (r.pool >= 0) sprite->setImagePool(r.pool);
  finish(sprite, r);
}

void loadPlayerSprite(const Recipe& r) {
  ASpriteEx* sprite = loadTableSprite(r);
  if (!sprite || !installMappings(sprite, r.id)) return;
  // One mode value picks both the palette and the module map, so the mappings have to be installed
  // before this point.
  const int32_t p = modePalette();
  sprite->setPalette(p);
  if (Application::checkPending(0)) return;
  sprite->setModuleMap(p);
  if (!finish(sprite, r)) return;
  sprite->setImagePool(r.pool);
}

void loadMappedSprite(const Recipe& r) {
  ASpriteEx* sprite = loadTableSprite(r);
  if (!sprite || !installMappings(sprite, r.id)) return;
  // Slot 0 is used whatever the mode, unlike for the player sprite.
  sprite->setModuleMap(0);
  finish(sprite, r);
}

void loadTargetCursor(const Recipe& r) {
  if (!loadTableSprite(r)) return;
  cActor* cursor = newDefault<cActor>(ID_cActor);
  if (!cursor) return;
  cursor->init(r.id, -1, -1, 0);
  if (Application::checkPending(0)) return;
  // The cursor is an actor built on the sprite just loaded. It is stored only once init has gone
  // through, so a failure leaves the former cursor in place.
  S().cGame_targetCursor = cursor;
}

void loadWithCompanion(const Recipe& r) {
  ASpriteEx* sprite = loadTableSprite(r);
  if (!sprite || !finish(sprite, r)) return;
  // The companion has a slot of its own and is read only while that slot is empty, so a second
  // sprite that needs it does not load it again.
  if (!tableSprite(SpriteTables::COMPANION_RECIPE.id)) loadSimple(SpriteTables::COMPANION_RECIPE);
}

void loadModePaletteSprite(const Recipe& r) {
  ASpriteEx* sprite = loadTableSprite(r);
  if (!sprite) return;
  const int32_t p = modePalette();
  // Cache images are built for the palette the mode selects before that palette is made current.
  sprite->buildCacheImages(p, 0, -1, -1);
  if (Application::checkPending(0)) return;
  sprite->setPalette(p);
  if (Application::checkPending(0)) return;
  finish(sprite, r);
}

}  // namespace

ASpriteEx* cGame::loadPackSprite(int32_t id, int32_t paletteMask, bool buildImages, bool freeData) {
  ASpriteEx* sprite = ASpriteEx::loadFromPack(id, paletteMask, buildImages, freeData);
  if (Application::checkPending(0)) return nullptr;
  // A sprite with neither modules nor frames counts as bad; one that has either is accepted. Each
  // failure comes back as null, so callers need a single test.
  if (!sprite || (sprite->m_moduleCount == 0 && sprite->getFrameCount() == 0)) {
    g_Tally(DebugTally::MissingSprite);
    g_DebugLog("cGame: sprite %d missing or bad in its pack, left out", id);
    return nullptr;
  }
  return sprite;
}

int32_t cGame::getSharedSpriteId(int32_t id) { return SpriteTables::sharedSpriteId(id); }

void cGame::markRecordSprites(int32_t setId) {
  GameStatics& s = S();
  auto* records = static_cast<ObjectArray*>(element(s.cGame_levelSetRecords, setId));
  ShortArray* counts = s.cGame_levelSetRecordCount;
  // A negative setId has already given null records through element, so only the upper end is
  // tested here.
  if (!records || !counts || setId >= counts->m_length) {
    g_DebugLog("cGame::markRecordSprites: no geometry set %d", setId);
    return;
  }
  // The stored count may exceed the array, so the smaller of the two bounds the loop.
  const int32_t n = std::min<int32_t>(counts->data()[setId], records->m_length);
  for (int32_t j = 0; j < n; ++j) {
    auto* record = static_cast<ShortArray*>(records->data()[j]);
    // A null or empty record reads as type -1 and matches neither kind. The sprite id is the low
    // byte of its field: 0x0305 gives sprite 5.
    const int32_t type = entry(record, 0);
    if (type == RECORD_RECTANGLE)
      mark(S().cGame_sharedSpriteNeeded, entry(record, 1) & 255, "shared");
    else if (type == RECORD_TRIANGLE && (entry(record, TRIANGLE_FLAGS) & MARKING_FLAGS))
      mark(S().cGame_sharedSpriteNeeded, entry(record, 2) & 255, "shared");
  }
}

bool cGame::markActorSprites() {
  if (!clearedFlags(&GameStatics::cGame_sharedSpriteNeeded, SHARED_SPRITE_COUNT)) return true;
  if (!clearedFlags(&GameStatics::cGame_sharedSpriteAllFrames, SHARED_SPRITE_COUNT)) return true;
  // Blocks and structures mark a level sprite here too, so that table must exist on the first load
  // (markUsedSprites clears it and marks again later).
  if (!S().cGame_spriteNeeded && !clearedFlags(&GameStatics::cGame_spriteNeeded, SPRITE_TABLE_SIZE)) return true;
  ObjectArray* drawList = S().cGame_drawList;
  // The count is held to the list's length. Without a list the start is -1 or less and the loop
  // does not run.
  for (int32_t i = std::min(S().cGame_drawListCount, drawList ? drawList->m_length : 0) - 1; i >= 0; --i) {
    auto* actor = static_cast<cActor*>(drawList->data()[i]);
    // Type 11 is let through without a shape because its geometry sets are in its parameters.
    if (!actor || (actor->m_shape < 0 && actor->m_type != 11)) continue;
    markActorGeometry(actor);
    if (Application::checkPending(0)) return true;
  }
  return true;
}

bool cGame::markUsedSprites() {
  // The method returns true on every path, also when the table cannot be made, so its result does
  // not tell whether the marking took place.
  if (!clearedFlags(&GameStatics::cGame_spriteNeeded, SPRITE_TABLE_SIZE)) return true;
  ObjectArray* drawList = S().cGame_drawList;
  for (int32_t i = std::min(S().cGame_drawListCount, drawList ? drawList->m_length : 0) - 1; i >= 0; --i) {
    auto* actor = static_cast<cActor*>(drawList->data()[i]);
    if (actor) markDrawnSprites(actor);
  }
  markScriptSprites();
  return true;
}

void cGame::loadActorSprite(int32_t id) {
  if (contains(SKIPPED_SHARED_SPRITES, id)) return;
  const int32_t shared = getSharedSpriteId(id);
  ObjectArray* table = S().cGame_sharedSprites;
  if (!table || shared < 0 || shared >= table->m_length) {
    g_DebugLog("cGame::loadActorSprite: no slot for shared sprite %d", shared);
    return;
  }
  // A filled slot is kept, so several ids that map to one shared id load its sprite once.
  if (table->data()[shared]) return;
  ASpriteEx* sprite = loadPackSprite(shared, 1, false, false);
  if (!sprite) return;
  setElement(S().cGame_sharedSprites, shared, sprite);
  // Looked up by the shared id, not by the id passed in. Without the flag only frame 0 gets an
  // index image.
  if (isMarked(S().cGame_sharedSpriteAllFrames, shared))
    sprite->buildAllFrameIndexImages();
  else
    sprite->buildFrameIndexImage(0);
  if (Application::checkPending(0)) return;
  dropModuleData(sprite);
}

void cGame::loadLevelSprites(int32_t id) {
  const Recipe* r = SpriteTables::recipeOf(id);
  // An id without a recipe is passed over silently. Unlike in loadActorSprite, a filled slot does
  // not stop the load: the new sprite replaces the old one.
  if (!r) return;
  switch (r->extra) {
    case SpriteTables::Extra::None: loadSimple(*r); break;
    case SpriteTables::Extra::Player: loadPlayerSprite(*r); break;
    case SpriteTables::Extra::ModuleMaps: loadMappedSprite(*r); break;
    case SpriteTables::Extra::TargetCursor: loadTargetCursor(*r); break;
    case SpriteTables::Extra::Companion: loadWithCompanion(*r); break;
    case SpriteTables::Extra::ModePalette: loadModePaletteSprite(*r); break;
  }
}

void cGame::releaseSpriteTables() {
  GameStatics& s = S();
  ObjectArray* table = s.cGame_spriteTable;
  // Only the slots are emptied; the array stays, and the kept ids hold on to their sprites. The
  // shared and surface tables below have no such exceptions.
  for (int32_t id = 0; table && id < table->m_length; ++id)
    if (!contains(SpriteTables::KEPT_TABLE_SPRITES, id)) table->data()[id] = nullptr;
  for (ObjectArray* sprites : {s.cGame_sharedSprites, s.cGame_surfaceSprites})
    if (sprites) std::fill(sprites->data(), sprites->data() + sprites->m_length, nullptr);
}

void cGame::releaseLevelSprites() {
  releaseSpriteTables();
  // The two span tables are dropped whole, whereas the sprite tables are only emptied.
  S().cGame_quadSpanTableA = nullptr;
  S().cGame_quadSpanTableB = nullptr;
}

void cGame::clearSpriteSlotTable() {
  ObjectArray* pools = S().ASprite_poolOwners;
  // Each pool's owner list is emptied in place, and a pool without a list is passed over.
  for (int32_t p = 0; pools && p < pools->m_length; ++p) {
    auto* owners = static_cast<ObjectArray*>(pools->data()[p]);
    if (owners) std::fill(owners->data(), owners->data() + owners->m_length, nullptr);
  }
}

void cGame::setViewDistances() {
  GameStatics& s = S();
  const int32_t level = s.cGame_level;
  // A level outside the table falls back to profile 0.
  const int32_t p = level >= 0 && level < LEVEL_COUNT ? LEVEL_PROFILE[level] : 0;
  const int32_t scale = s.cGame_viewScale;
  // The scale has 8 fraction bits and is multiplied in before the shift: 256 leaves a distance as
  // it is, and 128 turns 1000 into 500.
  s.cGame_updateDistance = PROFILE_UPDATE_DISTANCE[p] * scale >> 8;
  s.cGame_modelViewDistance = PROFILE_MODEL_DISTANCE[p] * scale >> 8;
  s.cGame_geometryViewDistance = PROFILE_GEOMETRY_DISTANCE[p] * scale >> 8;
  s.cGame_actorViewDistance = PROFILE_ACTOR_DISTANCE[p] * scale >> 8;
  s.cGame_partViewDistance = PROFILE_PART_DISTANCE[p] * scale >> 8;
}
