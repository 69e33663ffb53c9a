// ASprite: the sprite blob loader.
//
// Sections in order: modules, frame modules, frames (with collision rectangles), animation frames,
// animations, and with flag 0x01000000 the image section (palettes, pixel format, module pixels).
// The reader stops at the end of the blob: any fault leaves the sprite empty, as null data does.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/SpriteData.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace spritedata;

namespace {

// Reads little-endian values from the blob; payloads are re-read on every access, so allocations in
// between are harmless. Past the end it reads 0 and remembers the fault.
class BlobReader {
 public:
  // The offset is checked once here: a negative one, or one beyond the array, marks the reader
  // failed and every later read gives 0. An offset equal to the length passes, and the first read
  // then fails.
  BlobReader(ByteArray* data, int64_t pos) : m_data(data), m_pos(pos), m_end(data->m_length) {
    if (pos < 0 || pos > m_end) fail("offset");
  }
  bool failed() const { return m_failed; }
  int64_t pos() const { return m_pos; }
  int64_t left() const { return m_end - m_pos; }
  // Only the first fault is logged, so the printed position is where reading went wrong, not where
  // a later section noticed it.
  void fail(const char* what) {
    if (!m_failed) g_DebugLog("ASprite::load: bad sprite data (%s at %lld)", what, static_cast<long long>(m_pos));
    m_failed = true;
  }
  // Gate for the reads. The length is compared with the bytes left instead of being added to the
  // position, so a huge one cannot wrap. After a fault it refuses everything, which lets the
  // section readers run on with zeros until they test failed().
  bool need(int64_t n) {
    if (m_failed) return false;
    if (n < 0 || n > left()) {
      fail("overrun");
      return false;
    }
    return true;
  }
  int32_t u8() { return need(1) ? static_cast<uint8_t>(m_data->data()[m_pos++]) : 0; }
  int32_t s8() { return static_cast<int8_t>(u8()); }
  // Low byte first: the bytes 34 12 in hex give 0x1234. s16() takes the same bits as signed, so FF
  // FF is 65535 here and -1 there.
  int32_t u16() {
    if (!need(2)) return 0;
    const int8_t* d = m_data->data() + m_pos;
    m_pos += 2;
    return static_cast<uint8_t>(d[0]) | static_cast<uint8_t>(d[1]) << 8;
  }
  int32_t s16() { return static_cast<int16_t>(u16()); }
  int32_t s32() {
    if (!need(4)) return 0;
    const int8_t* d = m_data->data() + m_pos;
    m_pos += 4;
    // Each byte is made unsigned before its shift; a byte of 0x80 or more shifted by 24 in a
    // signed int would run into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(d[0])) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d[1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(d[2])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(d[3])) << 24);
  }
  // Source bytes and destination range are both checked first. If either does not fit, nothing is
  // copied and the position stays where it was.
  void copyTo(ByteArray* dst, int64_t at, int64_t n) {
    if (!need(n) || !dst || at < 0 || at + n > dst->m_length) return;
    const int8_t* s = m_data->data() + m_pos;
    int8_t* d = dst->data() + at;
    for (int64_t i = 0; i < n; ++i) d[i] = s[i];
    m_pos += n;
  }
  // Nothing is checked here, so the caller must pass a position known to lie inside the blob.
  // readImageData tests each length against left() before it skips ahead.
  void seek(int64_t pos) { m_pos = pos; }

