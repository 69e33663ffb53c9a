// PngDecoder: PNG data to 16-bit Image pixels through libpng 1.6.
//
// The decoder reads only the bytes it was given (a read past their end is a libpng error) and never
// writes outside the rows it is handed: the image's size is libpng's own reading of the header, and
// decode() converts exactly that many rows of that many pixels. A libpng error comes back through the
// decoder's jump point; the row buffers live in the decoder and are freed on every path.
//
// What libpng may allocate is bounded: a chunk it would buffer may hold at most CHUNK_MALLOC_MAX bytes,
// the ancillary chunks the decoder has no use for (text, ICC profiles, suggested palettes, ...) are
// skipped unread, and all of libpng's blocks together never exceed LIBPNG_MEMORY_MAX. So any data
// costs at most a few MB beyond the pixel rows of the size readInfo accepted.
//
// It holds no collected object and allocates only from the system allocator, so the caller may keep
// payload pointers across it. It does not depend on the rest of the runtime (the fuzz target builds it
// alone).
#pragma once

#include <cstddef>
#include <cstdint>

struct png_struct_def;
struct png_info_def;

// The header as the chunks state it (readPngHeader).
struct PngHeader {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitDepth = 0;
  int32_t colourType = 0;
  int32_t paletteEntries = 0;
  bool hasTransparency = false;
};

class PngDecoder {
 public:
  static constexpr size_t CHUNK_MALLOC_MAX = size_t{1} << 20;
  static constexpr size_t LIBPNG_MEMORY_MAX = size_t{4} << 20;

  PngDecoder(const uint8_t* data, size_t length);
  ~PngDecoder();
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // libpng reads the signature and every chunk up to the image data. False when it refuses them (a
  // bad or out-of-place chunk, a side above maxDimension, more than maxPixels pixels, too little data).
  bool readInfo(uint32_t maxDimension, uint64_t maxPixels);
  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  // Colour type 4 (grey and alpha) or 6 (RGBA).
  bool hasAlphaChannel() const { return m_hasAlphaChannel; }

  // After readInfo: decodes every row (palettes, low bit depths, grey and 16-bit channels brought to
  // 8-bit RGB or RGBA; interlaced data handled) and converts it into destination, row y starting at
  // destination + y x stridePixels. Rows of a plain file are converted one by one as libpng delivers
  // them, a plain palette file's indices through a table of the pixels its expansion would give. With a tRNS chunk, alpha 0 becomes the key colour 0xF81F and other
  // pixels RGB565; otherwise ARGB4444 when argb4444 is set, else RGB565. False on a libpng error (data
  // cut short or corrupt): the rows libpng delivered before it are converted all the same and the
  // other rows of destination are left as they were. In an interlaced file a row counts as delivered
  // once any pass has filled part of it; its pixels of the passes not reached convert from zero bytes
  // (black, or the key colour in a tRNS image). Decodes once.
  bool decode(uint16_t* destination, size_t stridePixels, bool argb4444);

  // The most that libpng held allocated at one time so far, in bytes.
  size_t libpngPeakBytes() const { return m_libpngPeak; }

  // Walks the chunks of the data: IHDR gives the size, bit depth and colour type, PLTE the palette
  // entry count, tRNS the flag; stops after IEND or at the end of the data. CRCs are not checked.
  // Always 1.
  static int32_t readPngHeader(const uint8_t* data, size_t length, PngHeader* header);

  // One row as libpng delivers it (8-bit RGB, RGBA or palette indices) into 16-bit pixels; indices
  // through the table.
  using RowConverter = void (*)(const uint8_t* source, uint16_t* out, uint32_t width, const uint16_t* table);

 private:
  struct Cursor {
    const uint8_t* m_data = nullptr;
    size_t m_length = 0;
    size_t m_position = 0;
  };
  enum class Stage { Fresh, InfoRead, Finished };

  static void pngReadCallback(png_struct_def* png, uint8_t* out, size_t count);
  static void* pngMalloc(png_struct_def* png, size_t size);
  static void pngFree(png_struct_def* png, void* block);
  bool prepareRows();
  void fillPaletteTable(bool argb4444);
  RowConverter rowConverter(bool argb4444);
  bool allocateRows(uint32_t count);
  bool readRows(uint16_t* destination, size_t stridePixels, RowConverter convert);
  void readAndConvert(uint16_t* destination, size_t stridePixels, RowConverter convert);
  void readPasses();
  void convertDeliveredRows(uint16_t* destination, size_t stridePixels, RowConverter convert) const;
  void freeRows();

  Cursor m_cursor;
  png_struct_def* m_png = nullptr;
  png_info_def* m_info = nullptr;
  uint8_t** m_rows = nullptr;  // one row buffer, or every row of an interlaced file
  uint8_t* m_rowDelivered = nullptr;  // interlaced files: per row, libpng wrote into it
  uint32_t m_rowCount = 0;
  size_t m_libpngBytes = 0;
  size_t m_libpngPeak = 0;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  int m_channels = 0;
  int m_passes = 1;
  bool m_hasAlphaChannel = false;
  bool m_indexed = false;  // rows of palette indices, converted through m_paletteTable
  uint16_t m_paletteTable[256] = {};
  Stage m_stage = Stage::Fresh;
};
