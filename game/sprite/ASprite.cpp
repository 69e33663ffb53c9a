// ASprite: construction, class start-up and the engine's registration.
#include "game/GameArrays.h"
#include "game/sprite/ASprite.h"

#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BitmapFont.h"
#include "game/sprite/BraeLibPlayer.h"
#include "game/sprite/SpriteData.h"
#include "game/sprite/SpriteHooks.h"
#include "runtime/Class.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/StaticInitialisers.h"

using namespace spritedata;

// Sets up the sprite engine's state at two levels. The two staticInit functions fill lookup tables
// and work arrays in the one statics block that all sprites share, while the initFields and
// initValues steps give a single sprite its starting values. registerSpriteEngine hands the static
// initialisers and the object factory to the runtime by class name and id.
GameStatics& spriteStatics() { return gameStatics(); }

// A reference field added to ASprite must be both cleared and listed here. The fields a load fills
// are reset through clearLoadedData.
void ASprite::initFields() {
  m_imagePool = 0;
  m_lineSpacing = m_fontHeight = m_charSpacing = m_spaceWidth = m_baseline = 0;
  m_underline = m_bold = 0;
  m_charMap = nullptr;
  m_charMapBuckets = 0;
  m_textScale = 0;
  clearLoadedData();
  m_pngPaletteChunks = nullptr;
  m_currentPalette = 0;
  m_pixelCache = m_imageCache = m_framePixelCache = m_frameImageCache = nullptr;
  m_opaque = 0;
  StaticClass::registerReferenceFields(
      this, {&m_charMap, &m_moduleX, &m_moduleY, &m_moduleWidth, &m_moduleHeight, &m_shapeParams,
             &m_shapeParamIndex, &m_frameModuleCount, &m_frameFirstModule, &m_frameRects8, &m_frameRects16,
             &m_collisionRects8, &m_collisionRects16, &m_frameFirstCollisionRect, &m_fmoduleModule, &m_fmoduleFlags,
             &m_fmoduleX, &m_fmoduleY, &m_fmodulePalette, &m_animLength, &m_animFirstFrame, &m_aframeFrame,
             &m_aframeTime, &m_aframeX, &m_aframeY, &m_aframeFlags, &m_moduleMaps, &m_moduleData,
             &m_moduleDataOffset, &m_palettes, &m_pngPaletteChunks, &m_pixelCache, &m_imageCache,
             &m_framePixelCache, &m_frameImageCache, &m_moduleKind, &m_moduleColour});
}

// Must follow initFields, whose zeroes would otherwise overwrite the -1 in the pool and text
// scale.
void ASprite::initValues() {
  m_imagePool = -1;
  m_underline = 0;
  m_bold = 0;
  m_textScale = -1;
}

void BSprite::initFields() {}

namespace {

IntArray* table(std::initializer_list<int32_t> values) {
  IntArray* a = newArray<IntArray>(static_cast<int32_t>(values.size()));
  return a ? IntArray::initElements(a, values) : nullptr;
}

}  // namespace

void ASprite::staticInit(void*) {
  GameStatics& s = spriteStatics();
  s.ASprite_textStart = s.ASprite_textEnd = s.ASprite_textCharLimit = -1;
  s.ASprite_measureMode = 0;
  // Indexed by flag bits 0 to 7, giving an lcdui transform: 1 gives 2 (mirror), 3 gives 3 (half
  // turn), 4 gives 5 (quarter turn).
  IntArray* t = table({0, 2, 1, 3, 5, 7, 4, 6});
  spriteStatics().ASprite_flagsToTransform = t;
  // Flipping toggles bit 1 while the rotate bit 4 is clear, but bit 2 once it is set, because a
  // quarter turn swaps the axes: 0 becomes 1, 4 becomes 6. The flip Y table mirrors this.
  t = table({1, 0, 3, 2, 6, 7, 4, 5});
  spriteStatics().ASprite_composeFlipX = t;
  t = table({2, 3, 0, 1, 5, 4, 7, 6});
  spriteStatics().ASprite_composeFlipY = t;
  // A second quarter turn equals both flips, so 4 becomes 3, and 7 returns to 0.
  t = table({4, 5, 6, 7, 3, 2, 1, 0});
  spriteStatics().ASprite_composeRotate = t;
  t = newArray<IntArray>(4);
  spriteStatics().ASprite_rect = t;
  // Room for the count and three shorts per line: 1 + 3 * 266 = 799, so raising MAX_LINES means
  // enlarging this too.
  ShortArray* lines = newArray<ShortArray>(800);
  spriteStatics().ASprite_lineTable = lines;
}

