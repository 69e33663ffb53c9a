// ASprite (class 124): a sprite's data and nearly all sprite operations.
//
// A sprite is a set of modules (rectangles of palette-indexed pixels, or simple shapes), frames built
// from placed modules (or nested frames), and animations built from timed frames. The loader fills the
// tables once from a sprite blob; modules are decoded on demand into two shared scratch buffers and
// kept as Images in per-palette caches, optionally bounded by shared round-robin pools.
//
// What it guarantees against bad data: the loader stops at the end of the blob and any fault in it
// (overrun, impossible count or length, unknown module kind, more than 16 palettes) leaves the sprite
// empty, as null data does; every index taken from the tables or from callers is checked before it is
// used, so a bad one paints or answers nothing. Nesting of frames is bounded three ways: a frame that
// reaches itself through nested frames is emptied by the loader, nesting goes at most MAX_NESTING deep,
// and one paint, count or measure of a frame visits at most MAX_FRAME_MODULE_VISITS frame modules. Only
// the game thread uses sprites: the scratch buffers, the measure state and the pools are unguarded
// statics.
//
// ASprite is never made itself: the game makes only ASpriteEx (game/sprite/ASpriteEx.h).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class CharArray;
class String;
class ShortArray;
class IntArray;
class ObjectArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
struct GameStatics;

class ASprite : public Object {
 public:
  // Sprite flags (the 32-bit flags word of the blob).
  static constexpr int32_t FLAG_PIXEL_DATA = 0x8;
  static constexpr int32_t FLAG_MODULE_SIZE16 = 0x10;
  static constexpr int32_t FLAG_MODULE_XY = 0x20;
  static constexpr int32_t FLAG_DATA_LENGTH32 = 0x80;
  static constexpr int32_t FLAG_OFFSETS16 = 0x400;
  static constexpr int32_t FLAG_MEASURE_FRAMES = 0x1000;
  static constexpr int32_t FLAG_FMODULE_PALETTE = 0x4000;
  static constexpr int32_t FLAG_COLLISION = 0x8000;
  static constexpr int32_t FLAG_AFRAME_OFFSETS16 = 0x40000;
  static constexpr int32_t FLAG_IMAGE_SECTION = 0x01000000;

  static constexpr int32_t MAX_PALETTES = 16;
  static constexpr int32_t MODULE_MAP_SLOTS = 25;
  static constexpr int32_t SCRATCH_SIZE = 76800;
  // Deepest nesting of frames the painters and counters follow.
  static constexpr int32_t MAX_NESTING = 16;
  // Most frame modules (nested ones included) one paint, count or measure of a frame visits. Without
  // it, frames naming the next frame 255 times, level after level, would be followed 255^16 times;
  // the largest frame of the sample data visits 14.
  static constexpr int32_t MAX_FRAME_MODULE_VISITS = 1024;

  // Module kinds.
  enum : int8_t { KIND_IMAGE, KIND_RECT, KIND_FILL_RECT, KIND_ARC, KIND_FILL_ARC, KIND_SIZE, KIND_TRIANGLE,
                  KIND_FILL_TRIANGLE };

  // Pixel formats.
  static constexpr int32_t PIXEL_1BPP = 0x0200;
  static constexpr int32_t PIXEL_2BPP = 0x0400;
  static constexpr int32_t PIXEL_4BPP = 0x1600;
  static constexpr int32_t PIXEL_8BPP = 0x5602;
  static constexpr int32_t PIXEL_RUNS = 0x64F0;
  static constexpr int32_t PIXEL_RUNS_27F1 = 0x27F1;
  static constexpr int32_t PIXEL_RUNS_56F2 = 0x56F2;
  static constexpr int32_t PIXEL_ALPHA_RUNS = 0xA256;
  static constexpr int32_t PIXEL_RUNS_A640 = 0xA640;

  // Palette formats.
  static constexpr int32_t PALETTE_8888 = 0x8888;
  static constexpr int32_t PALETTE_4444 = 0x4444;
  static constexpr int32_t PALETTE_5515 = 0x5515;
  static constexpr int32_t PALETTE_6505 = 0x6505;

