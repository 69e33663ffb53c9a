// ASprite: palette entries, module pixel decoding into the shared scratch buffers, block transforms
// and palette alpha operations.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using namespace spritedata;

namespace {

// Turns the encoded bytes of a sprite's modules into 32-bit pixels or bare palette indices, and
// builds and alters the palettes they refer to. A Source hands out bytes, a Sink collects pixels,
// and one decoder per pixel format moves data between them until the block is full or the bytes
// run out. Blocks land in scratch arrays held in the shared statics, so a later decode overwrites
// an earlier result and callers must use or copy it first. Transforms read one scratch array and
// write the other. Palette effects either change a palette in place or fill a shared effect
// palette.
constexpr int32_t KEY = 0x00FF00FF;

// Takes a member pointer so one function serves both scratch buffers. The buffer is made on first
// use; a failed allocation returns null and is tried again on the next call, so callers check the
// result.
IntArray* scratch(IntArray* GameStatics::*field) {
  if (!(spriteStatics().*field)) {
    IntArray* buffer = newArray<IntArray>(ASprite::SCRATCH_SIZE);
    spriteStatics().*field = buffer;
  }
  return spriteStatics().*field;
}

// The encoded bytes of one module: reads stop at the module's end.
struct Source {
  const int8_t* bytes;
  int64_t pos;
  int64_t end;
  // The unsigned cast keeps bytes in 0 to 255, which leaves -1 free to mean the end: a byte 0xFF
  // reads as 255.
  int32_t next() { return pos < end ? static_cast<uint8_t>(bytes[pos++]) : -1; }
};

// Writes decoded pixels, never more than n, never past the buffer; an index outside the palette is
// transparent.
struct Sink {
  int32_t* out;
  int64_t n;
  int64_t i = 0;
  const int32_t* palette;  // null: the indices themselves are written
  int32_t colours;
  bool full() const { return i >= n; }
  // Relies on index not being negative; the decoders pass only unsigned bytes or masked parts of
  // them.
  void put(int32_t index) {
    if (i < n) out[i++] = !palette ? index : index < colours ? palette[index] : 0;
  }
  void run(int32_t index, int64_t count) {
    for (int64_t k = 0; k < count && i < n; ++k) put(index);
  }
};

// Takes pixels from the high bits down. With 2 bits, byte 0x1B gives 0, 1, 2, 3. Rows are not
// padded, so one byte may hold the end of a row and the start of the next.
void decodePacked(Source& src, Sink& sink, int bits) {
  const int perByte = 8 / bits;
  const int32_t mask = (1 << bits) - 1;
  while (!sink.full()) {
    const int32_t b = src.next();
    if (b < 0) return;
    for (int k = 0; k < perByte && !sink.full(); ++k) sink.put((b >> (8 - bits * (k + 1))) & mask);
  }
}

// Each byte is a whole run: the masked bits are the index and the shifted bits the length less
// one. With mask 15 and shift 4, 0x35 writes index 5 four times.
void decodeRuns(Source& src, Sink& sink, int32_t mask, int32_t shift) {
  while (!sink.full()) {
    const int32_t b = src.next();
    if (b < 0) return;
    sink.run(b & mask, (b >> shift) + 1);
  }
}

// A byte below 128 is one pixel of that index; a higher one repeats the following index b - 128
// times. So 0x83 0x05 writes 5 three times, and index 200 needs a run even for one pixel: 0x81
// 0xC8.
void decode27F1(Source& src, Sink& sink) {
  while (!sink.full()) {
    const int32_t b = src.next();
    if (b < 0) return;
    if (b < 128) {
      sink.put(b);
    } else {
      const int32_t index = src.next();
      if (index < 0) return;
      sink.run(index, b - 128);
    }
  }
}

// Colour decoding takes a count of 0 as 1; index decoding takes it as nothing (minimum 0).
void decode56F2(Source& src, Sink& sink, int32_t minimum = 1) {
  while (!sink.full()) {
    const int32_t b = src.next();
    if (b < 0) return;
    // The high bit means separate indices here, not a repeat as in decode27F1: 0x82 0x07 0x09
    // writes 7 then 9, while 0x03 0x07 writes 7 three times.
    if (b >= 128) {
      const int32_t count = std::max(b - 128, minimum);
      for (int32_t k = 0; k < count && !sink.full(); ++k) {
        const int32_t index = src.next();
        if (index < 0) return;
        sink.put(index);
      }
    } else {
      const int32_t index = src.next();
      if (index < 0) return;
      sink.run(index, std::max(b, minimum));
    }
  }
}

// Two streams lie one after the other: colour indices for the whole block, then alpha values. The
// alpha stream starts wherever the first loop stops reading, so that loop must consume exactly the
// colour bytes.
void decodeA256(Source& src, Sink& sink) {
  while (!sink.full()) {
    const int32_t b = src.next();
    if (b < 0) break;
    if (b < 128) {
      const int32_t index = src.next();
      if (index < 0) break;
      sink.run(index, b);
    } else {
      for (int32_t k = 0; k < b - 128 && !sink.full(); ++k) {
        const int32_t index = src.next();
        if (index < 0) break;
        sink.put(index);
      }
    }
  }
  // Alpha may only touch pixels the colour pass wrote; the elements after them still hold an older
  // block until the caller clears them.
  const int64_t decoded = sink.i;
  auto setAlpha = [&](int64_t at, int32_t a) {
    if (at < decoded) sink.out[at] = (sink.out[at] & 0x00FFFFFF) | static_cast<int32_t>(static_cast<uint32_t>(a) << 24);
  };
  int64_t i = 0;
  while (i < sink.n) {
    const int32_t a = src.next();
    if (a < 0) return;
    // 0xFE introduces a run of count and value; other bytes are the alpha of one pixel. An alpha
    // of 254 therefore has to be written as a run, 0xFE 0x01 0xFE.
    if (a != 0xFE) {
      setAlpha(i++, a);
      continue;
    }
    const int32_t count = src.next();
    const int32_t value = src.next();
    // Checking value alone is enough: if count already met the end of the data, value did too.
    if (value < 0) return;
    for (int32_t k = 0; k < count && i < sink.n; ++k) setAlpha(i++, value);
  }
}

}  // namespace