 private:
  ByteArray* m_data;
  int64_t m_pos;
  int64_t m_end;
  bool m_failed = false;
};

// A count below 1 is an empty section. A count that cannot fit the bytes left (each entry takes at
// least minBytes) is bad data.
int32_t readCount(BlobReader& r, int32_t minBytes) {
  // The count is signed 16-bit, so a section has at most 32767 entries. A failed reader gives 0
  // and therefore also an empty section.
  int32_t n = r.s16();
  if (n < 1) return 0;
  // With minBytes 3, a count of 100 needs 300 bytes and is refused when 299 are left. This runs
  // before the callers allocate, so a bad count never costs large arrays.
  if (static_cast<int64_t>(n) * minBytes > r.left()) {
    r.fail("count");
    return 0;
  }
  return n;
}

template <class A>
A* make(BlobReader& r, int64_t n) {
  // A null result always comes with a failed reader. Callers may store it at once, but must test
  // r.failed() before writing through it, which is why the fill loops carry that test in their
  // condition.
  if (r.failed()) return nullptr;
  A* a = newArray<A>(n);
  if (!a) r.fail("no memory");
  return a;
}

template <>
ObjectArray* make<ObjectArray>(BlobReader& r, int64_t n) {
  if (r.failed()) return nullptr;
  ObjectArray* a = newObjectArray(n);
  if (!a) r.fail("no memory");
  return a;
}

// Sizes, position and colour of one module record by its kind byte; the kind stored, or -1 for an
// unknown kind byte.
struct KindLayout {
  int kind;
  // Which fields follow the kind byte. readModules takes them in the order colour, position (image
  // modules only), size, parameters. Arcs have a size and two parameters, triangles four
  // parameters and no size.
  bool colour, size, params2, params4;
};

// The kind decides how long the record is, so an unlisted byte has to fail the load: the start of
// the next record could not be found.
bool layoutOf(int32_t byte, KindLayout& out) {
  switch (byte) {
    case 0x00: out = {ASprite::KIND_IMAGE, false, true, false, false}; return true;
    case 0xFF: out = {ASprite::KIND_RECT, true, true, false, false}; return true;
    case 0xFE: out = {ASprite::KIND_FILL_RECT, true, true, false, false}; return true;
    case 0xFD: out = {ASprite::KIND_SIZE, false, true, false, false}; return true;
    case 0xFC: out = {ASprite::KIND_ARC, true, true, true, false}; return true;
    case 0xFB: out = {ASprite::KIND_FILL_ARC, true, true, true, false}; return true;
    case 0xFA: out = {ASprite::KIND_TRIANGLE, true, false, false, true}; return true;
    case 0xF9: out = {ASprite::KIND_FILL_TRIANGLE, true, false, false, true}; return true;
    default: return false;
  }
}

void readModules(ASprite* s, BlobReader& r) {
  const int32_t n = readCount(r, 1);
  s->m_moduleCount = n;
  if (n < 1) return;
  const int32_t f = s->m_flags;
  if (f & ASprite::FLAG_MODULE_XY) {
    s->m_moduleX = make<ShortArray>(r, n);
    s->m_moduleY = make<ShortArray>(r, n);
  }
  s->m_moduleWidth = make<ShortArray>(r, n);
  s->m_moduleHeight = make<ShortArray>(r, n);
  s->m_moduleKind = make<ByteArray>(r, n);
  s->m_moduleColour = make<IntArray>(r, n);
  // The number of shape parameters is known only after the last record, so they are gathered here
  // and copied to arrays of exact size. index holds pairs of module number and position of its
  // first parameter. With an arc as module 3 and a triangle as module 7 it is 3, 0, 7, 2, and
  // getShapeParamIndex(7) returns 2.
  std::vector<int16_t> params;
  std::vector<int16_t> index;
  for (int32_t m = 0; m < n && !r.failed(); ++m) {
    KindLayout k{};
    if (!layoutOf(r.u8(), k)) {
      r.fail("module kind");
      break;
    }
    s->m_moduleKind->data()[m] = static_cast<int8_t>(k.kind);
    if (k.colour) s->m_moduleColour->data()[m] = r.s32();
    if (k.kind == ASprite::KIND_IMAGE && (f & ASprite::FLAG_MODULE_XY)) {
      s->m_moduleX->data()[m] = static_cast<int16_t>(r.s16());
      s->m_moduleY->data()[m] = static_cast<int16_t>(r.s16());
    }
    if (k.size) {
      const bool wide = f & ASprite::FLAG_MODULE_SIZE16;
      // One-byte sizes are unsigned, so 200 stays 200 in the 16-bit array.
      s->m_moduleWidth->data()[m] = static_cast<int16_t>(wide ? r.u16() : r.u8());
      s->m_moduleHeight->data()[m] = static_cast<int16_t>(wide ? r.u16() : r.u8());
    }
    const int count = k.params2 ? 2 : k.params4 ? 4 : 0;
    if (count) {
      index.push_back(static_cast<int16_t>(m));
      index.push_back(static_cast<int16_t>(params.size()));
      for (int i = 0; i < count; ++i) params.push_back(static_cast<int16_t>(r.s16()));
    }
  }
  if (r.failed() || index.empty()) return;
  ShortArray* p = make<ShortArray>(r, static_cast<int64_t>(params.size()));
  s->m_shapeParams = p;
  ShortArray* x = make<ShortArray>(r, static_cast<int64_t>(index.size()));
  s->m_shapeParamIndex = x;
  if (r.failed()) return;
  for (size_t i = 0; i < params.size(); ++i) s->m_shapeParams->data()[i] = params[i];
  for (size_t i = 0; i < index.size(); ++i) s->m_shapeParamIndex->data()[i] = index[i];
}

void readFrameModules(ASprite* s, BlobReader& r) {
  const int32_t f = s->m_flags;
  const bool wide = f & ASprite::FLAG_OFFSETS16;
  const bool palette = f & ASprite::FLAG_FMODULE_PALETTE;
  // A record is a module byte, two offsets of one or two bytes each, a palette byte if flagged,
  // and a flags byte: 4 bytes at least, 7 with wide offsets and a palette.
  const int32_t n = readCount(r, 1 + (wide ? 4 : 2) + (palette ? 1 : 0) + 1);
  if (n < 1) return;
  s->m_fmoduleModule = make<ByteArray>(r, n);
  s->m_fmoduleFlags = make<ByteArray>(r, n);
  s->m_fmoduleX = make<ShortArray>(r, n);
  s->m_fmoduleY = make<ShortArray>(r, n);
  if (palette) s->m_fmodulePalette = make<ByteArray>(r, n);
  for (int32_t i = 0; i < n && !r.failed(); ++i) {
    s->m_fmoduleModule->data()[i] = static_cast<int8_t>(r.u8());
    // Narrow offsets are signed bytes, so 0xF0 gives -16.
    s->m_fmoduleX->data()[i] = static_cast<int16_t>(wide ? r.s16() : r.s8());
    s->m_fmoduleY->data()[i] = static_cast<int16_t>(wide ? r.s16() : r.s8());
    if (palette) s->m_fmodulePalette->data()[i] = static_cast<int8_t>(r.u8());
    s->m_fmoduleFlags->data()[i] = static_cast<int8_t>(r.u8());
  }
}

void readFrames(ASprite* s, BlobReader& r) {
  const int32_t f = s->m_flags;
  const bool wide = f & ASprite::FLAG_OFFSETS16;
  const bool collision = f & ASprite::FLAG_COLLISION;
  if (collision) {
    // The pool of collision rectangles precedes the frame records and has its own count. Each
    // rectangle is four values, widened by the same flag as the offsets.
    const int32_t k = readCount(r, 4 * (wide ? 2 : 1));
    if (k > 0) {
      if (wide) {
        s->m_collisionRects16 = make<ShortArray>(r, 4 * int64_t{k});
        for (int32_t i = 0; i < 4 * k && !r.failed(); ++i)
          s->m_collisionRects16->data()[i] = static_cast<int16_t>(r.s16());
      } else {
        s->m_collisionRects8 = make<ByteArray>(r, 4 * int64_t{k});
        r.copyTo(s->m_collisionRects8, 0, 4 * int64_t{k});
      }
    }
  }
  const bool measured = f & ASprite::FLAG_MEASURE_FRAMES;
  // The minimum includes the frame rectangles, although they follow as one block after the last
  // frame record.
  const int32_t n = readCount(r, 3 + (collision ? 1 : 0) + (measured ? 0 : 4 * (wide ? 2 : 1)));
  if (n < 1) return;
  s->m_frameModuleCount = make<ByteArray>(r, n);
  s->m_frameFirstModule = make<ShortArray>(r, n);
  // The extra entry lets frame i own the rectangles from entry i up to, but not including, entry i
  // + 1. Per-frame counts of 2, 0 and 3 become 0, 2, 2, 5.
  if (collision) s->m_frameFirstCollisionRect = make<ShortArray>(r, int64_t{n} + 1);
  int16_t total = 0;
  for (int32_t i = 0; i < n && !r.failed(); ++i) {
    s->m_frameModuleCount->data()[i] = static_cast<int8_t>(r.u8());
    s->m_frameFirstModule->data()[i] = static_cast<int16_t>(r.s16());
    if (collision) {
      s->m_frameFirstCollisionRect->data()[i] = total;
      total = static_cast<int16_t>(total + r.s8());
    }
  }
  if (collision && !r.failed()) s->m_frameFirstCollisionRect->data()[n] = total;
  // With this flag the blob carries no frame rectangles; load calls measureFrameRects for them at
  // the end.
  if (measured) return;
  if (wide) {
    s->m_frameRects16 = make<ShortArray>(r, 4 * int64_t{n});
    for (int32_t i = 0; i < n && !r.failed(); ++i) {
      short* rect = s->m_frameRects16->data() + 4 * i;
      rect[0] = static_cast<int16_t>(r.s16());
      rect[1] = static_cast<int16_t>(r.s16());
      rect[2] = static_cast<int16_t>(r.u16());
      rect[3] = static_cast<int16_t>(r.u16());
    }
  } else {
    s->m_frameRects8 = make<ByteArray>(r, 4 * int64_t{n});
    r.copyTo(s->m_frameRects8, 0, 4 * int64_t{n});
  }
}

void readAnimFrames(ASprite* s, BlobReader& r) {
  const bool wide = s->m_flags & ASprite::FLAG_AFRAME_OFFSETS16;
  // Frame, time and flags take a byte each and the two offsets 2 or 4 bytes together, so an entry
  // is 5 or 7 bytes. The offset width has its own flag here, separate from that of the frame
  // modules.
  const int32_t n = readCount(r, 3 + (wide ? 4 : 2));
  if (n < 1) return;
  s->m_aframeFrame = make<ByteArray>(r, n);
  s->m_aframeTime = make<ByteArray>(r, n);
  s->m_aframeFlags = make<ByteArray>(r, n);
  s->m_aframeX = make<ShortArray>(r, n);
  s->m_aframeY = make<ShortArray>(r, n);
  for (int32_t i = 0; i < n && !r.failed(); ++i) {
    s->m_aframeFrame->data()[i] = static_cast<int8_t>(r.u8());
    s->m_aframeTime->data()[i] = static_cast<int8_t>(r.u8());
    s->m_aframeX->data()[i] = static_cast<int16_t>(wide ? r.s16() : r.s8());
    s->m_aframeY->data()[i] = static_cast<int16_t>(wide ? r.s16() : r.s8());
    s->m_aframeFlags->data()[i] = static_cast<int8_t>(r.u8());
  }
}

void readAnims(ASprite* s, BlobReader& r) {
  const int32_t n = readCount(r, 3);
  if (n < 1) return;
  s->m_animLength = make<ByteArray>(r, n);
  s->m_animFirstFrame = make<ShortArray>(r, n);
  for (int32_t i = 0; i < n && !r.failed(); ++i) {
    // Stored bit for bit: a length of 200 sits in the signed array as -56 and has to be read back
    // as unsigned.
    s->m_animLength->data()[i] = static_cast<int8_t>(r.u8());
    s->m_animFirstFrame->data()[i] = static_cast<int16_t>(r.s16());
  }
}

bool knownPaletteFormat(int32_t format) {
  return format == ASprite::PALETTE_8888 || format == ASprite::PALETTE_4444 || format == ASprite::PALETTE_5515 ||
         format == ASprite::PALETTE_6505;
}

void readImageData(ASprite* s, BlobReader& r) {
  // A blob that ends here is not a fault, even with the flag set; the sprite then loads without
  // pixels.
  if (!(s->m_flags & ASprite::FLAG_IMAGE_SECTION) || r.left() <= 0) return;
  const int32_t format = r.u16();
  const int32_t palettes = r.u8();
  int32_t colours = r.u8();
  // The count is a single byte, so 256 colours are written as 0.
  if (colours == 0) colours = 256;
  if (palettes > ASprite::MAX_PALETTES) {
    r.fail("palette count");
    return;
  }
  s->m_paletteCount = palettes;
  s->m_colourCount = colours;
  // The table has MAX_PALETTES slots however many the blob fills, and one that already exists is
  // reused.
  if (!s->m_palettes) s->m_palettes = make<ObjectArray>(r, ASprite::MAX_PALETTES);
  const bool known = knownPaletteFormat(format);
  const int32_t entry = format == ASprite::PALETTE_8888 ? 4 : 2;
  // Checked before any colour array is made. An unknown format has no palette bytes to check.
  if (known && int64_t{palettes} * colours * entry > r.left()) {
    r.fail("palettes");
    return;
  }
  for (int32_t p = 0; p < palettes && !r.failed(); ++p) {
    IntArray* pal = make<IntArray>(r, colours);
    if (!pal) return;
    s->m_palettes->data()[p] = pal;
    if (!known) continue;  // colours stay 0, no palette bytes are read
    for (int32_t c = 0; c < colours; ++c) {
      const uint32_t v = entry == 4 ? static_cast<uint32_t>(r.s32()) : static_cast<uint32_t>(r.u16());
      pal->data()[c] = s->convertPaletteEntry(format, v);
    }
  }
  const int32_t pixelFormat = r.u16();
  s->m_pixelFormat = static_cast<int16_t>(pixelFormat);
  if (pixelFormat == ASprite::PIXEL_ALPHA_RUNS) s->m_hasTransparency = s->m_hasPartialAlpha = 1;
  if (pixelFormat == ASprite::PIXEL_RUNS || pixelFormat == ASprite::PIXEL_RUNS_A640) {
    int32_t shift = 0;
    // Counts the bits of the highest colour index: 256 colours give shift 8 and mask 255, 17 give
    // 5 and 31, and a single colour gives 0 and 0.
    for (int32_t v = colours - 1; v > 0; v >>= 1) ++shift;
    s->m_runLengthShift = shift;
    s->m_runIndexMask = (1 << shift) - 1;
  }
  // Pass one: the offsets; pass two: the bytes.
  const int32_t n = s->m_moduleCount;
  IntArray* offsets = make<IntArray>(r, n);
  s->m_moduleDataOffset = offsets;
  const bool wide = s->m_flags & ASprite::FLAG_DATA_LENGTH32;
  const int64_t start = r.pos();
  int64_t total = 0;
  for (int32_t m = 0; m < n && !r.failed(); ++m) {
    // Lengths are signed in both widths, so without the 32-bit flag a module has at most 32767
    // bytes of data.
    const int64_t length = wide ? r.s32() : r.s16();
    if (length < 0 || length > r.left()) {
      r.fail("module data length");
      return;
    }
    // Offsets count payload bytes only, not the length fields between them: lengths 10, 0 and 6
    // give offsets 0, 10 and 10 and a total of 16.
    s->m_moduleDataOffset->data()[m] = static_cast<int32_t>(total);
    total += length;
    r.seek(r.pos() + length);
  }
  if (r.failed()) return;
  ByteArray* data = make<ByteArray>(r, total);
  s->m_moduleData = data;
  // Back to the first length field. The second pass reads the lengths again to step through the
  // blob and packs the payloads end to end in one array.
  r.seek(start);
  for (int32_t m = 0; m < n && !r.failed(); ++m) {
    const int64_t length = wide ? r.s32() : r.s16();
    r.copyTo(s->m_moduleData, s->m_moduleDataOffset->data()[m], length);
  }
}

// Tarjan's strongly connected components over the frames, each nested frame module an edge, walked
// without recursion (hostile data can chain thousands of frames). A frame lies on a cycle when its
// component holds another frame or it nests itself. entries(f) is frame f's entry count, nested(f, k)
// the frame its entry k nests or -1.
template <class Entries, class Nested>
std::vector<char> framesOnCycles(int32_t n, Entries entries, Nested nested) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  // order is the visit number of a frame, -1 until it is reached. low is the smallest visit number
  // found reachable from it among open frames. component stacks the frames whose component is not
  // closed yet, and onStack mirrors its contents.
  std::vector<int32_t> order(count, -1), low(count, 0), component;
  std::vector<char> onStack(count, 0), selfNested(count, 0), onCycle(count, 0);
  std::vector<std::pair<int32_t, int32_t>> walk;  // frame, next entry
  int32_t counter = 0;
  auto enter = [&](int32_t f) {
    order[f] = low[f] = counter++;
    component.push_back(f);
    onStack[f] = 1;
    walk.emplace_back(f, 0);
  };
  for (int32_t root = 0; root < n; ++root) {
    if (order[root] >= 0) continue;
    enter(root);
    while (!walk.empty()) {
      const int32_t f = walk.back().first;
      // The next entry is kept in walk, so a frame resumes where it left off after a nested one is
      // done. Both values are copied out because enter may reallocate walk.
      const int32_t k = walk.back().second++;
      if (k < entries(f)) {
        const int32_t t = nested(f, k);
        if (t < 0) continue;
        if (t == f) selfNested[f] = 1;
        // An unvisited frame is entered; one still open lowers low[f]. A frame whose component is
        // already closed is skipped, as it cannot lead back to f.
        if (order[t] < 0)
          enter(t);
        else if (onStack[t])
          low[f] = std::min(low[f], order[t]);
        continue;
      }
      walk.pop_back();
      // Stands in for the return from a recursive call: the nested frame's low is passed on to the
      // frame that nests it.
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[f]);
      // Only the first visited frame of a component closes it. Say 0 nests 1, 1 nests 2 and 2
      // nests 1: low[2] becomes 1, so 2 stays open. At 1 the top of component is 2, so both are
      // marked, while 0 closes alone and unmarked.
      if (low[f] != order[f]) continue;
      const bool cycle = component.back() != f || selfNested[f];
      int32_t member;
      do {
        member = component.back();
        component.pop_back();
        onStack[member] = 0;
        onCycle[member] = cycle;
      } while (member != f);
    }
  }
  return onCycle;
}

}  // namespace

