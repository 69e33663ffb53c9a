// ASprite: per-palette module image caches and the shared round-robin image pools.
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "runtime/JavaArray.h"

using namespace spritedata;
using Image = javax_microedition_lcdui_Image;

namespace {
// A pool key is module + palette * 1024: palette 2, module 5 gives 2053, which splits back by
// division and mask. Keys are stored as 16-bit values with negatives meaning empty, so palettes
// must stay within 0 to 31 and modules below 1024.
constexpr int32_t KEY_PALETTE = 1024;
constexpr int32_t KEY_MODULE_MASK = 0x3FF;
}  // namespace

// Creates four parallel arrays indexed by pool number and replaces any earlier ones. It must run
// before initImagePool, which fills in the entries of one pool.
void ASprite::initImagePools(int32_t count) {
  if (count < 0) return;
  ObjectArray* keys = newObjectArray(count, ID_ShortArray);
  spriteStatics().ASprite_poolKeys = keys;
  IntArray* next = newArray<IntArray>(count);
  spriteStatics().ASprite_poolNext = next;
  IntArray* size = newArray<IntArray>(count);
  spriteStatics().ASprite_poolSize = size;
  ObjectArray* owners = newObjectArray(count, ID_Object);
  spriteStatics().ASprite_poolOwners = owners;
}

// Both slot arrays are allocated before anything is stored, so a failed allocation leaves the pool
// as it was. Returns the owners array, or null on failure.
ObjectArray* ASprite::initImagePool(int32_t pool, int32_t size) {
  GameStatics& s = spriteStatics();
  if (size < 0 || !has(s.ASprite_poolSize, pool) || !has(s.ASprite_poolKeys, pool) ||
      !has(s.ASprite_poolOwners, pool))
    return nullptr;
  ShortArray* keys = newArray<ShortArray>(size);
  if (!keys && size > 0) return nullptr;
  // Empty slots need -1 because 0 is a real key: palette 0, module 0.
  for (int32_t i = 0; i < size; ++i) keys->data()[i] = -1;
  ObjectArray* owners = newObjectArray(size, ID_Object);
  if (!owners && size > 0) return nullptr;
  GameStatics& t = spriteStatics();
  t.ASprite_poolSize->data()[pool] = size;
  t.ASprite_poolNext->data()[pool] = 0;
  t.ASprite_poolKeys->data()[pool] = keys;
  t.ASprite_poolOwners->data()[pool] = owners;
  return owners;
}

// Selects the pool for later cacheModuleImage calls; a negative number turns that caching off. An
// existing image cache is kept, and its images stay registered in the pool they were added to.
void ASprite::setImagePool(int32_t pool) {
  m_imagePool = pool;
  if (m_imageCache) return;
  ObjectArray* cache = newObjectArray(m_paletteCount, ID_ObjectArray);
  if (!cache) return;
  m_imageCache = cache;
  for (int32_t p = 0; p < m_paletteCount; ++p) ensureImageCacheRow(p);
}

// Creates the outer array and the palette's row on demand. Repeated calls are harmless, since an
// existing row keeps its images.
void ASprite::ensureImageCacheRow(int32_t palette) {
  if (palette < 0 || palette >= m_paletteCount) return;
  if (!m_imageCache) {
    ObjectArray* cache = newObjectArray(m_paletteCount, ID_ObjectArray);
    if (!cache) return;
    m_imageCache = cache;
  }
  if (!has(m_imageCache, palette) || m_imageCache->data()[palette]) return;
  ObjectArray* row = newObjectArray(m_moduleCount, ID_Object);
  if (row) m_imageCache->data()[palette] = row;
}

Image* ASprite::cachedImage(int32_t palette, int32_t module) {
  ObjectArray* row = static_cast<ObjectArray*>(ref(m_imageCache, palette));
  return static_cast<Image*>(ref(row, module));
}

