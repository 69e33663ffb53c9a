/*
 * Works out which items each archive pack has to hold, from the id tables of the loaders rather
 * than from an archive. A builder per group of packs turns tables into ManifestItem rows with a
 * readable recipe, and items joins them in a fixed order. The sprite, surface and shared builders
 * give every id in their range a row, even one that nothing loads, so the slots stay complete.
 * text prints the notes and then the rows; packItems filters the same list. Nothing is cached, so
 * each call builds the list anew.
 */
#include "tools/datakit/SampleManifest.h"

#include "game/world/check/PackTables.h"
#include "game/world/check/SpriteTables.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/Utf8.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace datakit {

namespace {

using Kind = ManifestItem::Kind;
namespace P = PackTables;
namespace T = SpriteTables;

// The separator goes in only once the output holds text, so an empty first part leaves none
// behind: "" and "a" give "a".
std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

std::string numbers(const std::vector<int32_t>& ids) {
  std::vector<std::string> parts;
  for (int32_t id : ids) parts.push_back(std::to_string(id));
  return joined(parts, ", ");
}

// std::begin and std::end let this take plain arrays as well as containers.
template <class Table>
bool contains(const Table& table, int32_t value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// loaded follows from the kind, so a caller with a sprite that no loader reads must clear it
// afterwards, as spritePack does. The map fields keep their defaults.
ManifestItem entry(int32_t pack, int32_t item, Kind kind, std::string recipe, int32_t palettes = 0) {
  ManifestItem m;
  m.pack = pack;
  m.item = item;
  m.kind = kind;
  m.palettes = palettes;
  m.loaded = kind != Kind::Empty;
  m.recipe = std::move(recipe);
  return m;
}

// Freed data is mentioned only together with built images, and a negative pool means none. Mask 1
// with both set and pool -1 reads "mask 1, images built, data freed".
std::string loadText(int32_t mask, bool images, bool freed, int32_t pool) {
  std::string s = "mask " + std::to_string(mask) + (images ? ", images built" : ", no images");
  if (images && freed) s += ", data freed";
  if (pool >= 0) s += ", pool " + std::to_string(pool);
  return s;
}

// Returns a pointer to the table's own row, or null when the sprite has no module maps.
const T::ModuleMaps* mapsOf(int32_t sprite) {
  for (const T::ModuleMaps& m : T::MODULE_MAPS)
    if (m.sprite == sprite) return &m;
  return nullptr;
}

// The range is inclusive, hence the -1: a first item of 10 and a count of 3 read "items 10-12".
std::string mapItems(int32_t sprite) {
  const T::ModuleMaps* m = mapsOf(sprite);
  if (!m) return "none";
  return "items " + std::to_string(m->firstItem) + "-" + std::to_string(m->firstItem + m->count - 1);
}

// Unlike loadText, this states for every recipe whether the data is dropped or kept. The switches
// have no default, so an enumerator without a case would add nothing to the text.
std::string recipeText(const T::Recipe& r) {
  std::string s = "mask " + std::to_string(r.paletteMask) + (r.images ? ", images built" : ", no images");
  switch (r.index) {
    case T::IndexImages::None: break;
    case T::IndexImages::AtOnce: s += ", index images at once"; break;
    case T::IndexImages::EachFrame: s += ", index images frame by frame"; break;
  }
  s += r.dropData ? ", data dropped" : ", data kept";
  if (r.pool >= 0) s += ", pool " + std::to_string(r.pool);
  switch (r.extra) {
    case T::Extra::None: break;
    case T::Extra::Player:
      s += ", module maps from " + mapItems(r.id) + ", palette and module map by the play mode";
      break;
    case T::Extra::ModuleMaps: s += ", module maps from " + mapItems(r.id) + ", module map 0"; break;
    case T::Extra::TargetCursor: s += ", makes the target cursor"; break;
    // Only the companion's id is given here; spritePack adds its own recipe as a separate load.
    case T::Extra::Companion: s += ", brings sprite " + std::to_string(T::COMPANION_RECIPE.id); break;
    case T::Extra::ModePalette: s += ", cached images and palette by the play mode"; break;
  }
  return s;
}

// Who names a level sprite: forced, actor types, spawns, draw-list marks, hazards.
std::string namedBy(int32_t id) {
  // The result starts with a space, so callers append it directly, and it is empty when no table
  // names the id. A sprite could read " (named by: forced; types 3, 4)".
  std::vector<std::string> by;
  if (contains(T::FORCED_LEVEL_SPRITES, id)) by.push_back("forced");
  std::vector<int32_t> types, spawns, drawn, hazards;
  for (const auto& row : T::ACTOR_TYPE_SPRITES)
    if (row[1] == id) types.push_back(row[0]);
  // Spawn rows carry two sprite columns. The single test over both lists a row once, even if both
  // columns hold the id.
  for (const auto& row : T::SPAWN_SPRITES)
    if (row[1] == id || row[2] == id) spawns.push_back(row[0]);
  for (const auto& row : T::DRAWN_SPRITES)
    if (row[1] == id || row[2] == id) drawn.push_back(row[0]);
  for (const auto& row : T::HAZARD_SPRITES)
    if (row[1] == id) hazards.push_back(row[0]);
  if (id == T::ITEM_SPRITE) by.push_back("items without parameters");
  if (!types.empty()) by.push_back("types " + numbers(types));
  if (!spawns.empty()) by.push_back("spawns of " + numbers(spawns));
  if (!drawn.empty()) by.push_back("listed " + numbers(drawn));
  if (!hazards.empty()) by.push_back("hazard variants " + numbers(hazards));
  return by.empty() ? "" : " (named by: " + joined(by, "; ") + ")";
}

// Works in two passes: first it collects the load texts and palette masks of each id from all
// recipe tables, then it walks the ids in order and writes one row for each.
std::vector<ManifestItem> spritePack() {
  std::map<int32_t, std::vector<std::string>> loads;
  std::map<int32_t, int32_t> masks;
  auto add = [&](int32_t id, int32_t mask, std::string text) {
    loads[id].push_back(std::move(text));
    // An id can be loaded by several recipes, so the masks are united: 1 and 2 give 3. A new map
    // entry starts at 0.
    masks[id] |= mask;
  };
  for (const T::Recipe& r : T::LEVEL_SPRITE_RECIPES) {
    // Palette 1 is selected in the alternate play mode, whatever the mask loaded.
    const bool byMode = r.extra == T::Extra::Player || r.extra == T::Extra::ModePalette;
    // (1 << n) - 1 sets the low n bits, so with two play mode palettes a mask of 1 counts as 3.
    // The recipe text still shows the mask as the table has it.
    add(r.id, byMode ? r.paletteMask | ((1 << T::PLAY_MODE_PALETTES) - 1) : r.paletteMask, "level: " + recipeText(r));
  }
  const T::Recipe& c = T::COMPANION_RECIPE;
  add(c.id, c.paletteMask, "level, with a sprite that brings it: " + recipeText(c));
  for (const T::ScreenSprite& s : T::STARTUP_SPRITES)
    add(s.id, s.paletteMask, "start-up: " + loadText(s.paletteMask, s.images, s.images, s.pool));
  for (const T::ScreenSprite& s : T::SCREEN_SPRITES)
    add(s.id, s.paletteMask, "start-up screens: " + loadText(s.paletteMask, s.images, s.images, s.pool));

  std::vector<ManifestItem> out;
  for (int32_t id = 0; id < P::SPRITE_TABLE_SIZE; ++id) {
    ManifestItem m;
    for (const T::ModuleMaps& maps : T::MODULE_MAPS)
      if (id >= maps.firstItem && id < maps.firstItem + maps.count) {
        // The slot counts from the start of the sprite's range: item 12 of a range starting at 10
        // is mapping 2.
        m = entry(P::SPRITE_PACK, id, Kind::ModuleMap,
                  "module mapping " + std::to_string(id - maps.firstItem) + " of sprite " + std::to_string(maps.sprite));
        m.mapSprite = maps.sprite;
        m.mapSlot = id - maps.firstItem;
      }
    // Module maps are settled first, so an id inside a map range gets no sprite row even if a
    // recipe names it.
    if (m.kind == Kind::ModuleMap) {
      out.push_back(m);
      continue;
    }
    auto it = loads.find(id);
    if (it != loads.end()) {
      // Painted from index images, a sprite shows any palette its data holds: the painters' choices too.
      const int32_t palettes = std::max(T::paletteCount(masks[id]), T::paintedPalettes(id));
      std::string text = joined(it->second, "; ") + namedBy(id);
      // Palettes count from 0, so 4 of them read "up to 3". The remark appears only when painters
      // go beyond what the masks load.
      if (palettes > T::paletteCount(masks[id])) text += "; painters choose palettes up to " + std::to_string(palettes - 1);
      out.push_back(entry(P::SPRITE_PACK, id, Kind::Sprite, text, palettes));
    } else {
      // An id without a recipe is still written as a sprite with one palette, not as Empty; entry
      // marks it loaded, so that is undone below.
      m = entry(P::SPRITE_PACK, id, Kind::Sprite, "no recipe: the level loader passes over it" + namedBy(id), 1);
      m.loaded = false;
      out.push_back(m);
    }
  }
  return out;
}

// sharedSpriteId says which item an id is served from. If id 5 resolves to 2, row 2 is a sprite
// that notes "also for ids 5", and row 5 is Empty and points to item 2.
std::vector<ManifestItem> sharedPack() {
  std::vector<ManifestItem> out;
  for (int32_t id = 0; id < P::SHARED_SPRITE_COUNT; ++id) {
    // Collects the other ids served by this item, leaving out those the loader skips.
    std::vector<int32_t> users;
    for (int32_t user = 0; user < P::SHARED_SPRITE_COUNT; ++user)
      if (user != id && !contains(T::SKIPPED_SHARED_SPRITES, user) && T::sharedSpriteId(user) == id)
        users.push_back(user);
    const bool own = !contains(T::SKIPPED_SHARED_SPRITES, id) && T::sharedSpriteId(id) == id;
    // A skipped id still needs its data when another id resolves to it, so users are tested before
    // the Empty cases.
    if (own || !users.empty()) {
      std::string recipe = "shared: mask 1, no images, index image of frame 0 (every frame for a block's sprite), "
                           "data dropped";
      if (!users.empty()) recipe += "; also for ids " + numbers(users);
      out.push_back(entry(P::SHARED_PACK, id, Kind::Sprite, recipe, 1));
    } else if (T::sharedSpriteId(id) != id) {
      out.push_back(entry(P::SHARED_PACK, id, Kind::Empty, "uses shared item " + std::to_string(T::sharedSpriteId(id))));
    } else {
      out.push_back(entry(P::SHARED_PACK, id, Kind::Empty, "skipped by the shared loader"));
    }
  }
  return out;
}

// Turns the per-level tables round: they give sprites by level, while the rows need the roles and
// levels of each sprite. One sprite may serve several roles, and the map keeps these in
// alphabetical order.
std::vector<ManifestItem> surfacePack() {
  // Role -> levels, per surface sprite id.
  std::map<int32_t, std::map<std::string, std::vector<int32_t>>> roles;
  for (int32_t level = 0; level < P::LEVEL_COUNT; ++level) {
    for (int32_t id : P::LEVEL_BACKDROP_SPRITES[level])
      if (id >= 0) roles[id]["backdrop: images built, data freed"].push_back(level);
    if (P::LEVEL_EXTRA_SURFACE_SPRITE[level] >= 0)
      roles[P::LEVEL_EXTRA_SURFACE_SPRITE[level]]["extra backdrop: images built, data freed"].push_back(level);
    // The ground is taken without a test for a negative id, unlike the other roles, so its table
    // must name a sprite for every level.
    roles[P::LEVEL_GROUND_SPRITE[level]]["ground: images built, data kept"].push_back(level);
    if (P::LEVEL_QUAD_SPRITE[level] >= 0)
      roles[P::LEVEL_QUAD_SPRITE[level]]["quads: images built, data kept"].push_back(level);
    if (P::LEVEL_STRIP_SPRITE[level] >= 0)
      roles[P::LEVEL_STRIP_SPRITE[level]]["strip: images built, frame 0 index image, data dropped"].push_back(level);
  }
  std::vector<ManifestItem> out;
  for (int32_t id = 0; id < P::SURFACE_SPRITE_COUNT; ++id) {
    auto it = roles.find(id);
    if (it == roles.end()) {
      out.push_back(entry(P::SURFACE_PACK, id, Kind::Empty, "no level table names it"));
      continue;
    }
    std::vector<std::string> parts;
    // Each part reads like "ground: images built, data kept (levels 0, 2)".
    for (const auto& [role, levels] : it->second) parts.push_back(role + " (levels " + numbers(levels) + ")");
    out.push_back(entry(P::SURFACE_PACK, id, Kind::Sprite, "mask 1, " + joined(parts, "; "), 1));
  }
  return out;
}

// Covers the boot, splash and font packs, in that order.
std::vector<ManifestItem> startupPacks() {
  std::vector<ManifestItem> out;
  out.push_back(entry(P::BOOT_PACK, P::BOOT_TABLE_ITEM, Kind::TypedValue,
                      "int table of at least " + std::to_string(P::BOOT_TABLE_LENGTH) + " values (cosines)"));
  out.push_back(entry(P::BOOT_PACK, P::BOOT_SECOND_ITEM, Kind::TypedValue, "second boot table, read and kept"));
  // The item number is the position in SPLASH_SLOTS; the value there is the interface sprite it
  // fills.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(P::SPLASH_SLOTS)); ++i)
    out.push_back(entry(P::SPLASH_PACK, i, Kind::Sprite,
                        "interface sprite " + std::to_string(P::SPLASH_SLOTS[i]) + ": " + loadText(1, true, true, -1),
                        1));
  // Keyed by item, so the rows come out in item order whatever the values of the constants. The
  // three ids must differ, or one entry would replace another.
  std::map<int32_t, ManifestItem> fonts;
  const int32_t fontPalettes = T::paletteCount(P::FONT_PALETTE_MASK);
  const std::string font = loadText(P::FONT_PALETTE_MASK, true, false, 0) + ", the character map of item " +
                           std::to_string(P::CHAR_MAP_ITEM);
  fonts[P::CHAR_MAP_ITEM] = entry(P::FONT_PACK, P::CHAR_MAP_ITEM, Kind::TypedValue, "character map (short table)");
  fonts[P::MENU_FONT_ITEM] = entry(P::FONT_PACK, P::MENU_FONT_ITEM, Kind::Sprite, "menu font: " + font, fontPalettes);
  fonts[P::SMALL_FONT_ITEM] = entry(P::FONT_PACK, P::SMALL_FONT_ITEM, Kind::Sprite, "small font: " + font, fontPalettes);
  for (auto& [item, m] : fonts) out.push_back(m);
  return out;
}

// A pack number doubles as the index of its name in the device's constants. A pack past the end of
// that list gets no name, and text prints "?" for it.
std::map<int32_t, std::u16string> packNames() {
  const std::vector<std::u16string> constants = SampleDevice::constants();
  std::map<int32_t, std::u16string> names;
  for (int32_t pack : {P::SPRITE_PACK, P::STRING_TABLE_FILE, P::SOUND_PACK, P::PROMO_IMAGE_PACK, P::LEVEL_PACK,
                       P::SURFACE_PACK, P::SHARED_PACK, P::BOOT_PACK, P::SPLASH_PACK, P::FONT_PACK,
                       P::LANGUAGE_PACK_NAMES[0]})
    if (pack < static_cast<int32_t>(constants.size())) names[pack] = constants[static_cast<size_t>(pack)];
  return names;
}

}  // namespace

// Rows follow the order of the calls here, not the pack numbers.
std::vector<ManifestItem> SampleManifest::items() {
  std::vector<ManifestItem> out = startupPacks();
  auto append = [&out](std::vector<ManifestItem> part) { out.insert(out.end(), part.begin(), part.end()); };
  append(spritePack());
  // Item -1 stands for a file that is not split into items; text prints it as "-".
  out.push_back(entry(P::STRING_TABLE_FILE, -1, Kind::StringTable, "media types by content type"));
  for (int32_t id = 0; id < P::SOUND_COUNT; ++id)
    out.push_back(entry(P::SOUND_PACK, id, Kind::Sound, "sound " + std::to_string(id) + ", prefetched at start-up"));
  out.push_back(entry(P::PROMO_IMAGE_PACK, P::PROMO_IMAGE_ITEM, Kind::Png, "the menu's badge"));
  out.push_back(entry(P::LANGUAGE_PACK_NAMES[0], P::TEXT_PACKAGE_ITEM, Kind::TextPackage, "texts of language 0"));
  // Runs to whichever is higher, the last level or the geometry item, so that gaps get Empty rows.
  // With 9 levels and a geometry item of 11, items 9 and 10 would be Empty.
  for (int32_t item = 0; item <= std::max(P::LEVEL_COUNT - 1, P::GEOMETRY_ITEM); ++item) {
    if (item == P::GEOMETRY_ITEM)
      out.push_back(entry(P::LEVEL_PACK, item, Kind::Geometry, "the geometry sets of every level"));
    else if (item < P::LEVEL_COUNT)
      out.push_back(entry(P::LEVEL_PACK, item, Kind::Level, "level " + std::to_string(item)));
    else
      out.push_back(entry(P::LEVEL_PACK, item, Kind::Empty, "no level reads it"));
  }
  append(surfacePack());
  append(sharedPack());
  return out;
}

// Builds the full list and keeps the matching rows in their order; a pack that is not listed gives
// an empty result.
std::vector<ManifestItem> SampleManifest::packItems(int32_t pack) {
  std::vector<ManifestItem> out;
  for (const ManifestItem& m : items())
    if (m.pack == pack) out.push_back(m);
  return out;
}

std::vector<std::string> SampleManifest::notes() {
  std::vector<std::string> out;
  // Ids the marking tables name that no recipe loads: marked, reached by the loader's loop, left empty.
  std::set<int32_t> named(std::begin(T::FORCED_LEVEL_SPRITES), std::end(T::FORCED_LEVEL_SPRITES));
  // The set drops repeats and sorts, so an id named by several tables gets one note, in ascending
  // order.
  for (const auto& row : T::ACTOR_TYPE_SPRITES) named.insert(row[1]);
  // A negative column names no sprite and must stay out, or it would be reported as lacking a
  // recipe.
  for (const auto& row : T::SPAWN_SPRITES)
    for (int32_t k : {1, 2})
      if (row[k] >= 0) named.insert(row[k]);
  for (const auto& row : T::DRAWN_SPRITES)
    for (int32_t k : {1, 2})
      if (row[k] >= 0) named.insert(row[k]);
  for (const auto& row : T::HAZARD_SPRITES) named.insert(row[1]);
  for (int32_t id : named)
    if (!T::recipeOf(id))
      out.push_back("sprite " + std::to_string(id) + namedBy(id) + " has no recipe: the level loader leaves its slot empty");
  // The walkers' and the two-part boss's sprites: the level tables give them no recipe of their own;
  // they load by the common one like the other actors' sprites.
  for (int32_t id : {14, 58}) {
    // These two ids are fixed in the code, so their notes appear whatever the tables hold; only
    // the list of types is looked up.
    std::vector<int32_t> types;
    for (const auto& row : T::ACTOR_TYPE_SPRITES)
      if (row[1] == id) types.push_back(row[0]);
    out.push_back("sprite " + std::to_string(id) + " (types " + numbers(types) +
                  " show it) loads by the common recipe, which the level sprite tables do not list for it");
  }
  return out;
}

// Without a default, compilers can warn about an enumerator that lacks a case. The final return
// covers values outside the enum.
const char* SampleManifest::kindName(Kind kind) {
  switch (kind) {
    case Kind::Sprite: return "sprite";
    case Kind::ModuleMap: return "module-map";
    case Kind::Sound: return "sound";
    case Kind::Level: return "level";
    case Kind::Geometry: return "geometry";
    case Kind::TypedValue: return "typed-value";
    case Kind::Png: return "png";
    case Kind::TextPackage: return "text-package";
    case Kind::StringTable: return "string-table";
    case Kind::Empty: return "empty";
  }
  return "?";
}

// Notes and headings start with "#", which sets them apart from the rows of six tab-separated
// fields. Nothing is escaped, so a recipe must not contain a tab or a line break.
std::string SampleManifest::text() {
  std::string out =
      "# Every archive item the game can ask for, from the id tables of its loaders (datakit manifest).\n"
      "# Empty items hold a pack's slot that no loader reads.\n";
  for (const std::string& note : notes()) out += "# note: " + note + "\n";
  out += "# pack\tname\titem\tkind\tpalettes\trecipe\n";
  const std::map<int32_t, std::u16string> names = packNames();
  for (const ManifestItem& m : items()) {
    // Names are held as UTF-16 and converted only here, for output.
    auto name = names.find(m.pack);
    out += std::to_string(m.pack) + "\t" + (name != names.end() ? utf8FromUtf16(name->second) : "?") + "\t" +
           (m.item < 0 ? "-" : std::to_string(m.item)) + "\t" + kindName(m.kind) + "\t" + std::to_string(m.palettes) +
           "\t" + m.recipe + "\n";
  }
  return out;
}

}  // namespace datakit
