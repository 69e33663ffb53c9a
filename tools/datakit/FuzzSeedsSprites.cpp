// Seeds of the fuzz targets of the painters, the level sprite recipes and text wrapping (see
// FuzzSeeds.h for the folders; fuzz/SpritePaintFuzz.cpp, fuzz/LevelSpritesFuzz.cpp and
// fuzz/TextWrapFuzz.cpp give the layouts).
#include "game/world/check/SpriteTables.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/FuzzSeeds.h"
#include "tools/datakit/IconBuilder.h"
#include "tools/datakit/LzmaItemWriter.h"
#include "tools/datakit/SampleArt.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SpriteWriter.h"

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

namespace {

// Appends the low `bytes` bytes of v, lowest first, and drops the rest: 0x1CD in two bytes gives
// CD 01. `bytes` must not exceed 4, as a shift by 32 or more is undefined for a 32-bit value.
// Callers cast signed values first, which keeps their two's complement bits.
void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Three image modules, each shape kind, frames with palette bytes, a nested mirrored frame and a
// rotated entry, two animations and two palettes: small enough that its mutations run fast.
SpriteModel smallSprite() {
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400 | 0x4000;
  auto image = [](int32_t w, int32_t h) {
    SpriteModule m;
    m.width = w;
    m.height = h;
    // Cycles through 0 to 3, the valid indices of the four-colour palettes below. In the 6 x 2
    // image the rows come out as 0 1 2 3 0 1 and 2 3 0 1 2 3.
    for (int32_t i = 0; i < w * h; ++i) m.pixels.push_back(static_cast<uint8_t>(i % 4));
    return m;
  };
  auto shape = [](uint8_t kind, uint32_t colour, int32_t w, int32_t h, std::vector<int32_t> params) {
    SpriteModule m;
    m.kindByte = kind;
    m.colour = colour;
    m.width = w;
    m.height = h;
    m.params = std::move(params);
    return m;
  };
  // Positions matter: 0 to 2 are the images and 3 to 7 the shapes. The frame modules below and the
  // MODULE operations of plainProgram name them by number, so a new module belongs at the end.
  s.modules = {image(4, 3), image(6, 2), image(2, 5), shape(0xFE, 0x80FF0000u, 5, 4, {}),
               shape(0xFB, 0xFF00FF00u, 6, 6, {30, 200}), shape(0xF9, 0xFF0000FFu, 0, 0, {5, 0, 0, 5}),
               shape(0xFF, 0xFFFFFF00u, 7, 3, {}), shape(0xFD, 0, 3, 3, {})};
  // The third entry has 0x10 set, so its index 0 means frame 0 and not module 0. It belongs to
  // frame 1, and frame 0 holds only modules, so the nesting is one level deep.
  s.frameModules = {{0, -2, -3, 0, 0}, {1, 1, 0, 1, 2},   {0, 0, 0, 0, 0x10 | 1}, {2, 3, -1, 1, 4},
                    {3, 0, 0, 0, 0},   {4, 2, 2, 0, 0},   {5, -1, 1, 0, 0},      {6, 0, 4, 0, 0},
                    {7, 1, 1, 0, 0}};
  // The first two numbers are the first frame module and the count: entries 0 and 1, 2 and 3, then
  // 4 to 8, which uses all nine. A frame module inserted in the middle would shift the later
  // frames' starts.
  s.frames = {{0, 2, 0, -2, -3, 8, 5}, {2, 2, 0, -2, -3, 8, 6}, {4, 5, 0, -1, 0, 8, 8}};
  s.animFrames = {{0, 2, 0, 0, 0}, {1, 2, 1, -1, 1}, {2, 1, 0, 0, 2}, {1, 3, 0, 0, 4}};
  // First animation frame and count: the first animation plays entries 0 to 2, the second only
  // entry 3.
  s.anims = {{0, 3}, {3, 1}};
  s.paletteFormat = 0x8888;
  s.palettes = {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu},
                {0x00FF00FFu, 0xFF808080u, 0xFFFFFFFFu, 0xFF000000u}};
  return s;
}

// The reverse of putLe, with a range check before the first read, so that a short sample pack ends
// in a DataError and not in a read past the end. CD 01 read as two bytes gives 0x1CD.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  if (at + static_cast<size_t>(bytes) > b.size()) throw DataError("fuzz seeds: sample sprite pack cut short");
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

