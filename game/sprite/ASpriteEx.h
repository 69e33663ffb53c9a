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
