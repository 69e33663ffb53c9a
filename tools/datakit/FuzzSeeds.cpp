/*
 * Builds sample inputs in memory with the datakit writers and stores each as one file in a folder
 * per input format. writeFuzzSeeds is the entry point: it runs the host and sprite parts first,
 * which come back through writeSeed to the same put, and then adds the sprite, pack, text, record,
 * level, play and promotion seeds. Seeds made of several items carry little-endian lengths in
 * front, so that a reader can split them again. A file that cannot be written throws and ends the
 * run, leaving the files written before it.
 */
#include "tools/datakit/FuzzSeeds.h"

#include "tools/datakit/DataError.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/IconBuilder.h"
#include "tools/datakit/JadWriter.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/LzmaItemWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/PromoWriter.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SampleLevels.h"
#include "tools/datakit/SamplePromoData.h"
#include "tools/datakit/SaveRecordWriter.h"
#include "tools/datakit/SpriteWriter.h"
#include "tools/datakit/TextWriter.h"
#include "tools/datakit/TypedValueWriter.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace datakit {

namespace {

// Missing parent folders are made too, and trunc makes a rerun replace the old file. An open that
// failed leaves the stream in a failed state and the write then does nothing, so the one check
// after the write covers both cases. An empty vector gives an empty file.
void put(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw DataError("cannot write " + (folder / name).string());
}

// Same content for every format pair; only the two format fields change. The image is 4 x 3, so it
// needs exactly 12 pixels and 12 alphas, and its pixels stay at 0 or 1 because both palettes have
// two colours.
SpriteModel sampleSprite(uint16_t pixelFormat, uint16_t paletteFormat) {
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x4000 | 0x8000;
  SpriteModule image;
  image.width = 4;
  image.height = 3;
  image.pixels = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
  image.alphas = std::vector<uint8_t>(12, 0x80);
  SpriteModule rect;
  rect.kindByte = 0xFE;
  rect.colour = 0x80FF0000u;
  rect.width = rect.height = 3;
  SpriteModule arc;
  arc.kindByte = 0xFC;
  arc.colour = 0xFF00FF00u;
  arc.width = arc.height = 5;
  arc.params = {0, 180};
  SpriteModule tri;
  tri.kindByte = 0xF9;
  tri.colour = 0xFF0000FFu;
  tri.params = {4, 0, 0, 4};
  s.modules = {image, rect, arc, tri};
  s.frameModules = {{0, 0, 0, 1, 0}, {1, 2, 2, 0, 5}, {2, -3, 1, 0, 2}, {3, 1, 1, 0, 0}, {0, 1, 1, 0, 0x10 | 3}};
  // Each frame starts with its first frame module and their number: frame 0 takes entries 0 to 3,
  // frame 1 takes entry 4. That entry has 0x10 set and index 0, which nests frame 0 in frame 1;
  // frame 0 nests nothing, so the nesting ends there.
  s.frames = {{0, 4, 1, -3, 0, 8, 6}, {4, 1, 0, 0, 0, 8, 6}};
  s.collisionRects = {0, 0, 4, 4};
  s.animFrames = {{0, 3, 1, 1, 0}, {1, 2, -1, 0, 1}};
  s.anims = {{0, 2}};
  s.paletteFormat = paletteFormat;
  s.palettes = {{0x00FF00FFu, 0xFFFFFFFFu}, {0x00FF00FFu, 0xFF00FF00u}};
  s.pixelFormat = pixelFormat;
  return s;
}

}  // namespace

// Gives the other seed sources access to put, which is local to this source.
void writeSeed(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  put(folder, name, bytes);
}

