// ASprite: read-only queries on modules, frames and animations, measuring, module maps, frees.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/support/UsageRecorder.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <climits>

using namespace spritedata;

// Answers questions about a sprite's modules, frames and animations from parallel arrays, one
// array per property. A frame or animation owns a consecutive run of entries; frameEntry and
// animEntry turn an owner and a position k into an array index, or -1, and the getters built on
// them answer 0 for -1. Frame rectangles are measured by a paint without a graphics target that
// collects its extent in the shared statics. The remaining methods change the sprite: they select
// or edit module replacement maps and drop image data.
bool ASprite::validModule(int32_t module) { return module >= 0 && module < m_moduleCount && has(m_moduleKind, module); }

bool ASprite::validFrame(int32_t frame) { return has(m_frameModuleCount, frame) && has(m_frameFirstModule, frame); }

// If a frame's first entry is 20 and its count 3, k = 2 gives 22 and k = 3 gives -1.
int32_t ASprite::frameEntry(int32_t frame, int32_t k) {
  if (!validFrame(frame) || k < 0 || k >= u8(m_frameModuleCount, frame)) return -1;
  const int32_t entry = s16(m_frameFirstModule, frame) + k;
  // The entry must exist in all four arrays, because callers use the one index to read any of
  // them.
  return has(m_fmoduleFlags, entry) && has(m_fmoduleModule, entry) && has(m_fmoduleX, entry) && has(m_fmoduleY, entry)
             ? entry
             : -1;
}

// The counterpart of frameEntry for animations: k must be below the animation's length and the
// entry present in the frame, flag and offset arrays.
int32_t ASprite::animEntry(int32_t anim, int32_t k) {
  if (!has(m_animLength, anim) || !has(m_animFirstFrame, anim) || k < 0 || k >= u8(m_animLength, anim)) return -1;
  const int32_t entry = s16(m_animFirstFrame, anim) + k;
  return has(m_aframeFrame, entry) && has(m_aframeFlags, entry) && has(m_aframeX, entry) && has(m_aframeY, entry)
             ? entry
             : -1;
}

int32_t ASprite::getFrameCount() { return length(m_frameModuleCount); }
int32_t ASprite::getAnimCount() { return length(m_animLength); }
int32_t ASprite::getFrameModuleCount(int32_t frame) { return u8(m_frameModuleCount, frame); }

// Counts modules with nested frames expanded, unlike getFrameModuleCount, which gives the frame's
// direct entries.
int32_t ASprite::countFrameModules(int32_t frame) {
  int32_t visits = MAX_FRAME_MODULE_VISITS;
  return countFrameModulesDepth(frame, 0, visits);
}

// Frame modules past the visits are not counted.
int32_t ASprite::countFrameModulesDepth(int32_t frame, int32_t depth, int32_t& visits) {
  // The depth limit ends frames that contain each other, and the visits, shared by reference over
  // the whole recursion, bound the total work when nested frames fan out.
  if (depth > MAX_NESTING || !validFrame(frame)) return 0;
  const int32_t n = u8(m_frameModuleCount, frame);
  int32_t count = 0;
  for (int32_t k = 0; k < n && visits > 0; ++k) {
    --visits;
    const int32_t e = frameEntry(frame, k);
    // Flag 0x10 marks an entry that names another frame instead of a module. A frame of two
    // modules plus a nested frame of three counts 5. An entry that cannot be resolved counts as 1.
    count += e >= 0 && (u8(m_fmoduleFlags, e) & 0x10)
                 ? countFrameModulesDepth(getFrameModuleIndex(frame, k), depth + 1, visits)
                 : 1;
  }
  return count;
}

// The number has ten bits: the low eight from the module array, the top two from flag bits 6 and
// 7. Module byte 5 with flags 0x40 gives 261. Since 0 is also a real number, use frameEntry to
// tell a missing entry apart.
int32_t ASprite::getFrameModuleIndex(int32_t frame, int32_t k) {
  const int32_t e = frameEntry(frame, k);
  return e < 0 ? 0 : u8(m_fmoduleModule, e) | (u8(m_fmoduleFlags, e) & 0xC0) << 2;
}

// Returns the whole flag byte, so the two number bits and the nested-frame bit are still in it.
int32_t ASprite::getFrameModuleFlags(int32_t frame, int32_t k) {
  const int32_t e = frameEntry(frame, k);
  return e < 0 ? 0 : u8(m_fmoduleFlags, e);
}

