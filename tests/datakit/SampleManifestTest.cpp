// The manifest against the sample archive and the tables it comes from: the archive holds every
// manifest item with its kind and nothing else, the written file reads back as the list, and the
// tables' ids land where the loaders look for them.
#include "game/world/check/LevelCheck.h"
#include "game/world/check/PackTables.h"
#include "tools/datakit/Command.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleManifest.h"
#include "tools/datakit/SamplePromoData.h"

#include "tests/datakit/support/DatakitTestSupport.h"

#include <map>
#include <set>
#include <sstream>

using datakit::ManifestItem;
using datakit::SampleDevice;
using datakit::SampleManifest;
using Kind = ManifestItem::Kind;

namespace {

using Entries = std::map<std::u16string, std::vector<uint8_t>>;

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | b.at(at + static_cast<size_t>(k));
  return v;
}

// The stored items (type byte and data) of a pack whose part files are archive entries; the part
// files it reads are added to `used`.
std::vector<std::vector<uint8_t>> packItems(const Entries& entries, const std::u16string& name,
                                            std::set<std::u16string>& used) {
  auto part = [&](int p) -> const std::vector<uint8_t>& {
    const std::u16string file = datakit::PackWriter::partName(name, p);
    used.insert(file);
    return entries.at(file);
  };
  const std::vector<uint8_t>& first = part(0);
  const uint32_t total = le(first, 0, 2), parts = le(first, 2, 2);
  std::vector<uint32_t> starts;
  for (uint32_t p = 0; p < parts; ++p) starts.push_back(le(first, 4 + 2 * p, 2));
  std::vector<std::vector<uint8_t>> items;
  for (uint32_t p = 0; p < parts; ++p) {
    const std::vector<uint8_t>& bytes = part(static_cast<int>(p));
    const size_t table = p == 0 ? 4 + 2 * parts : 0;
    const uint32_t count = (p + 1 < parts ? starts[p + 1] : total) - starts[p];
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t from = le(bytes, table + 4 * k, 4), to = le(bytes, table + 4 * (k + 1), 4);
      items.emplace_back(bytes.begin() + from, bytes.begin() + to);
    }
  }
  return items;
}

bool startsWith(const std::vector<uint8_t>& data, const std::string& magic) {
  return data.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), data.begin(), [](char m, uint8_t d) { return static_cast<uint8_t>(m) == d; });
}

// The bytes of the typed value that starts at `at` (header, count, elements; arrays of values nest),
// or 0 when it runs past the end.
size_t typedValueSize(const std::vector<uint8_t>& data, size_t at) {
  if (at >= data.size()) return 0;
  const uint8_t h = data[at];
  const size_t countBytes = (h & 8) ? 2 : 1;
  if (at + 1 + countBytes > data.size()) return 0;
  const uint32_t count = le(data, at + 1, static_cast<int>(countBytes));
  size_t end = at + 1 + countBytes;
  const int kind = h & 7, width = h >> 4;
  if (kind >= 3) {
    for (uint32_t k = 0; k < count; ++k) {
      const size_t element = typedValueSize(data, end);
      if (element == 0) return 0;
      end += element;
    }
  } else {
    // Bytes one each; shorts one or two by the width code; ints one, two or four.
    const size_t each = kind == 0 || width == 0 ? 1 : kind == 1 || width == 1 ? 2 : 4;
    end += each * count;
  }
  return end <= data.size() ? end - at : 0;
}

// Whether the data is a geometry item: the set count, each set's size, and sets that fill exactly those
// sizes with their records (a triangle's colour index inside the set's colour table) and colour table.
bool isGeometry(const std::vector<uint8_t>& data) {
  if (data.size() < 2) return false;
  const size_t sets = le(data, 0, 2);
  size_t at = 2 + 2 * sets;
  if (at > data.size()) return false;
  for (size_t k = 0; k < sets; ++k) {
    const size_t end = at + le(data, 2 + 2 * k, 2);
    if (end > data.size() || at + 2 > end) return false;
    const size_t records = le(data, at, 2);
    at += 2;
    std::vector<uint32_t> colourIndices;
    for (size_t r = 0; r < records; ++r) {
      if (at >= end) return false;
      const int type = data[at++] & 15;
      if (type == 0 && at < end) colourIndices.push_back(data[at]);
      at += type == 0 ? 19 : type == 1 ? 12 : 0;
    }
    if (at + 2 > end) return false;
    const size_t colours = le(data, at, 2);
    at += 2 + 4 * colours;
    if (at != end) return false;
    for (uint32_t u : colourIndices)
      if (u >= colours) return false;
  }
  return at == data.size();
}

