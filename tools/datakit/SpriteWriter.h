// Sprite blobs, written from the format: a 2-byte field, the flags word, then the sections (modules,
// frame modules, frames with collision rectangles, animation frames, animations) and, with flag
// 0x01000000, the image section (palette format, palette and colour counts, palettes, pixel format,
// each module's length and encoded pixels). All numbers little-endian.
//
// Strict mode refuses (DataError) any value the format cannot hold under the model's flags; raw mode
// writes every value cut to its field, so tests can make bad data on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace datakit {

enum class WriteMode { Strict, Raw };

struct SpriteModule {
  uint8_t kindByte = 0x00;  // 0x00 image, 0xFF rect, 0xFE filled rect, 0xFD size, 0xFC/0xFB arcs, 0xFA/0xF9 triangles
  uint32_t colour = 0;
  int32_t x = 0, y = 0;  // source position (image modules with flag 0x20)
  int32_t width = 0, height = 0;
  std::vector<int32_t> params;        // 2 for arcs, 4 for triangles
  std::vector<uint8_t> pixels;        // palette indices, width x height (image modules)
  std::vector<uint8_t> alphas;        // per pixel alpha (format 0xA256 only)
  std::optional<std::vector<uint8_t>> rawData;  // written instead of the encoded pixels
};

struct SpriteFrameModule {
  int32_t module = 0;  // module or nested frame index, 0..1023 (bits 8-9 go into the flags)
  int32_t x = 0, y = 0;
  int32_t palette = 0;  // with flag 0x4000
  int32_t flags = 0;    // bits 0-2 transform, 0x10 names a frame
};

struct SpriteFrame {
  int32_t firstModule = 0;
  int32_t moduleCount = 0;
  int32_t collisionCount = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;  // not written with flag 0x1000
};

struct SpriteAnimFrame {
  int32_t frame = 0;
  int32_t time = 0;
  int32_t x = 0, y = 0;
  int32_t flags = 0;  // bits 0-3 transform
};

struct SpriteAnim {
  int32_t firstFrame = 0;
  int32_t length = 0;
};

struct SpriteModel {
  uint32_t flags = 0;
  std::vector<SpriteModule> modules;
  std::vector<SpriteFrameModule> frameModules;
  std::vector<int32_t> collisionRects;  // 4 values per rectangle
  std::vector<SpriteFrame> frames;
  std::vector<SpriteAnimFrame> animFrames;
  std::vector<SpriteAnim> anims;
  uint16_t paletteFormat = 0x8888;
  std::vector<std::vector<uint32_t>> palettes;  // ARGB
  int32_t colourCount = 0;                      // 0: the size of the first palette
  uint16_t pixelFormat = 0x5602;
};

std::vector<uint8_t> writeSprite(const SpriteModel& model, WriteMode mode = WriteMode::Strict);

// One palette entry in a palette format, and the ARGB colour a reader makes of it.
std::vector<uint8_t> encodePaletteEntry(uint16_t format, uint32_t argb);
uint32_t readerColour(uint16_t format, uint32_t argb);

// A module's pixels in a pixel format (alphas for 0xA256; colourCount for the 0x64F0 runs).
std::vector<uint8_t> encodeModulePixels(uint16_t format, const std::vector<uint8_t>& indices,
                                        const std::vector<uint8_t>& alphas, int32_t colourCount,
                                        WriteMode mode = WriteMode::Strict);

// The pixel formats and palette formats the writer knows.
const std::vector<uint16_t>& spritePixelFormats();
const std::vector<uint16_t>& spritePaletteFormats();

}  // namespace datakit

namespace datakit {

// A module-map item: (module, replacement) pairs as u16 little-endian values.
std::vector<uint8_t> moduleMapItem(const std::vector<std::pair<int32_t, int32_t>>& pairs);

}  // namespace datakit