void writeFuzzSeeds(const std::filesystem::path& folder) {
  writeHostFuzzSeeds(folder);
  writeSpriteFuzzSeeds(folder);
  // Runs on across both loops, so a file's number depends on the order of the two format lists:
  // with P palette formats, pixel format i and palette format j give sprite number i * P + j.
  int n = 0;
  for (uint16_t pixel : spritePixelFormats())
    for (uint16_t palette : spritePaletteFormats())
      put(folder / "sprite", "sprite" + std::to_string(n++), writeSprite(sampleSprite(pixel, palette)));
  const FontData font = buildFont();
  put(folder / "sprite", "font", writeSprite(font.sprite));
  put(folder / "sprite", "icons", writeSprite(buildIconSprite()));

  // Both items hold the same 300 bytes, so "plain" and "marker" differ only in how they are
  // packed.
  const std::vector<uint8_t> data(300, 'x');
  put(folder / "lzma", "plain", lzmaItem(data));
  put(folder / "lzma", "marker", lzmaItem(data, {0, 2, 0, 1u << 12, true}));
  put(folder / "lzma", "sprite", lzmaItem(writeSprite(font.sprite)));

  // A list holding arrays of three element widths; 70000 does not fit in 16 bits and -300 not in a
  // byte. The font's map adds a longer short[] at the end.
  const TypedValue table = TypedValue::list({TypedValue::ints({1, -300, 70000}), TypedValue::shorts({-2, 3}),
                                             TypedValue::bytes({1, 2}), font.charMapValue()});
  put(folder / "typed", "table", writeTypedValue(table));
  put(folder / "typed", "charmap", writeTypedValue(font.charMapValue()));

  PackWriter pack;
  pack.addPlain(3, writeSprite(sampleSprite(0x5602, 0x8888)));
  pack.addCompressed(1, writeTypedValue(table));
  pack.addEmpty();
  pack.addPlain(0, writeTypedValue(table));
  put(folder / "pack", "pack", pack.parts()[0]);

  // Text packages and records go after a byte of their own: the decoder choice, the level-object
  // count of the snapshot check (255: unknown).
  auto prefixed = [](uint8_t first, std::vector<uint8_t> bytes) {
    // The vector was taken by value, so the insertion changes only this copy.
    bytes.insert(bytes.begin(), first);
    return bytes;
  };
  // Edge cases for the text decoder: an empty text, placeholders in reverse order, a three-byte
  // UTF-8 character (the euro sign), a lone continuation byte that is not valid UTF-8, and a
  // percent sign with nothing after it.
  const std::vector<std::string> texts = {"Start", "", "%s1 of %s0", "\xE2\x82\xAC 5", "\x80", "100%"};
  put(folder / "texts", "package", prefixed(0, writeTextPackage(texts)));
  put(folder / "texts", "empty", prefixed(1, writeTextPackage({})));
  put(folder / "strings", "table", writeStringTable({"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"}));

  ProgressRecord progress;
  progress.level = 3;
  progress.highestLevel = 4;
  progress.checkpointId = 1;
  ActorRecord player;
  player.targetObject = 2;
  ActorRecord enemy;
  enemy.type = 104;
  enemy.levelIndex = 3;
  enemy.damageTable = std::array<int32_t, 6>{1, 2, 3, 4, 5, 6};
  progress.snapshot = {player, enemy};
  put(folder / "records", "progress", prefixed(8, progressRecord(progress)));
  put(folder / "records", "fresh", prefixed(255, progressRecord({})));
  put(folder / "records", "scores", prefixed(255, scoresRecord(500, 400, 300)));
  put(folder / "records", "settings", prefixed(255, settingsRecord(true, false, 70)));
  auto levelSeed = [&](const std::string& name, const LevelPair& pair) {
    // The two length bytes hold the level item's size, which must stay below 65536. A level of 300
    // bytes (0x012C) gives 0x2C, 0x01, and the geometry then starts at offset 302 and runs to the
    // end, so it needs no length.
    std::vector<uint8_t> seed(2 + pair.level.size() + pair.geometry.size());
    seed[0] = static_cast<uint8_t>(pair.level.size());
    seed[1] = static_cast<uint8_t>(pair.level.size() >> 8);
    std::copy(pair.level.begin(), pair.level.end(), seed.begin() + 2);
    std::copy(pair.geometry.begin(), pair.geometry.end(), seed.begin() + 2 + static_cast<std::ptrdiff_t>(pair.level.size()));
    put(folder / "level", name, seed);
  };
  for (int32_t type : {20, 24, 25}) {
    LevelModel level = sampleLevel(type);
    LevelObjectSpec spawner;
    spawner.kind = 4;
    spawner.flags = 4;
    spawner.params = {106, 1};
    spawner.links = {0, 2};
    level.objects.push_back(spawner);
    levelSeed("level" + std::to_string(type), writeLevelPair(level, sampleGeometry()));
  }
  // The sample device's level 0: trigger zones, scripts and an event.
  levelSeed("sample-level0", writeLevelPair(SampleLevels::level(0).model, SampleLevels::geometry()));

  // The nine sample levels as the level pack holds them, each with a short play: byte 0 the level
  // number (bit 7: the alternate mode, in which the level order plays level 3), u16 LE level and
  // geometry lengths, both items, then one command per tick (fuzz/LevelPlayFuzz.cpp): walk right,
  // fire, walk up, tap the screen's middle, fire again, walk left.
  const std::vector<uint8_t> play = {0x01, 0x39, 0x11, 0x24, 0x31, 0x24, 0x02, 0x35, 0x12, 0xE0, 0x80, 0x80,
                                     0x33, 0x24, 0x00, 0x34, 0x10};
  const GeometryModel sampleSets = SampleLevels::geometry();
  const std::vector<uint8_t> geometry = writeGeometry(sampleSets);
  auto playSeed = [&](const std::string& name, int32_t n, const LevelModel& model) {
    // Only the level half of the pair is used; the geometry was serialised once above and is
    // shared by all play seeds.
    const std::vector<uint8_t> level = writeLevelPair(model, sampleSets).level;
    // Five header bytes, so the level starts at offset 5. Level 3 gives 3 | 0x80 = 0x83, the other
    // numbers go in unchanged and must stay below 128 to keep bit 7 free.
    std::vector<uint8_t> seed = {static_cast<uint8_t>(n | (n == 3 ? 0x80 : 0)), static_cast<uint8_t>(level.size()),
                                 static_cast<uint8_t>(level.size() >> 8), static_cast<uint8_t>(geometry.size()),
                                 static_cast<uint8_t>(geometry.size() >> 8)};
    seed.insert(seed.end(), level.begin(), level.end());
    seed.insert(seed.end(), geometry.begin(), geometry.end());
    seed.insert(seed.end(), play.begin(), play.end());
    put(folder / "play", name, seed);
  };
  for (int32_t n = 0; n < SampleLevels::COUNT; ++n) playSeed("level" + std::to_string(n), n, SampleLevels::level(n).model);
  // Level 0 whose first zone's script also calls a small tree of scripts, so that calls are there to be
  // multiplied.
  LevelModel calls = SampleLevels::level(0).model;
  // Taken before anything is appended, so it is the index of the first new script, and the three
  // scripts must be appended in this order. With 5 scripts at the start they become 5, 6 and 7:
  // script 1 calls 5, which calls 6 twice, and each 6 runs command 61 and calls 7, which runs it
  // again. One call from script 1 thus runs command 61 four times, and no script calls back up the
  // tree.
  const int32_t tree = static_cast<int32_t>(calls.scripts.size());
  calls.scripts[1].push_back({41, {0, 0, tree}});
  calls.scripts.push_back({{41, {0, 0, tree + 1}}, {41, {0, 0, tree + 1}}});
  calls.scripts.push_back({{61, {}}, {41, {0, 0, tree + 2}}});
  calls.scripts.push_back({{61, {}}});
  playSeed("level0-calls", 0, calls);

  // Promotion data: a flags byte, u16 LE length and "app.jad", then the promotion file.
  using Properties = std::vector<std::pair<std::u16string, std::u16string>>;
  auto promoSeed = [&](const std::string& name, uint8_t flags, const Properties& properties,
                       const std::vector<uint8_t>& file) {
    JadWriter jad;
    for (const auto& [key, value] : properties) jad.add(key, value);
    const std::vector<uint8_t> text = jad.bytes();
    // The descriptor's text starts at offset 3 and must be shorter than 65536 bytes; the promotion
    // file takes the rest.
    std::vector<uint8_t> seed = {flags, static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    seed.insert(seed.end(), text.begin(), text.end());
    seed.insert(seed.end(), file.begin(), file.end());
    put(folder / "promo", name, seed);
  };
  promoSeed("sample", 0, SamplePromoData::properties(), SamplePromoData::file());
  // The same pages with small pictures: mutations of a short input run faster.
  auto pictures = [](int n) {
    std::vector<std::vector<uint8_t>> out;
    // The first argument grows with i, so the pictures of one entry differ: pictures(3) passes 6,
    // 7 and 8.
    for (int i = 0; i < n; ++i) out.push_back(SamplePromoData::picture(6 + i, 5, 0x336699, u""));
    return out;
  };
  PromoWriter compact = SamplePromoData::writer();
  // Picture counts of entries 3 to 8 in that order, read as counts[k - 3]: entry 3 gets 14, entry
  // 8 gets 1. The loop's range and the array's length have to change together.
  const int counts[] = {14, 3, 2, 2, 1, 1};
  for (int k = 3; k <= 8; ++k) compact.entry(k, compact.images(pictures(counts[k - 3])));
  promoSeed("compact-small-screen", 1, SamplePromoData::properties(), compact.bytes());
  // Copied after the small pictures went in, so this variant has them too.
  PromoWriter other = compact;
  PromoHeader header = SamplePromoData::header();
  // Three languages, matched by the three text blocks given to entry 1 below.
  header.languages = {u"en", u"ru", u"zz"};
  header.extraMode = 1;
  header.fontKind = u"WIDE";
  other.entry(0, other.header(header));
  PromoTextBlock block;
  block.texts = SamplePromoData::texts();
  other.entry(1, other.texts({block, block, block}));
  other.entry(2, other.font(SamplePromoData::font(true)));
  other.entry(9, other.images(pictures(1)));
  // In the banner text the doubled backslash yields a backslash followed by n, two characters, not
  // a line break.
  promoSeed("template-extra-wide", 2 | 8,
            {{u"Plinq-Template", u"http://example.com/t?g=$ID&lang=xx"},
             {u"Plinq-Games", u"G1=one;G2=NONE;G3=three"},
             {u"Plinq-Site", u"http://example.com/"},
             {u"Plinq-Links", u"BANNER=b;SITE=s;DIRECT=DIRECT;A3=x"},
             {u"Plinq-Banner", u"SAMPLE\\nBANNER"}},
            other.bytes());
}

}  // namespace datakit