int32_t ASprite::getFrameModuleX(int32_t frame, int32_t k) {
  const int32_t e = frameEntry(frame, k);
  return e < 0 ? 0 : s16(m_fmoduleX, e);
}

int32_t ASprite::getFrameModuleY(int32_t frame, int32_t k) {
  const int32_t e = frameEntry(frame, k);
  return e < 0 ? 0 : s16(m_fmoduleY, e);
}

int32_t ASprite::getModuleWidth(int32_t module) { return u16(m_moduleWidth, module); }
int32_t ASprite::getModuleHeight(int32_t module) { return u16(m_moduleHeight, module); }

int32_t ASprite::getFrameModuleWidth(int32_t frame, int32_t k) {
  // The entry is checked first because getFrameModuleIndex answers 0 for a missing one, which
  // would give the width of module 0.
  return frameEntry(frame, k) < 0 ? 0 : getModuleWidth(getFrameModuleIndex(frame, k));
}

int32_t ASprite::getFrameModuleHeight(int32_t frame, int32_t k) {
  return frameEntry(frame, k) < 0 ? 0 : getModuleHeight(getFrameModuleIndex(frame, k));
}

// Rectangles are stored as x, y, width, height, so frame 3 uses elements 12 to 15. FLAG_OFFSETS16
// chooses the 16-bit array over the 8-bit one; positions are read signed and sizes unsigned. The
// index is computed in 64 bits so that a large frame number cannot overflow.
int32_t ASprite::getFrameX(int32_t frame) {
  return (m_flags & FLAG_OFFSETS16) ? s16(m_frameRects16, 4 * int64_t{frame}) : s8(m_frameRects8, 4 * int64_t{frame});
}

int32_t ASprite::getFrameY(int32_t frame) {
  return (m_flags & FLAG_OFFSETS16) ? s16(m_frameRects16, 4 * int64_t{frame} + 1)
                                    : s8(m_frameRects8, 4 * int64_t{frame} + 1);
}

int32_t ASprite::getFrameWidth(int32_t frame) {
  return (m_flags & FLAG_OFFSETS16) ? u16(m_frameRects16, 4 * int64_t{frame} + 2)
                                    : u8(m_frameRects8, 4 * int64_t{frame} + 2);
}

int32_t ASprite::getFrameHeight(int32_t frame) {
  return (m_flags & FLAG_OFFSETS16) ? u16(m_frameRects16, 4 * int64_t{frame} + 3)
                                    : u8(m_frameRects8, 4 * int64_t{frame} + 3);
}

int32_t ASprite::getAnimLength(int32_t anim) { return u8(m_animLength, anim); }

// Frame numbers are put together from ten bits in the same way as in getFrameModuleIndex.
int32_t ASprite::getAnimFrame(int32_t anim, int32_t k) {
  const int32_t e = animEntry(anim, k);
  return e < 0 ? 0 : u8(m_aframeFrame, e) | (u8(m_aframeFlags, e) & 0xC0) << 2;
}

int32_t ASprite::getAnimFrameTime(int32_t anim, int32_t k) {
  const int32_t e = animEntry(anim, k);
  return e < 0 ? 0 : u8(m_aframeTime, e);
}

int32_t ASprite::getAnimFrameOffsetX(int32_t anim, int32_t k) {
  const int32_t e = animEntry(anim, k);
  return e < 0 ? 0 : s16(m_aframeX, e);
}

int32_t ASprite::getAnimFrameOffsetY(int32_t anim, int32_t k) {
  const int32_t e = animEntry(anim, k);
  return e < 0 ? 0 : s16(m_aframeY, e);
}

// Only the low four bits are passed on, which keeps the frame number bits out of the result.
int32_t ASprite::getAnimFrameFlags(int32_t anim, int32_t k) {
  const int32_t e = animEntry(anim, k);
  return e < 0 ? 0 : u8(m_aframeFlags, e) & 15;
}

int32_t ASprite::getModuleDataOffset(int32_t module) { return i32(m_moduleDataOffset, module); }
ByteArray* ASprite::getModuleData() { return m_moduleData; }
bool ASprite::hasModuleData() { return m_moduleDataOffset && m_moduleData; }
int32_t ASprite::getModuleMap() { return m_currentModuleMap; }
// Stores the slot unchecked; the usage report counts it as found if it is -1 or holds a map.
void ASprite::setModuleMap(int32_t slot) {
  if (UsageRecorder::on())
    reportUsage(UsageRequest::MODULE_MAP, slot, -1, slot == -1 || ref(m_moduleMaps, slot) != nullptr);
  m_currentModuleMap = slot;
}

