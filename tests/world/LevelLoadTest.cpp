// Level loading: tables, records, actors and scripts from datakit's level pairs; what the loader
// makes of each object kind; bad levels; the world's reset before and after a load.
#include "tests/world/support/WorldTestSupport.h"

#include "game/actor/cActor.h"
#include "runtime/DebugLog.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/LevelWriter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

using namespace worldtest;
using datakit::GeometryModel;
using datakit::GeometryRecord;
using datakit::GeometrySet;
using datakit::LevelModel;
using datakit::LevelObjectSpec;
using datakit::WriteMode;
using spritetest::ints;
using spritetest::shorts;

namespace {

// The cast is unchecked, so the table's entry i must be a short array; this is for tables whose
// rows hold shorts, such as the object parameters, links and script opcodes.
std::vector<int32_t> shortsAt(ObjectArray* table, int32_t i) {
  return shorts(static_cast<ShortArray*>(ObjectArray::get(table, i)));
}

// A test either calls load with models, or writes a pair with writeLevelPack, which it may have
// damaged first, and then calls loadWritten. Both ways end in loadWritten, which clears the world
// and then loads, so one test can load many levels in a loop.
class LevelLoadTest : public PackTest {
 protected:
  // The level pack: the level item at index 0, the geometry item at 9, empty items between. It is
  // read from memory unless it goes to the archive (which a running application reads once).
  void writeLevelPack(const datakit::LevelPair& pair, bool withGeometry = true, bool toArchive = false) {
    datakit::PackWriter w;
    w.addPlain(0, pair.level);
    // The position in the pack is the order of adding, so these eight empty items are what puts
    // the geometry at index 9. Without geometry the pack ends at index 8, which is how the
    // missing-item case is made.
    for (int i = 1; i < 9; ++i) w.addPlain(0, {});
    if (withGeometry) w.addPlain(0, pair.geometry);
    // Remembered for loadWritten, which has to open the pack from the place it was written to.
    m_fromArchive = toArchive;
    if (toArchive)
      writePacks({{u"levels", w}});
    else
      m_pack = w.parts()[0];
  }
  // Strict makes the writer throw DataError for a model that breaks the rules, before the loader
  // sees a byte. Tests that want the loader's own answer to such a model pass Raw.
  bool load(const LevelModel& level, const GeometryModel& geometry, bool restoring = false,
            WriteMode mode = WriteMode::Strict) {
    writeLevelPack(datakit::writeLevelPair(level, geometry, mode));
    return loadWritten(restoring);
  }
  bool loadWritten(bool restoring = false) {
    // A pack of the same name counts as open already.
    statics().cGame_packName = nullptr;
    // The archive is opened by name through open; the memory pack needs its mode set before
    // openPack, which is then handed the bytes themselves.
    if (m_fromArchive) {
      open(u"levels");
    } else {
      statics().cGame_packMode = cGame::PACK_MODE_MEMORY;
      cGame::openPack(String::fromUtf16(u"levels"), spritetest::byteArray(m_pack), 0);
    }
    // The clear comes before the load because loadLevel fills the world's lists, and clearWorld is
    // what makes them empty at full size. It also drops the level that an earlier pass of a loop
    // left behind.
    cGame::clearWorld();
    return cGame::loadLevel(0, restoring);
  }
  // The records of set 0 after loading a level that builds it; written raw, since the loader's reading
  // of any face is asked, faces the builder would refuse for the wall painter included.
  std::vector<std::vector<int32_t>> recordsOf(const GeometrySet& set) {
    GeometryModel g;
    g.sets = {set};
    EXPECT_TRUE(load(datakit::sampleLevel(), g, false, WriteMode::Raw));
    std::vector<std::vector<int32_t>> out;
    auto* records = static_cast<ObjectArray*>(ObjectArray::get(statics().cGame_levelSetRecords, 0));
    // The bound is the loader's own count for the set, so a test that compares the size of the
    // result also checks that count.
    for (int32_t j = 0; j < ShortArray::get(statics().cGame_levelSetRecordCount, 0); ++j)
      out.push_back(shortsAt(records, j));
    return out;
  }
  // {type, level object} of each actor of a list, in slot order.
  static std::vector<std::vector<int32_t>> built(ObjectArray* list) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; list && i < list->m_length; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(list, i))) out.push_back({a->m_type, a->m_levelIndex});
    return out;
  }
  // Used after clearWorld and after a refused load, which must look the same: counts at zero,
  // level tables gone, no player. The lists themselves are not checked here, since they exist in a
  // cleared world.
  static void expectEmptyWorld() {
    GameStatics& s = statics();
    EXPECT_EQ(s.cGame_actorCount, 0);
    EXPECT_EQ(s.cGame_drawListCount, 0);
    EXPECT_EQ(s.cGame_propCount, 0);
    EXPECT_EQ(s.cGame_levelObjectKind, nullptr);
    EXPECT_EQ(s.cGame_levelSetRecords, nullptr);
    EXPECT_EQ(s.cGame_scriptOpcodes, nullptr);
    EXPECT_EQ(s.cActor_player, nullptr);
  }

  // The bytes for memory mode; a pack written to the archive leaves this member as it was.
  std::vector<uint8_t> m_pack;
  bool m_fromArchive = false;
};

// The default is a single colour entry, so records made with it must use colour index 0. The
// loader splits an entry into its high and low halves: 0x00010005 becomes the shorts 1 and 5.
GeometrySet oneSet(std::vector<GeometryRecord> records, std::vector<uint32_t> colours = {0x00010005u}) {
  GeometrySet s;
  s.records = std::move(records);
  s.colours = std::move(colours);
  return s;
}

// The colour index is fixed at 0, and v lists x, y, z of the three vertices in turn. A test that
// needs another colour calls GeometryRecord::triangle itself.
GeometryRecord tri(int32_t flags, std::array<int32_t, 9> v) { return GeometryRecord::triangle(flags, 0, v); }

}  // namespace

