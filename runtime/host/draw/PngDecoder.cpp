#include "runtime/host/draw/PngDecoder.h"

#include "runtime/host/draw/PixelFormat.h"

#include <png.h>

#include <bit>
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
  // A plain palette file keeps its indices (low bit depths unpacked to a byte each), which become
  // pixels through a table. Anything else goes to 8-bit RGB(A): palettes, low bit depths and tRNS
  // expanded, grey to RGB, 16-bit channels to 8 bits. (An interlaced file's pixels not yet reached
  // must convert from zero bytes, which as an index would be the first palette entry.)
  m_indexed = png_get_color_type(m_png, m_info) == PNG_COLOR_TYPE_PALETTE &&
              png_get_interlace_type(m_png, m_info) == PNG_INTERLACE_NONE;
  if (m_indexed) {
    png_set_packing(m_png);
  } else {
    png_set_expand(m_png);
    png_set_gray_to_rgb(m_png);
    png_set_strip_16(m_png);
  }
  m_passes = png_set_interlace_handling(m_png);
  png_read_update_info(m_png, m_info);
  m_channels = png_get_channels(m_png, m_info);
  const bool channels = m_indexed ? m_channels == 1 : m_channels == 3 || m_channels == 4;
  return channels && png_get_bit_depth(m_png, m_info) == 8 &&
         png_get_rowbytes(m_png, m_info) >= size_t{m_width} * static_cast<size_t>(m_channels);
}

// ---- conversion ----

namespace {

// The pixel rules. Four-channel rows are read as 32-bit words, R in the low byte.
static_assert(std::endian::native == std::endian::little, "RGBA words are read with R in the low byte");

inline uint32_t wordAt(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

inline uint16_t wordTo565(uint32_t w) {
  return static_cast<uint16_t>(((w & 0xF8) << 8) | ((w >> 5) & 0x07E0) | ((w >> 19) & 0x001F));
}

enum class RowFormat { Rgb565, Rgb4444, Rgba565, RgbaKeyed565, Rgba4444, Indexed };

// One row of what libpng delivered into 16-bit pixels: one plain loop per format, so that nothing is
// decided per pixel and the compiler vectorises them (the three-byte pixels only with SSSE3 or
// better, hence the AVX2 copies below).
template <RowFormat FORMAT>
[[gnu::always_inline]] inline void convertRow(const uint8_t* source, uint16_t* out, uint32_t width,
                                              const uint16_t* table) {
  for (size_t x = 0; x < width; ++x) {
    if constexpr (FORMAT == RowFormat::Rgb565) {
      const uint8_t* p = source + 3 * x;
      out[x] = static_cast<uint16_t>(((p[0] & 0xF8u) << 8) | ((p[1] & 0xFCu) << 3) | (p[2] >> 3));
    } else if constexpr (FORMAT == RowFormat::Rgb4444) {
      const uint8_t* p = source + 3 * x;
      out[x] = static_cast<uint16_t>(0xF000u | ((p[0] & 0xF0u) << 4) | (p[1] & 0xF0u) | (p[2] >> 4));
    } else if constexpr (FORMAT == RowFormat::Rgba565) {
      out[x] = wordTo565(wordAt(source + 4 * x));
    } else if constexpr (FORMAT == RowFormat::RgbaKeyed565) {
      // A tRNS image: alpha 0 is the key colour, anything else its colour.
      const uint32_t w = wordAt(source + 4 * x);
      out[x] = w < 0x01000000u ? KEY_COLOUR_565 : wordTo565(w);
    } else if constexpr (FORMAT == RowFormat::Rgba4444) {
      const uint32_t w = wordAt(source + 4 * x);
      out[x] = static_cast<uint16_t>(((w >> 16) & 0xF000) | ((w << 4) & 0x0F00) | ((w >> 8) & 0x00F0) |
                                     ((w >> 20) & 0x000F));
    } else {
      out[x] = table[source[x]];
    }
  }
}

template <RowFormat FORMAT>
void convertPlain(const uint8_t* source, uint16_t* out, uint32_t width, const uint16_t* table) {
  convertRow<FORMAT>(source, out, width, table);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
template <RowFormat FORMAT>
__attribute__((target("avx2"))) void convertAvx2(const uint8_t* source, uint16_t* out, uint32_t width,
                                                 const uint16_t* table) {
  convertRow<FORMAT>(source, out, width, table);
}

bool hasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

template <RowFormat FORMAT>
PngDecoder::RowConverter converter() {
  return hasAvx2() ? convertAvx2<FORMAT> : convertPlain<FORMAT>;
}
#else
template <RowFormat FORMAT>
PngDecoder::RowConverter converter() {
  return convertPlain<FORMAT>;
}
#endif

}  // namespace

// The palette as pixels, by the rules the expanded rows follow: with a tRNS chunk an entry whose alpha
// is 0 is the key colour and any other entry its colour (entries past the tRNS list are opaque);
// without one, RGB565 or opaque ARGB4444. libpng's expansion reads indices past the palette as black,
// and so does the table.
void PngDecoder::fillPaletteTable(bool argb4444) {
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(m_png, m_info, &palette, &entries) == 0) entries = 0;
  png_bytep alphas = nullptr;
  int alphaEntries = 0;
  const bool keyed = png_get_tRNS(m_png, m_info, &alphas, &alphaEntries, nullptr) != 0 && alphas;
  if (!keyed) alphaEntries = 0;
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = i < entries ? uint32_t{palette[i].red} << 16 | uint32_t{palette[i].green} << 8 | palette[i].blue
                                     : 0;
    const uint32_t alpha = i < alphaEntries ? alphas[i] : 0xFF;
    uint16_t pixel;
    if (keyed)
      pixel = alpha == 0 ? KEY_COLOUR_565 : g_RGB888To565(rgb);
    else
      pixel = argb4444 ? g_ARGB8888To4444(0xFF000000u | rgb) : g_RGB888To565(rgb);
    m_paletteTable[i] = pixel;
  }
}

