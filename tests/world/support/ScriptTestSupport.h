// The level script, events and trigger zones over a level the loader builds from datakit's writer:
// object 0 the player start (type 20, at the origin, health 100), then the test's objects, scripts
// and events; actors placed by hand into the main list; the stand-ins' calls recorded.
#pragma once

#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"
#include "tests/world/support/GameDataTestSupport.h"
#include "tools/datakit/LevelWriter.h"

#include <string>
#include <vector>

namespace scripttest {

using datakit::EventStep;
using datakit::LevelEvent;
using datakit::LevelModel;
using datakit::LevelObjectSpec;
using datakit::ScriptInstruction;
using Script = std::vector<ScriptInstruction>;

inline LevelObjectSpec object(int32_t kind, std::vector<int32_t> params = {}, int32_t flags = 0, int32_t x = 0,
                              int32_t y = 0, int32_t z = 0, int32_t halfX = 0, int32_t halfY = 0,
                              int32_t script = 0xFF, std::vector<int32_t> links = {}) {
  return {kind, script, -1, x, y, z, flags, halfX, halfY, std::move(params), std::move(links)};
}

class ScriptWorldTest : public gamedatatest::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    GameStatics& s = statics();
    s.cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_pendingKeyStates = newArray<ByteArray>(cGame::GAME_KEYS);
  }

  // Builds the level; objects follow the player start, so the first of them is object 1.
  void loadLevel(std::vector<LevelObjectSpec> objects, std::vector<Script> scripts = {},
                 std::vector<LevelEvent> events = {}) {
    LevelModel l;
    l.sets = {0};
    l.objects = {object(3, {20})};
    l.objects.insert(l.objects.end(), objects.begin(), objects.end());
    l.scripts = std::move(scripts);
    l.events = std::move(events);
    datakit::LevelPair pair = datakit::writeLevelPair(l, datakit::sampleGeometry());
    datakit::PackWriter w;
    w.addPlain(0, pair.level);
    for (int i = 1; i < 9; ++i) w.addPlain(0, {});
    w.addPlain(0, pair.geometry);
    m_pack = w.parts()[0];
    GameStatics& s = statics();
    s.cGame_packName = nullptr;
    s.cGame_packMode = cGame::PACK_MODE_MEMORY;
    cGame::openPack(String::fromUtf16(u"levels"), spritetest::byteArray(m_pack), 0);
    cGame::clearWorld();
    ASSERT_TRUE(cGame::loadLevel(0, false));
    cGame::resetLevelState();
    cActor* p = statics().cActor_player;
    ASSERT_NE(p, nullptr);
    p->m_health = p->m_maxHealth = 100;
  }

  static cActor* player() { return statics().cActor_player; }

  // An actor of the main list made from level object `object`.
  static cActor* addActor(int32_t type, int32_t object, int32_t x = 0, int32_t y = 0, int32_t z = 0,
                          int32_t health = 100, int32_t flags = 0x20) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->initFields();
    a->m_type = type;
    a->m_levelIndex = a->m_currentObject = object;
    a->m_x = x << 8;
    a->m_y = y << 8;
    a->m_z = z << 8;
    a->m_health = a->m_maxHealth = health;
    a->m_flags = flags;
    a->m_boxSlot = -1;
    EXPECT_GE(cGame::addActor(a), 0);
    return a;
  }

  static void run(int32_t script) { cGame::runScript(script, 0); }

  // The explosions shown, in the secondary list's order: {x, y, z, size, animation} each.
  static std::vector<std::vector<int32_t>> explosions() {
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* e = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        if (e->m_type == ActorType::EFFECT && e->m_spriteId == 28)
          out.push_back({e->m_x, e->m_y, e->m_z, e->m_sizeFactor, e->m_animation});
    return out;
  }

  // The actors of the main list built from level object `object`, in slot order.
  static std::vector<cActor*> actorsOf(int32_t object) {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)); a && a->m_levelIndex == object)
        out.push_back(a);
    return out;
  }

  static int32_t flagsOf(int32_t o) { return ShortArray::get(statics().cGame_levelObjectFlags, o); }
  static void setFlags(int32_t o, int32_t f) { ShortArray::set(statics().cGame_levelObjectFlags, o, f); }
  static ShortArray* paramsOf(int32_t o) {
    return static_cast<ShortArray*>(ObjectArray::get(statics().cGame_levelObjectParams, o));
  }

  std::vector<uint8_t> m_pack;
};

}  // namespace scripttest