void ASprite::getFrameRect(IntArray* out, int32_t frame, int32_t x, int32_t y, int32_t flags) {
  GameStatics& s = spriteStatics();
  s.ASprite_measureMode = 1;
  // The limits start inverted so that the first measured extent replaces them. If nothing is
  // measured, out receives these starting values.
  s.ASprite_measureMinX = s.ASprite_measureMinY = INT32_MAX;
  s.ASprite_measureMaxX = s.ASprite_measureMaxY = INT32_MIN;
  paintFrame(nullptr, frame, x, y, flags, 0, 0);
  GameStatics& t = spriteStatics();
  // Measuring ends before out is checked, so a null or short array cannot leave the mode switched
  // on.
  t.ASprite_measureMode = 0;
  if (length(out) < 4) return;
  out->data()[0] = t.ASprite_measureMinX;
  out->data()[1] = t.ASprite_measureMinY;
  out->data()[2] = t.ASprite_measureMaxX;
  out->data()[3] = t.ASprite_measureMaxY;
}

void ASprite::getModuleRect(IntArray* out, int32_t module, int32_t x, int32_t y, int32_t flags) {
  if (length(out) < 4) return;
  int32_t w = getModuleWidth(module), h = getModuleHeight(module);
  // Flag 4 swaps the axes, as in transformPixels: a 10 by 20 module at 5, 5 then covers 5, 5 to
  // 25, 15.
  if (flags & 4) std::swap(w, h);
  out->data()[0] = x;
  out->data()[1] = y;
  out->data()[2] = x + w;
  out->data()[3] = y + h;
}

// Joins the rectangles of all frames, starting from zeros, so the origin is always included:
// frames spanning x 10 to 30 give 0 to 30. A frame that measures nothing changes nothing, since
// its inverted limits lose every comparison.
void ASpriteEx::computeBounds() {
  if (!m_bounds) {
    IntArray* bounds = newArray<IntArray>(4);
    if (!bounds) return;
    m_bounds = bounds;
  }
  std::fill(m_bounds->data(), m_bounds->data() + 4, 0);
  IntArray* r = newArray<IntArray>(4);
  if (!r) return;
  const int32_t n = getFrameCount();
  for (int32_t f = 0; f < n; ++f) {
    getFrameRect(r, f, 0, 0, 0);
    int32_t* b = m_bounds->data();
    const int32_t* v = r->data();
    b[0] = std::min(b[0], v[0]);
    b[1] = std::min(b[1], v[1]);
    b[2] = std::max(b[2], v[2]);
    b[3] = std::max(b[3], v[3]);
  }
}

// Creates the slot's map on first use and edits it afterwards, so the pairs of successive calls
// add up. Both numbers are stored low byte first: bytes 5, 0, 12, 1 replace module 5 by 268.
void ASprite::setModuleMapping(int32_t slot, ByteArray* pairs) {
  if (!has(m_moduleMaps, slot)) return;
  if (!m_moduleMaps->data()[slot]) {
    ShortArray* map = newArray<ShortArray>(m_moduleCount);
    if (!map) return;
    // Each module starts mapped to itself, so those no pair names keep their own image.
    for (int32_t i = 0; i < m_moduleCount; ++i) map->data()[i] = static_cast<int16_t>(i);
    m_moduleMaps->data()[slot] = map;
  }
  ShortArray* map = static_cast<ShortArray*>(m_moduleMaps->data()[slot]);
  const int32_t n = length(pairs);
  // Whole four-byte pairs only; a pair naming a module outside the map changes nothing.
  for (int32_t i = 0; i + 4 <= n; i += 4) {
    const int32_t module = u8(pairs, i) | u8(pairs, i + 1) << 8;
    const int32_t replacement = u8(pairs, i + 2) | u8(pairs, i + 3) << 8;
    if (module < map->m_length) map->data()[module] = static_cast<int16_t>(replacement);
  }
}

// Only drops this sprite's references. Afterwards hasModuleData is false and decodeModule returns
// null.
void ASprite::freeImageData() {
  m_moduleData = nullptr;
  m_moduleDataOffset = nullptr;
  m_palettes = nullptr;
  m_pngPaletteChunks = nullptr;
}

// Keeps the palettes, unlike freeImageData, so palette effects still have their colours.
void ASpriteEx::freePixelData() {
  m_moduleData = nullptr;
  m_moduleDataOffset = nullptr;
}
