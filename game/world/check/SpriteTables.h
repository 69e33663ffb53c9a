// The sprite ids the game runs on: how each sprite of the sprite table is loaded (its recipe), which
// sprites the start-up screens load, which ids a level marks as needed (forced ids, the draw list's
// and the scripts' spawn tables), which sprite each actor type shows, and how shared ids map onto the
// items of the shared pack. Plain constexpr data with no runtime, class library or platform, so the
// game's loaders and datakit's manifest of the sample data read the same tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SpriteTables {

// ---- the level sprites' recipes ----
// Index images built after the load: none, all at once (module images), or frame by frame.
enum class IndexImages : uint8_t { None, AtOnce, EachFrame };
// The recipes with work of their own besides loading and preparing the sprite.
enum class Extra : uint8_t {
  None,
  Player,        // module maps from MODULE_MAPS, palette and module map by the play mode, pool set last
  ModuleMaps,    // module maps from MODULE_MAPS, module map 0 selected
  TargetCursor,  // makes the target cursor actor
  Companion,     // then loads COMPANION_RECIPE when that slot is empty
  ModePalette,   // cached images and the palette by the play mode
};
struct Recipe {
  int16_t id;
  uint8_t paletteMask;
  bool images;  // images built at load
  IndexImages index;
  bool dropData;  // raw module data dropped once the index images exist
  int8_t pool;    // image pool, -1 none
  Extra extra;
};
// The player's sprite and sprite 70 show palette 1 in the alternate play mode, 0 otherwise.
inline constexpr int32_t PLAY_MODE_PALETTES = 2;
// The second entry of the {key, value} row whose key is given, or the fallback.
template <size_t N>
constexpr int32_t lookup(const int32_t (&table)[N][2], int32_t key, int32_t fallback) {
  for (const auto& row : table)
    if (row[0] == key) return row[1];
  return fallback;
}
// The palettes 0..n-1 a loader's palette mask reaches.
constexpr int32_t paletteCount(int32_t mask) {
  int32_t n = 0;
  while (mask >> n) ++n;
  return n;
}

inline constexpr IndexImages NONE = IndexImages::None;
inline constexpr IndexImages AT_ONCE = IndexImages::AtOnce;
inline constexpr IndexImages EACH = IndexImages::EachFrame;
// The common recipe: palette mask 1, no images, all index images at once, data dropped.
constexpr Recipe common(int16_t id) { return {id, 1, false, AT_ONCE, true, -1, Extra::None}; }

// By id; an id without a row loads nothing (36 among them). 14 and 58, the sprites of the walkers
// 108 and 112 and of the two-part boss 119, and 12, 19, 26, 39, 44, 45 (the objects with speed, the
// holder's riders, the slot-only objects 153 and 155, the script's types 158 and 159) take the common
// recipe: actors show them and spawns make them, so they are marked like the others.
inline constexpr Recipe LEVEL_SPRITE_RECIPES[] = {
    {0, 1, false, AT_ONCE, true, 1, Extra::Player},
    {1, 3, true, AT_ONCE, true, -1, Extra::None},
    common(2), {3, 1, true, EACH, true, -1, Extra::None}, common(4), common(5), common(6),
    {7, 1, false, EACH, true, 2, Extra::None}, common(8),
    {10, 1, false, NONE, false, 2, Extra::None},
    {11, 1, false, AT_ONCE, true, -1, Extra::ModuleMaps},
    common(12), common(13), common(14), common(15),
    {16, 1, true, EACH, true, -1, Extra::None},
    {17, 15, true, NONE, false, -1, Extra::TargetCursor},
    common(18), common(19), common(20), common(25), common(26), common(28),
    {29, 1, true, AT_ONCE, true, -1, Extra::None},
    common(30), common(31), {34, 1, true, EACH, true, -1, Extra::None}, common(35), common(38), common(39),
    common(44), common(45), common(46), {47, 1, true, EACH, true, -1, Extra::None}, common(48), common(49),
    common(50), common(55),
    {57, 1, false, AT_ONCE, true, -1, Extra::Companion},
    common(58),
    {63, 1, false, NONE, false, 2, Extra::None},
    {68, 1, false, NONE, false, 2, Extra::None},
    {69, 1, true, NONE, true, -1, Extra::None},
    {70, 1, true, EACH, true, -1, Extra::ModePalette},
    {73, 3, false, NONE, false, 2, Extra::None},
};
// What sprite 57's recipe brings when its slot is empty.
inline constexpr Recipe COMPANION_RECIPE = {38, 1, true, EACH, true, -1, Extra::None};
inline constexpr const Recipe* recipeOf(int32_t id) {
  for (const Recipe& r : LEVEL_SPRITE_RECIPES)
    if (r.id == id) return &r;
  return nullptr;
}
// Module mappings 0..count-1 of a sprite come from the sprite pack's items first..first+count-1.
struct ModuleMaps {
  int16_t sprite;
  int16_t firstItem;
  int16_t count;
};
inline constexpr ModuleMaps MODULE_MAPS[] = {{0, 66, 2}, {11, 21, 4}};