// Besides returning the converted colour, raises the sprite's transparency flags. They are never
// cleared here, so they add up over all converted entries. An unknown format gives 0, fully
// transparent.
int32_t ASprite::convertPaletteEntry(int32_t format, uint32_t v) {
  uint32_t c = 0;
  switch (format) {
    case PALETTE_8888: {
      c = v;
      const uint32_t a = c >> 24;
      if (a != 0xFF) m_hasTransparency = 1;
      if (a != 0 && a != 0xFF) m_hasPartialAlpha = 1;
      break;
    }
    case PALETTE_4444: {
      const uint32_t a = (v >> 12) & 15;
      // Multiplying by 17 spreads 4 bits over the full 8-bit range: 15 becomes 255 and 8 becomes
      // 136.
      c = (a * 17) << 24 | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
      if (a < 15) m_hasTransparency = 1;
      if (a >= 1 && a <= 14) m_hasPartialAlpha = 1;
      break;
    }
    case PALETTE_5515:
      // The five-bit channels move to the top of each byte with the low bits left zero, so 31
      // becomes 0xF8 and not 0xFF.
      c = ((v & 0x8000) ? 0xFF000000u : 0u) | ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
      if (!(v & 0x8000)) m_hasTransparency = 1;
      // Transparent magenta comes out as 0xF800F8 after that widening. It is replaced by KEY
      // because the palette functions below compare with exactly 0xFF00FF.
      if (c == 0x00F800F8u) c = KEY;
      break;
    case PALETTE_6505:
      // This format has no alpha bit: the single value 0xF81F is transparent and all others are
      // opaque.
      c = (v == 0xF81F ? 0u : 0xFF000000u) | ((v >> 11) & 31) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
      if (v == 0xF81F) m_hasTransparency = 1;
      if (c == 0x00F800F8u) c = KEY;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(c);
}

bool ASprite::decodeModulePixels(ByteArray* data, int32_t offset, int32_t width, int32_t height) {
  return decodeModulePixelsBounded(data, offset, data ? data->m_length : 0, width, height);
}

// Decodes with the current palette into the first scratch buffer, reading data from offset up to
// end. Every failure is found before a pixel is written, so false leaves the old contents in
// place.
bool ASprite::decodeModulePixelsBounded(ByteArray* data, int64_t offset, int64_t end, int32_t width,
                                        int32_t height) {
  IntArray* buffer = scratch(&GameStatics::ASprite_decodeBuffer);
  if (!buffer) return false;
  IntArray* palette = static_cast<IntArray*>(ref(m_palettes, m_currentPalette));
  if (!palette || m_currentPalette >= m_paletteCount || !data) return false;
  // Multiplied in 64 bits so that large sizes cannot wrap round and pass the length check.
  const int64_t n = int64_t{width} * height;
  if (width < 0 || height < 0 || n > buffer->m_length) {
    g_DebugLog("ASprite::decodeModulePixels: %d x %d does not fit the buffer", width, height);
    return false;
  }
  end = std::min<int64_t>(end, data->m_length);
  // An offset equal to end is accepted: no bytes are read and the block becomes fully transparent.
  if (offset < 0 || offset > end) return false;
  Source src{data->data(), offset, end};
  Sink sink{buffer->data(), n, 0, palette->data(), palette->m_length};
  switch (static_cast<uint16_t>(m_pixelFormat)) {
    case PIXEL_1BPP: decodePacked(src, sink, 1); break;
    case PIXEL_2BPP: decodePacked(src, sink, 2); break;
    case PIXEL_4BPP: decodePacked(src, sink, 4); break;
    case PIXEL_8BPP: decodePacked(src, sink, 8); break;
    case PIXEL_RUNS: decodeRuns(src, sink, m_runIndexMask, m_runLengthShift); break;
    case PIXEL_RUNS_27F1: decode27F1(src, sink); break;
    case PIXEL_RUNS_56F2: decode56F2(src, sink); break;
    case PIXEL_ALPHA_RUNS: decodeA256(src, sink); break;
    default:
      g_DebugLog("ASprite::decodeModulePixels: unknown pixel format 0x%X", static_cast<uint16_t>(m_pixelFormat));
      return false;
  }
  // Data that ends early leaves the rest of the block transparent, never the previous block.
  std::fill(sink.out + sink.i, sink.out + n, 0);
  return true;
}

// A module's bytes end where the next module's begin, and the last one runs to the end of the
// data. With offsets 0, 40 and 100, module 1 reads bytes 40 to 99. Returns the shared buffer
// itself, or null on failure.
IntArray* ASprite::decodeModule(int32_t module) {
  if (!m_moduleData || !m_moduleDataOffset || !validModule(module)) return nullptr;
  const int64_t offset = i32(m_moduleDataOffset, module);
  const int64_t end = module + 1 < m_moduleDataOffset->m_length ? i32(m_moduleDataOffset, module + 1)
                                                                 : m_moduleData->m_length;
  if (!decodeModulePixelsBounded(m_moduleData, offset, end, getModuleWidth(module), getModuleHeight(module)))
    return nullptr;
  return spriteStatics().ASprite_decodeBuffer;
}

// Like decodeModule, but writes indices instead of colours, beginning at element start. Elements
// outside start to start + n are left alone, so several modules can sit side by side in the
// buffer.
IntArray* ASpriteEx::decodeModuleIndices(int32_t module, int32_t start) {
  if (!m_moduleData || !m_moduleDataOffset || !validModule(module)) return nullptr;
  IntArray* buffer = scratch(&GameStatics::ASprite_decodeBuffer);
  const int64_t n = int64_t{getModuleWidth(module)} * getModuleHeight(module);
  if (!buffer || start < 0 || start + n > buffer->m_length) return nullptr;
  const int64_t offset = i32(m_moduleDataOffset, module);
  if (offset == -1) return nullptr;
  ByteArray* data = m_moduleData;
  int64_t end = module + 1 < m_moduleDataOffset->m_length ? i32(m_moduleDataOffset, module + 1) : data->m_length;
  end = std::min<int64_t>(end, data->m_length);
  if (offset < 0 || offset > end) return nullptr;
  Source src{data->data(), offset, end};
  Sink sink{buffer->data() + start, n, 0, nullptr, 0};
  switch (static_cast<uint16_t>(m_pixelFormat)) {
    case PIXEL_1BPP: decodePacked(src, sink, 1); break;
    case PIXEL_2BPP: decodePacked(src, sink, 2); break;
    case PIXEL_4BPP: decodePacked(src, sink, 4); break;
    case PIXEL_8BPP: decodePacked(src, sink, 8); break;
    case PIXEL_RUNS: decodeRuns(src, sink, m_runIndexMask, m_runLengthShift); break;
    case PIXEL_RUNS_27F1: decode27F1(src, sink); break;
    case PIXEL_RUNS_56F2: decode56F2(src, sink, 0); break;
    default:
      // Alpha runs carry no usable indices; an unknown format none at all.
      return nullptr;
  }
  // Missing pixels become index 0, which is an ordinary palette entry here and not necessarily
  // transparent.
  std::fill(sink.out + sink.i, sink.out + n, 0);
  return buffer;
}

// Anything but the first buffer, null included, yields the first one, so successive transforms
// alternate between the two.
IntArray* ASprite::getOtherScratchBuffer(IntArray* current) {
  if (current && current == spriteStatics().ASprite_decodeBuffer) return scratch(&GameStatics::ASprite_decodeBuffer2);
  return scratch(&GameStatics::ASprite_decodeBuffer);
}

// w and h are the size of the result. Bit 1 mirrors left to right, bit 2 top to bottom, and bit 4
// swaps the axes. For flags 4 with w 2 and h 3, a source of rows 0 1 2 and 3 4 5 becomes 3 0, 4 1,
// 5 2: a clockwise quarter turn. With no such bits, src itself comes back, not a copy.
IntArray* ASprite::transformPixels(IntArray* src, int32_t w, int32_t h, int32_t flags) {
  if ((flags & 7) == 0) return src;
  const int64_t n = int64_t{w} * h;
  if (!src || w < 0 || h < 0 || n > SCRATCH_SIZE || n > src->m_length) return nullptr;
  IntArray* dstArray = getOtherScratchBuffer(src);
  // Source and destination must differ, since writing in place would destroy pixels still to be
  // read.
  if (!dstArray || dstArray == src) return nullptr;
  const int32_t* s = src->data();
  int32_t* d = dstArray->data();
  const int f = flags & 7;
  // Rotating values read a source h pixels wide and w tall.
  const int64_t sw = f >= 4 ? h : w;
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x) {
      int64_t sy = 0, sx = 0;
      switch (f) {
        case 1: sy = y; sx = w - 1 - x; break;
        case 2: sy = h - 1 - y; sx = x; break;
        case 3: sy = h - 1 - y; sx = w - 1 - x; break;
        case 4: sy = w - 1 - x; sx = y; break;
        case 5: sy = w - 1 - x; sx = h - 1 - y; break;
        case 6: sy = x; sx = y; break;
        default: sy = x; sx = h - 1 - y; break;
      }
      d[y * w + x] = s[sy * sw + sx];
    }
  return dstArray;
}

