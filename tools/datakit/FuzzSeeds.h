// Seeds for the fuzz targets of the game's readers: under <folder>, "sprite/" (sprite blobs: every
// pixel and palette format, shapes, nested frames, a font), "pack/" (packs with plain, compressed and
// empty items), "typed/" (typed values), "lzma/" (LZMA items with and without an end marker),
// "level/" (level pairs: u16 LE level-item length, the level item, the geometry item), "play/" (the
// nine sample levels and level 0 with nested script calls: a level-number byte, u16 LE level and
// geometry lengths, both items, then a short play) and "promo/" (a flags byte, u16 LE length and
// "app.jad", then a promotion file).
#pragma once

#include <filesystem>

namespace datakit {

void writeFuzzSeeds(const std::filesystem::path& folder);

}  // namespace datakit