// Whether a stored item (type byte first) looks like the kind: the formats' leading bytes and sizes.
bool hasKind(const std::vector<uint8_t>& stored, Kind kind, const std::vector<uint8_t>& geometry) {
  if (kind == Kind::Empty) return stored.empty();
  if (stored.empty()) return false;
  const std::vector<uint8_t> data(stored.begin() + 1, stored.end());
  switch (kind) {
    case Kind::Sprite: return data.size() >= 8 && data[0] == 0 && data[1] == 0;
    case Kind::ModuleMap: return !data.empty() && data.size() % 4 == 0;
    case Kind::Sound: return startsWith(data, "RIFF") || startsWith(data, "MThd");
    case Kind::Png: return startsWith(data, "\x89PNG");
    case Kind::TypedValue: return typedValueSize(data, 0) == data.size();  // one whole value, nothing after
    case Kind::TextPackage: return data.size() >= 4 && le(data, 0, 4) > 0;
    case Kind::Level: return LevelCheck::check(data.data(), data.size(), geometry.data(), geometry.size()).ok();
    case Kind::Geometry: return isGeometry(data);
    default: return false;
  }
}

std::u16string packName(int32_t pack) { return SampleDevice::constants().at(static_cast<size_t>(pack)); }

}  // namespace

TEST(SampleManifestTest, ArchiveHoldsEveryManifestItemWithItsKindAndNothingElse) {
  Entries entries;
  for (auto& [name, bytes] : SampleDevice::entries()) entries[name] = std::move(bytes);
  std::set<std::u16string> used = {u"constants.bin", u"app.jad", datakit::SamplePromoData::FILE_NAME};

  std::map<int32_t, std::vector<ManifestItem>> byPack;
  for (const ManifestItem& m : SampleManifest::items()) byPack[m.pack].push_back(m);
  const std::vector<std::vector<uint8_t>> levels = packItems(entries, packName(PackTables::LEVEL_PACK), used);
  ASSERT_GT(levels.size(), static_cast<size_t>(PackTables::GEOMETRY_ITEM));
  const std::vector<uint8_t> geometry(levels[PackTables::GEOMETRY_ITEM].begin() + 1,
                                      levels[PackTables::GEOMETRY_ITEM].end());
  for (const auto& [pack, items] : byPack) {
    if (items.front().kind == Kind::StringTable) {
      ASSERT_EQ(items.size(), 1u);
      used.insert(packName(pack));
      EXPECT_FALSE(entries.at(packName(pack)).empty());
      continue;
    }
    const std::vector<std::vector<uint8_t>> stored = packItems(entries, packName(pack), used);
    ASSERT_EQ(stored.size(), items.size()) << "pack " << pack;
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(items[i].item, static_cast<int32_t>(i)) << "pack " << pack;
      EXPECT_TRUE(hasKind(stored[i], items[i].kind, geometry))
          << "pack " << pack << " item " << i << ": not " << SampleManifest::kindName(items[i].kind);
    }
  }
  std::set<std::u16string> names;
  for (const auto& [name, bytes] : entries) names.insert(name);
  EXPECT_EQ(names, used);
}