// Changes the palette in place. partial wins over transparency and scales the alpha already there,
// so repeated calls fade further: 255 with alpha 128 gives 127, then 63. Otherwise alpha is
// replaced, and transparency spares the key colour and fully transparent entries.
void ASprite::applyPaletteAlpha(int32_t palette, int32_t alpha, bool transparency, bool partial) {
  IntArray* pal = palette < m_paletteCount ? static_cast<IntArray*>(ref(m_palettes, palette)) : nullptr;
  if (!pal) return;
  const uint32_t a = static_cast<uint32_t>(alpha) & 0xFF;
  for (int32_t i = 0; i < pal->m_length; ++i) {
    uint32_t c = static_cast<uint32_t>(pal->data()[i]);
    if (partial)
      c = (((c >> 24) * a / 256) << 24) | (c & 0xFFFFFF);
    else if (!transparency || ((c & 0xFFFFFF) != 0xFF00FF && (c >> 24) != 0))
      c = (a << 24) | (c & 0xFFFFFF);
    pal->data()[i] = static_cast<int32_t>(c);
  }
}

// Each colour's alpha comes from the red byte of the mask entry with the same index. Key and fully
// transparent colours stay as they are, as do entries beyond the shorter palette.
void ASprite::applyAlphaMaskPalette(int32_t palette, int32_t maskPalette) {
  IntArray* pal = palette < m_paletteCount ? static_cast<IntArray*>(ref(m_palettes, palette)) : nullptr;
  IntArray* mask = maskPalette < m_paletteCount ? static_cast<IntArray*>(ref(m_palettes, maskPalette)) : nullptr;
  if (!pal || !mask) return;
  m_hasTransparency = m_hasPartialAlpha = 1;
  for (int32_t i = 0; i < pal->m_length && i < mask->m_length; ++i) {
    const uint32_t c = static_cast<uint32_t>(pal->data()[i]);
    if ((c & 0xFFFFFF) == 0xFF00FF || (c >> 24) == 0) continue;
    const uint32_t a = (static_cast<uint32_t>(mask->data()[i]) >> 16) & 0xFF;
    pal->data()[i] = static_cast<int32_t>((a << 24) | (c & 0xFFFFFF));
  }
}

