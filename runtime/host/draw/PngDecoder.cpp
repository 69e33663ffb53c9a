#include "runtime/host/draw/PngDecoder.h"

#include "runtime/host/draw/PixelFormat.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(png_byte) == sizeof(uint8_t));

PngDecoder::PngDecoder(const uint8_t* data, size_t length) {
  m_cursor.m_data = data;
  m_cursor.m_length = data ? length : 0;
}

PngDecoder::~PngDecoder() {
  freeRows();
  if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

// ---- libpng callbacks ----

void PngDecoder::pngReadCallback(png_struct_def* png, uint8_t* out, size_t count) {
  Cursor* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
  if (count == 0) return;
  // Asking for more than is left is a read error (libpng jumps back to the decoder).
  if (!cursor || count > cursor->m_length - cursor->m_position) png_error(png, "Read Error");
  std::memcpy(out, cursor->m_data + cursor->m_position, count);
  cursor->m_position += count;
}

void* PngDecoder::pngMalloc(png_struct_def*, size_t size) { return std::malloc(size); }

void PngDecoder::pngFree(png_struct_def*, void* block) { std::free(block); }

// ---- decoding ----

namespace {

// libpng reports errors by jumping back to the last setjmp of the call: each function that sets one
// keeps no state of its own across it (everything lives in the decoder) and holds no object with a
// destructor.
bool readHeaderChunks(png_structp png, png_infop info, void* cursor, png_rw_ptr read) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, cursor, read);
  png_read_info(png, info);
  return true;
}

}  // namespace

bool PngDecoder::readInfo(uint32_t maxDimension, uint64_t maxPixels) {
  if (m_stage != Stage::Fresh) return m_stage == Stage::InfoRead;
  m_stage = Stage::Finished;
  m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr, pngMalloc, pngFree);
  if (!m_png) return false;
  m_info = png_create_info_struct(m_png);
  if (!m_info) return false;
  // libpng refuses a larger header itself, before anything is allocated for it.
  png_set_user_limits(m_png, maxDimension, maxDimension);
  if (!readHeaderChunks(m_png, m_info, &m_cursor, pngReadCallback)) return false;
  m_width = png_get_image_width(m_png, m_info);
  m_height = png_get_image_height(m_png, m_info);
  if (m_width == 0 || m_height == 0 || m_width > maxDimension || m_height > maxDimension ||
      uint64_t{m_width} * m_height > maxPixels)
    return false;
  m_hasAlphaChannel = (png_get_color_type(m_png, m_info) & PNG_COLOR_MASK_ALPHA) != 0;
  m_stage = Stage::InfoRead;
  return true;
}

bool PngDecoder::readRows() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  // Palettes, low bit depths and tRNS to 8-bit RGB(A); grey to RGB; 16-bit channels to 8 bits.
  png_set_expand(m_png);
  png_set_gray_to_rgb(m_png);
  png_set_strip_16(m_png);
  png_set_interlace_handling(m_png);
  png_read_update_info(m_png, m_info);
  m_channels = png_get_channels(m_png, m_info);
  if ((m_channels != 3 && m_channels != 4) || png_get_bit_depth(m_png, m_info) != 8 ||
      png_get_rowbytes(m_png, m_info) < size_t{m_width} * static_cast<size_t>(m_channels))
    return false;
  m_rows = static_cast<uint8_t**>(std::calloc(m_height, sizeof(uint8_t*)));
  if (!m_rows) return false;
  m_rowCount = m_height;
  for (uint32_t y = 0; y < m_rowCount; ++y) {
    m_rows[y] = static_cast<uint8_t*>(std::malloc(png_get_rowbytes(m_png, m_info)));
    if (!m_rows[y]) return false;
  }
  png_read_image(m_png, m_rows);
  return true;
}

void PngDecoder::convertRows(uint16_t* destination, size_t stridePixels, bool argb4444) const {
  const bool keyed = m_channels == 4 && png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
  const size_t channels = static_cast<size_t>(m_channels);
  for (uint32_t y = 0; y < m_height; ++y) {
    const uint8_t* source = m_rows[y];
    uint16_t* out = destination + y * stridePixels;
    for (uint32_t x = 0; x < m_width; ++x, source += channels) {
      const uint32_t alpha = channels == 4 ? source[3] : 0xFF;
      const uint32_t argb = alpha << 24 | uint32_t{source[0]} << 16 | uint32_t{source[1]} << 8 | source[2];
      if (keyed)
        out[x] = alpha == 0 ? KEY_COLOUR_565 : g_RGB888To565(argb);
      else
        out[x] = argb4444 ? g_ARGB8888To4444(argb) : g_RGB888To565(argb);
    }
  }
}

void PngDecoder::freeRows() {
  if (!m_rows) return;
  for (uint32_t y = 0; y < m_rowCount; ++y) std::free(m_rows[y]);
  std::free(m_rows);
  m_rows = nullptr;
  m_rowCount = 0;
}

bool PngDecoder::decode(uint16_t* destination, size_t stridePixels, bool argb4444) {
  if (m_stage != Stage::InfoRead || !destination || stridePixels < m_width) return false;
  m_stage = Stage::Finished;
  const bool read = readRows();
  if (read) convertRows(destination, stridePixels, argb4444);
  freeRows();
  return read;
}

// ---- the chunk walk ----

namespace {

// Big-endian reads bounded by the data.
struct ChunkReader {
  const uint8_t* data;
  size_t length;
  size_t position;

  bool skip(uint64_t count) {
    if (count > length - position) {
      position = length;
      return false;
    }
    position += static_cast<size_t>(count);
    return true;
  }
  bool read32(uint32_t& value) {
    if (length - position < 4) return false;
    const uint8_t* p = data + position;
    value = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    position += 4;
    return true;
  }
  bool read8(uint8_t& value) {
    if (length - position < 1) return false;
    value = data[position++];
    return true;
  }
};

}  // namespace

int32_t PngDecoder::readPngHeader(const uint8_t* data, size_t length, PngHeader* header) {
  if (!header) return 1;
  *header = PngHeader{};
  ChunkReader in{data, data ? length : 0, 0};
  if (!in.skip(8)) return 1;  // the signature, not compared
  for (;;) {
    uint32_t chunkLength;
    uint32_t type;
    if (!in.read32(chunkLength) || !in.read32(type)) break;
    uint64_t rest = chunkLength;
    if (type == 0x49484452u) {  // IHDR
      uint32_t width;
      uint32_t height;
      uint8_t depth;
      uint8_t colourType;
      if (!in.read32(width)) break;
      header->width = static_cast<int32_t>(width);
      if (!in.read32(height)) break;
      header->height = static_cast<int32_t>(height);
      if (!in.read8(depth)) break;
      header->bitDepth = depth;
      if (!in.read8(colourType)) break;
      header->colourType = colourType;
      rest = chunkLength >= 10 ? chunkLength - 10 : 0;
    } else if (type == 0x504C5445u) {  // PLTE
      header->paletteEntries = static_cast<int32_t>(chunkLength / 3);
    } else if (type == 0x74524E53u) {  // tRNS
      header->hasTransparency = true;
    }
    uint32_t crc;
    if (!in.skip(rest) || !in.read32(crc)) break;
    if (type == 0x49454E44u) break;  // IEND
  }
  return 1;
}
