// The actor record: construction's common part from level objects (scenery boxes, activity, the
// script byte, the occupied mark, jitter), the player's health, the reference fields under a
// collection, the checkpoint record read back from datakit's writer, and the actor pass's tail.
#include "tests/world/support/ActorWorldSupport.h"
#include "tests/world/support/LevelObjectSupport.h"

#include "game/GameArrays.h"
#include "runtime/JavaArray.h"
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tools/datakit/SaveRecordWriter.h"

#include <cstring>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

// Builds actors through default construction and init and compares their fields with values worked
// out by hand, in fixed point with 256 steps to a unit. Level data reaches init through static
// arrays filled by setLevelObjects, so a test installs its objects before building the actor that
// names one by index. The record tests hand datakit's bytes to loadState, which starts after a
// four-byte header, and one writes them back through saveState. The collection test hides its
// pointers so that the actor's own fields are what keeps the objects alive.
constexpr int32_t U = 256;

class ActorRecordTest : public ActorWorldTest {
 protected:
  // A level index of -1 asks for no level object. The jitter width is given in whole units and
  // init stores it scaled by 256, so 3 becomes 768.
  static cActor* build(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth = 0) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->init(spriteId, type, levelIndex, jitterWidth);
    return a;
  }
  static std::vector<int32_t> box(cActor* a) {
    return std::vector<int32_t>(a->m_box->data(), a->m_box->data() + a->m_box->m_length);
  }
  bool alive(uintptr_t hidden) {
    auto* o = reinterpret_cast<Object*>(~hidden);
    return om()->isRegistered(o) && o->m_classId != FREED_CLASS_ID;
  }
};

TEST_F(ActorRecordTest, CommonDefaultsWithoutALevelObject) {
  cActor* a = build(7, 104, -1, 3);
  EXPECT_EQ(a->m_spriteId, 7);
  EXPECT_EQ(a->m_type, 104);
  EXPECT_EQ(a->m_savedSpriteId, -1);
  EXPECT_EQ(a->m_sizeFactor, 256);
  EXPECT_EQ(a->m_summonSlot, -1);
  EXPECT_EQ(a->m_localRect->m_length, 4);
  EXPECT_EQ(a->m_box->m_length, 6);
  EXPECT_TRUE(a->m_active && a->m_visible);
  for (int32_t v : {a->m_boxSlot, a->m_aimState, a->m_levelIndex, a->m_currentObject, a->m_targetObject,
                    a->m_carrierObject, a->m_script, a->m_subMode, a->m_facing, a->m_side})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(a->m_jitterWidth, 3 * U);
  EXPECT_EQ(a->m_x | a->m_y | a->m_z | a->m_health | a->m_shape | a->m_route, 0);
  EXPECT_EQ(a->m_params, nullptr);
  EXPECT_EQ(a->m_links, nullptr);
  EXPECT_TRUE(ScriptedRandom::calls.empty());  // no jitter without a level object
  // The interface pointer must be the IDefines part of the object, whose address can differ from
  // the actor's own; an id the actor does not implement gives null.
  EXPECT_EQ(a->getInterface(ID_IDefines), static_cast<IDefines*>(a));
  EXPECT_EQ(a->getInterface(ID_cGame), nullptr);
}