void ASprite::loadFromData(ByteArray* data, int32_t offset) { load(data, offset, 0xFFFFFF, 1); }

// Each reader starts where the previous one stopped, so the calls must keep the blob's order.
// Faults are collected in r and acted on at the end. The last two parameters have no effect.
void ASprite::load(ByteArray* data, int32_t offset, int32_t, int32_t) {
  if (!data) return;
  BlobReader r(data, offset);
  r.u16();
  // Must be set before the first section, since the readers take field widths and optional fields
  // from m_flags.
  m_flags = r.s32();
  readModules(this, r);
  readFrameModules(this, r);
  readFrames(this, r);
  readAnimFrames(this, r);
  readAnims(this, r);
  // Needs the frames and frame modules, and has to run before anything follows nested frames.
  if (!r.failed()) refuseNestingCycles();
  if (!r.failed() && m_moduleCount > 0) {
    readImageData(this, r);
    if (!r.failed()) {
      ObjectArray* maps = make<ObjectArray>(r, MODULE_MAP_SLOTS);
      m_moduleMaps = maps;
      // -1 means no module map; the painters apply a map only from 0 up.
      m_currentModuleMap = -1;
    }
    if (!r.failed() && (m_flags & FLAG_MEASURE_FRAMES) && getFrameCount() > 0) measureFrameRects();
  }
  if (r.failed()) clearLoadedData();
}