// ---- the start-up screens' sprites of the sprite pack ----
struct ScreenSprite {
  int16_t id;
  uint8_t paletteMask;
  bool images;  // images built, and then the data freed
  int8_t pool;  // image pool, -1 none
};
// Loaded by the first loading (the menus' sprites), in this order.
inline constexpr ScreenSprite STARTUP_SPRITES[] = {{51, 1, false, 2}, {59, 3, true, 2}, {71, 1, true, 2},
                                                   {60, 1, false, 2}, {61, 1, false, 2}, {62, 1, false, 2}};
// The splash's picture, the loading screen's icons, pictures and hint pictures (each when missing).
inline constexpr ScreenSprite SPLASH_PICTURE = {72, 1, true, -1};
inline constexpr ScreenSprite LOADING_ICONS = {62, 1, false, 2};
inline constexpr ScreenSprite LOADING_PICTURES = {51, 1, false, 2};
inline constexpr ScreenSprite HINT_PICTURES = {29, 1, true, -1};
inline constexpr ScreenSprite SCREEN_SPRITES[] = {SPLASH_PICTURE, LOADING_ICONS, LOADING_PICTURES, HINT_PICTURES};
// Sprite-table entries that outlive a level.
inline constexpr int32_t KEPT_TABLE_SPRITES[] = {59, 60, 61};

// ---- which level sprites a level needs ----
// Every level loads these, whatever it marks.
inline constexpr int32_t FORCED_LEVEL_SPRITES[17] = {15, 69, 63, 17, 1, 65, 3, 2, 28, 29, 34, 7, 70, 4, 16, 68, 73};
// Level sprites a script spawn of an actor type needs: {type, first id, second id or -1}.
inline constexpr int32_t SPAWN_SPRITES[][3] = {
    {102, 5, -1},   {109, 5, -1},   {105, 8, -1},   {106, 11, -1},  {107, 11, -1},  {110, 11, -1},  {123, 11, -1},
    {124, 11, -1},  {125, 11, -1},  {126, 11, -1},  {122, 11, 46},  {108, 14, -1},  {112, 14, -1},  {113, 46, 47},
    {116, 48, -1},  {117, 48, -1},  {118, 47, 57},  {119, 58, -1},  {127, 20, -1},  {128, 30, -1},  {129, 50, -1},
    {150, 12, -1},  {151, 13, -1},  {152, 18, -1},  {154, 38, -1},  {161, 38, -1},  {158, 44, -1},  {159, 45, -1},
    {160, 49, -1},
};
// A spawn of this type names a level object whose parameter 0 is the sprite.
inline constexpr int32_t SPAWN_BY_LEVEL_OBJECT = 13;
// Sprites a listed actor needs besides its own: {type, first id, second id or -1}.
inline constexpr int32_t DRAWN_SPRITES[][3] = {{7, 10, -1}, {113, 46, 47}, {122, 46, -1}};
// A hazard's sprite by its variant (parameter 0); the other variants show none.
inline constexpr int32_t HAZARD_SPRITES[][2] = {{1, 55}, {3, 55}, {4, 55}, {5, 55}, {2, 6}, {8, 6}};
inline constexpr int32_t HAZARD_TYPE = 9;
inline constexpr int32_t hazardSprite(int32_t variant) { return lookup(HAZARD_SPRITES, variant, -1); }