TEST_F(ActorRecordTest, LevelObjectsGiveTheCommonPartAndTheSceneryBox) {
  struct Case {
    const char* what;
    int32_t type;
    LevelObject object;
    bool active;
    // The script byte lands in route for scenery and items, and in arrivalScript for types 8 and
    // 12, whose route stays 0.
    int32_t route, arrivalScript, shape;
    // In the first case x runs from 1000 - 10 = 990 to 1000 + 10 + 30 + 5 = 1045, and z from 40 -
    // 15 = 25 to 40. A negative first parameter extends the left side instead: 1000 - 10 - 30 - 5
    // = 955. Inactive scenery ignores the parameters and stays flat.
    std::vector<int32_t> box;  // empty: untouched
    // Scenery is moved by its half depth, y 500 with halfY 20 becoming 520, while the item keeps
    // the object's y.
    int32_t y;
  } cases[] = {
      {"scenery, ledge to the right, ramp down", 0,
       {.script = 5, .x = 1000 * U, .y = 500 * U, .z = 40 * U, .halfX = 10, .halfY = 20, .params = {30, 5, -15}},
       true, 5, 0, -1, {990 * U, 480 * U, 25 * U, 1045 * U, 520 * U, 40 * U}, 520 * U},
      {"scenery, ledge to the left", 0,
       {.x = 1000 * U, .y = 500 * U, .halfX = 10, .halfY = 0, .params = {-30, 5, 15}},
       true, -1, 0, -1, {955 * U, 500 * U, 0, 1010 * U, 500 * U, 15 * U}, 500 * U},
      {"scenery without parameters", 0,
       {.x = 100 * U, .y = 50 * U, .z = 7 * U, .halfX = 4, .halfY = 2},
       true, -1, 0, -1, {96 * U, 48 * U, 7 * U, 104 * U, 52 * U, 7 * U}, 52 * U},
      {"inactive scenery: a flat box, still active", 0,
       {.x = 100 * U, .y = 50 * U, .z = 7 * U, .flags = ObjectFlags::INACTIVE, .halfX = 4, .halfY = 2, .params = {30, 5, 15}},
       true, -1, 0, -1, {96 * U, 48 * U, 7 * U, 104 * U, 52 * U, 7 * U}, 52 * U},
      {"scenery with a shape the level lacks: no half sizes, a box of no size at the actor", 0,
       {.shape = 0xFFF0, .x = 100 * U, .y = 50 * U, .halfX = 4, .halfY = 2},
       true, -1, 0, 0xFFF0, {100 * U, 50 * U, 0, 100 * U, 50 * U, 0}, 50 * U},
      {"inactive item, script byte above 127", 7,
       {.script = 200, .x = 40 * U, .y = 50 * U, .z = 5 * U, .flags = ObjectFlags::INACTIVE, .halfX = 8, .halfY = 9},
       false, 200, 0, -1, {0, 0, 0, 0, 0, 0}, 50 * U},
      {"block: the script is its arrival script", 8,
       {.script = 9, .shape = 2, .x = 3 * U, .y = 4 * U}, true, 0, 9, 2, {3 * U, 4 * U, 0, 3 * U, 4 * U, 0}, 4 * U},
      {"structure likewise", 12, {.script = 11}, true, 0, 11, -1, {0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    LevelObject other;
    setLevelObjects({other, c.object});
    cActor* a = build(-1, c.type, 1);
    EXPECT_EQ(a->m_active, c.active) << c.what;
    EXPECT_EQ(a->m_route, c.route) << c.what;
    EXPECT_EQ(a->m_arrivalScript, c.arrivalScript) << c.what;
    EXPECT_EQ(a->m_shape, c.shape) << c.what;
    EXPECT_EQ(box(a), c.box) << c.what;
    EXPECT_EQ(a->m_x, c.object.x) << c.what;
    EXPECT_EQ(a->m_y, c.y) << c.what;
    EXPECT_EQ(a->m_z, c.object.z) << c.what;
    EXPECT_EQ(a->m_objectFlags, c.object.flags) << c.what;
    EXPECT_EQ(a->m_params, ObjectArray::get(statics().cActor_objectParams, 1)) << c.what;
    EXPECT_EQ(a->m_links, ObjectArray::get(statics().cActor_objectLinks, 1)) << c.what;
    EXPECT_EQ(a->m_levelIndex + a->m_currentObject + a->m_targetObject, 3) << c.what;
    EXPECT_EQ(ShortArray::get(statics().cActor_objectFlags, 1), c.object.flags) << c.what;  // not marked
  }
}

TEST_F(ActorRecordTest, MarkerOccupiesItsObjectAndJitterStaysOffTheHeight) {
  setLevelObjects({{.x = 100 * U, .y = 200 * U, .z = 30 * U, .flags = 0x40}});
  // The first answer goes to x and the second to y: 100 - 7 = 93 units and 200 + 12 = 212.
  ScriptedRandom::answers = {-7 * U, 12 * U};
  cActor* a = build(-1, ActorType::MARKER, 0, 40);
  // A width of 40 units is drawn as half to either side, -20 to 20. Height takes no draw, so
  // exactly two calls are expected.
  EXPECT_EQ(ScriptedRandom::calls, (std::vector<std::pair<int32_t, int32_t>>{{-20 * U, 20 * U}, {-20 * U, 20 * U}}));
  EXPECT_EQ(a->m_jitterX, -7 * U);
  EXPECT_EQ(a->m_jitterY, 12 * U);
  EXPECT_EQ(a->m_jitterZ, 0);
  EXPECT_EQ(a->m_x, 93 * U);
  EXPECT_EQ(a->m_y, 212 * U);
  EXPECT_EQ(a->m_z, 30 * U);
  // The mark 0x04 is added to the level's flags, 0x40 | 0x04 = 0x44, while the actor keeps the
  // value from before the mark.
  EXPECT_EQ(ShortArray::get(statics().cActor_objectFlags, 0), 0x44);
  EXPECT_EQ(a->m_objectFlags, 0x40);
}

TEST_F(ActorRecordTest, AMissingLevelObjectBuildsTheCommonPartOnly) {
  setLevelObjects({{.x = 5 * U}});
  // The level has one object, so index 3 does not exist. The index is still stored, but position
  // and parameters keep their defaults.
  cActor* a = build(-1, 104, 3);
  EXPECT_EQ(a->m_levelIndex, 3);
  EXPECT_EQ(a->m_x, 0);
  EXPECT_EQ(a->m_params, nullptr);
  EXPECT_TRUE(m_log.contains("no level object 3"));
}

TEST_F(ActorRecordTest, ThePlayerStartsWithFullHealthOfItsUpgrade) {
  // Entry 0 of this array selects the health: 600 plus 200 for each upgrade level, so level 3
  // gives 1200.
  statics().cGame_upgradeLevels = newArray<IntArray>(6);
  const int32_t expected[] = {600, 800, 1000, 1200};
  for (int32_t upgrade = 0; upgrade < 4; ++upgrade) {
    statics().cGame_upgradeLevels->data()[0] = upgrade;
    for (int32_t type : {ActorType::PLAYER, ActorType::PLAYER_FLIGHT}) {
      cActor* p = build(-1, type, -1);
      EXPECT_EQ(p->m_spriteId, 0) << type;
      EXPECT_EQ(p->m_health, expected[upgrade]) << type << " at " << upgrade;
      EXPECT_EQ(p->m_maxHealth, expected[upgrade]) << type << " at " << upgrade;
    }
  }
  // A level the table does not have takes the nearest one.
  const int32_t outside[][2] = {{4, 1200}, {-1, 600}};
  for (const auto& [upgrade, health] : outside) {
    statics().cGame_upgradeLevels->data()[0] = upgrade;
    m_log.clear();
    EXPECT_EQ(build(-1, ActorType::PLAYER, -1)->m_health, health) << upgrade;
    EXPECT_TRUE(m_log.contains("no health for upgrade " + std::to_string(upgrade)));
  }
}

// Fills every reference field of a with an object reachable from nowhere else; returns them (and one
// unreferenced control object) hidden from the stack scan.
__attribute__((noinline)) std::vector<uintptr_t> fillReferences(cActor* a) {
  std::vector<uintptr_t> hidden;
  // The complement does not look like an object address, so a conservative scan that meets it
  // keeps nothing alive.
  auto hide = [&](Object* o) { hidden.push_back(~reinterpret_cast<uintptr_t>(o)); };
  auto other = [] { return newDefault<cActor>(ID_cActor); };
  a->m_localRect = newArray<IntArray>(4);
  hide(a->m_localRect);
  a->m_box = newArray<IntArray>(6);
  hide(a->m_box);
  a->m_params = newArray<ShortArray>(3);
  hide(a->m_params);
  a->m_links = newArray<ShortArray>(2);
  hide(a->m_links);
  a->m_parent = other();
  hide(a->m_parent);
  a->m_target = other();
  hide(a->m_target);
  a->m_effect = other();
  hide(a->m_effect);
  a->m_points = newObjectArray(2);
  hide(a->m_points);
  a->m_support = other();
  hide(a->m_support);
  a->m_damageTable = newArray<ShortArray>(6);
  hide(a->m_damageTable);
  a->m_part = other();
  hide(a->m_part);
  hide(other());  // the control: nothing holds it
  return hidden;
}

// Overwrites 16 KB of stack below the caller, where fillReferences may have left pointers; a stale
// copy there could keep the control object alive. The asm barrier stops the compiler from dropping
// the memset as a dead store.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  char area[16384];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

TEST_F(ActorRecordTest, ReferenceFieldsKeepTheirObjectsThroughACollection) {
  cActor* a = build(-1, 104, -1);
  const std::vector<uintptr_t> hidden = fillReferences(a);
  scrubStack();
  collect();
  ASSERT_EQ(hidden.size(), 12u);
  for (size_t k = 0; k + 1 < hidden.size(); ++k) EXPECT_TRUE(alive(hidden[k])) << "field " << k;
  // Without this check the test would also pass on a collection that frees nothing.
  EXPECT_FALSE(alive(hidden.back()));
  EXPECT_EQ(a->m_box->m_length, 6);
  EXPECT_EQ(a->m_part->m_classId, ID_cActor);
}

TEST_F(ActorRecordTest, SnapshotRecordsReadBackWhatTheWriterStored) {
  // Five objects, because the record refers to indices 2, 3 and 4, and the two left over show that
  // other flags stay as they were.
  setLevelObjects({{}, {}, {}, {}, {}});
  datakit::ActorRecord enemy;
  enemy.type = 112;
  enemy.levelIndex = 2;
  enemy.facing = -1;
  enemy.active = false;
  enemy.state = 200;
  enemy.health = -300;
  enemy.maxHealth = 20000;
  enemy.x = -5 * U;
  enemy.y = 70000 * U;
  enemy.z = 3;
  enemy.flags = 0x40000020;
  enemy.targetObject = 4;
  enemy.targetFlags = 0x11;
  enemy.currentObject = 3;
  enemy.currentFlags = 0x22;
  enemy.ownFlags = -2;
  enemy.jitterWidth = 40 * U;
  enemy.jitterX = -9;
  enemy.jitterY = 8;
  enemy.jitterZ = 7;
  enemy.timer = 123456;
  enemy.damageTable = std::array<int32_t, 6>{1, -2, 3, 4, 5, 6};
  const std::vector<uint8_t> bytes = datakit::actorRecord(enemy);
  // The fixed part with its header takes 55 bytes, the target's flags 2 and six two-byte damage
  // values 12, which makes 69.
  ASSERT_EQ(bytes.size(), 55u + 2 + 12);

  cActor* a = build(-1, 112, 2);
  a->m_script = 4;
  // Reading starts after the four header bytes, and the result counts the bytes consumed from
  // there, 69 - 4 = 65.
  EXPECT_EQ(cActor::loadState(a, spritetest::byteArray(bytes), 4), static_cast<int32_t>(bytes.size()) - 4);
  EXPECT_EQ(a->m_facing, -1);
  EXPECT_FALSE(a->m_active);
  // The state is read back as a signed byte: 200 - 256 = -56.
  EXPECT_EQ(a->m_state, -56);
  EXPECT_EQ(a->m_health, -300);
  EXPECT_EQ(a->m_maxHealth, 20000);
  EXPECT_EQ(std::vector<int32_t>({a->m_x, a->m_y, a->m_z, a->m_flags}), std::vector<int32_t>({-5 * U, 70000 * U, 3, 0x40000020}));
  EXPECT_EQ(std::vector<int32_t>({a->m_targetObject, a->m_currentObject, a->m_jitterWidth}), std::vector<int32_t>({4, 3, 40 * U}));
  EXPECT_EQ(std::vector<int32_t>({a->m_jitterX, a->m_jitterY, a->m_jitterZ, a->m_timer}), std::vector<int32_t>({-9, 8, 7, 123456}));
  std::vector<int32_t> flags;
  for (int32_t i = 0; i < 5; ++i) flags.push_back(ShortArray::get(statics().cActor_objectFlags, i));
  // The three stored flag words go back to the level: the actor's own object 2, the current object
  // 3 and the target 4.
  EXPECT_EQ(flags, (std::vector<int32_t>{0, 0, -2, 0x22, 0x11}));
  ASSERT_NE(a->m_damageTable, nullptr);
  EXPECT_EQ(ShortArray::get(a->m_damageTable, 1), -2);
  EXPECT_EQ(a->m_script, -1);
  EXPECT_EQ(statics().cActor_player, nullptr);

  // Written again, the record is the same bytes.
  ByteArray* out = newArray<ByteArray>(200);
  ASSERT_EQ(a->saveState(out, 0), static_cast<int32_t>(bytes.size()));
  for (size_t k = 0; k < bytes.size(); ++k)
    if (k != 7) {  // the animation is not read back
      EXPECT_EQ(out->data()[k] & 0xFF, bytes[k]) << "byte " << k;
    }
}

TEST_F(ActorRecordTest, PlayerRecordsCarryThePlayerValuesAndMakeThePlayer) {
  datakit::ActorRecord player;
  player.type = 24;
  player.currentObject = -1;
  // Six two-byte values end a player's record; three go to static fields and three are the
  // velocity.
  player.player = {0x1234, -3, 77, 5, -6, 7};
  const std::vector<uint8_t> bytes = datakit::actorRecord(player);
  cActor* p = build(-1, 24, -1);
  EXPECT_EQ(cActor::loadState(p, spritetest::byteArray(bytes), 4), static_cast<int32_t>(bytes.size()) - 4);
  EXPECT_EQ(statics().cActor_player, p);
  EXPECT_EQ(statics().cActor_probeResult, 0x1234);
  EXPECT_EQ(statics().cGame_playerGauge, -3);
  EXPECT_EQ(statics().cActor_gauge, 77);
  EXPECT_EQ(std::vector<int32_t>({p->m_vx, p->m_vy, p->m_vz}), std::vector<int32_t>({5, -6, 7}));
  EXPECT_EQ(p->m_damageTable, nullptr);
}

TEST_F(ActorRecordTest, ShortOrBadRecordsAreRefusedWhole) {
  datakit::ActorRecord targeted;
  targeted.type = 8;
  targeted.targetObject = 2;
  // State 9 differs from a new actor's 0, so a loader that stored fields before finding the record
  // too short would be caught.
  targeted.state = 9;
  targeted.damageTable = std::array<int32_t, 6>{};
  const std::vector<uint8_t> full = datakit::actorRecord(targeted);
  datakit::ActorRecord plain;
  plain.type = 20;
  plain.state = 9;
  const std::vector<uint8_t> player = datakit::actorRecord(plain);
  datakit::ActorRecord block;
  block.type = 8;
  std::vector<uint8_t> badByte = datakit::actorRecord(block);
  // Byte 54 is the last of the fixed part and tells whether a damage table follows; 2 is refused.
  badByte[54] = 2;
  // The cuts fall just short of a boundary: 54 of the 55 fixed bytes, 56 of the 57 with target
  // flags, 68 of the 69 with the damage table. Offsets 70 and 3 lie past the end and inside the
  // header.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t type;
    int32_t offset;
  } cases[] = {
      {"header only", std::vector<uint8_t>(full.begin(), full.begin() + 4), 8, 4},
      {"fixed part cut short", std::vector<uint8_t>(full.begin(), full.begin() + 54), 8, 4},
      {"target flags cut off", std::vector<uint8_t>(full.begin(), full.begin() + 56), 8, 4},
      {"damage table cut short", std::vector<uint8_t>(full.begin(), full.end() - 1), 8, 4},
      {"player values missing", std::vector<uint8_t>(player.begin(), player.end() - 12), 20, 4},
      {"damage-table byte 2", badByte, 8, 4},
      {"offset past the end", full, 8, static_cast<int32_t>(full.size()) + 1},
      {"offset inside the header", full, 8, 3},
  };
  for (const Case& c : cases) {
    cActor* a = build(-1, c.type, -1);
    // Cleared after the build, so the check below sees what loadState did and nothing left from
    // before.
    statics().cActor_player = nullptr;
    EXPECT_EQ(cActor::loadState(a, spritetest::byteArray(c.bytes), c.offset), -1) << c.what;
    EXPECT_EQ(a->m_state, 0) << c.what;
    EXPECT_EQ(a->m_damageTable, nullptr) << c.what;
    EXPECT_EQ(statics().cActor_player, nullptr) << c.what;
  }
}

}  // namespace
