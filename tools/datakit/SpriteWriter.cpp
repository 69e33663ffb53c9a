/*
 * Serialises a SpriteModel into the binary sprite format and offers the palette and pixel encoders
 * it uses. writeSprite sends the sections in a fixed order through Out, which appends
 * little-endian bytes and, in strict mode, throws on values that do not fit; otherwise they are
 * cut. The model's flags decide which fields exist and how wide they are. Palette entries and
 * module pixels are encoded last, and moduleMapItem separately writes lists of index pairs.
 */
#include "tools/datakit/SpriteWriter.h"

#include "tools/datakit/DataError.h"

#include <algorithm>
#include <string>

namespace datakit {

namespace {

// These flags shape the layout: some widen fields from one byte to two or from two to four, others
// add fields. MEASURE works the other way: when set, the frame rectangles are left out.
constexpr uint32_t MODULE_SIZE16 = 0x10, MODULE_XY = 0x20, LENGTH32 = 0x80, OFFSETS16 = 0x400;
constexpr uint32_t MEASURE = 0x1000, FM_PALETTE = 0x4000, COLLISION = 0x8000, AF_OFFSETS16 = 0x40000;
constexpr uint32_t IMAGE_SECTION = 0x01000000;

class Out {
 public:
  explicit Out(WriteMode mode) : m_strict(mode == WriteMode::Strict) {}
  void check(bool ok, const std::string& what) {
    if (m_strict && !ok) throw DataError("sprite: " + what);
  }
  void u8(int64_t v, const char* what = "byte", bool isSigned = false) {
    check(isSigned ? v >= -128 && v <= 127 : v >= 0 && v <= 255, std::string(what) + " out of range");
    m_bytes.push_back(static_cast<uint8_t>(v));
  }
  void s8(int64_t v, const char* what) { u8(v, what, true); }
  void u16(int64_t v, const char* what = "16-bit value", bool isSigned = false) {
    check(isSigned ? v >= -32768 && v <= 32767 : v >= 0 && v <= 65535, std::string(what) + " out of range");
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void s16(int64_t v, const char* what) { u16(v, what, true); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void count(size_t n, const char* what) {
    // Counts stop at the largest signed 16-bit value. Outside strict mode only the low 16 bits are
    // kept, so 65537 is written as 1.
    check(n <= 32767, std::string(what) + " count above 32767");
    u16(static_cast<int64_t>(n & 0xFFFF), what);
  }
  void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
  std::vector<uint8_t>& data() { return m_bytes; }
  bool strict() const { return m_strict; }

 private:
  bool m_strict;
  std::vector<uint8_t> m_bytes;
};

// Bits needed for the indices 0 to colours - 1: 16 colours give 4, 17 give 5, and a single colour
// gives 0.
int bitsFor(int32_t colours) {
  int shift = 0;
  for (int32_t v = colours - 1; v > 0; v >>= 1) ++shift;
  return shift;
}

// These three tables fix which fields a module has. Kind 0x00 has a size but no colour, 0xFD is
// the only shape without a colour, and 0xF9 and 0xFA have four parameters in place of a size.
bool kindHasColour(uint8_t k) { return k >= 0xF9 && k != 0xFD; }
bool kindHasSize(uint8_t k) { return k == 0x00 || k >= 0xFB; }
size_t kindParams(uint8_t k) { return k == 0xFC || k == 0xFB ? 2 : k == 0xFA || k == 0xF9 ? 4 : 0; }

void packed(std::vector<uint8_t>& out, const std::vector<uint8_t>& idx, int bits) {
  // The first index takes the highest bits, and a last partial byte is filled with zeros. At 2
  // bits the indices 1, 2, 3, 0, 1 become 0x6C, 0x40. Rows are not aligned to bytes.
  const int perByte = 8 / bits;
  for (size_t i = 0; i < idx.size(); i += perByte) {
    uint8_t b = 0;
    for (int k = 0; k < perByte; ++k) {
      const uint8_t v = i + k < idx.size() ? idx[i + k] : 0;
      b |= static_cast<uint8_t>((v & ((1 << bits) - 1)) << (8 - bits * (k + 1)));
    }
    out.push_back(b);
  }
}

size_t runAt(const std::vector<uint8_t>& v, size_t i, size_t limit) {
  size_t n = 1;
  while (i + n < v.size() && v[i + n] == v[i] && n < limit) ++n;
  return n;
}

// Runs (count below 128, then the index) and literal groups (128 + count, then the indices).
void runsAndLiterals(std::vector<uint8_t>& out, const std::vector<uint8_t>& idx) {
  size_t i = 0;
  while (i < idx.size()) {
    // The limit of 127 keeps a run's count below 128, where literal groups begin.
    const size_t run = runAt(idx, i, 127);
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(idx[i]);
      i += run;
      continue;
    }
    // A literal group ends just before the next pair of equal indices. It takes at least one
    // index, since the run at i is 1, so the loop moves on. 5, 5, 5, 7, 8, 8 becomes 3, 5, then
    // 129, 7, then 2, 8.
    size_t j = i;
    while (j < idx.size() && j - i < 127 && runAt(idx, j, 127) < 2) ++j;
    out.push_back(static_cast<uint8_t>(128 + (j - i)));
    for (size_t k = i; k < j; ++k) out.push_back(idx[k]);
    i = j;
  }
}

}  // namespace

// Each format listed here has its own case in encodeModulePixels; a new one needs both.
const std::vector<uint16_t>& spritePixelFormats() {
  static const std::vector<uint16_t> formats = {0x0200, 0x0400, 0x1600, 0x5602, 0x64F0, 0x27F1, 0x56F2, 0xA256};
  return formats;
}

const std::vector<uint16_t>& spritePaletteFormats() {
  static const std::vector<uint16_t> formats = {0x8888, 0x4444, 0x5515, 0x6505};
  return formats;
}

// Takes a colour as 0xAARRGGBB and returns it low byte first. An unknown format throws whatever
// the write mode, as there is no mode parameter.
std::vector<uint8_t> encodePaletteEntry(uint16_t format, uint32_t c) {
  const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  uint32_t v = 0;
  switch (format) {
    case 0x8888:
      return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
              static_cast<uint8_t>(c >> 24)};
    case 0x4444: v = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4); break;
    case 0x5515: v = (a >= 0x80 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); break;
    case 0x6505:
      // Alpha 0 is the key colour; any other alpha is opaque.
      v = a == 0 ? 0xF81Fu : ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
      // An opaque magenta would collide with the key colour and read as transparent, so its blue
      // drops one step: 0xFFFF00FF is stored as 0xF81E.
      if (a != 0 && v == 0xF81F) v = 0xF81E;
      break;
    default: throw DataError("sprite: unknown palette format");
  }
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// Encodes a colour and decodes it again, giving what is left after the format's loss of precision.
uint32_t readerColour(uint16_t format, uint32_t c) {
  const std::vector<uint8_t> e = encodePaletteEntry(format, c);
  const uint32_t v = e[0] | e[1] << 8;
  switch (format) {
    case 0x8888: return c;
    case 0x4444:
      // Multiplying by 17 repeats the four bits in both halves of the byte: 0xA becomes 0xAA.
      return ((v >> 12) & 15) * 17 << 24 | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
    case 0x5515: {
      const uint32_t out =
          ((v & 0x8000) ? 0xFF000000u : 0u) | ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
      // Five-bit channels come back with their low bits zero, so 31 reads as 0xF8. Transparent
      // magenta is the exception and is restored to full 0xFF channels.
      return out == 0x00F800F8u ? 0x00FF00FFu : out;
    }
    default: {
      const uint32_t out = (v == 0xF81F ? 0u : 0xFF000000u) | (v >> 11) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
      return out == 0x00F800F8u ? 0x00FF00FFu : out;
    }
  }
}

std::vector<uint8_t> encodeModulePixels(uint16_t format, const std::vector<uint8_t>& idx,
                                        const std::vector<uint8_t>& alphas, int32_t colourCount, WriteMode mode) {
  std::vector<uint8_t> out;
  const bool strict = mode == WriteMode::Strict;
  auto limit = [&](int bits) {
    if (!strict) return;
    for (uint8_t v : idx)
      if (v >= (1 << bits)) throw DataError("sprite: pixel index too large for the pixel format");
  };
  switch (format) {
    case 0x0200: limit(1); packed(out, idx, 1); break;
    case 0x0400: limit(2); packed(out, idx, 2); break;
    case 0x1600: limit(4); packed(out, idx, 4); break;
    case 0x5602: out = idx; break;
    case 0x64F0: {
      const int shift = bitsFor(colourCount);
      limit(shift);
      // The index takes the low bits and the run length minus one the rest. With 16 colours, index
      // 5 three times is 5 | 2 << 4 = 0x25, and runs reach 16. With 256 colours no bits are left,
      // so each pixel takes a byte.
      const size_t maxRun = (255u >> shift) + 1;
      for (size_t i = 0; i < idx.size();) {
        const size_t run = runAt(idx, i, maxRun);
        out.push_back(static_cast<uint8_t>(idx[i] | (run - 1) << shift));
        i += run;
      }
      break;
    }
    case 0x27F1:
      for (size_t i = 0; i < idx.size();) {
        const size_t run = runAt(idx, i, 127);
        // An index of 128 or more cannot stand alone, because it would read as the head of a run:
        // a single 200 is written as 129, 200.
        if (run == 1 && idx[i] < 128) {
          out.push_back(idx[i]);
        } else {
          out.push_back(static_cast<uint8_t>(128 + run));
          out.push_back(idx[i]);
        }
        i += run;
      }
      break;
    case 0x56F2: runsAndLiterals(out, idx); break;
    case 0xA256: {
      if (strict && alphas.size() != idx.size()) throw DataError("sprite: 0xA256 needs one alpha per pixel");
      runsAndLiterals(out, idx);
      for (size_t i = 0; i < alphas.size();) {
        const size_t run = runAt(alphas, i, 255);
        // 0xFE marks a run, so an alpha of that value must be written as one even when single. Two
        // equal alphas stay plain, as that is shorter than the three-byte form: 255, 255, 254
        // becomes FF FF FE 01 FE.
        if (run >= 3 || alphas[i] == 0xFE) {
          out.insert(out.end(), {0xFE, static_cast<uint8_t>(run), alphas[i]});
        } else {
          out.push_back(alphas[i]);
          if (run == 2) out.push_back(alphas[i]);
        }
        i += run;
      }
      break;
    }
    default:
      if (strict) throw DataError("sprite: unknown pixel format");
      out = idx;
  }
  return out;
}

// The flags are written as given and not derived from the data, so the caller must set those its
// values need. A frame module x of 200 without OFFSETS16 throws in strict mode and otherwise reads
// back as -56.
std::vector<uint8_t> writeSprite(const SpriteModel& m, WriteMode mode) {
  Out out(mode);
  const uint32_t f = m.flags;
  out.u16(0);
  out.u32(f);
  // Modules.
  out.count(m.modules.size(), "module");
  for (const SpriteModule& mod : m.modules) {
    const uint8_t k = mod.kindByte;
    out.check(k == 0x00 || k >= 0xF9, "unknown module kind");
    out.u8(k);
    if (kindHasColour(k)) out.u32(mod.colour);
    if (k == 0x00 && (f & MODULE_XY)) {
      out.s16(mod.x, "module x");
      out.s16(mod.y, "module y");
    }
    if (kindHasSize(k)) {
      if (f & MODULE_SIZE16) {
        out.u16(mod.width, "module width");
        out.u16(mod.height, "module height");
      } else {
        out.u8(mod.width, "module width");
        out.u8(mod.height, "module height");
      }
    }
    out.check(mod.params.size() == kindParams(k), "wrong number of shape parameters");
    for (int32_t p : mod.params) out.s16(p, "shape parameter");
  }
  // Frame modules.
  out.count(m.frameModules.size(), "frame module");
  for (const SpriteFrameModule& fm : m.frameModules) {
    // The index has ten bits: the low eight go here and the top two into bits 6 and 7 of the flags
    // byte. Module 600 (0x258) gives 0x58 and adds 0x80 to the flags.
    out.check(fm.module >= 0 && fm.module <= 1023, "frame module index above 1023");
    out.u8(fm.module & 0xFF);
    if (f & OFFSETS16) {
      out.s16(fm.x, "frame module x");
      out.s16(fm.y, "frame module y");
    } else {
      out.s8(fm.x, "frame module x");
      out.s8(fm.y, "frame module y");
    }
    if (f & FM_PALETTE) out.u8(fm.palette, "frame module palette");
    out.check((fm.flags & 0xC0) == 0, "frame module flags hold index bits");
    out.u8((fm.flags & 0x3F) | ((fm.module >> 8) & 3) << 6, "frame module flags");
  }
  // Frames.
  if (f & COLLISION) {
    out.check(m.collisionRects.size() % 4 == 0, "collision rectangles need 4 values");
    out.count(m.collisionRects.size() / 4, "collision rectangle");
    for (int32_t v : m.collisionRects) {
      if (f & OFFSETS16)
        out.s16(v, "collision value");
      else
        out.s8(v, "collision value");
    }
  }
  out.count(m.frames.size(), "frame");
  for (const SpriteFrame& fr : m.frames) {
    out.u8(fr.moduleCount, "frame module count");
    out.s16(fr.firstModule, "first frame module");
    if (f & COLLISION) out.s8(fr.collisionCount, "collision count");
  }
  // The rectangles form a block of their own after all the frame heads, which is why the frames
  // are walked a second time.
  if (!(f & MEASURE)) {
    for (const SpriteFrame& fr : m.frames) {
      if (f & OFFSETS16) {
        out.s16(fr.x, "frame x");
        out.s16(fr.y, "frame y");
        out.u16(fr.width, "frame width");
        out.u16(fr.height, "frame height");
      } else {
        out.s8(fr.x, "frame x");
        out.s8(fr.y, "frame y");
        out.u8(fr.width, "frame width");
        out.u8(fr.height, "frame height");
      }
    }
  }
  // Animation frames and animations.
  out.count(m.animFrames.size(), "animation frame");
  for (const SpriteAnimFrame& af : m.animFrames) {
    out.check(af.frame >= 0 && af.frame <= 1023, "animation frame index above 1023");
    out.u8(af.frame & 0xFF);
    out.u8(af.time, "animation frame time");
    if (f & AF_OFFSETS16) {
      out.s16(af.x, "animation frame x");
      out.s16(af.y, "animation frame y");
    } else {
      out.s8(af.x, "animation frame x");
      out.s8(af.y, "animation frame y");
    }
    out.check((af.flags & 0xF0) == 0, "animation frame flags above bit 3");
    // Bits 6 and 7 again hold the top of the index: frame 300 (0x12C) adds 0x40 here.
    out.u8((af.flags & 0x0F) | ((af.frame >> 8) & 3) << 6, "animation frame flags");
  }
  out.count(m.anims.size(), "animation");
  for (const SpriteAnim& a : m.anims) {
    out.u8(a.length, "animation length");
    out.s16(a.firstFrame, "first animation frame");
  }
  if (!(f & IMAGE_SECTION) || m.modules.empty()) return out.data();
  // Image section.
  const int32_t colours = m.colourCount ? m.colourCount : (m.palettes.empty() ? 1 : static_cast<int32_t>(m.palettes[0].size()));
  out.check(colours >= 1 && colours <= 256, "colour count outside 1..256");
  out.check(m.palettes.size() <= 16, "more than 16 palettes");
  out.u16(m.paletteFormat, "palette format");
  out.u8(static_cast<int64_t>(m.palettes.size()) & 0xFF);
  // 256 colours do not fit a byte and are written as 0, which no other permitted count produces.
  out.u8(colours & 0xFF);
  for (const std::vector<uint32_t>& pal : m.palettes) {
    out.check(static_cast<int32_t>(pal.size()) == colours, "palette of the wrong size");
    // Outside strict mode a short palette is filled up with zero colours and a long one cut, so
    // the palettes keep equal lengths.
    for (int32_t c = 0; c < colours; ++c)
      out.bytes(encodePaletteEntry(m.paletteFormat, c < static_cast<int32_t>(pal.size()) ? pal[c] : 0));
  }
  out.u16(m.pixelFormat, "pixel format");
  for (const SpriteModule& mod : m.modules) {
    std::vector<uint8_t> data;
    // Raw data goes out as it is, without encoding or pixel checks. Shapes without it get a length
    // of 0, so there is still one length per module.
    if (mod.rawData) {
      data = *mod.rawData;
    } else if (mod.kindByte == 0x00) {
      out.check(mod.pixels.size() == static_cast<size_t>(mod.width) * static_cast<size_t>(mod.height),
                "module pixels do not match its size");
      // This is tighter than the encoder's own limit: with 5 colours an index takes 3 bits, so 6
      // would fit the bits but has no palette entry.
      for (uint8_t v : mod.pixels) out.check(v < colours, "pixel index above the colour count");
      data = encodeModulePixels(m.pixelFormat, mod.pixels, mod.alphas, colours, mode);
    }
    if (f & LENGTH32) {
      out.u32(static_cast<uint32_t>(data.size()));
    } else {
      out.check(data.size() < 32768, "module data of 32768 bytes or more needs flag 0x80");
      out.u16(static_cast<int64_t>(data.size() & 0xFFFF));
    }
    out.bytes(data);
  }
  return out.data();
}

}  // namespace datakit

namespace datakit {

// Writes four bytes per pair and no count, so an empty list gives an empty item. The pair (1, 300)
// becomes 01 00 2C 01. Values outside 16 bits always throw.
std::vector<uint8_t> moduleMapItem(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<uint8_t> out;
  for (const auto& [module, replacement] : pairs) {
    if (module < 0 || module > 65535 || replacement < 0 || replacement > 65535)
      throw DataError("module map: index outside 16 bits");
    for (int32_t v : {module, replacement}) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  return out;
}

}  // namespace datakit
