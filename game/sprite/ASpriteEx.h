// ASpriteEx (class 125): the one sprite class the game makes, always through createFromPack.
//
// Adds to ASprite the frame-index images, the overall bounds, the pack item the sprite came from, the
// images of the percentage table and the text-with-icons state, and overrides paintModule (a remap for
// a rotated screen) and getCharAdvance (its own advance scale).
#pragma once

#include "game/sprite/BSprite.h"

class ASpriteEx : public BSprite {
 public:
  ObjectArray* m_frameIndexImages = nullptr;
  ObjectArray* m_moduleIndexImages = nullptr;
  ObjectArray* m_frameIndexRects = nullptr;
  IntArray* m_bounds = nullptr;
  int32_t m_spriteId = 0;
  int8_t m_scaledImagesBuilt = 0;
  ObjectArray* m_scaledImages = nullptr;
  int8_t m_iconUnderline = 0;
  int8_t m_iconBold = 0;
  int32_t m_iconSpacing = 0;

  void loadFromData(ByteArray* data, int32_t offset) override;
  void paintModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y,
                   int32_t flags) override;
  int32_t getCharAdvance(int32_t frame) override;

 private:
  // Frame f measured at the origin: {fw, fh, minX, minY}; false for an empty or oversized frame.
  bool measureIndexFrame(int32_t frame, int32_t out[4]);
  void buildModuleIndexImage(int32_t module, int32_t transform);

 public:

  void initFields();
  // The constructor: every level's initFields, then the field initialisers of ASprite and ASpriteEx.
  void init();
  static void staticInit(void* record);

  static ASpriteEx* createFromPack(int32_t item, int32_t paletteMask, int32_t paletteMode, int32_t alpha,
                                   bool buildImages, bool freeData, bool unused, bool buildAll);
  static ASpriteEx* loadFromPack(int32_t item, int32_t paletteMask, bool buildImages, bool freeData);
  // The load and the palettes of its mask, to the usage seam.
  static void reportLoad(ASpriteEx* sprite, int32_t paletteMask);

  void computeBounds();
  void freePixelData();
  void buildCacheImageTable();
  IntArray* makeAlphaPalette(int32_t alpha);
  IntArray* makeBrightPalette(int32_t channelMask);
  static bool clearScratch(int32_t n);

  // Index images for the scaled painters: palette indices, 0 transparent. A module, frame or transform
  // whose indices cannot be decoded (no module data, alpha runs, bad data) gets no image rather than
  // whatever the scratch buffer last held.
  IntArray* decodeModuleIndices(int32_t module, int32_t start);
  void buildFrameIndexImage(int32_t frame);
  void buildAllFrameIndexImages();
  void buildAllFrameIndexImagesAndFree();

  // Scaled painting from the index images: factors are 8.8 (256 = 1:1), a scaled length rounds up
  // when the low byte of length x factor is above 128. Every painter clips to the 800 x 480 screen,
  // composes one block in the shared scratch buffer and hands it to the game's drawRGB on its current
  // Graphics. Missing data (bounds, an index image, a module variant, a palette) leaves its share undrawn;
  // nothing is built while painting. The unnamed ints are accepted and ignored.
  void paintFrameScaled(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y, int32_t flags, int32_t,
                        int32_t alpha, int32_t effect);
  void paintFrameScaledOpaque(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y, int32_t flags,
                              int32_t unused);
  // The frame's index image sampled over the sprite's bounds box, so every frame shares one grid.
  void paintFrameScaledFromIndexImage(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                      int32_t flags, int32_t alpha, int32_t effect);
  // Module by module from their transform variants; transparent pixels let earlier modules show.
  void paintFrameScaledByModules(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y, int32_t flags,
                                 int32_t alpha, int32_t effect);
  // The animation frame's offsets are scaled but not mirrored by flags.
  void paintAnimFrameScaled(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                            int32_t flags, int32_t unused, int32_t alpha, int32_t effect);
  void paintAnimFrameScaledOpaque(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                  int32_t flags, int32_t unused);
  void paintAnimFrameScaledAlpha(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                 int32_t flags, int32_t unused, int32_t alpha);
  // The frame's index image stretched over columns x0 .. x1 - 1, each column from its top to its bottom
  // edge, both edges moving linearly from the x0 value to the x1 value (16.16 steps).
  void paintModuleSpan(int32_t frame, int32_t x0, int32_t top0, int32_t x1, int32_t top1, int32_t, int32_t bottom1,
                       int32_t, int32_t bottom0, int32_t flags);
  // fillArc with width and height scaled (x and y are not).
  static void fillArcScaled(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle,
                            int32_t scale, int32_t colour, javax_microedition_lcdui_Graphics* g);

  static int32_t getStringWidth(String* text, ASpriteEx* font);

  static void setIconSprite(ASpriteEx* sprite);
  static IntArray* getIconLayout();
  static int32_t getIconFrame(char16_t key);

  // ---- text with icons ----
  // A tilde and a key character stand for a frame of the icon sprite. The wrap records each icon in
  // the icon table: after the count, per icon its line, x within the line, frame and the tilde's index.
  // At most MAX_ICONS are recorded; a tilde past them, at the end of the text or before a character
  // that names no icon is plain text.
  static constexpr int32_t MAX_ICONS = 66;
  static ShortArray* wrapTextWithIcons(ASpriteEx* font, String* text, int32_t maxWidth, int32_t unused,
                                       ASpriteEx* iconSprite);
  static ShortArray* wrapTextWithDefaultIcons(ASpriteEx* font, String* text, int32_t maxWidth, int32_t unused);
  // As drawPage, lines at least the spacing apart; icons go to the game's current Graphics, centred on
  // the line's top.
  void drawPageWithIcons(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* table, IntArray* icons,
                         int32_t x, int32_t y, int32_t first, int32_t count, int32_t anchor, int32_t budget,
                         ASpriteEx* iconSprite, int32_t spacing);
  void drawPageWithDefaultIcons(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* table,
                                IntArray* icons, int32_t x, int32_t y, int32_t first, int32_t count, int32_t anchor);
};

// Installs the sprite classes with the runtime: the class factory entry of ASpriteEx, the start-up
// steps "ASpriteEx" and "ASprite", the game's statics block and the default drawing services
// (game/sprite/SpriteHooks.h). The program and the test fixtures call it before the runtime starts;
// calling it again changes nothing.
void registerSpriteEngine();