  // ---- instance fields (reference fields are registered by initFields) ----
  int32_t m_imagePool = 0;
  int32_t m_lineSpacing = 0;
  int32_t m_fontHeight = 0;
  int32_t m_charSpacing = 0;
  int32_t m_spaceWidth = 0;
  int32_t m_baseline = 0;
  int8_t m_underline = 0;
  int8_t m_bold = 0;
  ObjectArray* m_charMap = nullptr;
  int16_t m_charMapBuckets = 0;
  int32_t m_textScale = 0;
  int32_t m_moduleCount = 0;
  ShortArray* m_moduleX = nullptr;
  ShortArray* m_moduleY = nullptr;
  ShortArray* m_moduleWidth = nullptr;
  ShortArray* m_moduleHeight = nullptr;
  ShortArray* m_shapeParams = nullptr;
  ShortArray* m_shapeParamIndex = nullptr;
  ByteArray* m_frameModuleCount = nullptr;
  ShortArray* m_frameFirstModule = nullptr;
  ByteArray* m_frameRects8 = nullptr;
  ShortArray* m_frameRects16 = nullptr;
  ByteArray* m_collisionRects8 = nullptr;
  ShortArray* m_collisionRects16 = nullptr;
  ShortArray* m_frameFirstCollisionRect = nullptr;
  ByteArray* m_fmoduleModule = nullptr;
  ByteArray* m_fmoduleFlags = nullptr;
  ShortArray* m_fmoduleX = nullptr;
  ShortArray* m_fmoduleY = nullptr;
  ByteArray* m_fmodulePalette = nullptr;
  ByteArray* m_animLength = nullptr;
  ShortArray* m_animFirstFrame = nullptr;
  ByteArray* m_aframeFrame = nullptr;
  ByteArray* m_aframeTime = nullptr;
  ShortArray* m_aframeX = nullptr;
  ShortArray* m_aframeY = nullptr;
  ByteArray* m_aframeFlags = nullptr;
  ObjectArray* m_moduleMaps = nullptr;
  int32_t m_currentModuleMap = 0;
  ByteArray* m_moduleData = nullptr;
  IntArray* m_moduleDataOffset = nullptr;
  int32_t m_flags = 0;
  ObjectArray* m_palettes = nullptr;
  ByteArray* m_pngPaletteChunks = nullptr;
  int32_t m_paletteCount = 0;
  int32_t m_colourCount = 0;
  int32_t m_currentPalette = 0;
  int8_t m_hasTransparency = 0;
  int8_t m_hasPartialAlpha = 0;
  int16_t m_pixelFormat = 0;
  int32_t m_runIndexMask = 0;
  int32_t m_runLengthShift = 0;
  ObjectArray* m_pixelCache = nullptr;
  ObjectArray* m_imageCache = nullptr;
  ObjectArray* m_framePixelCache = nullptr;
  ObjectArray* m_frameImageCache = nullptr;
  ByteArray* m_moduleKind = nullptr;
  IntArray* m_moduleColour = nullptr;
  int8_t m_opaque = 0;

