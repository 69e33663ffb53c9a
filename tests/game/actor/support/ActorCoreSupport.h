// The actor core over an empty world: the lists and the per-level tables as cGame::clearWorld makes
// them (with a draw list, which the level load would make), actors placed by hand, level objects
// written straight into the tables, and sprites loaded from datakit's writer.
#pragma once

#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/JavaArray.h"
#include "tests/world/support/ActorWorldSupport.h"
#include "tests/world/support/LevelObjectSupport.h"
#include "tools/datakit/SpriteWriter.h"

#include <cstdint>
#include <vector>

namespace actortest {

constexpr int32_t U = 256;

class ActorCoreTest : public worldtest::ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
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
  static bool inDrawList(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_drawListCount; ++i)
      if (ObjectArray::get(statics().cGame_drawList, i) == a) return true;
    return false;
  }
  static ShortArray* params(const std::vector<int32_t>& values) { return worldtest::shortArray(values); }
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
};

}  // namespace actortest