TEST(SampleManifestTest, TablesLandInTheirPacks) {
  std::map<std::pair<int32_t, int32_t>, ManifestItem> at;
  for (const ManifestItem& m : SampleManifest::items()) EXPECT_TRUE(at.emplace(std::pair(m.pack, m.item), m).second);
  auto item = [&](int32_t pack, int32_t id) { return at.at({pack, id}); };
  const int32_t sprites = PackTables::SPRITE_PACK, shared = PackTables::SHARED_PACK;

  // Every sprite the level loader loads is a loaded sprite with at least the palettes its mask
  // prepares: masks 3 and 15 give 2 and 4, the player and sprite 70 take 2 by the play mode.
  const struct {
    int32_t id, palettes;
  } levelSprites[] = {{0, 2},  {1, 2},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {10, 1},
                      {11, 1}, {13, 1}, {15, 1}, {16, 1}, {17, 4}, {18, 1}, {20, 1}, {25, 1}, {28, 1}, {29, 1},
                      {30, 1}, {31, 1}, {34, 1}, {35, 1}, {38, 1}, {46, 1}, {47, 1}, {48, 1}, {49, 1}, {50, 1},
                      {55, 1}, {57, 1}, {63, 1}, {68, 1}, {69, 1}, {70, 2}, {73, 2}};
  for (const auto& [id, palettes] : levelSprites) {
    const ManifestItem m = item(sprites, id);
    EXPECT_EQ(m.kind, Kind::Sprite) << id;
    EXPECT_TRUE(m.loaded) << id;
    EXPECT_GE(m.palettes, palettes) << id;
  }
  struct Palettes {
    int32_t id, palettes;
  };
  // Past the masks, the palettes the painters choose: the common enemies', the shield's, the wrecks'.
  for (const Palettes& c :
       {Palettes{0, 2}, {1, 2}, {17, 4}, {59, 2}, {70, 2}, {73, 2}, {29, 1}, {74, 1}, {11, 7}, {34, 3}, {48, 2}})
    EXPECT_EQ(item(sprites, c.id).palettes, c.palettes) << c.id;
  // Module mappings: the player's two from items 66 and 67, sprite 11's four from items 21 to 24.
  const struct {
    int32_t item, sprite, slot;
  } maps[] = {{66, 0, 0}, {67, 0, 1}, {21, 11, 0}, {22, 11, 1}, {23, 11, 2}, {24, 11, 3}};
  for (const auto& c : maps) {
    const ManifestItem m = item(sprites, c.item);
    EXPECT_EQ(m.kind, Kind::ModuleMap) << c.item;
    EXPECT_EQ(m.mapSprite, c.sprite) << c.item;
    EXPECT_EQ(m.mapSlot, c.slot) << c.item;
  }
  // The start-up screens' sprites and the splash picture are loaded; a slot nothing loads stays a
  // listed, unloaded sprite.
  for (int32_t id : {51, 59, 60, 61, 62, 71, 72}) EXPECT_TRUE(item(sprites, id).loaded) << id;
  for (int32_t id : {9, 36, 65, 74}) {
    EXPECT_EQ(item(sprites, id).kind, Kind::Sprite) << id;
    EXPECT_FALSE(item(sprites, id).loaded) << id;
  }
  // The sprite each actor type shows is loaded.
  const std::pair<int32_t, int32_t> typeSprites[] = {
      {20, 0},   {24, 0},   {102, 5},  {105, 8},  {106, 11}, {107, 11}, {108, 14}, {109, 5},
      {110, 11}, {112, 14}, {113, 46}, {116, 48}, {117, 48}, {118, 57}, {119, 58}, {121, 19},
      {122, 11}, {123, 11}, {124, 11}, {125, 11}, {126, 11}, {127, 20}, {128, 30}, {129, 50},
      {150, 12}, {151, 13}, {152, 18}, {153, 26}, {154, 38}, {155, 39}, {160, 49}, {161, 38}};
  for (const auto& [type, sprite] : typeSprites) EXPECT_TRUE(item(sprites, sprite).loaded) << "type " << type;

  // Shared ids: an id that uses another id's data, or that the loader skips, has no item of its own.
  struct Shared {
    int32_t id;
    Kind kind;
  };
  for (const Shared& c : {Shared{192, Kind::Empty}, {190, Kind::Sprite}, {1, Kind::Empty}, {26, Kind::Sprite},
                          {43, Kind::Empty}, {167, Kind::Empty}, {42, Kind::Empty}, {0, Kind::Sprite},
                          {254, Kind::Sprite}})
    EXPECT_EQ(item(shared, c.id).kind, c.kind) << c.id;

  // Surface sprites: the ones the level tables name, the level extras among them.
  std::set<int32_t> surfaces;
  for (const ManifestItem& m : SampleManifest::packItems(PackTables::SURFACE_PACK))
    if (m.kind == Kind::Sprite) surfaces.insert(m.item);
  EXPECT_EQ(surfaces, (std::set<int32_t>{0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18}));
  EXPECT_EQ(SampleManifest::packItems(PackTables::SOUND_PACK).size(), static_cast<size_t>(PackTables::SOUND_COUNT));
}

TEST(SampleManifestTest, NotesNameTheSpritesNoRecipeLoadsAndTheKeptRecipes) {
  const std::vector<std::string> notes = SampleManifest::notes();
  auto noted = [&](const std::string& start) {
    return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(noted("sprite 65 (named by: forced) has no recipe"));
  EXPECT_TRUE(noted("sprite 14 (types 108, 112 show it)"));
  EXPECT_TRUE(noted("sprite 58 (types 119 show it)"));
}

class SampleManifestFileTest : public TempFolderTest {};

TEST_F(SampleManifestFileTest, WrittenFileReadsBackAsTheList) {
  std::ostringstream err;
  const std::string path = (m_folder / "sample-manifest.txt").string();
  ASSERT_EQ(datakit::Command::run({"manifest", path}, err), 0) << err.str();
  const std::vector<uint8_t> bytes = readBytes(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  const std::vector<ManifestItem> items = SampleManifest::items();
  size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 6u) << line;
    ASSERT_LT(n, items.size()) << line;
    const ManifestItem& m = items[n++];
    EXPECT_EQ(fields[0], std::to_string(m.pack)) << line;
    EXPECT_EQ(fields[2], m.item < 0 ? "-" : std::to_string(m.item)) << line;
    EXPECT_EQ(fields[3], SampleManifest::kindName(m.kind)) << line;
    EXPECT_EQ(fields[4], std::to_string(m.palettes)) << line;
    EXPECT_EQ(fields[5], m.recipe) << line;
  }
  EXPECT_EQ(n, items.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), SampleManifest::text());
}