PngDecoder::RowConverter PngDecoder::rowConverter(bool argb4444) {
  if (m_indexed) {
    fillPaletteTable(argb4444);
    return converter<RowFormat::Indexed>();
  }
  if (m_channels == 3) return argb4444 ? converter<RowFormat::Rgb4444>() : converter<RowFormat::Rgb565>();
  if (png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0) return converter<RowFormat::RgbaKeyed565>();
  return argb4444 ? converter<RowFormat::Rgba4444>() : converter<RowFormat::Rgba565>();
}

// ---- rows ----

bool PngDecoder::allocateRows(uint32_t count) {
  m_rows = static_cast<uint8_t**>(std::calloc(count, sizeof(uint8_t*)));
  m_rowDelivered = static_cast<uint8_t*>(std::calloc(count, 1));
  if (!m_rows || !m_rowDelivered) return false;
  m_rowCount = count;
  // Zeroed: the passes of an interlaced file fill a row a few pixels at a time.
  for (uint32_t y = 0; y < m_rowCount; ++y) {
    m_rows[y] = static_cast<uint8_t*>(std::calloc(1, png_get_rowbytes(m_png, m_info)));
    if (!m_rows[y]) return false;
  }
  return true;
}

bool PngDecoder::readRows(uint16_t* destination, size_t stridePixels, RowConverter convert) {
  if (setjmp(png_jmpbuf(m_png))) return false;
  if (m_passes == 1)
    readAndConvert(destination, stridePixels, convert);
  else
    readPasses();
  return true;
}

// A plain file: each row is converted as soon as libpng has delivered it, from the one row buffer
// while that is still in the cache; a row cut short by an error is not converted.
void PngDecoder::readAndConvert(uint16_t* destination, size_t stridePixels, RowConverter convert) {
  uint8_t* row = m_rows[0];
  for (uint32_t y = 0; y < m_height; ++y) {
    png_read_row(m_png, row, nullptr);
    convert(row, destination + y * stridePixels, m_width, m_paletteTable);
  }
}

// An interlaced file pass by pass, row by row (not png_read_image) so that the rows delivered before an
// error are known.
void PngDecoder::readPasses() {
  for (int pass = 0; pass < m_passes; ++pass) {
    const bool passHasPixels = PNG_PASS_COLS(m_width, pass) != 0;
    for (uint32_t y = 0; y < m_height; ++y) {
      png_read_row(m_png, m_rows[y], nullptr);
      if (passHasPixels && PNG_ROW_IN_INTERLACE_PASS(y, pass)) m_rowDelivered[y] = 1;
    }
  }
}

void PngDecoder::convertDeliveredRows(uint16_t* destination, size_t stridePixels, RowConverter convert) const {
  for (uint32_t y = 0; y < m_height; ++y)
    if (m_rowDelivered[y]) convert(m_rows[y], destination + y * stridePixels, m_width, m_paletteTable);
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
  // A plain file needs one row buffer; an interlaced one keeps every row until its last pass.
  bool read = prepareRows() && allocateRows(m_passes == 1 ? 1 : m_height);
  if (read) {
    const RowConverter convert = rowConverter(argb4444);
    // A read error keeps the rows delivered before it.
    read = readRows(destination, stridePixels, convert);
    if (m_passes != 1) convertDeliveredRows(destination, stridePixels, convert);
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