// The sample level has four objects: 0 is the player start (kind 3), 1 a prop (kind 0), 2 an item
// (kind 7) and 3 a trigger zone (kind 2). The checks follow them from the raw tables to the lists
// they end up in, then go on to the script and the event.
TEST_F(LevelLoadTest, SampleLevelFillsTablesListsScriptsAndEvents) {
  writeLevelPack(datakit::writeLevelPair(datakit::sampleLevel(), datakit::sampleGeometry()), true, true);
  ASSERT_TRUE(loadWritten());
  GameStatics& s = statics();
  EXPECT_EQ(s.cGame_levelObjectCount, 4);
  EXPECT_EQ(s.cActor_objectCount, 4);
  EXPECT_EQ(shorts(s.cGame_levelObjectKind), (std::vector<int32_t>{3, 0, 7, 2}));
  // These compare pointers, not contents: the actor code works on the very arrays the level tables
  // hold, so a change through one name shows through the other.
  EXPECT_EQ(s.cActor_objectKinds, s.cGame_levelObjectKind);
  EXPECT_EQ(s.cActor_objectParams, s.cGame_levelObjectParams);
  EXPECT_EQ(ByteArray::get(s.cGame_levelObjectByte, 0), -1);
  EXPECT_EQ(ByteArray::get(s.cGame_levelObjectByte, 2), 2);
  EXPECT_EQ(shorts(s.cGame_levelObjectShape), (std::vector<int32_t>{-1, 0, -1, -1}));
  // Positions are stored with eight fractional bits, so 10 in the level becomes 10 << 8 = 2560.
  // The half sizes further down are plain numbers and are not shifted.
  EXPECT_EQ(ints(s.cGame_levelObjectX), (std::vector<int32_t>{10 << 8, 0, 40 << 8, 60 << 8}));
  EXPECT_EQ(ints(s.cGame_levelObjectY), (std::vector<int32_t>{20 << 8, 0, 50 << 8, 70 << 8}));
  EXPECT_EQ(ints(s.cGame_levelObjectZ), (std::vector<int32_t>{0, 0, 5 << 8, 0}));
  EXPECT_EQ(shorts(s.cGame_levelObjectFlags), (std::vector<int32_t>{0, 0, 1, 0}));
  EXPECT_EQ(shorts(s.cGame_levelObjectHalfSizeX), (std::vector<int32_t>{0, 0, 8, 30}));
  EXPECT_EQ(shorts(s.cGame_levelObjectHalfSizeY), (std::vector<int32_t>{0, 0, 9, 30}));
  EXPECT_EQ(shortsAt(s.cGame_levelObjectParams, 2), (std::vector<int32_t>{29, 1, 0, 0}));
  EXPECT_EQ(shortsAt(s.cGame_levelObjectLinks, 2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(shortsAt(s.cGame_levelObjectLinks, 0), std::vector<int32_t>{});

  // The player and the item are listed actors, the prop is in the prop list; all three are drawn,
  // nearest first (the prop at depth 0, the player at 20, the item at 50).
  ASSERT_NE(s.cActor_player, nullptr);
  // The type comes from the player start's parameter, not from its kind 3; sampleLevel(24) gives a
  // player of type 24 in the same way.
  EXPECT_EQ(s.cActor_player->m_type, 20);
  EXPECT_EQ(s.cGame_actorCount, 2);
  EXPECT_EQ(ObjectArray::get(s.cGame_actorList, 0), s.cActor_player);
  EXPECT_EQ(s.cGame_propCount, 1);
  EXPECT_EQ(s.cGame_drawListCount, 3);
  EXPECT_EQ(s.cGame_drawList->m_length, cGame::DRAW_LIST_SIZE);
  EXPECT_EQ(ObjectArray::get(s.cGame_drawList, 0), ObjectArray::get(s.cGame_propList, 0));
  EXPECT_EQ(built(s.cGame_actorList), (std::vector<std::vector<int32_t>>{{20, 0}, {7, 2}}));
  EXPECT_EQ(built(s.cGame_propList), (std::vector<std::vector<int32_t>>{{0, 1}}));
  // Built from their objects: the item of sprite 29, animation 1, is in state 5 with a slot.
  auto* item = static_cast<cActor*>(ObjectArray::get(s.cGame_actorList, 1));
  EXPECT_EQ(std::vector<int32_t>({item->m_spriteId, item->m_animation, item->m_state, item->m_boxSlot}),
            std::vector<int32_t>({29, 1, 5, 0}));
  EXPECT_EQ(std::vector<int32_t>({item->m_x, item->m_y, item->m_z}), std::vector<int32_t>({40 << 8, 50 << 8, 5 << 8}));
  EXPECT_FALSE(item->m_active);
  // The zone list holds object indices, not actors: entry 0 is 3, the index of the sample's only
  // kind 2 object. That object has no actor and is not drawn.
  EXPECT_EQ(s.cActor_triggerZoneCount, 1);
  EXPECT_EQ(ShortArray::get(s.cActor_triggerZones, 0), 3);

  ASSERT_EQ(s.cGame_scriptOpcodes->m_length, 1);
  EXPECT_EQ(shortsAt(s.cGame_scriptOpcodes, 0), (std::vector<int32_t>{27, 41}));
  // Operands are nested one level deeper than opcodes: script, then instruction, then values. Row
  // 0 belongs to opcode 27 and row 1 to opcode 41.
  auto* operands = static_cast<ObjectArray*>(ObjectArray::get(s.cGame_scriptOperands, 0));
  EXPECT_EQ(shortsAt(operands, 0), (std::vector<int32_t>{3, 0, 1}));
  EXPECT_EQ(shortsAt(operands, 1), (std::vector<int32_t>{0, 0, -1}));

  // The loader turns the event's entries into columns. The cast entries {1, 2, -1} and {3, 4, 2}
  // become A = {1, 3}, B = {2, 4} and object = {-1, 2}, where -1 stands for no object. The steps
  // are split up likewise.
  ASSERT_EQ(s.cGame_eventCastA->m_length, 1);
  EXPECT_EQ(shortsAt(s.cGame_eventCastA, 0), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(shortsAt(s.cGame_eventCastB, 0), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(shortsAt(s.cGame_eventCastObject, 0), (std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(shorts(s.cGame_eventConditionCount), std::vector<int32_t>{1});
  EXPECT_EQ(shortsAt(s.cGame_eventStepA, 0), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(shortsAt(s.cGame_eventStepD, 0), (std::vector<int32_t>{4, 8}));
  EXPECT_EQ(shortsAt(s.cGame_eventStepFlags, 0), (std::vector<int32_t>{0, 0}));
  auto* stepOperands = static_cast<ObjectArray*>(ObjectArray::get(s.cGame_eventStepOperands, 0));
  EXPECT_EQ(shortsAt(stepOperands, 0), std::vector<int32_t>{7});
  EXPECT_EQ(shortsAt(stepOperands, 1), (std::vector<int32_t>{1, 0}));
}

// The level names only set 2 of three equal sets, so the tables must still be indexed by set
// number: sets 0 and 1 keep a count of 0, and the records stand at index 2 rather than being moved
// to the front.
TEST_F(LevelLoadTest, SampleGeometryBecomesRecords) {
  GeometryModel g = datakit::sampleGeometry();
  g.sets.push_back(g.sets[0]);
  g.sets.push_back(g.sets[0]);
  LevelModel l = datakit::sampleLevel();
  l.sets = {2};
  ASSERT_TRUE(load(l, g));
  GameStatics& s = statics();
  // Only the sets the level names are built.
  EXPECT_EQ(shorts(s.cGame_levelSetRecordCount), (std::vector<int32_t>{0, 0, 6}));
  EXPECT_EQ(ObjectArray::get(s.cGame_levelSetRecords, 0), nullptr);
  // A triangle record has 13 shorts: 0, the two colour halves, nine coordinates and the flags. A
  // rectangle record has 8 and starts with 1. Bit 0x400 is added to the second half of a pair, so
  // a wall's 1 becomes 0x401 and a floor's 2 becomes 0x402.
  std::vector<std::vector<int32_t>> expected = {
      // The two halves of a wall quad: rewritten alike, the second flagged as a duplicate.
      {0, 0x12, 7, 100, 200, 80, 300, 100, 80, 300, 100, 0, 1},
      {0, 0x12, 7, 100, 200, 80, 300, 100, 80, 300, 100, 0, 0x401},
      // The two halves of a floor quad.
      {0, 0x34, 0x21, 0, 300, 0, 400, 300, 0, 400, 0, 0, 2},
      {0, 0x34, 0x21, 0, 300, 0, 400, 300, 0, 400, 0, 0, 0x402},
      // A face of constant y becomes a rectangle: image, min x, y, top z, max x, bottom z, flags.
      {1, 7, 500, 600, 90, 700, 10, 1},
      // A rectangle from the file.
      {1, 33, -50, 700, 120, 50, 20, 0},
  };
  for (size_t j = 0; j < expected.size(); ++j)
    EXPECT_EQ(shortsAt(static_cast<ObjectArray*>(ObjectArray::get(s.cGame_levelSetRecords, 2)), j), expected[j])
        << "record " << j;
}

// A wall with two equal z is rewritten as its end of larger y at top z, the other end at top z,
// then that other end at bottom z. For (10,0,0), (0,20,0), (0,20,30) that gives (0,20,30),
// (10,0,30), (10,0,0). Both halves of a quad so come out alike, which is what lets the second be
// found as a duplicate. Walls are compared with the last wall, not the last record, so a floor in
// between does no harm.
TEST_F(LevelLoadTest, TrianglesByTheirFaces) {
  struct Case {
    const char* what;
    std::vector<GeometryRecord> records;
    std::vector<std::vector<int32_t>> vertices;  // x, y, z of each record's three vertices
    // One entry per record, compared with the last short of the record. Bit 1 in the input asks
    // for the rewriting; the output then has 1 for an upright wall, 4 for a slanted one, 2 for a
    // floor rectangle and 8 for another flat face. Input without bit 1 passes through unchanged.
    std::vector<int32_t> flags;
  } cases[] = {
      {"a floor with two equal x is rewritten to its rectangle, bit 1 traded for 2",
       {tri(1, {0, 0, 5, 10, 0, 5, 10, 10, 5})}, {{0, 10, 5, 10, 10, 5, 10, 0, 5}}, {2}},
      {"a flat triangle whose x all differ keeps its vertices, flag 8",
       {tri(1, {0, 0, 5, 10, 3, 5, 20, 30, 5})}, {{0, 0, 5, 10, 3, 5, 20, 30, 5}}, {8}},
      {"without bit 1 nothing changes", {tri(4, {0, 0, 5, 10, 0, 5, 10, 10, 5})}, {{0, 0, 5, 10, 0, 5, 10, 10, 5}}, {4}},
      {"a face of constant x whose z all differ: flag 4, vertices kept",
       {tri(1, {50, 0, 0, 50, 10, 20, 50, 30, 40})}, {{50, 0, 0, 50, 10, 20, 50, 30, 40}}, {4}},
      {"a wall triangle is rewritten from its minimum x at its maximum y",
       {tri(1, {10, 0, 0, 0, 20, 0, 0, 20, 30})}, {{0, 20, 30, 10, 0, 30, 10, 0, 0}}, {1}},
      {"a wall rising from its maximum x",
       {tri(1, {0, 0, 0, 40, 20, 0, 40, 20, 30})}, {{40, 20, 30, 0, 0, 30, 0, 0, 0}}, {1}},
      {"halves 9 apart on every value are one face",
       {tri(1, {100, 200, 0, 300, 100, 0, 300, 100, 80}), tri(1, {109, 209, 9, 309, 109, 9, 309, 109, 89})},
       {{100, 200, 80, 300, 100, 80, 300, 100, 0}, {109, 209, 89, 309, 109, 89, 309, 109, 9}}, {1, 0x401}},
      {"10 apart on one value are two faces",
       {tri(1, {100, 200, 0, 300, 100, 0, 300, 100, 80}), tri(1, {100, 200, 0, 300, 100, 0, 300, 100, 90})},
       {{100, 200, 80, 300, 100, 80, 300, 100, 0}, {100, 200, 90, 300, 100, 90, 300, 100, 0}}, {1, 1}},
      {"a floor between two wall halves does not break the pair",
       {tri(1, {100, 200, 0, 300, 100, 0, 300, 100, 80}), tri(1, {0, 0, 5, 10, 0, 5, 10, 10, 5}),
        tri(1, {100, 200, 0, 100, 200, 80, 300, 100, 80})},
       {{100, 200, 80, 300, 100, 80, 300, 100, 0}, {0, 10, 5, 10, 10, 5, 10, 0, 5}, {100, 200, 80, 300, 100, 80, 300, 100, 0}},
       {1, 2, 0x401}},
      {"a first wall within 9 of the origin counts as a duplicate of the zero box",
       {tri(1, {0, 9, 0, 9, 0, 0, 9, 0, 9})}, {{0, 9, 9, 9, 0, 9, 9, 0, 0}}, {0x401}},
      {"a first floor within 9 of the origin likewise", {tri(1, {0, 0, 3, 5, 0, 3, 5, 5, 3})},
       {{0, 5, 3, 5, 5, 3, 5, 0, 3}}, {0x402}},
  };
  for (const Case& c : cases) {
    const auto records = recordsOf(oneSet(c.records));
    // This must stop the test on a mismatch, since the loop below uses the record number as an
    // index into the expected vertices and flags.
    ASSERT_EQ(records.size(), c.vertices.size()) << c.what;
    for (size_t j = 0; j < records.size(); ++j) {
      ASSERT_EQ(records[j].size(), 13u) << c.what;
      EXPECT_EQ(std::vector<int32_t>(records[j].begin() + 3, records[j].begin() + 12), c.vertices[j]) << c.what << " " << j;
      EXPECT_EQ(records[j][12], c.flags[j]) << c.what << " " << j;
    }
  }
}

// Both faces with bit 1 lie at y = 600 and span x 500 to 700 and z 10 to 90, so they are halves of
// one rectangle. The first yields the whole rectangle and the second is marked 0x401. The colour
// entries have their high bits set to show sign and masking: 0xFF2A is cut to 0x2A in the
// rectangle but is -214 as a signed short in the triangle.
TEST_F(LevelLoadTest, CameraFacingHalvesAndColourEntries) {
  const auto records = recordsOf(oneSet(
      {GeometryRecord::triangle(1, 1, {500, 600, 10, 700, 600, 10, 700, 600, 90}),
       GeometryRecord::triangle(1, 1, {500, 600, 10, 500, 600, 90, 700, 600, 90}),
       GeometryRecord::triangle(2, 0, {0, 600, 0, 10, 600, 0, 10, 600, 10})},
      {0xFFFF8001u, 0x8001FF2Au}));
  ASSERT_EQ(records.size(), 3u);
  // The first half becomes a rectangle of its extremes with the image's low byte.
  EXPECT_EQ(records[0], (std::vector<int32_t>{1, 0x2A, 500, 600, 90, 700, 10, 1}));
  // The second half stays a triangle, flagged; the colour entry is split into two signed shorts.
  EXPECT_EQ(records[1][0], 0);
  EXPECT_EQ(records[1][1], static_cast<int16_t>(0x8001));
  EXPECT_EQ(records[1][2], static_cast<int16_t>(0xFF2A));
  EXPECT_EQ(records[1][12], 0x401);
  // Without bit 1 a face of constant y stays a triangle.
  EXPECT_EQ(records[2][0], 0);
  EXPECT_EQ(records[2][1], -1);
  EXPECT_EQ(records[2][2], static_cast<int16_t>(0x8001));
}

// Each case lists the actors it expects by type and object index, so an object that builds nothing
// shows as a gap in the indices. In the kind 4 case object 1 lacks flag 4 and is left out, while
// object 2 becomes type 106, taken from its first parameter.
TEST_F(LevelLoadTest, ObjectKindsAndRestoring) {
  auto obj = [](int32_t kind, std::vector<int32_t> params = {}, int32_t flags = 0, int32_t shape = -1) {
    LevelObjectSpec o;
    o.kind = kind;
    o.params = std::move(params);
    o.flags = flags;
    o.shape = shape;
    return o;
  };
  // Kinds 8 and 12 are given full parameter lists, because a level whose object lacks the
  // parameters its kind needs is refused before anything can be compared.
  const std::vector<int32_t> block = {10, 0, 8, 0, 0, 0, -1, 0}, structure = {10, 8, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<LevelObjectSpec> objects;  // after the player start (object 0, type 24)
    bool restoring;
    std::vector<std::vector<int32_t>> actors;  // {type, object} of each actor built, in order
  } cases[] = {
      {"types by kind", {obj(1), obj(7), obj(9, {0}), obj(11), obj(14), obj(8, block), obj(12, structure)}, false,
       {{24, 0}, {1, 1}, {7, 2}, {9, 3}, {11, 4}, {14, 5}, {8, 6}, {12, 7}}},
      {"restoring: no player, no kinds 8 and 12", {obj(1), obj(8, block), obj(12, structure)}, true, {{1, 1}}},
      {"kind 4 only while present", {obj(4, {106}), obj(4, {106}, 4)}, false, {{24, 0}, {106, 2}}},
      {"restoring: kind 4 of a saved type left out", {obj(4, {102}, 4), obj(4, {110}, 4), obj(4, {7}, 4)}, true,
       {{7, 3}}},
      {"kinds 10 and 104 need a shape", {obj(10), obj(104), obj(10, {0, 0}, 0, 0), obj(104, {}, 0, 0)}, false,
       {{24, 0}, {10, 3}, {104, 4}}},
      {"restoring: 104 comes from the snapshot alone", {obj(10, {0, 0}, 0, 0), obj(104, {}, 0, 0)}, true, {{10, 1}}},
      {"kinds that build nothing", {obj(6), obj(13), obj(15), obj(103), obj(105), obj(255)}, false, {{24, 0}}},
  };
  for (const Case& c : cases) {
    LevelModel l = datakit::sampleLevel(24);
    // Only the player start is kept, but the sample's event stays, and one of its casts names
    // object 2. A case therefore needs at least two objects of its own, or the load is refused for
    // the cast object.
    l.objects.resize(1);
    l.objects.insert(l.objects.end(), c.objects.begin(), c.objects.end());
    ASSERT_TRUE(load(l, datakit::sampleGeometry(), c.restoring)) << c.what;
    EXPECT_EQ(built(statics().cGame_actorList), c.actors) << c.what;
    EXPECT_EQ(statics().cGame_actorCount, static_cast<int32_t>(c.actors.size())) << c.what;
    // The player start is in the level in both modes; when restoring, the loader passes over it
    // and leaves the player null.
    EXPECT_EQ(statics().cActor_player != nullptr, !c.restoring) << c.what;
  }
}

// The sample ends at object 3, so the spawner is object 4 and the boxes are 5 and 6. The spawner
// is given two parameters and its table row has five, the rest zero. Boxes go to a list of their
// own by object index and leave the zone list as it was.
TEST_F(LevelLoadTest, SpawnerParametersBoxesAndZones) {
  LevelModel l = datakit::sampleLevel();
  LevelObjectSpec spawner;
  spawner.kind = 4;
  spawner.params = {106, 5};
  LevelObjectSpec box;
  box.kind = 5;
  l.objects.push_back(spawner);
  l.objects.push_back(box);
  l.objects.push_back(box);
  ASSERT_TRUE(load(l, datakit::sampleGeometry()));
  EXPECT_EQ(shortsAt(statics().cGame_levelObjectParams, 4), (std::vector<int32_t>{106, 5, 0, 0, 0}));
  EXPECT_EQ(statics().cActor_activeBoxCount, 2);
  EXPECT_EQ(ShortArray::get(statics().cActor_activeBoxes, 0), 5);
  EXPECT_EQ(ShortArray::get(statics().cActor_activeBoxes, 1), 6);
  EXPECT_EQ(statics().cActor_triggerZoneCount, 1);
  EXPECT_EQ(ShortArray::get(statics().cActor_triggerZones, 0), 3);
}

TEST_F(LevelLoadTest, RefusedLevelsLeaveTheClearedWorld) {
  using Change = std::function<void(LevelModel&, GeometryModel&)>;
  struct Case {
    const char* what;
    // Applied to a fresh copy of the sample. The index cases use the first value out of range:
    // link 4 and cast object 4 among four objects, colour 2 among two entries, set 1 where there
    // is one set. The case without objects also drops the events, so that the missing player start
    // is the rule that is broken and not the cast.
    Change change;
  } cases[] = {
      {"negative count", [](LevelModel& l, GeometryModel&) { l.objectCount = -1; }},
      {"set sizes", [](LevelModel&, GeometryModel& g) { g.sizes = std::vector<int32_t>{30}; }},
      {"record type", [](LevelModel&, GeometryModel& g) { g.sets[0].records[0].type = 3; }},
      {"colour index", [](LevelModel&, GeometryModel& g) { g.sets[0].records[0].colour = 2; }},
      {"image id", [](LevelModel&, GeometryModel& g) { g.sets[0].colours[1] = 0x00FF; }},
      {"set id", [](LevelModel& l, GeometryModel&) { l.sets = {1}; }},
      {"shape", [](LevelModel& l, GeometryModel&) { l.objects[1].shape = 4; }},
      {"link", [](LevelModel& l, GeometryModel&) { l.objects[2].links = {4}; }},
      {"player start", [](LevelModel& l, GeometryModel&) { l.objects[0].params = {23}; }},
      {"player start", /* none at all */ [](LevelModel& l, GeometryModel&) { l.objects.clear(); l.events.clear(); }},
      {"cast object", [](LevelModel& l, GeometryModel&) { l.events[0].casts[0][2] = 4; }},
      {"script cycle", [](LevelModel& l, GeometryModel&) { l.scripts[0][1].operands = {0, 0, 0}; }},
      {"kind parameters", [](LevelModel& l, GeometryModel&) { l.objects[0].params.clear(); }},
      {"actor capacity", [](LevelModel& l, GeometryModel&) { l.objects.insert(l.objects.end(), 1300, l.objects[2]); }},
      {"draw-list capacity", [](LevelModel& l, GeometryModel&) {
         // With the sample's own objects this makes 400 props and 1202 actors. Both still fit
         // their lists of 400 and 1300, so it is their sum of 1602 that is refused, by the draw
         // list alone.
         l.objects.insert(l.objects.end(), 399, l.objects[1]);
         l.objects.insert(l.objects.end(), 1200, l.objects[2]);
       }},
      {"trigger-zone capacity", [](LevelModel& l, GeometryModel&) { l.objects.insert(l.objects.end(), 300, l.objects[3]); }},
      {"level-box capacity", [](LevelModel& l, GeometryModel&) {
         // The sample has no box of its own, so it takes 401 to pass the limit of 400. The other
         // capacity cases add exactly the list's size and go over it through what the sample
         // already holds.
         LevelObjectSpec box;
         box.kind = 5;
         l.objects.insert(l.objects.end(), 401, box);
       }},
      {"operand count", [](LevelModel& l, GeometryModel&) { l.scripts[0][1].operands = {0, 0}; }},
      {"operand range", [](LevelModel& l, GeometryModel&) { l.scripts[0][1].operands = {0, 0, 1}; }},
      {"prop capacity", [](LevelModel& l, GeometryModel&) { l.objects.insert(l.objects.end(), 400, l.objects[1]); }},
  };
  std::vector<std::string> log;
  // The sink writes into this test's local vector by reference, so it has to be taken out before
  // the test ends; a later log line would otherwise go to a vector that no longer exists.
  g_SetDebugLogSink([&log](const char* text) { log.emplace_back(text); });
  auto logged = [&log](const std::string& part) {
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  // The case name is the rule the log names.
  for (const Case& c : cases) {
    LevelModel l = datakit::sampleLevel();
    GeometryModel g = datakit::sampleGeometry();
    c.change(l, g);
    // The writer and the loader must hold to the same rules: what the strict writer throws on here
    // is then written raw, and the loader has to refuse it by itself.
    EXPECT_THROW(datakit::writeLevelPair(l, g), datakit::DataError) << c.what;
    // Cleared for each case, since two cases share the name "player start" and the line of the
    // first would satisfy the second.
    log.clear();
    EXPECT_FALSE(load(l, g, false, WriteMode::Raw)) << c.what;
    EXPECT_TRUE(logged(std::string("refused (") + c.what + ")")) << c.what;
    expectEmptyWorld();
    // The lists of the cleared world stay in place for the caller.
    EXPECT_NE(statics().cGame_actorList, nullptr);
  }
  // Cut items and a missing geometry item.
  const datakit::LevelPair pair = datakit::writeLevelPair(datakit::sampleLevel(), datakit::sampleGeometry());
  // One missing byte checks the read at the very end of the item, half of it a read in the middle.
  // The geometry stays whole, so the refusal can come only from the level item.
  for (size_t cut : {size_t{1}, pair.level.size() / 2}) {
    datakit::LevelPair shortLevel = pair;
    shortLevel.level.resize(pair.level.size() - cut);
    writeLevelPack(shortLevel);
    log.clear();
    EXPECT_FALSE(loadWritten()) << cut;
    EXPECT_TRUE(logged("refused (read outside the item)")) << cut;
    expectEmptyWorld();
  }
  writeLevelPack(pair, false);
  log.clear();
  EXPECT_FALSE(loadWritten());
  EXPECT_TRUE(logged("item 9 missing"));
  expectEmptyWorld();
  g_SetDebugLogSink({});
}

// A slanted wall listed lower edge first loads as listed (stored levels keep their order), and the log
// names the face the wall painter can draw nothing of; the same face upper edge first loads quietly.
TEST_F(LevelLoadTest, AWallFaceThatCannotDrawIsLoadedAndNamedInTheLog) {
  std::vector<std::string> log;
  g_SetDebugLogSink([&log](const char* text) { log.emplace_back(text); });
  const struct {
    std::array<int32_t, 9> vertices;
    // The x is constant and the three z differ, so both faces are slanted walls with flag 4 and
    // keep their vertices. They hold the same three points with the last two swapped, which leaves
    // the order as the one thing that decides whether the log names the face.
    bool named;
  } cases[] = {{{50, 0, 0, 50, 100, 20, 50, 200, 40}, true}, {{50, 0, 0, 50, 200, 40, 50, 100, 20}, false}};
  for (const auto& c : cases) {
    GeometryModel g;
    GeometrySet set;
    set.colours = {0x00120007u};
    set.records = {GeometryRecord::triangle(1, 0, c.vertices)};
    g.sets = {set};
    log.clear();
    ASSERT_TRUE(load(datakit::sampleLevel(), g, false, WriteMode::Raw));
    auto* records = static_cast<ObjectArray*>(ObjectArray::get(statics().cGame_levelSetRecords, 0));
    const std::vector<int32_t> stored = shortsAt(records, 0);
    EXPECT_EQ(std::vector<int32_t>(stored.begin() + 3, stored.begin() + 12),
              std::vector<int32_t>(c.vertices.begin(), c.vertices.end()));
    EXPECT_EQ(stored[12], 4) << "a slanted wall";
    const bool named = std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.find("level item 0: geometry set 0 record 0: a slanted wall") != std::string::npos;
    });
    EXPECT_EQ(named, c.named);
  }
  g_SetDebugLogSink({});
}

TEST_F(LevelLoadTest, ClearWorldDropsTheLevelAndMakesEmptyLists) {
  ASSERT_TRUE(load(datakit::sampleLevel(), datakit::sampleGeometry()));
  GameStatics& s = statics();
  // These fields are given values other than their cleared ones, so that the checks after
  // clearWorld cannot pass by chance.
  s.cGame_messageTextId = 12;
  s.cGame_damageFlash = 5;
  s.cActor_probeResult = 7;
  s.cActor_bossActive = 1;  // a large enemy left alive in the level
  cGame::clearWorld();
  EXPECT_EQ(s.cGame_messageTextId, -1);
  EXPECT_EQ(s.cGame_damageFlash, 0);
  EXPECT_EQ(s.cActor_probeResult, 0);
  EXPECT_EQ(s.cActor_bossActive, 0) << "the next level's up key walks, it does not rise";
  expectEmptyWorld();
  // The draw list is the exception: clearWorld leaves it null, and it is there at its full size
  // after a load.
  EXPECT_EQ(s.cGame_drawList, nullptr);
  EXPECT_EQ(s.cActor_triggerZoneCount, 0);
  // The lists have different element types, so they are held by the common array type and only
  // their lengths are compared. The sizes are the limits that the capacity cases of the refused
  // levels go beyond.
  const std::pair<JavaArray*, int32_t> lists[] = {
      {s.cGame_propList, 400}, {s.cGame_actorList, 1300}, {s.cGame_secondaryActorList, 150},
      {s.cActor_triggerZones, 300}, {s.cActor_activeBoxes, 400}, {s.cActor_slotBoxes, 800},
      {s.cActor_slotFlags, 800}, {s.cActor_slotOwners, 800}, {s.cActor_lockOnList, 50},
      {s.cActor_lockOnScratch, 50}, {s.cActor_lockOnDistances, 50}};
  for (const auto& [list, size] : lists) {
    ASSERT_NE(list, nullptr) << size;
    EXPECT_EQ(list->m_length, size);
  }
  // Slot 0 held the player before the clear, so this shows that the list no longer holds the old
  // level's actors.
  EXPECT_EQ(ObjectArray::get(s.cGame_actorList, 0), nullptr);
}

// On level 8 entry i of a span table is 2 * (i + 1): the first three are 2, 4, 6 and entry 599 is
// 1200. On level 9 the same call leaves table A null, even though the one from level 8 was there.
TEST_F(LevelLoadTest, SpanTablesAndCounters) {
  GameStatics& s = statics();
  s.cGame_level = 8;
  cGame::initLevelTableA();
  cGame::initLevelTableB();
  ASSERT_NE(s.cGame_quadSpanTableA, nullptr);
  EXPECT_EQ(s.cGame_quadSpanTableA->m_length, 600);
  EXPECT_EQ(ints(s.cGame_quadSpanTableB, 3), (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(IntArray::get(s.cGame_quadSpanTableA, 599), 1200);
  s.cGame_level = 9;
  cGame::initLevelTableA();
  EXPECT_EQ(s.cGame_quadSpanTableA, nullptr);

  cGame::clearLevelCounters();
  ShortArray::set(s.cGame_levelCounters, 1, 40);
  ShortArray::set(s.cGame_levelCountersSaved, 2, 50);
  s.cGame_checkpointId = 4;
  s.cGame_checkpointValueA = 9;
  // Clearing the checkpoint also zeroes both counter arrays, the running one and the saved one,
  // which is why each was given a value above.
  cGame::clearCheckpoint();
  EXPECT_EQ(s.cGame_checkpointId, -1);
  EXPECT_EQ(s.cGame_checkpointValueA, 0);
  EXPECT_EQ(shorts(s.cGame_levelCounters), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(shorts(s.cGame_levelCountersSaved), (std::vector<int32_t>{0, 0, 0}));
}

// The offsets have eight fractional bits like positions: 13312 is 52 << 8 and -61440 is -240 << 8.
// The side view changes them for form 20; form 25 has it set too and gets the same offsets as form
// 20 without it.
TEST_F(LevelLoadTest, ResetLevelStateSetsTheCameraByThePlayersForm) {
  struct Case {
    const char* what;
    int32_t playerType;
    bool sideView;
    std::array<int32_t, 3> offsets;
    int32_t horizon, focal;
  } cases[] = {
      {"form 20, side view", 20, true, {13312, -68864, 25600}, 180, 450},
      {"form 20", 20, false, {0, -61440, 39680}, 180, 450},
      {"form 24 keeps the level's horizon", 24, false, {0, -61440, 29440}, 222, 450},
      {"form 25", 25, true, {0, -61440, 39680}, 180, 450},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(datakit::sampleLevel(c.playerType), datakit::sampleGeometry()));
    GameStatics& s = statics();
    s.cActor_viewMode = c.sideView;
    s.cGame_cameraSideShift = 3;
    // The base horizon is 222 and the current one 100, so the result tells them apart: form 24
    // ends at 222, the other forms at 180, and none may keep 100. The focal length starts at 300
    // for the same reason.
    s.cGame_baseHorizon = 222;
    s.cGame_horizonY = 100;
    s.cGame_focalLength = 300;
    s.cGame_weaponIndex = 2;
    s.cGame_checkpointId = 1;
    s.cGame_promptKind = 5;
    s.cGame_promptActive = 1;
    // A holder left over from the last level would get the next returned shot.
    s.cActor_holder = s.cActor_grabbedEnemy = s.cActor_player;
    cGame::resetLevelState();
    EXPECT_EQ(s.cActor_holder, nullptr) << c.what;
    EXPECT_EQ(s.cActor_grabbedEnemy, nullptr) << c.what;
    EXPECT_FALSE(cGame::isButtonPromptActive()) << c.what;
    EXPECT_EQ(s.cGame_promptActive, 0) << c.what;
    EXPECT_EQ((std::array<int32_t, 3>{s.cGame_cameraOffsetX, s.cGame_cameraOffsetY, s.cGame_cameraOffsetZ}), c.offsets)
        << c.what;
    EXPECT_EQ(s.cGame_cameraSideShift, 0) << c.what;
    EXPECT_EQ(s.cGame_horizonY, c.horizon) << c.what;
    EXPECT_EQ(s.cGame_horizonTarget, c.horizon) << c.what;
    EXPECT_EQ(s.cGame_focalLength, c.focal) << c.what;
    // Form 24 keeps the chosen weapon across the reset, while the other forms go back to 0.
    EXPECT_EQ(s.cGame_weaponIndex, c.playerType == 24 ? 2 : 0) << c.what;
    // The camera follows the player.
    ASSERT_NE(s.cActor_player, nullptr) << c.what;
    EXPECT_EQ(s.cActor_player->m_type, c.playerType) << c.what;
    EXPECT_EQ(s.cGame_cameraTarget, s.cActor_player) << c.what;
  }
}

// Only a link to a child block makes a block an owner. The new objects are 4 to 7: block 4 links
// to child block 5 and item 6, and block 7 links to item 6 alone. After the reset block 4 is an
// owner and block 5 carries its index, while the item and block 7 are as before.
TEST_F(LevelLoadTest, ResetLevelStateLinksBlocksToTheirChildBlocks) {
  LevelModel l = datakit::sampleLevel();
  const auto first = static_cast<int32_t>(l.objects.size());
  auto obj = [](int32_t kind, int32_t flags, std::vector<int32_t> links = {}) {
    LevelObjectSpec o;
    o.kind = kind;
    o.flags = flags;
    o.links = std::move(links);
    if (kind == 8) o.params = {1, 0, 8, 0, 0, 0, -1, 0};
    return o;
  };
  // A block linked to a child block and to a child item; a block whose links build nothing.
  l.objects.push_back(obj(8, 0, {first + 1, first + 2}));
  l.objects.push_back(obj(8, 0x400));
  l.objects.push_back(obj(7, 0x400));
  l.objects.push_back(obj(8, 0, {first + 2}));
  ASSERT_TRUE(load(l, datakit::sampleGeometry()));
  cActor* block = cActor::findActorByLevelIndex(first);
  cActor* child = cActor::findActorByLevelIndex(first + 1);
  cActor* item = cActor::findActorByLevelIndex(first + 2);
  cActor* lone = cActor::findActorByLevelIndex(first + 3);
  ASSERT_TRUE(block && child && item && lone);
  // Set after the load, so that the 0 found on the linked block must come from the reset, and the
  // 50 on the other shows that it was left alone.
  block->m_health = lone->m_health = 50;
  cGame::resetLevelState();
  EXPECT_EQ(block->m_flags & ActorFlags::OWNS_CHILDREN, ActorFlags::OWNS_CHILDREN);
  EXPECT_EQ(block->m_health, 0) << "no child can be hit";
  EXPECT_EQ(child->m_carrierObject, first);
  EXPECT_EQ(item->m_carrierObject, -1);
  EXPECT_EQ(lone->m_flags & ActorFlags::OWNS_CHILDREN, 0);
  EXPECT_EQ(lone->m_health, 50);
}

// A first checkpoint is recorded when none is set (-1) and the level is unscored: the id becomes
// 0, the counters, level and view mode are saved, and the fresh game ends. The script value 77
// survives in just one case, a checkpoint that is set while not continuing from it. The alternate
// sky is kept whenever a checkpoint is set.
TEST_F(LevelLoadTest, ResetLevelStateRecordsTheFirstCheckpoint) {
  struct Case {
    const char* what;
    int32_t level;
    int32_t checkpoint;
    bool continuing;
    bool recorded;
    int32_t scriptValueA;  // after the reset
  } cases[] = {
      {"unscored level without a checkpoint", 2, -1, false, true, 0},
      {"scored level", 6, -1, false, false, 0},
      {"a checkpoint keeps the script values", 3, 2, false, false, 77},
      {"continuing from the checkpoint clears them", 3, 2, true, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(datakit::sampleLevel(), datakit::sampleGeometry()));
    GameStatics& s = statics();
    s.cGame_level = c.level;
    s.cGame_checkpointId = static_cast<int8_t>(c.checkpoint);
    s.cGame_continueFromCheckpoint = c.continuing;
    s.cGame_scriptValueA = 77;
    s.cActor_viewMode = 1;
    s.cGame_levelFailed = 1;
    s.cGame_eventId = 4;
    s.cGame_alternateSky = 1;
    s.cGame_freshGame = 1;
    cGame::clearLevelCounters();
    // A value other than zero, so that the saved counters show whether the reset copied them: 11
    // when a checkpoint was recorded, 0 when not.
    ShortArray::set(s.cGame_levelCounters, 0, 11);
    cGame::resetLevelState();
    EXPECT_EQ(s.cGame_levelFailed, 0) << c.what;
    EXPECT_EQ(s.cGame_eventId, -1) << c.what;
    EXPECT_EQ(s.cGame_scriptValueA, c.scriptValueA) << c.what;
    EXPECT_EQ(s.cGame_alternateSky, c.checkpoint < 0 ? 0 : 1) << c.what;
    EXPECT_EQ(s.cGame_checkpointId, c.recorded ? 0 : c.checkpoint) << c.what;
    // Saving the progress ends a fresh game.
    EXPECT_EQ(s.cGame_freshGame, c.recorded ? 0 : 1) << c.what;
    EXPECT_EQ(ShortArray::get(s.cGame_levelCountersSaved, 0), c.recorded ? 11 : 0) << c.what;
    if (c.recorded) {
      EXPECT_EQ(s.cGame_checkpointLevel, c.level);
      EXPECT_EQ(s.cGame_checkpointViewMode, 1);
    }
  }
}

TEST_F(LevelLoadTest, ByteUtilitiesStayInsideTheArray) {
  ByteArray* a = ByteArray::create(6);
  cGame::writeIntLE(a, 1, static_cast<int32_t>(0x89ABCDEF));
  EXPECT_EQ(bytesOf(a), (std::vector<uint8_t>{0, 0xEF, 0xCD, 0xAB, 0x89, 0}));
  EXPECT_EQ(cGame::readIntLE(a, 1), static_cast<int32_t>(0x89ABCDEF));
  // Only the low 16 bits are written: 0x18001 puts 0x01 at byte 4 and 0x80 at byte 5, over the
  // last byte of the integer. Reading it back extends the sign and gives -32767.
  cGame::writeShortLE(a, 4, 0x18001);
  EXPECT_EQ(cGame::readShortLE(a, 4), static_cast<int16_t>(0x8001));
  // Offsets whose bytes are not all inside: nothing written, 0 read.
  const std::vector<uint8_t> before = bytesOf(a);
  // In an array of six, offset 3 would need bytes 3 to 6 and misses by one. INT32_MAX is there
  // because a bounds check that adds 4 to the offset in 32 bits would overflow.
  for (int32_t offset : {-1, 3, 6, INT32_MAX}) {
    cGame::writeIntLE(a, offset, -1);
    EXPECT_EQ(cGame::readIntLE(a, offset), 0) << offset;
  }
  cGame::writeShortLE(a, 5, -1);
  EXPECT_EQ(cGame::readShortLE(a, 5), 0);
  EXPECT_EQ(cGame::readShortLE(nullptr, 0), 0);
  // The whole array is compared, so a write that put down part of its bytes before stopping at the
  // end would be noticed too.
  EXPECT_EQ(bytesOf(a), before);
}

// The font has two palettes and stands at index 1 of a table of three, with the entries on both
// sides empty.
TEST_F(LevelLoadTest, FontPaletteOfTheInterfaceSprites) {
  ASpriteEx* font = spritetest::SpriteTest::load(datakit::writeSprite(spritetest::framePerModule(
      {spritetest::imageModule(1, 1, {1})}, {{0xFF000000u, 0xFFFF0000u}, {0xFF000000u, 0xFF00FF00u}})));
  ASSERT_NE(font, nullptr);
  ObjectArray* sprites = ObjectArray::create(ID_Object, 3);
  ObjectArray::set(sprites, 1, font);
  statics().cGame_sprites = sprites;
  cGame::setFontPalette(1, 1);
  EXPECT_EQ(font->getPalette(), 1);
  // A palette the sprite lacks, an empty entry and a font outside the table change nothing.
  cGame::setFontPalette(1, 5);
  // Both calls ask for palette 0 while the font is on 1, so a call that reached the font by
  // mistake would show in the check below.
  cGame::setFontPalette(2, 0);
  cGame::setFontPalette(7, 0);
  EXPECT_EQ(font->getPalette(), 1);
}
