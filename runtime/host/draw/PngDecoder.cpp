#include "runtime/host/draw/PngDecoder.h"

#include "runtime/host/draw/PixelFormat.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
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

// Each block carries its size in front so that the decoder knows what libpng holds; a block that would
// take libpng past its budget is refused (libpng turns that into an error of the data).
namespace {
constexpr size_t BLOCK_HEADER = alignof(std::max_align_t);
}

void* PngDecoder::pngMalloc(png_struct_def* png, size_t size) {
  PngDecoder* decoder = static_cast<PngDecoder*>(png_get_mem_ptr(png));
  if (!decoder || size > LIBPNG_MEMORY_MAX - decoder->m_libpngBytes) return nullptr;
  void* block = std::malloc(BLOCK_HEADER + size);
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  decoder->m_libpngBytes += size;
  if (decoder->m_libpngBytes > decoder->m_libpngPeak) decoder->m_libpngPeak = decoder->m_libpngBytes;
  return static_cast<uint8_t*>(block) + BLOCK_HEADER;
}

void PngDecoder::pngFree(png_struct_def* png, void* block) {
  if (!block) return;
  uint8_t* start = static_cast<uint8_t*>(block) - BLOCK_HEADER;
  size_t size;
  std::memcpy(&size, start, sizeof size);
  PngDecoder* decoder = static_cast<PngDecoder*>(png_get_mem_ptr(png));
  if (decoder) decoder->m_libpngBytes -= size;
  std::free(start);
}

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
  m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, this, pngMalloc, pngFree);
  if (!m_png) return false;
  m_info = png_create_info_struct(m_png);
  if (!m_info) return false;
  // libpng refuses a larger header itself, before anything is allocated for it.
  png_set_user_limits(m_png, maxDimension, maxDimension);
  // A chunk's stated length is otherwise allocated (and zeroed) before its data is read: 44 bytes could
  // claim 2 GB of text. Only IHDR, PLTE, tRNS, IDAT and IEND are read; every other chunk is skipped.
  png_set_chunk_malloc_max(m_png, CHUNK_MALLOC_MAX);
  png_set_chunk_cache_max(m_png, 8);
  png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef SKARNFELL_PNG_IGNORE_CRC
  // Fuzzing only: mutated data would otherwise hardly ever get past the checksums.
  png_set_crc_action(m_png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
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

bool PngDecoder::prepareRows() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  // Palettes, low bit depths and tRNS to 8-bit RGB(A); grey to RGB; 16-bit channels to 8 bits.
  png_set_expand(m_png);
  png_set_gray_to_rgb(m_png);
  png_set_strip_16(m_png);
  m_passes = png_set_interlace_handling(m_png);
  png_read_update_info(m_png, m_info);
  m_channels = png_get_channels(m_png, m_info);
  return (m_channels == 3 || m_channels == 4) && png_get_bit_depth(m_png, m_info) == 8 &&
         png_get_rowbytes(m_png, m_info) >= size_t{m_width} * static_cast<size_t>(m_channels);
}

bool PngDecoder::allocateRows() {
  m_rows = static_cast<uint8_t**>(std::calloc(m_height, sizeof(uint8_t*)));
  m_rowDelivered = static_cast<uint8_t*>(std::calloc(m_height, 1));
  if (!m_rows || !m_rowDelivered) return false;
  m_rowCount = m_height;
  // Zeroed: the passes of an interlaced file fill a row a few pixels at a time.
  for (uint32_t y = 0; y < m_rowCount; ++y) {
    m_rows[y] = static_cast<uint8_t*>(std::calloc(1, png_get_rowbytes(m_png, m_info)));
    if (!m_rows[y]) return false;
  }
  return true;
}

bool PngDecoder::readRows() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  readPasses();
  return true;
}

// Row by row (not png_read_image) so that the rows delivered before an error are known.
void PngDecoder::readPasses() {
  const bool interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
  for (int pass = 0; pass < m_passes; ++pass) {
    const bool passHasPixels = !interlaced || PNG_PASS_COLS(m_width, pass) != 0;
    for (uint32_t y = 0; y < m_height; ++y) {
      png_read_row(m_png, m_rows[y], nullptr);
      if (passHasPixels && (!interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass))) m_rowDelivered[y] = 1;
    }
  }
}

void PngDecoder::convertRows(uint16_t* destination, size_t stridePixels, bool argb4444) const {
  const bool keyed = m_channels == 4 && png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
  const size_t channels = static_cast<size_t>(m_channels);
  for (uint32_t y = 0; y < m_height; ++y) {
    if (!m_rowDelivered[y]) continue;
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
  for (uint32_t y = 0; y < m_rowCount; ++y) std::free(m_rows[y]);
  std::free(m_rows);
  std::free(m_rowDelivered);
  m_rows = nullptr;
  m_rowDelivered = nullptr;
  m_rowCount = 0;
}

bool PngDecoder::decode(uint16_t* destination, size_t stridePixels, bool argb4444) {
  if (m_stage != Stage::InfoRead || !destination || stridePixels < m_width) return false;
  m_stage = Stage::Finished;
  bool read = prepareRows() && allocateRows();
  if (read) {
    // A read error keeps the rows delivered before it.
    read = readRows();
    convertRows(destination, stridePixels, argb4444);
  }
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