// Stores an image under the current palette and takes the pool's next slot, evicting whatever held
// it. This limits how many images the sprites sharing a pool keep this way.
void ASprite::cacheModuleImage(int32_t module, Image* image) {
  const int32_t pool = m_imagePool;
  const int32_t p = m_currentPalette;
  if (pool < 0 || !validModule(module)) return;
  GameStatics& s = spriteStatics();
  const int32_t size = i32(s.ASprite_poolSize, pool);
  ShortArray* keys = static_cast<ShortArray*>(ref(s.ASprite_poolKeys, pool));
  ObjectArray* owners = static_cast<ObjectArray*>(ref(s.ASprite_poolOwners, pool));
  // An empty or uncreated pool caches nothing.
  if (size <= 0 || length(keys) < size || length(owners) < size) return;
  ensureImageCacheRow(p);
  ObjectArray* row = static_cast<ObjectArray*>(ref(m_imageCache, p));
  // A module that already has an image keeps it and uses up no slot.
  if (!has(row, module) || row->data()[module]) return;
  int32_t slot = i32(s.ASprite_poolNext, pool);
  if (slot < 0 || slot >= size) slot = 0;
  const int32_t key = keys->data()[slot];
  Object* owner = owners->data()[slot];
  // The slot may belong to another sprite, so the old image is removed from its owner's cache, not
  // from this one. Key 2053 clears row 2, module 5 there.
  if (key >= 0 && owner && Object::isInstanceOf(owner, ID_ASprite)) {
    ObjectArray* victimRow = static_cast<ObjectArray*>(ref(static_cast<ASprite*>(owner)->m_imageCache, key / KEY_PALETTE));
    if (has(victimRow, key & KEY_MODULE_MASK)) victimRow->data()[key & KEY_MODULE_MASK] = nullptr;
  }
  keys->data()[slot] = static_cast<int16_t>((module & KEY_MODULE_MASK) + p * KEY_PALETTE);
  owners->data()[slot] = this;
  // The next slot wraps round: a pool of 4 goes 0, 1, 2, 3, 0, so the oldest entry is replaced
  // first.
  s.ASprite_poolNext->data()[pool] = (slot + 1) % size;
  row->data()[module] = image;
}

// Stores the image straight into the palette's row without taking a pool slot. The row must
// already exist, or the image is dropped.
void ASprite::cacheDecodedImage(IntArray* argb, int32_t w, int32_t h, int32_t palette, int32_t module) {
  if (!argb || w < 0 || h < 0 || int64_t{w} * h > argb->m_length) return;
  bool processAlpha = false;
  const int32_t* px = argb->data();
  // Opaque pixels are at least 0xFF000000 as unsigned numbers, so the scan stops at the first one
  // below that and asks for alpha processing.
  for (int64_t i = 0, n = int64_t{w} * h; i < n && !processAlpha; ++i)
    processAlpha = static_cast<uint32_t>(px[i]) < 0xFF000000u;
  Image* image = Image::createRGBImage(argb, w, h, processAlpha);
  ObjectArray* row = static_cast<ObjectArray*>(ref(m_imageCache, palette));
  if (image && has(row, module)) row->data()[module] = image;
}

// Fills one palette's row for modules first to last, where last = -1 means up to the final module.
// A negative source decodes the pixels; otherwise the images of palette source are reused.
void ASprite::buildCacheImages(int32_t palette, int32_t first, int32_t last, int32_t source) {
  ensureImageCacheRow(palette);
  if (m_moduleCount < 1 || !(m_flags & (FLAG_PIXEL_DATA | FLAG_IMAGE_SECTION))) return;
  if (!ref(m_imageCache, palette)) return;
  if (last == -1) last = m_moduleCount - 1;
  if (first < 0) first = 0;
  if (last >= m_moduleCount) last = m_moduleCount - 1;
  if (source < 0) {
    // decodeModule takes no palette argument, so the current palette is switched for the loop and
    // put back afterwards. An early return added inside the loop would have to restore it too.
    const int32_t saved = m_currentPalette;
    m_currentPalette = palette;
    for (int32_t m = first; m <= last; ++m) {
      if (s8(m_moduleKind, m) != KIND_IMAGE) continue;
      const int32_t w = getModuleWidth(m), h = getModuleHeight(m);
      if (w < 1 || h < 1) continue;
      IntArray* argb = decodeModule(m);
      if (argb) cacheDecodedImage(argb, w, h, palette, m);
    }
    m_currentPalette = saved;
    return;
  }
  ObjectArray* from = static_cast<ObjectArray*>(ref(m_imageCache, source));
  ObjectArray* to = static_cast<ObjectArray*>(ref(m_imageCache, palette));
  if (!from || !to) return;
  // Both palettes then share the same Image objects. An empty source entry also clears the target
  // entry.
  for (int32_t m = first; m <= last; ++m)
    if (has(from, m) && has(to, m)) to->data()[m] = from->data()[m];
}