// A hand-laid picture of the sample sprite pack (a plain item), as the game reads it.
std::vector<uint8_t> sampleSpriteItem(int32_t id) {
  // Has to stay alive for the whole function, since `first` and `part` refer into it.
  const ArchiveEntries files = SampleGameData::spritePack();
  const std::vector<uint8_t>& first = files.at(0).second;
  // The first file opens with two 16-bit numbers, the item total and the part count, followed by
  // the first item id of each part. Checking the part count against the number of files here keeps
  // the later files.at(p) in range.
  const uint32_t total = le(first, 0, 2), parts = le(first, 2, 2);
  if (id < 0 || static_cast<uint32_t>(id) >= total || parts > files.size())
    throw DataError("fuzz seeds: no sample sprite " + std::to_string(id));
  // The part holding the item, and the item's place in that part's offset table.
  size_t p = 0;
  while (p + 1 < parts && le(first, 4 + 2 * (p + 1), 2) <= static_cast<uint32_t>(id)) ++p;
  const std::vector<uint8_t>& part = files.at(p).second;
  // Part 0 has its offset table behind that header, the other parts at their start. With two parts
  // starting at ids 0 and 60, id 68 lies in part 1 with k = 8, and its offsets are read at 32 and
  // 36; in part 0 the table would start at 4 + 2 * 2 = 8.
  const size_t table = p == 0 ? 4 + 2 * static_cast<size_t>(parts) : 0;
  const size_t k = static_cast<size_t>(id) - le(first, 4 + 2 * p, 2);
  // An item ends where the next one starts, so the last item needs one more offset behind its own.
  // Offsets count from the start of the part.
  const uint32_t from = le(part, table + 4 * k, 4), to = le(part, table + 4 * k + 4, 4);
  // The tests run in this order for a reason: once from < to <= size holds, part[from] can be
  // read. An empty item has equal offsets and is refused too. A leading 0 byte marks a plain item.
  if (to <= from || to > part.size() || part[from] != 0)
    throw DataError("fuzz seeds: sample sprite " + std::to_string(id) + " is no plain item");
  // Skips that leading byte, so the result starts with the sprite itself, like the output of
  // writeSprite.
  return std::vector<uint8_t>(part.begin() + from + 1, part.begin() + to);
}

// ---- sprite_paint_fuzz: a setup byte, the operations, the sprite ----

struct Op {
  // One painting operation; what index, a, b and p stand for depends on the kind. Fields that an
  // operation does not set keep these defaults, and paintSeed writes them all the same, so every
  // operation takes the same space.
  uint8_t kind = 0, a = 0;
  int16_t index = 0;
  int8_t flags = 0;
  uint8_t b = 0;
  int8_t map = -1;
  int32_t p[6] = {};
};

// The values go into the seeds as kind bytes, FRAME as 0 up to INDEX_IMAGE as 17, so reordering
// the names changes what existing seeds mean. New kinds go at the end.
enum : uint8_t {
  FRAME, ANIM, FRAME_MODULE, MODULE, SCALED, ANIM_SCALED, SPAN, ARC, CLIP, TRANSLATE, PALETTE, MAP, MAPPING,
  MEASURE, TEXT, EFFECT, CACHE, INDEX_IMAGE
};

// The arguments are ordered so that the often used ones come first: flags precede a and b here,
// though a comes earlier in the written record. The list p may hold at most six values, the size
// of Op::p; shorter lists leave the rest at 0.
Op op(uint8_t kind, int16_t index, std::initializer_list<int32_t> p, int8_t flags = 0, uint8_t a = 0, uint8_t b = 0,
      int8_t map = -1) {
  Op o;
  o.kind = kind;
  o.index = index;
  o.flags = flags;
  o.a = a;
  o.b = b;
  o.map = map;
  int i = 0;
  for (int32_t v : p) o.p[i++] = v;
  return o;
}

