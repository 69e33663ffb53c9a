// Every archive item the game can ask for, derived from the id tables its loaders run on
// (game/world/check/PackTables.h, SpriteTables.h): per pack and item, what kind of item it is and how
// the game loads it. The sample device writes exactly these items; `datakit manifest` writes the list.
//
// Packs are named by the string constant the game opens them by (the text pack by the base name of
// language 0); the string table is a file of its own (item -1). A pack's slots that no loader reads
// are listed as empty items, with the reason: a shared id that uses another id's item, a skipped
// shared id, a surface sprite no level table names. A sprite-table slot without a recipe is listed as
// a sprite that nothing loads: the level loader's loop reaches it when data marks it, and passes over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct ManifestItem {
  enum class Kind { Sprite, ModuleMap, Sound, Level, Geometry, TypedValue, Png, TextPackage, StringTable, Empty };
  int32_t pack = 0;  // the string constant naming the pack or file
  int32_t item = 0;  // -1: the file is no pack
  Kind kind = Kind::Empty;
  int32_t palettes = 0;  // sprites: the palettes the loaders' masks allow and the painters choose
  bool loaded = false;   // some loader reads it
  std::string recipe;    // how it is loaded, or why it is not
  int32_t mapSprite = -1;  // module maps: the sprite and the mapping slot
  int32_t mapSlot = -1;
};

struct SampleManifest {
  static std::vector<ManifestItem> items();
  // The items of one pack, in item order (every slot of the pack).
  static std::vector<ManifestItem> packItems(int32_t pack);
  // What the tables leave to notice: sprites a table names that no recipe loads, recipes kept beyond
  // the tables.
  static std::vector<std::string> notes();
  static const char* kindName(ManifestItem::Kind kind);
  // The manifest file: comment lines ("# "), then one line per item, tab-separated: pack, pack name,
  // item, kind, palettes, recipe.
  static std::string text();
};

}  // namespace datakit