void ASprite::refuseNestingCycles() {
  const int32_t n = getFrameCount();
  auto entries = [this](int32_t f) { return u8(m_frameModuleCount, f); };
  auto nested = [this](int32_t f, int32_t k) {
    const int32_t e = frameEntry(f, k);
    // Without flag 0x10 the entry names a module and is no edge. A target out of range is dropped
    // too, because framesOnCycles uses it as an index.
    if (e < 0 || !(u8(m_fmoduleFlags, e) & 0x10)) return -1;
    const int32_t target = getFrameModuleIndex(f, k);
    return validFrame(target) ? target : -1;
  };
  // The search is complete before any count changes, as entries() reads the same counts.
  const std::vector<char> onCycle = framesOnCycles(n, entries, nested);
  int32_t refused = 0, first = -1;
  for (int32_t f = 0; f < n; ++f) {
    if (!onCycle[static_cast<size_t>(f)]) continue;
    // With no entries the paint loop of this frame does nothing. If 1 and 2 nest each other and 0
    // nests 1, only 1 and 2 are emptied; 0 keeps its other modules.
    m_frameModuleCount->data()[f] = 0;
    if (refused++ == 0) first = f;
  }
  if (refused > 0) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("ASprite::load: %d frames nest themselves (the first is frame %d): they paint nothing", refused, first);
  }
}