// Two header bytes, then 32 bytes per operation (8 of fields, 24 for the six values), then the
// sprite up to the end. The 30 operations of plainProgram put the sprite at offset 2 + 30 * 32 =
// 962. The count is a single byte, so a program can have at most 255 operations.
std::vector<uint8_t> paintSeed(uint8_t setup, const std::vector<Op>& ops, const std::vector<uint8_t>& sprite) {
  std::vector<uint8_t> out = {setup, static_cast<uint8_t>(ops.size())};
  for (const Op& o : ops) {
    out.push_back(o.kind);
    out.push_back(o.a);
    putLe(out, static_cast<uint16_t>(o.index), 2);
    out.push_back(static_cast<uint8_t>(o.flags));
    out.push_back(o.b);
    out.push_back(static_cast<uint8_t>(o.map));
    // A filler byte that brings the fields to eight bytes, ahead of the six 32-bit values.
    out.push_back(0);
    for (int32_t v : o.p) putLe(out, static_cast<uint32_t>(v), 4);
  }
  out.insert(out.end(), sprite.begin(), sprite.end());
  return out;
}

// Plain painting inside, across and far outside the screen and the clip, every transform.
std::vector<Op> plainProgram() {
  // Indices fit smallSprite, though the program is run on the other sprites as well. Clip,
  // translation, palette and map operations stand before the paints they are meant for, so the
  // order matters. The frame at (796, 477) straddles the corner of the 800 x 480 clip. At y =
  // INT_MIN + 2 the first module of small's frame 0, placed at -3, would lie below the int range.
  // The last clip is empty, which leaves the final frame no area to paint.
  return {op(CLIP, 0, {0, 0, 800, 480}),          op(FRAME, 0, {10, 10}),
          op(FRAME, 1, {100, 50}, 1),             op(FRAME, 2, {796, 477}, 2),
          op(FRAME, 0, {-5, -3}, 4),              op(FRAME, 1, {400, 240}, 7),
          op(ANIM, 0, {200, 200}, 0, 1),          op(ANIM, 1, {200, 200}, 5),
          op(FRAME_MODULE, 1, {300, 100}, 3, 1),  op(MODULE, 0, {20, 400}),
          op(MODULE, 3, {20, 400}, 6),            op(MODULE, 4, {60, 400}, 2),
          op(MODULE, 5, {90, 400}, 1),            op(MODULE, 6, {120, 400}),
          op(CLIP, 0, {700, 400, 200, 200}),      op(FRAME, 1, {750, 450}, 5),
          op(TRANSLATE, 0, {10, -10}),            op(FRAME, 0, {-100000, 100000}, 3),
          op(FRAME, 0, {INT_MAX - 2, INT_MIN + 2}), op(CLIP, 0, {-50, -50, 100000, 100000}),
          op(PALETTE, 1, {}),                     op(FRAME, 2, {50, 60}),
          op(MAP, 0, {}, 0, 0, 0, 0),             op(MAPPING, 0, {0x00010000, 0x00000002}, 0, 2),
          op(FRAME, 0, {70, 80}),                 op(MEASURE, 0, {5, 5}, 1, 0),
          op(MEASURE, 1, {5, 5}, 2, 1),           op(MEASURE, 2, {5, 5}, 4, 2),
          op(CLIP, 0, {0, 0, 0, 0}),              op(FRAME, 0, {10, 10})};
}

// Scaled, stretched and arc painting at every scale the world uses and some it never does.
std::vector<Op> scaledProgram() {
  // Among the scales are 0, -256 and 0x10000, and one frame is placed at INT_MAX and INT_MIN.
  // Frames 0 and 1 come once more at the end, after the palette and map operations, so the program
  // has them both before and after those changes.
  return {op(SCALED, 0, {400, 240, 256, 256}, 0, 255),     op(SCALED, 1, {100, 100, 0x180, 0x1CD}, 1, 128),
          op(SCALED, 2, {790, 470, 0x1CC, 300}, 2, 255, 3), op(SCALED, 0, {-20, -30, 512, 512}, 3, 64, 9),
          op(SCALED, 1, {400, 240, 0, 256}),               op(SCALED, 1, {400, 240, 0x10000, 0x10000}, 0, 255),
          op(SCALED, 2, {400, 240, -256, 256}),            op(SCALED, 0, {INT_MAX, INT_MIN, 256, 256}),
          op(ANIM_SCALED, 0, {300, 200, 256, 256, 0, 255}, 0, 1), op(ANIM_SCALED, 1, {300, 200, 100, 700, 0, 30}, 1),
          op(SPAN, 0, {100, 200, 300, 180, 260, 300}),     op(SPAN, 1, {-50, 100, 900, 0, 480, 400}, 1),
          op(SPAN, 2, {10, 300, 20, 100, 90, 310}),        op(SPAN, 0, {700, -10000, 799, 10000, -10000, 10000}),
          op(SPAN, 1, {0, 0, 1, 0, 0, 0}),                 op(ARC, 0x7F00, {100, 100, 40, 30, 0x01680000, 300}, 0, 0, 0xFF),
          op(ARC, 0x00FF, {-10, -10, 12, 6, 0x00F00096, 115200}, 0, 0, 0x80),
          op(PALETTE, 1, {}),                              op(SCALED, 0, {200, 200, 256, 256}, 0, 255),
          op(MAP, 0, {}, 0, 0, 0, 0),                      op(SCALED, 1, {200, 200, 256, 256}, 1, 255)};
}

