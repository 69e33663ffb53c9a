#include "tools/datakit/DataError.h"
#include "tools/datakit/LevelWriter.h"

#include "tests/datakit/support/DatakitTestSupport.h"

#include <functional>
#include <string>

using namespace datakit;

TEST(LevelWriterTest, BytesOfATinyPair) {
  GeometryModel g;
  GeometrySet set;
  set.records = {GeometryRecord::triangle(1, 0, {1, 2, 3, 4, 5, 6, 7, 8, -1}),
                 GeometryRecord::rectangle(2, {300, -2, 3, 4, 5, 6})};
  set.colours = {0x11223344u};
  g.sets = {set, GeometrySet{}};
  LevelModel l;
  l.sets = {1, 0};
  l.objects = {{3, 0xFF, -1, 1, -2, 3, 4, 5, 6, {20}, {}}, {0, 7, 0, 0, 0, 0, 0, 0, 0, {}, {0}}};
  l.scripts = {{{41, {0, 0, -1}}}};
  l.events = {{{{1, 2, -1}}, {{{1, 2, 3, 4}, {5}}}, {{{7, 7, 8, 9}, {}}}}};
  const LevelPair pair = writeLevelPair(l, g);
  // Set 0: R, a triangle (header 0x10, colour, 9 vertices), a rectangle (header 0x21, 6 values), K, one entry.
  std::vector<uint8_t> set0 = bytesOf({2, 0, 0x10, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 0xFF, 0xFF,
                                       0x21, 0x2C, 0x01, 0xFE, 0xFF, 3, 0, 4, 0, 5, 0, 6, 0, 1, 0, 0x44, 0x33, 0x22, 0x11});
  std::vector<uint8_t> geometry = bytesOf({2, 0, static_cast<int>(set0.size()), 0, 4, 0});
  geometry.insert(geometry.end(), set0.begin(), set0.end());
  geometry.insert(geometry.end(), {0, 0, 0, 0});
  EXPECT_EQ(pair.geometry, geometry);
  EXPECT_EQ(pair.level, bytesOf({2, 0, 1, 0, 0, 0,  // M, set ids 1 and 0
                                 2, 0, 1, 0, 1, 0,  // O, S, E
                                 3, 0xFF, 0xFF, 0xFF, 1, 0, 0xFE, 0xFF, 3, 0, 4, 0, 5, 0, 6, 0, 1, 20, 0, 0,
                                 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
                                 1, 0, 41, 0, 3, 0, 0, 0, 0, 0, 0xFF, 0xFF,  // one script, one instruction
                                 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 0xFF, 0xFF,   // one event: its cast
                                 1, 0, 2, 0, 3, 0, 4, 0, 1, 0, 5, 0,         // a condition
                                 7, 0, 7, 0, 8, 0, 9, 0, 0, 0}));            // an action (a wait)
}

TEST(LevelWriterTest, StrictRefusesRawWrites) {
  LevelModel l = sampleLevel();
  l.objects[0].params = {21};
  try {
    writeLevelPair(l, sampleGeometry());
    FAIL() << "a player start of type 21 was written";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("player start"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(writeLevelPair(l, sampleGeometry(), WriteMode::Raw));

  LevelModel wide = sampleLevel();
  wide.objects[0].x = 40000;
  EXPECT_THROW(writeLevel(wide), DataError);
  const std::vector<uint8_t> cut = writeLevel(wide, WriteMode::Raw);
  EXPECT_EQ(cut[14], static_cast<uint8_t>(40000 & 0xFF));
  EXPECT_EQ(cut[15], static_cast<uint8_t>(40000 >> 8));

  GeometryModel g = sampleGeometry();
  g.sets[0].records[0].type = 16;
  EXPECT_THROW(writeGeometry(g), DataError);
  LevelModel counts = sampleLevel();
  counts.objectCount = -3;
  EXPECT_THROW(writeLevelPair(counts, sampleGeometry()), DataError);
  EXPECT_EQ(writeLevel(counts, WriteMode::Raw)[4], 0xFD);
}

// A slanted wall listed lower edge first: the game loads it with a warning, the builder's strict mode
// refuses it and names the record, raw mode writes it.
TEST(LevelWriterTest, StrictRefusesAWallTheCheckWarnsAbout) {
  GeometryModel g = sampleGeometry();
  g.sets[0].records.push_back(GeometryRecord::triangle(1, 0, {50, 0, 0, 50, 100, 20, 50, 200, 40}));
  try {
    writeLevelPair(sampleLevel(), g);
    FAIL() << "a slanted wall listed lower edge first was written";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("geometry set 0 record 6"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(writeLevelPair(sampleLevel(), g, WriteMode::Raw));
  g.sets[0].records.back() = GeometryRecord::triangle(1, 0, {50, 0, 0, 50, 200, 40, 50, 100, 20});
  EXPECT_NO_THROW(writeLevelPair(sampleLevel(), g));
}

// The builder hands back the index each entry lands at; an entry named before it is added must land
// at that index, or nothing is added and the level is refused.
TEST(LevelWriterTest, TheBuilderHandsBackIndicesAndRefusesAnEntryAtAnotherIndexThanItsName) {
  LevelModel l;
  EXPECT_EQ(l.add({3, 0xFF, -1, 0, 100, 0, 0, 0, 0, {20}, {}}), 0);
  EXPECT_EQ(l.add(1, {6, 0xFF, -1, 0, 200, 0, 0, 0, 0, {}, {0}}), 1);
  EXPECT_EQ(l.addScript({{24, {}}}), 0);
  EXPECT_EQ(l.addScript(1, {{0, {1}}}), 1);
  EXPECT_EQ(l.addEvent(0, LevelEvent{}), 0);
  EXPECT_EQ(l.addEvent(LevelEvent{}), 1);

  const struct {
    const char* what;
    std::function<void(LevelModel&)> add;
  } misnamed[] = {
      {"an object named 5 that lands at 2", [](LevelModel& m) { m.add(5, LevelObjectSpec{}); }},
      {"an object named 1 that lands at 2", [](LevelModel& m) { m.add(1, LevelObjectSpec{}); }},
      {"a script named 3 that lands at 2", [](LevelModel& m) { m.addScript(3, {}); }},
      {"an event named 0 that lands at 2", [](LevelModel& m) { m.addEvent(0, LevelEvent{}); }},
  };
  for (const auto& c : misnamed) {
    LevelModel m = l;
    try {
      c.add(m);
      ADD_FAILURE() << c.what << " was added";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(" would be "), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(m.objects.size(), 2u) << c.what;
    EXPECT_EQ(m.scripts.size(), 2u) << c.what;
    EXPECT_EQ(m.events.size(), 2u) << c.what;
  }
}
