// The checkpoint record: golden bytes of the three record shapes, and a world snapshotted and built
// again from the level and its snapshot (a pushed block, enemies, a model vehicle, a minion and the
// flying player).
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <algorithm>

using namespace actortest;
using worldtest::setLevelObjects;
using datakit::LevelObjectSpec;

namespace {

class ActorSnapshotTest : public ActorCoreTest {
 protected:
  static std::vector<uint8_t> recordOf(cActor* a) {
    ByteArray* out = newArray<ByteArray>(cActor::SNAPSHOT_RECORD_MAX);
    const int32_t n = a->saveState(out, 0);
    std::vector<uint8_t> bytes;
    for (int32_t k = 0; k < n; ++k) bytes.push_back(static_cast<uint8_t>(out->data()[k]));
    return bytes;
  }
  // v little-endian in `bytes` bytes, sign-extended past its own eight.
  static void le(std::vector<uint8_t>& out, int64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(k < 8 ? v >> (8 * k) : v >> 63));
  }
};

TEST_F(ActorSnapshotTest, RecordBytes) {
  setLevelObjects({{.flags = 0x104}, {}, {.flags = 0x11}});
  cActor* p = actor(ActorType::PLAYER, 0x01020304, -256, 0);
  p->m_levelIndex = p->m_currentObject = 0;
  p->m_facing = -1;
  p->m_active = 1;
  p->m_state = 2097;
  p->m_health = p->m_maxHealth = 600;
  p->m_flags = 0x20;
  p->m_jitterWidth = 3 * U;
  p->m_jitterX = -2;
  p->m_jitterY = 0x100;
  p->m_timer = 5;
  p->m_vx = -1;
  p->m_vy = 2;
  p->m_vz = 3;
  GameStatics& s = statics();
  s.cActor_probeResult = 0x1234;
  s.cGame_playerGauge = 420;
  s.cActor_gauge = 7;
  EXPECT_EQ(recordOf(p), (std::vector<uint8_t>{
                             0x14, 0x00, 0x00, 0x00,                          // type 20, object 0
                             0xFF, 0x01, 0x31, 0x08,                          // facing -1, active, state 2097
                             0x58, 0x02, 0x58, 0x02,                          // health, maximum 600
                             0x04, 0x03, 0x02, 0x01, 0x00, 0xFF, 0xFF, 0xFF,  // x, y
                             0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // z, flags
                             0x00, 0x00,                                      // no target object
                             0x00, 0x00, 0x04, 0x01, 0x04, 0x01,              // current object and flags, own flags
                             0x03, 0x00,                                      // jitter width 3 units
                             0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00,  // jitter x, y
                             0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // jitter z, timer
                             0x00,                                            // no damage table
                             0x34, 0x12, 0xA4, 0x01, 0x07, 0x00,              // probe bits, heat, gauge
                             0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00}));           // vx, vy, vz

  // An enemy with a target object: that object's flags follow it; a width of 200 units fits.
  cActor* e = actor(ActorType::ENEMY_106, 1, 2, 3);
  e->m_levelIndex = e->m_currentObject = 1;
  e->m_targetObject = 2;
  e->m_facing = 3;
  e->m_state = 1006;
  e->m_health = e->m_maxHealth = 110;
  e->m_flags = 0x4020;
  e->m_jitterWidth = 200 * U;
  std::vector<uint8_t> enemy;
  le(enemy, 106, 2), le(enemy, 1, 2), le(enemy, 3, 1), le(enemy, 0, 1), le(enemy, 1006, 2), le(enemy, 110, 2),
      le(enemy, 110, 2);
  for (int64_t v : {1, 2, 3, 0x4020}) le(enemy, v, 4);
  le(enemy, 2, 2), le(enemy, 0x11, 2), le(enemy, 1, 2), le(enemy, 0, 2), le(enemy, 0, 2), le(enemy, 200, 2);
  le(enemy, 0, 16), le(enemy, 0, 1);
  EXPECT_EQ(recordOf(e), enemy);
  EXPECT_EQ(enemy.size(), 57u);

  // A block built from no object, with a damage table: the missing objects' flags are written as 0.
  cActor* b = actor(ActorType::BLOCK, 0, 0, 0);
  b->m_levelIndex = b->m_currentObject = -1;
  b->m_facing = 2;
  b->m_active = 1;
  b->m_health = -1;
  b->m_damageTable = worldtest::shortArray({60, 7, -1, 3, 4, 5});
  std::vector<uint8_t> block;
  le(block, 8, 2), le(block, -1, 2), le(block, 2, 1), le(block, 1, 1), le(block, 0, 2), le(block, -1, 2),
      le(block, 0, 2);
  le(block, 0, 16), le(block, 0, 2), le(block, -1, 2), le(block, 0, 6), le(block, 0, 16), le(block, 1, 1);
  for (int64_t v : {60, 7, -1, 3, 4, 5}) le(block, v, 2);
  EXPECT_EQ(recordOf(b), block);
  EXPECT_EQ(block.size(), 67u);
}

