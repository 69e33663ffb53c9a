// The actor core over an empty world: the lists and the per-level tables as cGame::clearWorld makes
// them (with a draw list, which the level load would make), actors placed by hand, level objects
// written straight into the tables, and sprites loaded from datakit's writer; or a whole level built
// by the game's loader from datakit's level writer.
#pragma once

#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/JavaArray.h"
#include "tests/world/support/ActorWorldSupport.h"
#include "tests/world/support/LevelObjectSupport.h"
#include "runtime/String.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SpriteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actortest {

// The sound commands queued since the last call, oldest first on each channel: "play <sound>@<channel>"
// or "stop@<channel>".
inline std::vector<std::string> queuedSounds() {
  std::vector<std::string> out;
  IntArray* record = newArray<IntArray>(6);
  for (int32_t channel = 0; channel < 3; ++channel)
    for (BraeLibPlayer::dequeueSoundCommand(channel, record); record->data()[5] > 0;
         BraeLibPlayer::dequeueSoundCommand(channel, record)) {
      const int32_t kind = record->data()[0];
      if (kind == BraeLibPlayer::CMD_PLAY)
        out.push_back("play " + std::to_string(record->data()[1]) + "@" + std::to_string(channel));
      else if (kind == BraeLibPlayer::CMD_STOP)
        out.push_back("stop@" + std::to_string(channel));
    }
  return out;
}

constexpr int32_t U = 256;