// ---- which sprite an actor type shows ----
// The sprite each type's set-up gives its actor; types 7, 8, 9, 12 and 13 take theirs from their
// level object (ITEM_SPRITE for an item without parameters, HAZARD_SPRITES), the others none.
inline constexpr int32_t ACTOR_TYPE_SPRITES[][2] = {
    {20, 0},   {24, 0},   {102, 5},  {105, 8},  {106, 11}, {107, 11}, {108, 14}, {109, 5},  {110, 11},
    {112, 14}, {113, 46}, {116, 48}, {117, 48}, {118, 57}, {119, 58}, {121, 19}, {122, 11}, {123, 11},
    {124, 11}, {125, 11}, {126, 11}, {127, 20}, {128, 30}, {129, 50}, {150, 12}, {151, 13}, {152, 18},
    {153, 26}, {154, 38}, {155, 39}, {160, 49}, {161, 38},
};
inline constexpr int32_t ITEM_SPRITE = 29;
inline constexpr int32_t actorTypeSprite(int32_t type) { return lookup(ACTOR_TYPE_SPRITES, type, -1); }

// ---- palettes the painters choose ----
// A loader's palette mask names the palettes it prepares; a sprite painted from index images takes
// any palette its data holds, and some painters choose past the mask's: the common enemies (11) tell
// themselves apart by palettes up to 6, the shield (34) shows its strength in palettes 0-2, and the
// walkers (14), the bosses and their minions (46, 57, 58) and the emplacements' wreck (48) show
// palette 1. {sprite, palettes chosen}; the painters check their choices against it.
inline constexpr int32_t PAINTED_PALETTES[][2] = {{11, 7}, {14, 2}, {34, 3}, {46, 2}, {48, 2}, {57, 2}, {58, 2}};
inline constexpr int32_t paintedPalettes(int32_t id) { return lookup(PAINTED_PALETTES, id, 1); }

// ---- shared sprites ----
// Shared ids: {id, the id whose data it uses}; any other id uses its own.
inline constexpr int32_t SHARED_SPRITE_IDS[][2] = {
    {192, 190}, {199, 190}, {204, 190}, {9, 198},   {31, 198},  {121, 198}, {122, 198}, {210, 198}, {8, 194},
    {6, 7},     {12, 7},    {193, 2},   {207, 2},   {226, 2},   {20, 28},   {22, 28},   {30, 28},   {96, 93},
    {97, 93},   {1, 26},    {27, 26},   {37, 26},   {39, 26},   {42, 26},   {50, 26},   {51, 26},   {53, 26},
    {54, 26},   {205, 195}, {206, 195}, {208, 195}, {200, 209}, {201, 209}, {202, 209}, {203, 209}, {242, 241},
    {145, 146}, {144, 154}, {155, 154}, {159, 150}, {164, 157}, {249, 160}, {163, 166},
};
inline constexpr int32_t sharedSpriteId(int32_t id) { return lookup(SHARED_SPRITE_IDS, id, id); }
// Shared ids the shared loader passes over.
inline constexpr int32_t SKIPPED_SHARED_SPRITES[10] = {42, 43, 46, 47, 48, 49, 107, 108, 113, 167};

}  // namespace SpriteTables
