// ASpriteEx: index images of frames and modules for the scaled painters.
//
// A frame's image is its modules composed at the origin; a module's images are one per transform an
// animation uses, for the module and every module a module map puts in its place. Each copy is cut to
// its image: the measured rectangle follows maps and nested frames, the copies take every entry as a
// plain module, so they can reach past it.
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/support/UsageRecorder.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <vector>

using namespace spritedata;

namespace {

// Copies an mw x mh block of indices with transform fl (bits 0-2) into a dw x dh byte image at
// (ox, oy); zero indices leave what lies below, and nothing lands outside the image.
void copyIndices(const int32_t* src, int32_t mw, int32_t mh, int32_t fl, uint8_t* dst, int64_t dw, int64_t dh,
                 int64_t ox, int64_t oy) {
  for (int32_t s = 0; s < mh; ++s) {
    const int32_t r = (fl & 2) ? mh - 1 - s : s;
    const int32_t* row = src + int64_t{s} * mw;
    for (int32_t j = 0; j < mw; ++j) {
      const int32_t index = row[(fl & 1) ? mw - 1 - j : j];
      if (index == 0) continue;
      const int64_t x = (fl & 4) ? ox + (mh - 1 - r) : ox + j;
      const int64_t y = (fl & 4) ? oy + j : oy + r;
      if (x < 0 || y < 0 || x >= dw || y >= dh) continue;
      dst[y * dw + x] = static_cast<uint8_t>(index);
    }
  }
}

ShortArray* rectArray(const int32_t r[4]) {
  ShortArray* a = newArray<ShortArray>(4);
  if (a)
    for (int i = 0; i < 4; ++i) a->data()[i] = static_cast<int16_t>(r[i]);
  return a;
}

}  // namespace

bool ASpriteEx::measureIndexFrame(int32_t frame, int32_t out[4]) {
  IntArray* r = newArray<IntArray>(4);
  if (!r) return false;
  {
    // Building index images is the engine's own work, no request of the game's.
    UsageRecorder::Quiet quiet;
    getFrameRect(r, frame, 0, 0, 0);
  }
  const int64_t minX = r->data()[0], minY = r->data()[1];
  const int64_t fw = int64_t{r->data()[2]} - minX, fh = int64_t{r->data()[3]} - minY;
  // An empty frame measures backwards; one past the Image cap would never be drawable.
  if (fw < 0 || fh < 0 || fw > javax_microedition_lcdui_Image::MAX_DIMENSION ||
      fh > javax_microedition_lcdui_Image::MAX_DIMENSION || fw * fh > javax_microedition_lcdui_Image::MAX_PIXELS) {
    if (fw > 0 && fh > 0) g_DebugLog("ASpriteEx: frame %d is %lld x %lld, too large for an index image", frame,
                                     static_cast<long long>(fw), static_cast<long long>(fh));
    return false;
  }
  out[0] = static_cast<int32_t>(fw);
  out[1] = static_cast<int32_t>(fh);
  out[2] = static_cast<int32_t>(minX);
  out[3] = static_cast<int32_t>(minY);
  return true;
}

void ASpriteEx::buildFrameIndexImage(int32_t frame) {
  const int32_t frames = getFrameCount();
  if (!m_frameIndexImages) m_frameIndexImages = newObjectArray(frames, ID_ByteArray);
  if (!m_frameIndexRects) m_frameIndexRects = newObjectArray(frames, ID_ShortArray);
  if (!has(m_frameIndexImages, frame) || !has(m_frameIndexRects, frame) || !validFrame(frame)) return;
  if (m_frameIndexImages->data()[frame]) return;
  int32_t rect[4];
  if (!measureIndexFrame(frame, rect)) return;
  const int64_t fw = rect[0], fh = rect[1];
  std::vector<uint8_t> block(static_cast<size_t>(fw * fh), 0);
  // A count of 128 or more reads as negative: such a frame composes nothing.
  const int32_t count = s8(m_frameModuleCount, frame);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t e = frameEntry(frame, k);
    if (e < 0) continue;
    const int32_t m = getFrameModuleIndex(frame, k);
    IntArray* indices = m_moduleData ? decodeModuleIndices(m, 0) : nullptr;
    if (!indices) continue;
    copyIndices(indices->data(), getModuleWidth(m), getModuleHeight(m), u8(m_fmoduleFlags, e), block.data(), fw, fh,
                int64_t{s16(m_fmoduleX, e)} - rect[2], int64_t{s16(m_fmoduleY, e)} - rect[3]);
  }
  ByteArray* image = newArray<ByteArray>(fw * fh);
  if (!image) return;
  std::copy(block.begin(), block.end(), reinterpret_cast<uint8_t*>(image->data()));
  ShortArray* r = rectArray(rect);
  if (!r) return;
  // Re-read: the arrays above may have moved the tables.
  if (!has(m_frameIndexImages, frame) || !has(m_frameIndexRects, frame)) return;
  m_frameIndexImages->data()[frame] = image;
  m_frameIndexRects->data()[frame] = r;
}