// Builds m_scaledImages[step][module] by temporarily writing the scaled size into the module size
// arrays and running the normal decode for palette 0. The built flag is set first, so it stays set
// even if an allocation fails.
void ASpriteEx::buildCacheImageTable() {
  IntArray* percents = spriteStatics().ASpriteEx_scalePercents;
  const int32_t steps = length(percents);
  m_scaledImagesBuilt = 1;
  ObjectArray* table = newObjectArray(steps, ID_ObjectArray);
  if (!table) return;
  m_scaledImages = table;
  for (int32_t s = 0; s < steps; ++s) {
    ObjectArray* row = newObjectArray(m_moduleCount, ID_javax_microedition_lcdui_Image);
    if (!row) return;
    m_scaledImages->data()[s] = row;
  }
  if (!m_moduleWidth || !m_moduleHeight) return;
  for (int32_t m = 0; m < m_moduleCount; ++m) {
    const int16_t w0 = m_moduleWidth->data()[m], h0 = m_moduleHeight->data()[m];
    for (int32_t s = 0; s < steps; ++s) {
      const int32_t percent = spriteStatics().ASpriteEx_scalePercents->data()[s];
      // Computed from the saved size, so steps do not compound, and rounded towards zero: 15 at 50
      // percent is 7. A size that reaches 0 is skipped and its table entry stays unset.
      const int32_t w = w0 * percent / 100, h = h0 * percent / 100;
      if (w == 0 || h == 0) continue;
      m_moduleWidth->data()[m] = static_cast<int16_t>(w);
      m_moduleHeight->data()[m] = static_cast<int16_t>(h);
      buildCacheImages(0, m, m, -1);
      ObjectArray* row = static_cast<ObjectArray*>(m_scaledImages->data()[s]);
      // Each step writes to the same palette 0 cell, so the image must be picked up before the
      // next step replaces it.
      row->data()[m] = cachedImage(0, m);
    }
    // Puts the real size back before moving on, as the arrays also serve everything else that asks
    // for module sizes.
    m_moduleWidth->data()[m] = w0;
    m_moduleHeight->data()[m] = h0;
  }
}

IntArray* ASprite::getFramePixels(int32_t frame, int32_t palette) {
  return static_cast<IntArray*>(ref(static_cast<ObjectArray*>(ref(m_framePixelCache, palette)), frame));
}

Image* ASprite::getFrameImage(int32_t frame, int32_t palette) {
  return static_cast<Image*>(ref(static_cast<ObjectArray*>(ref(m_frameImageCache, palette)), frame));
}

// Either form counts: raw pixels or a finished image.
bool ASprite::hasFrameCache(int32_t frame, int32_t palette) {
  return getFramePixels(frame, palette) || getFrameImage(frame, palette);
}

// Adds one empty palette row and returns its index, or -1 when there is no cache or no memory for
// the larger array. Existing rows are carried over by reference, so their images are kept.
int32_t ASprite::addCachePalette() {
  if (!m_imageCache) return -1;
  const int32_t n = m_imageCache->m_length;
  ObjectArray* grown = newObjectArray(n + 1, ID_ObjectArray);
  if (!grown) return -1;
  for (int32_t i = 0; i < n; ++i) grown->data()[i] = m_imageCache->data()[i];
  m_imageCache = grown;
  // Must come before ensureImageCacheRow, which ignores palettes at or above m_paletteCount.
  m_paletteCount = n + 1;
  ensureImageCacheRow(n);
  return n;
}
