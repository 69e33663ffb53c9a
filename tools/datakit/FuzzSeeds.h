// Seeds for the fuzz targets of the game's readers: under <folder>, "sprite/" (sprite blobs: every
// pixel and palette format, shapes, nested frames, a font), "pack/" (packs with plain, compressed and
// empty items), "typed/" (typed values), "lzma/" (LZMA items with and without an end marker),
// "level/" (level pairs: u16 LE level-item length, the level item, the geometry item), "play/" (the
// nine sample levels and level 0 with nested script calls: a level-number byte, u16 LE level and
// geometry lengths, both items, then a short play) and "promo/" (a flags byte, u16 LE length and
// "app.jad", then a promotion file).
//
// The seeds of the other targets with a format of their own: "constants/" (string constants files),
// "jad/" (application descriptors), "recordstore/" (record-store index files), "url/" (connection
// names in UTF-16LE), "headers/" (HTTP response header blocks), "archive/" (a small data archive),
// "sound/" (sound_load_fuzz inputs), "paint/" (sprite_paint_fuzz inputs), "levelsprites/"
// (level_sprites_fuzz inputs) and "wrap/" (text_wrap_fuzz inputs); each target's file in fuzz/ gives
// its input's layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datakit {

void writeFuzzSeeds(const std::filesystem::path& folder);

// Parts of writeFuzzSeeds: the runtime's readers and the sounds; the painters, level sprites and texts.
void writeHostFuzzSeeds(const std::filesystem::path& folder);
void writeSpriteFuzzSeeds(const std::filesystem::path& folder);
// One seed file folder/name (the folder made when missing); throws DataError when it cannot be written.
void writeSeed(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace datakit
