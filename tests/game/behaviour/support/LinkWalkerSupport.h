// Enemies that walk the graph of linked level objects, built from hand-placed level objects as the level
// loader would build them, and the projectiles they fire.
#pragma once

#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

namespace actortest {

class LinkWalkerTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  // An actor of `type` built from level object `object` and listed.
  static cActor* build(int32_t type, int32_t object) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->initFields();
    a->init(-1, type, object, 0);
    EXPECT_GE(cGame::addActor(a), 0);
    return a;
  }
  // An actor sprite whose `animations` animations each run `frames` frames of `ticks` ticks, `width`
  // pixels wide.
  static void putWalkerSprite(int32_t id, int32_t animations, int32_t frames, int32_t ticks, int32_t width) {
    datakit::SpriteModel m = boxModel(width, 30, 0, std::vector<int32_t>(static_cast<size_t>(frames), ticks));
    m.anims.assign(static_cast<size_t>(animations), {0, frames});
    putSprite(id, sprite(m));
  }
  // The projectiles of the secondary list, oldest first.
  static std::vector<cActor*> projectiles() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i));
          a && a->m_type == ActorType::PROJECTILE)
        out.push_back(a);
    return out;
  }
  static int32_t countOf(int32_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == type;
    return n;
  }
};

}  // namespace actortest