// Texts, the pixel effect, cached images and index images built late.
std::vector<Op> textProgram() {
  // The last four values of a TEXT operation carry the text, four characters each. putLe writes
  // the lowest byte first, so 0x0A0A4142 appears in the seed as 42 41 0A 0A: B, A and two line
  // feeds. Some first values pack two 16-bit numbers, with the x position in the low half: 120 <<
  // 16 | 20 holds 120 and 20. Each EFFECT stands before the image it is meant for, and one with
  // zero fields closes the group.
  return {op(TEXT, 0, {10, 20, 0x41424344, 0x200A4546, 0x5E5C4748, 0x01014140}),
          op(TEXT, 0, {400, 240, 0x0A0A4142, 0x44434241, 0x5F5C2020, 0x46474041}, 1, 0x01),
          op(TEXT, 0, {100 << 16 | 0, 300, 0x43422041, 0x20424120, 0x45440A20, 0x02414720}, 0, 0x04, 1),
          op(TEXT, 0, {-5 << 16 | 790, 470, 0x41414141, 0x41414141, 0x41414141, 0x41414141}, 1, 0x24, 0, 3),
          op(TEXT, 0, {120 << 16 | 20, 200, 0x41317E20, 0x7E412042, 0x0A207E7E, 0x31424344}, 25, 0x10 | 0x01, 0, 4),
          op(TEXT, 0, {300, 400, 0x410A4142, 0x0A0A4344, 0x45460A47, 0x20204120}, 0, 0x14 | 0x20, 1, 40),
          op(EFFECT, 0, {0x800, 50, 128}, 0, 1, 1),
          op(FRAME, 0, {100, 100}),
          op(MODULE, 3, {100, 120}),
          op(EFFECT, 0, {0x820, 150, 0}, 0, 1, 2),
          op(FRAME, 1, {200, 100}, 1),
          op(EFFECT, 0, {0x20, 100, 0}, 0, 1, 0),
          op(FRAME, 2, {300, 100}, 6),
          op(EFFECT, 0, {}, 0, 0),
          op(CACHE, 1, {0, -1, 0}),
          op(CACHE, 0, {0, -1, 3}),
          op(PALETTE, 1, {}),
          op(FRAME, 0, {120, 300}),
          op(INDEX_IMAGE, 1, {}),
          op(SCALED, 1, {120, 340, 300, 300}, 0, 255)};
}

// ---- level_sprites_fuzz: the recipe, flags, shared id, four mapping items, the sprite ----

constexpr uint8_t PAINT_AFTERWARDS = 8;

// Gives the place in the recipe table, not the id. An id that is not there yields the table's
// length, one past the last recipe; writeSpriteFuzzSeeds relies on this by asking for -1 to select
// the shared loader. A mistyped id would therefore select it as well, without an error.
int32_t recipePosition(int32_t id) {
  int32_t i = 0;
  for (const SpriteTables::Recipe& r : SpriteTables::LEVEL_SPRITE_RECIPES) {
    if (r.id == id) return i;
    ++i;
  }
  return i;
}