class ActorCoreTest : public worldtest::ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
    emptyWorld();
  }
  // The lists and per-level tables made afresh, with a draw list.
  static void emptyWorld() {
    cGame::clearWorld();
    ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = drawList;
  }

  // An actor in the main list (and so the draw list).
  static cActor* listed(int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    cActor* a = actor(type, x, y, z);
    a->m_boxSlot = -1;
    EXPECT_GE(cGame::addActor(a), 0);
    return a;
  }
  // An actor in the secondary list (types 60..69).
  static cActor* secondary(int32_t type) {
    cActor* a = actor(type, 0, 0, 0);
    a->m_boxSlot = -1;
    EXPECT_TRUE(cGame::addSecondaryActor(a));
    return a;
  }
  static bool inSecondaryList(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (ObjectArray::get(statics().cGame_secondaryActorList, i) == a) return true;
    return false;
  }
  // The actors of the main list of this type, in slot order.
  static std::vector<cActor*> listedOfType(int32_t type) {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)); a && a->m_type == type)
        out.push_back(a);
    return out;
  }
  static bool inDrawList(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_drawListCount; ++i)
      if (ObjectArray::get(statics().cGame_drawList, i) == a) return true;
    return false;
  }
  static ShortArray* params(const std::vector<int32_t>& values) { return worldtest::shortArray(values); }
  static IntArray* intArray(const std::vector<int32_t>& values) {
    IntArray* a = newArray<IntArray>(static_cast<int64_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) a->data()[i] = values[i];
    return a;
  }
  static std::vector<int32_t> ints(IntArray* a) {
    return a ? std::vector<int32_t>(a->data(), a->data() + a->m_length) : std::vector<int32_t>{};
  }

  // A sprite read back from datakit's blob.
  static ASpriteEx* sprite(const datakit::SpriteModel& model) {
    const std::vector<uint8_t> blob = datakit::writeSprite(model);
    ByteArray* bytes = newArray<ByteArray>(static_cast<int64_t>(blob.size()));
    for (size_t i = 0; i < blob.size(); ++i) bytes->data()[i] = static_cast<int8_t>(blob[i]);
    ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
    s->init();
    s->loadFromData(bytes, 0);
    return s;
  }
  // The sprite table `table` (cActor_sprites or cGame_sharedSprites) with the sprite at `id`.
  static void install(ObjectArray*& table, int32_t id, ASpriteEx* s) {
    ObjectArray* sprites = newObjectArray(id + 1);
    table = sprites;
    table->data()[id] = s;
  }
  // Sprite `id` of a full actor sprite table, made on first use.
  static void putSprite(int32_t id, ASpriteEx* s) {
    if (!statics().cActor_sprites) {
      ObjectArray* sprites = newObjectArray(cGame::SPRITE_TABLE_SIZE);
      statics().cActor_sprites = sprites;
    }
    statics().cActor_sprites->data()[id] = s;
  }
  // One w x h module shown by frame 0 at the anchor; animation `anim` (the ones before it empty) runs
  // frame 0 for each of the given times.
  static datakit::SpriteModel boxModel(int32_t w, int32_t h, int32_t anim = 0, std::vector<int32_t> times = {1}) {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    datakit::SpriteModule module;
    module.width = w;
    module.height = h;
    module.pixels.assign(static_cast<size_t>(w * h), 1);
    m.modules.push_back(module);
    m.frameModules.push_back({0, 0, 0, 0, 0});
    m.frames.push_back({0, 1, 0, 0, 0, w, h});
    for (int32_t t : times) m.animFrames.push_back({0, t});
    for (int32_t k = 0; k < anim; ++k) m.anims.push_back({0, 0});
    m.anims.push_back({0, static_cast<int32_t>(times.size())});
    m.palettes = {{0x00FF00FFu, 0xFFFF0000u}};
    return m;
  }

  // The camera at the origin with the start-up projection (focal length 450, line of sight at (400,
  // 180)); actors drawn up to 1800 units ahead.
  static void viewFromOrigin() {
    GameStatics& s = statics();
    s.cGame_cameraX = s.cGame_cameraY = s.cGame_cameraZ = 0;
    s.cGame_focalLength = 450;
    s.cGame_screenCentreX = 400;
    s.cGame_horizonY = 180;
    s.cGame_actorViewDistance = 1800;
  }

  // ---- levels through the game's loader ----
  static datakit::LevelObjectSpec playerStart(int32_t type = 20, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    return {3, 0xFF, -1, x, y, z, 0, 0, 0, {type}, {}};
  }
  // A kind-4 object present at load: an actor of `type`; `params` follow the type.
  static datakit::LevelObjectSpec spawned(int32_t type, std::vector<int32_t> params = {}, int32_t flags = 0,
                                          int32_t x = 100, int32_t y = 200, int32_t z = 0) {
    params.insert(params.begin(), type);
    return {4, 0xFF, -1, x, y, z, flags | ObjectFlags::OCCUPIED, 10, 20, std::move(params), {}};
  }
  // The level of these objects (whole units), built by datakit's strict writer and loaded by the game
  // from memory; false when the game refuses it.
  static bool loadLevel(std::vector<datakit::LevelObjectSpec> objects, bool restoring = false,
                        const datakit::GeometryModel& geometry = datakit::sampleGeometry(),
                        datakit::WriteMode mode = datakit::WriteMode::Strict) {
    datakit::LevelModel l;
    l.sets = {};
    for (size_t k = 0; k < geometry.sets.size(); ++k) l.sets.push_back(static_cast<int32_t>(k));
    l.objects = std::move(objects);
    const datakit::LevelPair pair = datakit::writeLevelPair(l, geometry, mode);
    datakit::PackWriter w;
    w.addPlain(0, pair.level);
    for (int i = 1; i < 9; ++i) w.addPlain(0, {});
    w.addPlain(0, pair.geometry);
    const std::vector<uint8_t> pack = w.parts()[0];
    ByteArray* bytes = newArray<ByteArray>(static_cast<int64_t>(pack.size()));
    for (size_t i = 0; i < pack.size(); ++i) bytes->data()[i] = static_cast<int8_t>(pack[i]);
    GameStatics& s = statics();
    s.cGame_packName = nullptr;
    s.cGame_packMode = cGame::PACK_MODE_MEMORY;
    cGame::openPack(String::fromUtf16(u"levels"), bytes, 0);
    cGame::clearWorld();
    return cGame::loadLevel(0, restoring);
  }
  // The actor of the main list built from level object `object` (the last one), null none.
  static cActor* builtFrom(int32_t object) { return cActor::findActorByLevelIndex(object); }
  // {type, level object} of each actor of the main list, in slot order.
  static std::vector<std::pair<int32_t, int32_t>> actorList() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)))
        out.emplace_back(a->m_type, a->m_levelIndex);
    return out;
  }
  static int32_t slotFlagsOf(cActor* a) { return ShortArray::get(statics().cActor_slotFlags, a->m_boxSlot) & 0xFFFF; }
  static IntArray* slotBoxOf(cActor* a) {
    return static_cast<IntArray*>(ObjectArray::get(statics().cActor_slotBoxes, a->m_boxSlot));
  }
};

}  // namespace actortest
