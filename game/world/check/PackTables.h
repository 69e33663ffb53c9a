// The packs the game reads and the items it reads from them: pack names (string constants), table
// sizes, the start-up items and the per-level tables of the level loader. Plain constexpr data with no
// runtime, class library or platform, so the game's loaders and datakit's manifest of the sample data
// read the same numbers.
#pragma once

#include <cstdint>

namespace PackTables {

// Pack names are string constants; the string table is a file of its own.
inline constexpr int32_t SPRITE_PACK = 137;
inline constexpr int32_t STRING_TABLE_FILE = 138;
inline constexpr int32_t SOUND_PACK = 139;
inline constexpr int32_t PROMO_IMAGE_PACK = 141;
inline constexpr int32_t LEVEL_PACK = 144;
inline constexpr int32_t SURFACE_PACK = 148;
inline constexpr int32_t SHARED_PACK = 158;
inline constexpr int32_t BOOT_PACK = 207;
inline constexpr int32_t SPLASH_PACK = 209;
inline constexpr int32_t FONT_PACK = 210;
// The text package of a language: the file named by string constant 130 and the language's base name.
inline constexpr int32_t LANGUAGE_COUNT = 15;
inline constexpr int32_t LANGUAGE_PACK_NAMES[LANGUAGE_COUNT] = {220, 221, 222, 223, 224, 225, 226, 69,
                                                                227, 228, 229, 230, 231, 232, 233};
inline constexpr int32_t TEXT_PACKAGE_ITEM = 0;

// Sprite tables by id: the game's own (menus, HUD and level sprites), shared sprites, surface sprites.
inline constexpr int32_t SPRITE_TABLE_SIZE = 75;
inline constexpr int32_t SHARED_SPRITE_COUNT = 255;
inline constexpr int32_t SURFACE_SPRITE_COUNT = 20;
// Sounds 0..SOUND_COUNT-1 are items of the sound pack by id.
inline constexpr int32_t SOUND_COUNT = 25;

// Boot pack: item 0 the cosine table (at least BOOT_TABLE_LENGTH ints), item 1 a second table.
inline constexpr int32_t BOOT_TABLE_ITEM = 0;
inline constexpr int32_t BOOT_SECOND_ITEM = 1;
inline constexpr int32_t BOOT_TABLE_LENGTH = 65;
// Splash pack: sprite i goes to interface sprite SPLASH_SLOTS[i] (logo, loading overlay, splash
// backgrounds, interface icons), palette mask 1, images built, data freed.
inline constexpr int32_t SPLASH_SLOTS[4] = {0, 24, 25, 26};
inline constexpr int32_t SPLASH_LOGO_ITEM = 0;
inline constexpr int32_t LOADING_OVERLAY_ITEM = 1;
inline constexpr int32_t SPLASH_BACKGROUNDS_ITEM = 2;
// Font pack: item 0 the character map both fonts share, the small and the menu font sprites.
inline constexpr int32_t CHAR_MAP_ITEM = 0;
inline constexpr int32_t SMALL_FONT_ITEM = 2;
inline constexpr int32_t MENU_FONT_ITEM = 1;
inline constexpr int32_t FONT_PALETTE_MASK = 7;
// Promotion image pack: item 0, a PNG (the menu's badge).
inline constexpr int32_t PROMO_IMAGE_ITEM = 0;

// Level pack: level n is item n; the geometry sets of every level are one item.
inline constexpr int32_t LEVEL_COUNT = 9;
inline constexpr int32_t GEOMETRY_ITEM = 9;
// Per level 0..8: its view profile and its surface sprites (-1 none).
inline constexpr int32_t LEVEL_PROFILE[LEVEL_COUNT] = {0, 0, 1, 1, 3, 3, 0, 1, 3};
inline constexpr int32_t LEVEL_BACKDROP_SPRITES[LEVEL_COUNT][2] = {{0, -1}, {0, -1}, {1, -1}, {1, 3}, {5, -1},
                                                                  {5, -1}, {0, -1}, {1, 3},  {5, -1}};
// A surface sprite a level loads beside its backdrop, the same way.
inline constexpr int32_t LEVEL_EXTRA_SURFACE_SPRITE[LEVEL_COUNT] = {-1, 18, 3, -1, -1, -1, -1, -1, -1};
inline constexpr int32_t LEVEL_GROUND_SPRITE[LEVEL_COUNT] = {6, 6, 9, 9, 16, 16, 6, 9, 16};
inline constexpr int32_t LEVEL_QUAD_SPRITE[LEVEL_COUNT] = {11, 7, 8, 8, 17, 17, 11, 8, 17};
inline constexpr int32_t LEVEL_STRIP_SPRITE[LEVEL_COUNT] = {10, 10, 12, 12, 12, 12, 10, 12, 12};
// View distances by profile 0..4 (whole units), scaled by the view scale / 256.
inline constexpr int32_t PROFILE_COUNT = 5;
inline constexpr int32_t PROFILE_UPDATE_DISTANCE[PROFILE_COUNT] = {4000, 4000, 2000, 4000, 6000};
inline constexpr int32_t PROFILE_MODEL_DISTANCE[PROFILE_COUNT] = {2000, 2000, 1800, 2000, 6000};
inline constexpr int32_t PROFILE_GEOMETRY_DISTANCE[PROFILE_COUNT] = {5000, 5000, 3500, 5000, 6000};
inline constexpr int32_t PROFILE_ACTOR_DISTANCE[PROFILE_COUNT] = {1800, 1800, 1500, 1800, 4000};
inline constexpr int32_t PROFILE_PART_DISTANCE[PROFILE_COUNT] = {3000, 3000, 2000, 3000, 6000};

}  // namespace PackTables