std::vector<uint8_t> levelSpritesSeed(int32_t choice, uint8_t flags, uint8_t sharedId,
                                      const std::vector<std::vector<uint8_t>>& mappings,
                                      const std::vector<uint8_t>& sprite) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(choice), flags, sharedId};
  // Four items are written whatever the list holds, missing ones as a single 0 length byte,
  // because the sprite has no length or marker of its own and starts right after them. With no
  // mappings it starts at 3 + 4 = 7. Each item's length must fit in a byte; {1, 0, 7} is written
  // as 03 01 00 07.
  for (size_t i = 0; i < 4; ++i) {
    // A named vector, so that both branches below are of one type and m can refer to either
    // without a copy.
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& m = i < mappings.size() ? mappings[i] : none;
    out.push_back(static_cast<uint8_t>(m.size()));
    out.insert(out.end(), m.begin(), m.end());
  }
  out.insert(out.end(), sprite.begin(), sprite.end());
  return out;
}

// ---- text_wrap_fuzz: flags, width (u16 LE), first, count, budget, spacing, anchor, then the text ----

std::vector<uint8_t> wrapSeed(uint8_t flags, int32_t width, int8_t first, int8_t count, int8_t budget,
                              uint8_t spacing, uint8_t anchor, std::u16string_view text) {
  // The fixed part takes eight bytes and the text follows with three per UTF-16 unit. Negative
  // numbers go in as two's complement bytes: a count of -1 becomes FF, a first of -2 becomes FE.
  std::vector<uint8_t> out = {flags};
  putLe(out, static_cast<uint32_t>(width), 2);
  out.insert(out.end(), {static_cast<uint8_t>(first), static_cast<uint8_t>(count), static_cast<uint8_t>(budget),
                         spacing, anchor});
  // Every character as 0xC0 and its UTF-16 unit, so the text is exactly this one.
  for (char16_t c : text) {
    // The letter A comes out as C0 41 00.
    out.push_back(0xC0);
    putLe(out, c, 2);
  }
  return out;
}

}  // namespace