void ASprite::applyLastPaletteAsAlphaMask(int32_t palette) { applyAlphaMaskPalette(palette, m_paletteCount - 1); }

// Leaves the sprite's own palette untouched and fills the shared effect palette, which the next
// effect overwrites. Without a current palette it returns whatever that array already held.
IntArray* ASpriteEx::makeAlphaPalette(int32_t alpha) {
  IntArray* out = spriteStatics().ASpriteEx_effectPalette;
  IntArray* pal = static_cast<IntArray*>(ref(m_palettes, m_currentPalette));
  if (!out || !pal) return out;
  for (int32_t i = std::min(pal->m_length, out->m_length) - 1; i >= 0; --i) {
    const uint32_t c = static_cast<uint32_t>(pal->data()[i]);
    const bool keep = (c & 0xFFFFFF) == 0xFF00FF || (c >> 24) == 0;
    out->data()[i] = keep ? static_cast<int32_t>(c)
                          : static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) | (c & 0xFFFFFF));
  }
  return out;
}

// Bits 0, 1 and 2 of channelMask select red, green and blue. Shares the effect palette with
// makeAlphaPalette, so only the latest result is usable.
IntArray* ASpriteEx::makeBrightPalette(int32_t channelMask) {
  IntArray* out = spriteStatics().ASpriteEx_effectPalette;
  IntArray* pal = static_cast<IntArray*>(ref(m_palettes, m_currentPalette));
  if (!out || !pal) return out;
  for (int32_t i = 0; i < std::min(pal->m_length, out->m_length); ++i) {
    uint32_t c = static_cast<uint32_t>(pal->data()[i]);
    if ((c & 0xFFFFFF) != 0xFF00FF && (c >> 24) != 0) {
      for (int ch = 0; ch < 3; ++ch) {
        if (!(channelMask & (1 << ch))) continue;
        const int shift = 16 - 8 * ch;
        const uint32_t v = (c >> shift) & 0xFF;
        // The added amount grows with the channel: 0 becomes 64, 100 becomes 206, and 128 is
        // capped at 255. The divisor is at least 1, since v never exceeds 255.
        const uint32_t bright = std::min<uint32_t>(255, v + 16639 / (256 - v));
        c = (c & ~(0xFFu << shift)) | bright << shift;
      }
    }
    out->data()[i] = static_cast<int32_t>(c);
  }
  return out;
}

// Clears the first n elements. n must be smaller than the buffer's length; asking for the full
// length returns false.
bool ASpriteEx::clearScratch(int32_t n) {
  IntArray* buffer = scratch(&GameStatics::ASprite_decodeBuffer);
  IntArray* zero = spriteStatics().ASpriteEx_zeroRow;
  if (!buffer || n < 0 || n >= buffer->m_length) return false;
  // With no zero row, or an empty one, the copy loop is skipped and the fill clears everything.
  const int32_t row = zero ? zero->m_length : 0;
  int32_t done = 0;
  // Block copies of the zero row, then the remainder.
  for (; row > 0 && done + row <= n; done += row) std::copy(zero->data(), zero->data() + row, buffer->data() + done);
  std::fill(buffer->data() + done, buffer->data() + n, 0);
  return true;
}