void ASprite::measureFrameRects() {
  const int32_t n = getFrameCount();
  const bool wide = m_flags & FLAG_OFFSETS16;
  if (wide) {
    ShortArray* rects = newArray<ShortArray>(4 * n);
    m_frameRects16 = rects;
  } else {
    ByteArray* rects = newArray<ByteArray>(4 * n);
    m_frameRects8 = rects;
  }
  IntArray* r = newArray<IntArray>(4);
  if (!r || (wide ? !m_frameRects16 : !m_frameRects8)) return;
  for (int32_t f = 0; f < n; ++f) {
    getFrameRect(r, f, 0, 0, 0);
    const int32_t* b = r->data();
    // getFrameRect delivers edges, the stored form is position and size: edges -8, -20, 8, 0
    // become -8, -20, 16, 20.
    const int32_t v[4] = {b[0], b[1], b[2] - b[0], b[3] - b[1]};
    for (int i = 0; i < 4; ++i) {
      if (wide)
        m_frameRects16->data()[4 * f + i] = static_cast<int16_t>(v[i]);
      else
        m_frameRects8->data()[4 * f + i] = static_cast<int8_t>(v[i]);
    }
  }
}

// Undoes whatever the readers stored, wherever load stopped. A field that a reader newly fills
// must be reset here too, or a failed load would leave it behind.
void ASprite::clearLoadedData() {
  m_flags = 0;
  m_moduleCount = 0;
  m_moduleX = m_moduleY = m_moduleWidth = m_moduleHeight = m_shapeParams = m_shapeParamIndex = nullptr;
  m_frameModuleCount = nullptr;
  m_frameFirstModule = nullptr;
  m_frameRects8 = nullptr;
  m_frameRects16 = nullptr;
  m_collisionRects8 = nullptr;
  m_collisionRects16 = m_frameFirstCollisionRect = nullptr;
  m_fmoduleModule = m_fmoduleFlags = m_fmodulePalette = nullptr;
  m_fmoduleX = m_fmoduleY = nullptr;
  m_animLength = m_aframeFrame = m_aframeTime = m_aframeFlags = nullptr;
  m_animFirstFrame = m_aframeX = m_aframeY = nullptr;
  m_moduleMaps = nullptr;
  m_currentModuleMap = 0;
  m_moduleData = nullptr;
  m_moduleDataOffset = nullptr;
  m_palettes = nullptr;
  m_paletteCount = m_colourCount = 0;
  m_hasTransparency = m_hasPartialAlpha = 0;
  m_pixelFormat = 0;
  m_runIndexMask = m_runLengthShift = 0;
  m_moduleKind = nullptr;
  m_moduleColour = nullptr;
}