// Serialises each sprite once and reuses the bytes: seven sprites with three programs each give 21
// paint seeds, and three more follow with other setup bytes. The level sprite and wrap seeds come
// after them.
void writeSpriteFuzzSeeds(const std::filesystem::path& folder) {
  const std::vector<uint8_t> small = writeSprite(smallSprite());
  const std::vector<uint8_t> font = writeSprite(buildFont().sprite);
  const std::vector<uint8_t> icons = writeSprite(buildIconSprite());
  // Sample art as the sprite pack holds it: the player's sprite and the common enemies' (7 palettes).
  const std::vector<uint8_t> player =
      writeSprite(SampleArt::uniformSprite(0, SampleArt::Role::Player, 2, true));
  // Not among the painted sprites below; it serves the "recipe11-sample" seed.
  const std::vector<uint8_t> enemies = writeSprite(SampleArt::uniformSprite(11, SampleArt::Role::Actor, 7, true));
  const std::vector<uint8_t> tile = writeSprite(SampleArt::uniformSprite(198, SampleArt::Role::Tile, 1));

  // Hand-laid pictures: the HUD (gauges and digits) and the pause and level-end panels (112 frames,
  // modules up to 560 x 420, beyond the decoding buffer).
  const std::vector<uint8_t> hud = sampleSpriteItem(68);
  const std::vector<uint8_t> panels = sampleSpriteItem(63);

  const std::pair<const char*, std::vector<uint8_t>> sprites[] = {
      {"small", small}, {"font", font}, {"icons", icons}, {"player", player}, {"tile", tile}, {"hud", hud},
      {"panels", panels}};
  for (const auto& [name, sprite] : sprites) {
    // A std::string, since a const char* and a literal cannot be joined with +.
    const std::string n = name;
    writeSeed(folder / "paint", n + "-plain", paintSeed(0x01 | 0x02 | 0x10, plainProgram(), sprite));
    writeSeed(folder / "paint", n + "-scaled", paintSeed(0x04 | 0x10, scaledProgram(), sprite));
    writeSeed(folder / "paint", n + "-text", paintSeed(0x20 | 0x01, textProgram(), sprite));
  }
  // These other setup bytes are tried on the small sprite only, which keeps the set short and its
  // mutations fast.
  writeSeed(folder / "paint", "small-plain-bare", paintSeed(0, plainProgram(), small));
  writeSeed(folder / "paint", "small-scaled-each-dropped", paintSeed(0x08 | 0x10 | 0x40, scaledProgram(), small));
  writeSeed(folder / "paint", "small-text-small-image", paintSeed(0x80 | 0x20 | 0x04 | 0x10, textProgram(), small));

  // Module maps: the whole map of a two-module slot, one pair, and a list cut short.
  const std::vector<uint8_t> mapA = moduleMapItem({{0, 1}, {1, 0}});
  const std::vector<uint8_t> mapB = moduleMapItem({{2, 0}});
  const std::vector<uint8_t> mapCut = {1, 0, 7};
  // The fourth map is empty, so these seeds also have a mapping item of length 0.
  const std::vector<std::vector<uint8_t>> maps = {mapA, mapB, mapCut, {}};
  for (int32_t id : {0, 1, 3, 7, 10, 11, 17, 57, 70, 73})
    writeSeed(folder / "levelsprites", "recipe" + std::to_string(id),
              levelSpritesSeed(recipePosition(id), PAINT_AFTERWARDS, 0, maps, small));
  writeSeed(folder / "levelsprites", "recipe0-alternate", levelSpritesSeed(recipePosition(0), PAINT_AFTERWARDS | 1, 0, maps, small));
  // Here the sprite is given as an LZMA item, and flag 4 is set along with it.
  writeSeed(folder / "levelsprites", "recipe2-compressed",
            levelSpritesSeed(recipePosition(2), PAINT_AFTERWARDS | 4, 0, {}, lzmaItem(small)));
  writeSeed(folder / "levelsprites", "recipe0-sample", levelSpritesSeed(recipePosition(0), PAINT_AFTERWARDS, 0,
                                                                          {moduleMapItem({{0, 0}}), moduleMapItem({{0, 0}})}, player));
  writeSeed(folder / "levelsprites", "recipe11-sample",
            levelSpritesSeed(recipePosition(11), PAINT_AFTERWARDS, 0, {mapA, mapB, mapA, mapB}, enemies));
  // No recipe is meant to have the id -1, so this is the table's length. The third byte of the
  // seed, 0 in the recipe seeds above, now carries the shared sprite's id: 9, 198 (the id the tile
  // was built with) and 42.
  const int32_t sharedLoader = recipePosition(-1);
  writeSeed(folder / "levelsprites", "shared-one-frame", levelSpritesSeed(sharedLoader, PAINT_AFTERWARDS, 9, {}, small));
  writeSeed(folder / "levelsprites", "shared-all-frames", levelSpritesSeed(sharedLoader, PAINT_AFTERWARDS | 2, 198, {}, tile));
  writeSeed(folder / "levelsprites", "shared-skipped", levelSpritesSeed(sharedLoader, 0, 42, {}, small));

  writeSeed(folder / "wrap", "plain", wrapSeed(0, 60, 0, 10, -1, 0, 0, u"Abc abc ABC 012\nab cab\n\nA B C a b c 0 1 2"));
  writeSeed(folder / "wrap", "icons", wrapSeed(2, 80, 0, 5, -1, 25, 1, u"A ~A b ~1 c ~T~M abc~\nAB ~9~Z~"));
  // A long run without a break at a width of 7, so words alone offer no place to wrap it.
  writeSeed(folder / "wrap", "anywhere", wrapSeed(1 | 0x80, 7, 1, 2, 3, 4, 0x20, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA abc"));
  // Doubled backslashes put one backslash into the text, before ^, _ and 1. The hex escapes end at
  // the letter x and at the space; a hex digit there would become part of the escape.
  writeSeed(folder / "wrap", "styles", wrapSeed(0x1C | 0x20, 200, 0, -1, 20, 8, 0x08, u"\\^bold\\^ \\_under\\_ \\1pal \x01\x01x \x02\x03 C"));
  // The extremes together: width 0, a negative first, the largest count an int8_t can hold, a
  // budget of 0, and a text that ends in a lone ~.
  writeSeed(folder / "wrap", "narrow-icons", wrapSeed(2 | 0x40, 0, -2, 127, 0, 31, 0x2B, u"~A~1~2~3 A\n~"));
}

}  // namespace datakit