  // ---- own virtual operations, in slot order ----
  virtual void loadFromData(ByteArray* data, int32_t offset);
  virtual void paintModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y,
                           int32_t flags);
  virtual int32_t getCharAdvance(int32_t frame);
  virtual void setPalette(int32_t palette);

  // ---- construction ----
  void initFields();
  // The field initialisers after initFields.
  void initValues();
  static void staticInit(void* record);

  // ---- loader ----
  void load(ByteArray* data, int32_t offset, int32_t colour, int32_t flag);
  // Drops everything a load filled: the sprite is empty again.
  void clearLoadedData();

  // ---- pixels and palettes ----
  bool decodeModulePixels(ByteArray* data, int32_t offset, int32_t width, int32_t height);
  // With the module's byte count: runs never read past it.
  bool decodeModulePixelsBounded(ByteArray* data, int64_t offset, int64_t end, int32_t width, int32_t height);
  IntArray* decodeModule(int32_t module);
  static IntArray* getOtherScratchBuffer(IntArray* current);
  static IntArray* transformPixels(IntArray* src, int32_t w, int32_t h, int32_t flags);
  void applyPaletteAlpha(int32_t palette, int32_t alpha, bool transparency, bool partial);
  void applyAlphaMaskPalette(int32_t palette, int32_t maskPalette);
  void applyLastPaletteAsAlphaMask(int32_t palette);
  // One palette entry to ARGB by the palette format; sets the sticky transparency flags.
  int32_t convertPaletteEntry(int32_t format, uint32_t value);

  // ---- caches and pools ----
  static void initImagePools(int32_t count);
  static ObjectArray* initImagePool(int32_t pool, int32_t size);
  void setImagePool(int32_t pool);
  void ensureImageCacheRow(int32_t palette);
  void cacheModuleImage(int32_t module, javax_microedition_lcdui_Image* image);
  void cacheDecodedImage(IntArray* argb, int32_t w, int32_t h, int32_t palette, int32_t module);
  void buildCacheImages(int32_t palette, int32_t first, int32_t last, int32_t source);
  IntArray* getFramePixels(int32_t frame, int32_t palette);
  javax_microedition_lcdui_Image* getFrameImage(int32_t frame, int32_t palette);
  bool hasFrameCache(int32_t frame, int32_t palette);
  // The cached Image of a module in a palette, or null.
  javax_microedition_lcdui_Image* cachedImage(int32_t palette, int32_t module);

  // ---- queries ----
  int32_t getFrameCount();
  int32_t getAnimCount();
  int32_t getFrameModuleCount(int32_t frame);
  int32_t countFrameModules(int32_t frame);
  int32_t getFrameModuleIndex(int32_t frame, int32_t k);
  int32_t getFrameModuleFlags(int32_t frame, int32_t k);
  int32_t getFrameModuleX(int32_t frame, int32_t k);
  int32_t getFrameModuleY(int32_t frame, int32_t k);
  int32_t getFrameModuleWidth(int32_t frame, int32_t k);
  int32_t getFrameModuleHeight(int32_t frame, int32_t k);
  int32_t getFrameX(int32_t frame);
  int32_t getFrameY(int32_t frame);
  int32_t getFrameWidth(int32_t frame);
  int32_t getFrameHeight(int32_t frame);
  int32_t getAnimLength(int32_t anim);
  int32_t getAnimFrame(int32_t anim, int32_t k);
  int32_t getAnimFrameTime(int32_t anim, int32_t k);
  int32_t getAnimFrameOffsetX(int32_t anim, int32_t k);
  int32_t getAnimFrameOffsetY(int32_t anim, int32_t k);
  int32_t getAnimFrameFlags(int32_t anim, int32_t k);
  int32_t getModuleDataOffset(int32_t module);
  ByteArray* getModuleData();
  bool hasModuleData();
  int32_t getModuleMap();
  int32_t getModuleWidth(int32_t module);
  int32_t getModuleHeight(int32_t module);
  void getFrameRect(IntArray* out, int32_t frame, int32_t x, int32_t y, int32_t flags);
  void getModuleRect(IntArray* out, int32_t module, int32_t x, int32_t y, int32_t flags);
  void setModuleMapping(int32_t slot, ByteArray* pairs);
  void setModuleMap(int32_t slot);
  void freeImageData();
  // Hands a request on this sprite to the usage seam (game/support/UsageRecorder.h); callers test
  // UsageRecorder::on() first.
  void reportUsage(int32_t kind, int32_t index, int32_t entry, bool met);

  // ---- painting ----
  void paintFrame(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                  int32_t a, int32_t b);
  void paintFrameModule(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t index, int32_t x, int32_t y,
                        int32_t flags, int32_t a, int32_t b);
  void paintModuleCore(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags);
  void paintAnimFrame(javax_microedition_lcdui_Graphics* g, int32_t anim, int32_t entry, int32_t x, int32_t y,
                      int32_t flags, int32_t a, int32_t b);
  void getAnimFrameRect(IntArray* out, int32_t anim, int32_t entry, int32_t x, int32_t y, int32_t flags);
  int32_t getShapeParamIndex(int32_t module);
  int32_t getPalette();
  void setPaletteAlpha(int32_t palette, int32_t factor);
  int32_t addCachePalette();
  int32_t paintFrameImage(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags);
  // Composes inner flags with outer flags through the three tables.
  static int32_t composeFlags(int32_t inner, int32_t outer);
  // Whether the game's pixel effect is on, and its scale percentage (100 without the scale bit).
  static bool effectActive();
  static bool scaleEffectOn();
  static int32_t scalePercent();

  // ---- ARGB buffers ----
  // Software drawing into int[] ARGB buffers of the given size, inside the buffer and the line clip
  // window of the statics (nothing while that is empty). Sizes that do not match the arrays draw nothing.
  static void drawLineRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2, int32_t colour);
  // Mode 1 copies every pixel with non-zero alpha; other modes blend.
  static void blitRGB(IntArray* dest, int32_t destWidth, int32_t destHeight, bool destHasAlpha, int32_t x, int32_t y,
                      IntArray* src, int32_t srcWidth, int32_t srcHeight, int32_t mode, int32_t flags);
  static void fillRectRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x, int32_t y,
                          int32_t w, int32_t h, int32_t colour);
  static void drawRectRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x, int32_t y,
                          int32_t w, int32_t h, int32_t colour);
  // The part of (x, y, w, h) inside the source goes to dest, the rectangle's corner at destOffset.
  static void copyRectRGB(IntArray* src, int32_t srcWidth, int32_t srcHeight, IntArray* dest, int32_t destOffset,
                          int32_t destScan, int32_t x, int32_t y, int32_t w, int32_t h);
  // Raw true-colour module pixels into m_pixelCache; the offset after them.
  int32_t readRawModulePixels(int32_t offset, ByteArray* data);

  // ---- text ----
  int32_t scaleMetric(int32_t value);
  // The bucket count, the first pair of each bucket, then runs of (bucket, k) and k more pairs. A map
  // whose first pairs do not fit is refused; a run for no bucket is skipped, one past the end cut.
  void setCharMap(ShortArray* map);
  int32_t getCharFrame(char16_t c);
  void initFontMetrics();
  int32_t getFontHeight();
  int32_t getLineSpacing();
  int32_t getSpaceWidth();
  int32_t getCharSpacing();
  // Measures into the text statics (widest line, height).
  void updateStringSize(String* text, CharArray* chars);
  void drawString(javax_microedition_lcdui_Graphics* g, String* text, CharArray* chars, int32_t x, int32_t y,
                  int32_t anchor, bool keepPalette);
  void drawStringAnchored(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor,
                          bool keepPalette);
  // Lines of at most maxWidth pixels into the shared line table: entry 0 the line count, then per line
  // its end offset, width and style word. At most MAX_LINES lines (offsets below 32768) are kept.
  ShortArray* wrapText(String* text, int32_t maxWidth, int32_t unused, bool breakAnywhere);
  void drawPage(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* table, int32_t x, int32_t y,
                int32_t first, int32_t count, int32_t anchor, int32_t budget);
  static constexpr int32_t MAX_LINES = 266;
  // Each newline-separated segment of [start, end) drawn on its own at the anchor, one line apart.
  void drawMultilineString(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor,
                           int32_t start, int32_t end);
  // out[0] = start - 1, the index of every separator in [start, end), then end (as far as out holds);
  // the number of segments.
  int32_t findSeparators(String* text, int32_t start, int32_t end, char16_t separator, IntArray* out);
  // The text wrapped to width and rebuilt with line breaks.
  static String* splitText(ASprite* font, String* text, int32_t width);

 protected:
  // Painting and counting with the nesting depth and the frame modules left to visit counted; each
  // frame module visited takes one visit, and none is visited once they are used up.
  void paintFrameDepth(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                       int32_t a, int32_t b, int32_t depth, int32_t& visits);
  void paintFrameModuleDepth(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t index, int32_t x,
                             int32_t y, int32_t flags, int32_t a, int32_t b, int32_t depth, int32_t& visits);
  int32_t countFrameModulesDepth(int32_t frame, int32_t depth, int32_t& visits);
  void paintImageModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t flags);
  void paintShapeModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t flags);
  void drawModuleImage(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t x,
                       int32_t y, int32_t flags);
  // Whether frame-module entry k (an absolute index) and frame f are within the tables.
  int32_t frameEntry(int32_t frame, int32_t k);
  int32_t animEntry(int32_t anim, int32_t k);
  bool validModule(int32_t module);
  bool validFrame(int32_t frame);
  void measureFrameRects();
  // Empties every frame that reaches itself through nested frames (logged): such a frame paints,
  // counts and measures nothing.
  void refuseNestingCycles();
};

// The game thread's statics block (game/GameStatics.h), for the sprite sources.
GameStatics& spriteStatics();