void ASpriteEx::buildModuleIndexImage(int32_t module, int32_t t) {
  const int32_t w = getModuleWidth(module), h = getModuleHeight(module);
  // Wide modules are painted the other way.
  if (w >= 255 || !has(m_moduleIndexImages, module)) return;
  if (!m_moduleIndexImages->data()[module]) {
    ObjectArray* row = newObjectArray(8, ID_ByteArray);
    if (!row) return;
    m_moduleIndexImages->data()[module] = row;
  }
  if (ref(static_cast<ObjectArray*>(m_moduleIndexImages->data()[module]), t)) return;
  ByteArray* image = newArray<ByteArray>(int64_t{w} * h);
  if (!image) return;
  IntArray* indices = decodeModuleIndices(module, 0);
  if (!indices) return;
  copyIndices(indices->data(), w, h, t, reinterpret_cast<uint8_t*>(image->data()), (t & 4) ? h : w, (t & 4) ? w : h,
              0, 0);
  static_cast<ObjectArray*>(m_moduleIndexImages->data()[module])->data()[t] = image;
}

void ASpriteEx::buildAllFrameIndexImages() {
  if (!m_moduleIndexImages) m_moduleIndexImages = newObjectArray(m_moduleCount, ID_ObjectArray);
  const int32_t anims = getAnimCount();
  for (int32_t a = 0; a < anims; ++a) {
    const int32_t length = u8(m_animLength, a);
    for (int32_t k = 0; k < length; ++k) {
      const int32_t i = animEntry(a, k);
      if (i < 0) continue;
      const int32_t f = u8(m_aframeFrame, i) | (u8(m_aframeFlags, i) & 0xC0) << 2;
      const int32_t af = u8(m_aframeFlags, i) & 15;
      if (!m_frameIndexRects) m_frameIndexRects = newObjectArray(getFrameCount(), ID_ShortArray);
      int32_t rect[4];
      if (!validFrame(f) || !measureIndexFrame(f, rect)) continue;
      const int32_t count = s8(m_frameModuleCount, f);
      for (int32_t j = 0; j < count; ++j) {
        const int32_t e = frameEntry(f, j);
        if (e < 0) continue;
        const int32_t m = getFrameModuleIndex(f, j);
        const int32_t t = (u8(m_fmoduleFlags, e) ^ af) & 7;
        buildModuleIndexImage(m, t);
        for (int32_t slot = 0; slot < MODULE_MAP_SLOTS; ++slot) {
          ShortArray* map = static_cast<ShortArray*>(ref(m_moduleMaps, slot));
          if (!map) break;
          const int32_t mm = u16(map, m);
          if (!has(map, m) || mm == m) continue;
          buildModuleIndexImage(mm, t);
        }
      }
      ShortArray* r = rectArray(rect);
      if (r && has(m_frameIndexRects, f)) m_frameIndexRects->data()[f] = r;
    }
  }
}

void ASpriteEx::buildAllFrameIndexImagesAndFree() {
  buildAllFrameIndexImages();
  m_moduleData = nullptr;
  m_moduleDataOffset = nullptr;
}