void ASpriteEx::staticInit(void*) {
  IntArray* t = newArray<IntArray>(256);
  spriteStatics().ASpriteEx_effectPalette = t;
  t = table({10, 40, 70, 100});
  spriteStatics().ASpriteEx_scalePercents = t;
  t = newArray<IntArray>(240);
  spriteStatics().ASpriteEx_zeroRow = t;
  t = newArray<IntArray>(266);
  spriteStatics().ASpriteEx_iconLayout = t;
  spriteStatics().ASpriteEx_iconSprite = nullptr;
  spriteStatics().ASpriteEx_charAdvanceScale = -1;
}

// Registers only the references this class adds, so init must also run the base version.
void ASpriteEx::initFields() {
  m_frameIndexImages = m_moduleIndexImages = m_frameIndexRects = nullptr;
  m_bounds = nullptr;
  m_spriteId = 0;
  m_scaledImagesBuilt = 0;
  m_scaledImages = nullptr;
  m_iconUnderline = m_iconBold = 0;
  m_iconSpacing = 0;
  StaticClass::registerReferenceFields(
      this, {&m_frameIndexImages, &m_moduleIndexImages, &m_frameIndexRects, &m_bounds, &m_scaledImages});
}

void ASpriteEx::init() {
  ASpriteEx::initFields();
  BSprite::initFields();
  ASprite::initFields();
  initValues();
  // These values come last because ASpriteEx::initFields sets the same fields to zero.
  m_spriteId = -1;
  m_iconSpacing = 25;
  m_scaledImagesBuilt = 0;
  m_iconUnderline = 0;
  m_iconBold = 0;
}

void ASpriteEx::setIconSprite(ASpriteEx* sprite) { spriteStatics().ASpriteEx_iconSprite = sprite; }

// Hands out the shared array itself, so a caller's writes are seen by every other user.
IntArray* ASpriteEx::getIconLayout() { return spriteStatics().ASpriteEx_iconLayout; }

// Letters match in upper case only, and keys without an icon, such as '0' and '5', give -1, which
// callers must not use as a frame.
int32_t ASpriteEx::getIconFrame(char16_t key) {
  switch (key) {
    case u'1': return 9;
    case u'2': return 6;
    case u'3': return 8;
    case u'4': return 5;
    case u'6': return 4;
    case u'7': return 11;
    case u'8': return 7;
    case u'9': return 10;
    case u'A': return 1;
    case u'F': return 3;
    case u'M': return 12;
    case u'T': return 2;
    default: return -1;
  }
}

void registerSpriteEngine() {
  registerGameStatics();
  setSpriteHooks(defaultSpriteHooks());
  Class::registerFactory(ID_ASpriteEx, []() -> Object* { return newDefault<ASpriteEx>(ID_ASpriteEx); });
  registerBraeLibPlayer();
  registerBitmapFont();
  // Neither staticInit calls the other, so each class needs its own registration.
  setStaticInitialiser("ASpriteEx", [](StaticClass* record) { ASpriteEx::staticInit(record); });
  setStaticInitialiser("ASprite", [](StaticClass* record) { ASprite::staticInit(record); });
}