TEST_F(ActorSnapshotTest, AWorldComesBackFromItsSnapshot) {
  const std::vector<LevelObjectSpec> level = {
      playerStart(24, 0, 0, 0),
      {8, 0xFF, 0, 100, 200, 0, 0, 10, 20, {50, 0, 8, 0, -1, 2, -1, 0}, {}},  // a block
      spawned(106, {}, 0, 100, 300, 0),
      spawned(106, {}, 0, 300, 400, 0),
      {104, 0xFF, 0, 500, 600, 0, 0, 10, 20, {}, {}},  // a model vehicle
      spawned(127, {}, 0, 700, 800, 0),
  };
  ASSERT_TRUE(loadLevel(level));
  putSprite(47, sprite(boxModel(50, 10)));
  GameStatics& s = statics();
  cActor* p = s.cActor_player;
  ASSERT_NE(p, nullptr);
  p->m_state = 2097;
  p->m_vx = 300;
  s.cActor_gauge = 12;
  cActor* block = builtFrom(1);
  block->m_x += 30 * U;  // pushed 30 units: its box goes along
  for (int k : {0, 3}) block->m_box->data()[k] += 30 * U;
  builtFrom(2)->m_state = 200;
  builtFrom(2)->m_facing = -1;
  builtFrom(3)->m_active = 0;
  builtFrom(3)->m_health = 40;
  cActor* vehicle = builtFrom(4);
  vehicle->m_y -= 50 * U;
  for (int k : {1, 4}) vehicle->m_box->data()[k] -= 50 * U;
  builtFrom(5)->m_state = 8;  // a leaving holder is not kept
  builtFrom(2)->spawnMinion(5 * U, 6 * U, 7 * U, 0, 0, 0, 0);

  // What a restore must give back: every kept actor in list order.
  auto world = [] {
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i));
      if (!a || !(cActor::isSavedType(a->m_type) || cActor::isPlayerType(a->m_type))) continue;
      if (a->m_type == 127 && a->m_state == 8) continue;
      std::vector<int32_t> v = {a->m_type, a->m_levelIndex, a->m_state, a->m_facing, a->m_active, a->m_health,
                                a->m_x, a->m_y, a->m_z, a->m_vx, a->m_senseRange, a->m_sizeFactor};
      if (a->m_boxSlot >= 0) {
        for (int32_t b : ints(slotBoxOf(a))) v.push_back(b);
      }
      out.push_back(v);
    }
    return out;
  };
  const std::vector<std::vector<int32_t>> before = world();
  ASSERT_EQ(before.size(), 6u);
  ByteArray* snapshot = cGame::snapshotActors();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_TRUE(cGame::checkSnapshot(snapshot, static_cast<int32_t>(level.size())));

  s.cActor_gauge = 0;
  ASSERT_TRUE(loadLevel(level, true));
  EXPECT_TRUE(actorList().empty()) << "a restore leaves every saved actor to the snapshot";
  putSprite(47, sprite(boxModel(50, 10)));
  cGame::restoreCheckpointActors(snapshot);
  EXPECT_EQ(world(), before);
  EXPECT_EQ(actorList().size(), 6u);
  EXPECT_EQ(statics().cActor_gauge, 12);
  EXPECT_EQ(statics().cActor_player->m_type, 24);
  for (int32_t object : {1, 4}) {
    cActor* a = builtFrom(object);
    EXPECT_EQ(slotBoxOf(a), a->m_box) << object << ": the slot still shares the box";
  }
}

}  // namespace
