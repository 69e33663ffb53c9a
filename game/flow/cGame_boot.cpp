// cGame: the start-up screens (boot, splash, loading, sound question, title). Boot and splash also load
// what every later screen needs: the interface sprites, the fonts, the saved data, the text package
// and the shared sprite table.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

#include <algorithm>
#include <iterator>
#include <string>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

// String constants.
constexpr int32_t SPRITE_PACK = PackTables::SPRITE_PACK;
constexpr int32_t ELLIPSIS_DOT = 171;
constexpr int32_t APP_PROPERTY_KEY = 173;
constexpr int32_t BOOT_PACK = PackTables::BOOT_PACK;
constexpr int32_t TEXT_ENCODING = 208;
constexpr int32_t SPLASH_PACK = PackTables::SPLASH_PACK;
constexpr int32_t FONT_PACK = PackTables::FONT_PACK;
constexpr int32_t PERCENT_SIGN = 211;

// Texts.
constexpr int32_t TEXT_SOUND_QUESTION = 39;
constexpr int32_t TEXT_LOADING = 40;
constexpr int32_t TEXT_TAP = 42;
constexpr int32_t TEXT_TITLE = 47;
constexpr int32_t TEXT_SPLASH_PICTURE = 175;
constexpr int32_t TEXT_LEVEL_CAPTION = 177;
constexpr int32_t TEXT_SPLASH_NOTICE = 229;
constexpr int32_t HINT_FIRST_LEVEL = 98;
// Indexed by level. Neighbouring levels share a text: levels 0 and 1 both give 178, level 4 gives
// 181. paintLoadingLevel checks that the level is 0 to 5 before it reads here.
const int32_t LEVEL_NAME_TEXTS[9] = {178, 178, 179, 179, 181, 181, 178, 179, 181};

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t MENU_FONT = 2;
// A splash pack item number and its slot in cGame_sprites are different numbers, and SPLASH_SLOTS
// maps one to the other. stateSplash stores through the same table, so these constants find what
// it stored.
constexpr int32_t LOADING_OVERLAY = PackTables::SPLASH_SLOTS[PackTables::LOADING_OVERLAY_ITEM];
constexpr int32_t SPLASH_BACKGROUNDS = PackTables::SPLASH_SLOTS[PackTables::SPLASH_BACKGROUNDS_ITEM];
constexpr int32_t SPLASH_LOGO = PackTables::SPLASH_SLOTS[PackTables::SPLASH_LOGO_ITEM];
constexpr int32_t BOOT_TABLE_LENGTH = PackTables::BOOT_TABLE_LENGTH;
constexpr int32_t LOADING_LEVEL = 1;
constexpr SpriteTables::ScreenSprite LOADING_ICONS = SpriteTables::LOADING_ICONS;
constexpr SpriteTables::ScreenSprite LOADING_PICTURES = SpriteTables::LOADING_PICTURES;
constexpr SpriteTables::ScreenSprite HINT_PICTURES = SpriteTables::HINT_PICTURES;

constexpr int32_t ANCHOR_CENTRE = Graphics::HCENTER | Graphics::VCENTER;
constexpr int32_t ANCHOR_TOP_CENTRE = Graphics::HCENTER | Graphics::TOP;
constexpr int32_t ANCHOR_BOTTOM_CENTRE = Graphics::HCENTER | Graphics::BOTTOM;

String* constant(int32_t n) { return StaticClass::getConstantString(n); }

// A sprite object with no modules counts as not loaded. The cast is unchecked, so only an
// ASpriteEx or null may be passed.
bool loaded(Object* sprite) { return sprite && static_cast<ASpriteEx*>(sprite)->m_moduleCount > 0; }

// Gives null for a missing array, an index out of range or an empty slot, so a painter can ask for
// a sprite before it is loaded or after it is dropped.
ASpriteEx* interfaceSprite(int32_t i) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || i < 0 || i >= sprites->m_length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->data()[i]);
}

// Without the array or with a bad index the sprite is silently not stored. Passing null empties
// the slot, which is how the states let go of their pictures.
void setInterfaceSprite(int32_t i, ASpriteEx* sprite) {
  ObjectArray* sprites = S().cGame_sprites;
  if (sprites && i >= 0 && i < sprites->m_length) sprites->data()[i] = sprite;
}

// The table exists only once loadStartupData has created it. Until then every id gives null, which
// the splash and loading painters accept.
ASpriteEx* tableSprite(int32_t id) {
  ObjectArray* table = S().cGame_spriteTable;
  if (!table || id < 0 || id >= table->m_length) return nullptr;
  return static_cast<ASpriteEx*>(table->data()[id]);
}

void setTableSprite(int32_t id, ASpriteEx* sprite) {
  ObjectArray* table = S().cGame_spriteTable;
  if (table && id >= 0 && id < table->m_length) table->data()[id] = sprite;
}

// Reports no failure itself: a caller that cannot go on without the pack must test cGame_packValid
// afterwards.
void openArchivePack(int32_t nameConstant) {
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(constant(nameConstant), nullptr, 0);
}

// A sprite of the sprite pack into the sprite table when it is not there yet.
void loadTableSpriteIfMissing(const SpriteTables::ScreenSprite& m) {
  // Without a table there is nowhere to keep the sprite, so nothing is opened or read in that case
  // either.
  if (tableSprite(m.id) || !S().cGame_spriteTable) return;
  openArchivePack(SPRITE_PACK);
  ASpriteEx* sprite = ASpriteEx::loadFromPack(m.id, m.paletteMask, m.images, m.images);
  // A failed load leaves the slot empty, so a later call tries again. The callers check for a
  // pending error themselves after this returns.
  if (Application::checkPending(0) || !sprite) return;
  // A negative pool number means that no image pool is assigned.
  if (m.pool >= 0) sprite->setImagePool(m.pool);
  setTableSprite(m.id, sprite);
}

// Accepts null, so the result of a sprite lookup can be passed on untested.
void paintSprite(ASpriteEx* sprite, int32_t frame, int32_t x, int32_t y) {
  if (sprite) sprite->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

void fillScreen(int32_t rgb) {
  Graphics* g = S().cGame_graphics;
  Graphics::setColor(g, rgb);
  Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

// Hook for tests, without effect when no recorder is set. The font slot is reported as 1000 plus
// its number, so text in the menu font (slot 2) is recorded under 1002.
void recordText(int32_t font, int32_t textId, String* text, int32_t x, int32_t y, int32_t anchor) {
  if (cGame::s_testPaintRecorder) cGame::s_testPaintRecorder({1, 1000 + font, textId, x, y, anchor, text});
}

// One line in a font of s_sprites; a null text draws nothing.
void drawLine(int32_t font, int32_t palette, int32_t textId, String* text, int32_t x, int32_t y, int32_t anchor) {
  if (!text) return;
  ASpriteEx* sprite = interfaceSprite(font);
  // Recorded before the font is tested, so a line is reported even when its font is missing.
  // drawPage differs: it records only when the font is there.
  recordText(font, textId, text, x, y, anchor);
  if (!sprite) return;
  // The palette stays set on the shared font sprite after the draw, so every text helper here sets
  // its own first.
  sprite->setPalette(palette);
  sprite->drawStringAnchored(S().cGame_graphics, text, x, y, anchor, false);
}

// The text wrapped to width in a font of s_sprites, drawn as a page of at most maxHeight pixels (0: no
// limit); a null text draws nothing.
void drawPage(int32_t font, int32_t palette, int32_t textId, String* text, int32_t width, int32_t x, int32_t y,
              int32_t anchor, int32_t maxHeight) {
  ASpriteEx* sprite = interfaceSprite(font);
  if (!text || !sprite) return;
  recordText(font, textId, text, x, y, anchor);
  sprite->setPalette(palette);
  ShortArray* lines = sprite->wrapText(text, width, 0, false);
  if (Application::checkPending(0) || !lines) return;
  int32_t count = -1;
  const int32_t step = sprite->getLineSpacing() + sprite->getFontHeight();
  // Element 0 of the wrapped lines is the line count. The division drops a line that would fit
  // only in part: with a step of 20 and maxHeight 90, at most 4 lines are drawn, or 3 if the text
  // has only 3. Without a limit count stays -1.
  if (maxHeight > 0 && step > 0) count = std::min<int32_t>(lines->data()[0], maxHeight / step);
  sprite->drawPage(S().cGame_graphics, text, lines, x, y, 0, count, anchor, -1);
}

// Text id formatted with the application property named by string constant 173.
String* textWithProperty(int32_t id) {
  // An unknown text gives null, which drawLine and drawPage treat as nothing to draw.
  String* text = cGame::getText(id);
  if (!text) return nullptr;
  String* value = S().cGame_midlet ? S().cGame_midlet->getAppProperty(constant(APP_PROPERTY_KEY)) : nullptr;
  if (Application::checkPending(0)) return nullptr;
  ObjectArray* args = newObjectArray(1, ID_String);
  // If the argument array cannot be made, the text is returned unformatted rather than lost.
  if (!args) return text;
  args->data()[0] = value;
  return cGame::formatText(text, args);
}

bool isBootTable(Object* item) {
  // Pack data arrives as a plain Object, so the class id must be tested before the cast. A table
  // longer than BOOT_TABLE_LENGTH passes; a shorter one does not.
  return item && item->m_classId == ID_IntArray && static_cast<IntArray*>(item)->m_length >= BOOT_TABLE_LENGTH;
}

// The text package of the language holds at least one text.
bool textPackagePresent(String* packFile) {
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(packFile, nullptr, 0);
  ByteArray* item = S().cGame_packValid ? cGame::readPackItem(0) : nullptr;
  // A read that fails counts as a missing package, so the caller has one case to handle.
  if (Application::checkPending(0)) item = nullptr;
  // Done before any of the returns below, so the stream is reset whatever the result and the
  // caller can open the package again.
  cGame::resetPackStream();
  if (!item || item->m_length < 4) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(item->data());
  // The count is little-endian: bytes 05 01 00 00 give 5 + 256 = 261. The top byte is widened to
  // unsigned first, because shifting 128 or more by 24 would not fit a signed int.
  const uint32_t count = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  // Rejects zero and also values from 0x80000000 up, which would be negative as a signed 32-bit
  // count.
  return count > 0 && count < 0x80000000u;
}

// The font sprite of the font pack with palettes 0 to 2, in image pool 0, with the character map.
ASpriteEx* loadFont(int32_t item, ShortArray* charMap) {
  // Reads from whichever pack is open, so the font pack must have been opened before the call. A
  // null result covers both a pending error and a font without modules; loadStartupData ends the
  // boot on it.
  ASpriteEx* font = ASpriteEx::createFromPack(item, PackTables::FONT_PALETTE_MASK, 0, 0, true, false, false, false);
  if (Application::checkPending(0) || !loaded(font)) return nullptr;
  font->setImagePool(0);
  font->setCharMap(charMap);
  return font;
}

// The splash's heavy load, once, at 1.75 s.
void loadStartupData() {
  GameStatics& s = S();
  // Creating the table also marks the load as begun: stateSplash calls this function only while
  // the table is null. An early return below therefore does not make the next update start the
  // load again. It must also come before setTableSprite, which stores nothing without a table.
  s.cGame_spriteTable = newObjectArray(PackTables::SPRITE_TABLE_SIZE);
  openArchivePack(SPRITE_PACK);
  constexpr SpriteTables::ScreenSprite PICTURE = SpriteTables::SPLASH_PICTURE;
  ASpriteEx* picture = ASpriteEx::loadFromPack(PICTURE.id, PICTURE.paletteMask, PICTURE.images, PICTURE.images);
  if (Application::checkPending(0)) return;
  setTableSprite(PICTURE.id, picture);
  cGame::loadPackDataPair(constant(BOOT_PACK), PackTables::BOOT_TABLE_ITEM, PackTables::BOOT_SECOND_ITEM);
  if (Application::checkPending(0)) return;
  // Same length rule as in stateBoot, applied again after the pair is loaded. failBoot does not
  // stop the function by itself, hence the return; stateSplash then sees the negative run state.
  if (!isBootTable(S().cGame_cosTable)) return cGame::failBoot("boot pack item 0");
  cGame::loadProgress();
  if (Application::checkPending(0)) return;
  cGame::loadScoreTable();
  if (Application::checkPending(0)) return;
  String* textPack = cGame::getPackFileName(S().cGame_language);
  // The package is probed before it is loaded, so a missing or empty one ends the start-up with a
  // message naming it.
  if (!textPack || !textPackagePresent(textPack)) return cGame::failBoot("text package");
  cGame::loadTextPackageFromPack(textPack, PackTables::TEXT_PACKAGE_ITEM);
  if (Application::checkPending(0)) return;
  openArchivePack(FONT_PACK);
  if (!S().cGame_packValid) return cGame::failBoot("font pack");
  // Read ahead of the fonts because loadFont hands the map to each of them; both get the same one.
  Object* map = cGame::readPackData(PackTables::CHAR_MAP_ITEM);
  if (Application::checkPending(0)) return;
  if (!map || map->m_classId != ID_ShortArray) return cGame::failBoot("character map");
  ShortArray* charMap = static_cast<ShortArray*>(map);
  ASpriteEx* small = loadFont(PackTables::SMALL_FONT_ITEM, charMap);
  if (!small) return cGame::failBoot("small font");
  // This is the slot drawLine, drawPage and drawHintPage look in. Until it is filled, text in this
  // font is skipped.
  setInterfaceSprite(SMALL_FONT, small);
  ASpriteEx* menu = loadFont(PackTables::MENU_FONT_ITEM, charMap);
  if (!menu) return cGame::failBoot("menu font");
  setInterfaceSprite(MENU_FONT, menu);
  cGame::resetPackStream();
}

bool selectReleased() { return cGame::isKeyReleased(18) || cGame::isKeyReleased(5) || cGame::isKeyReleased(11); }

bool menuMusicAllowed() { return S().cGame_musicOn && !S().cGame_skippingCutscene; }

void paintLoadingEllipsis() {
  fillScreen(0x000000);
  String* dot = constant(ELLIPSIS_DOT);
  String* caption = cGame::getText(TEXT_LOADING);
  StringBuffer* line = StringBuffer::create(16);
  if (!line) return;
  if (caption) line->appendString(caption);
  // Cycles through one, two and three dots: tick 6 gives one, tick 7 two, tick 8 three.
  // stateLoading sets the tick count to 0 on entry.
  const int32_t dots = S().cGame_tickCount % 3 + 1;
  for (int32_t i = 0; i < dots; ++i) line->appendString(dot);
  String* text = line->toString();
  if (Application::checkPending(0)) return;
  drawLine(MENU_FONT, 0, TEXT_LOADING, text, 400, 390, ANCHOR_TOP_CENTRE);
}

void paintLoadingGradient() {
  Graphics* g = S().cGame_graphics;
  for (int32_t y = 0; y <= cGame::SCREEN_HEIGHT; ++y) {
    // Each channel rises with the row from near black at the top to 6, 108, 192 at the bottom;
    // halfway down it is 3, 54, 96. Multiplying before dividing matters, as the integer quotient
    // alone would be 0 on nearly every row.
    const int32_t r = 6 * (y + 1) / cGame::SCREEN_HEIGHT;
    const int32_t gr = 108 * (y + 1) / cGame::SCREEN_HEIGHT;
    const int32_t b = 192 * (y + 1) / cGame::SCREEN_HEIGHT;
    Graphics::setColor(g, (r << 16) | (gr << 8) | b);
    Graphics::drawLine(g, 0, y, cGame::SCREEN_WIDTH, y);
  }
}

// The hint wrapped to 740 pixels in the small font, drawn as a page with the icons of sprite 62 (the
// loading screen's icon sprite); lines at least spacing apart.
void drawHintPage(int32_t hint, String* text, int32_t x, int32_t y, int32_t anchor, int32_t spacing) {
  ASpriteEx* font = interfaceSprite(SMALL_FONT);
  if (!text || !font) return;
  recordText(SMALL_FONT, hint, text, x, y, anchor);
  ASpriteEx* icons = tableSprite(LOADING_ICONS.id);
  font->setPalette(0);
  ShortArray* lines = ASpriteEx::wrapTextWithIcons(font, text, 740, 0, icons);
  if (Application::checkPending(0) || !lines) return;
  // getIconLayout is not told which text it is for, so keep this draw directly after the wrap it
  // belongs to.
  font->drawPageWithIcons(S().cGame_graphics, text, lines, ASpriteEx::getIconLayout(), x, y, 0, -1, anchor, -1,
                          icons, spacing);
}

void paintLoadingHint() {
  const int32_t hint = S().cGame_loadingHint;
  // A negative hint number means there is no hint to show.
  if (hint < 0) return;
  String* text = textWithProperty(hint);
  if (Application::checkPending(0) || !text) return;
  if (hint >= 12 && hint <= 14) {
    ASpriteEx* pictures = tableSprite(HINT_PICTURES.id);
    // Only hints 12 to 14 have a picture, and each uses its own frame of the same sprite: 10, 1
    // and 6. chooseLoadingHint loads that sprite for the same range, so the two tests must stay in
    // step.
    const int32_t frame = hint == 12 ? 10 : hint == 13 ? 1 : 6;
    int32_t y = 100;
    if (pictures) {
      paintSprite(pictures, frame, 400 - pictures->getFrameWidth(frame) / 2, 100);
      // The height of frame 10 is used for all three pictures, so the text starts at the same y
      // whichever is shown. If that frame is 90 high, the text starts at 100 + 120 = 220. Without
      // the picture it starts at 100.
      y += pictures->getFrameHeight(10) * 4 / 3;
    }
    // The font's own icon spacing, as the default icon page has it.
    ASpriteEx* font = interfaceSprite(SMALL_FONT);
    drawHintPage(hint, text, 395, y, ANCHOR_TOP_CENTRE, font ? font->m_iconSpacing : 0);
  } else {
    drawHintPage(hint, text, 395, 240, ANCHOR_CENTRE, S().cGame_level < 6 ? 15 : 25);
  }
}

void paintLoadingLevel() {
  GameStatics& s = S();
  const int32_t level = s.cGame_level;
  paintLoadingGradient();
  // One try per entry: a failed load retried at every paint would reopen the sprite pack under the
  // pack the loader has open.
  if (!tableSprite(LOADING_PICTURES.id) && !s.cGame_loadingPicturesTried) {
    // Set before the load, so that a load that fails and returns early below has still used up the
    // one try. stateLoading clears it on the next entry.
    s.cGame_loadingPicturesTried = 1;
    loadTableSpriteIfMissing(LOADING_PICTURES);
    if (Application::checkPending(0)) return;
  }
  if (level < 6) paintSprite(tableSprite(LOADING_PICTURES.id), 8, 10, 145);
  paintSprite(interfaceSprite(LOADING_OVERLAY), 0, 0, 0);
  if (level < 6) drawPage(SMALL_FONT, 0, TEXT_LEVEL_CAPTION, cGame::getText(TEXT_LEVEL_CAPTION), 800, 660, 85,
                          ANCHOR_TOP_CENTRE, 0);
  paintLoadingHint();
  if (Application::checkPending(0)) return;
  GameStatics& r = S();
  // Only type 1 waits for a tap. Other types that use this screen keep showing the percentage even
  // when loading is done.
  const bool levelReady = r.cGame_loadingDone && r.cGame_loadingType == 1;
  if (!levelReady) {
    // Keeps the division below from dividing by zero when no steps are set. Step 3 of 8 shows as
    // 37, since the fraction is cut off.
    const int32_t steps = std::max(1, r.cGame_loadingSteps);
    StringBuffer* line = StringBuffer::create(8);
    if (!line) return;
    line->appendInt(r.cGame_loadingStep * 100 / steps);
    line->appendString(constant(PERCENT_SIGN));
    String* text = line->toString();
    if (Application::checkPending(0)) return;
    drawLine(MENU_FONT, 0, -1, text, 150, 390, ANCHOR_TOP_CENTRE);
  } else if (r.cGame_stateFrames % 10 > 5) {
    // Blinks: shown on frames 6 to 9 of every ten and hidden on 0 to 5.
    drawLine(MENU_FONT, 0, TEXT_TAP, cGame::getText(TEXT_TAP), 400, 390, ANCHOR_TOP_CENTRE);
  }
  if (level >= 0 && level < 6) {
    const int32_t id = LEVEL_NAME_TEXTS[level];
    String* name = textWithProperty(id);
    if (Application::checkPending(0)) return;
    drawPage(SMALL_FONT, 2, id, name, 240, 660, 120, ANCHOR_TOP_CENTRE, 0);
  }
}

void chooseLoadingHint() {
  GameStatics& s = S();
  const int32_t type = s.cGame_loadingType;
  // Type 0 shows no hint, since its screen is the plain caption with dots, so the hint number is
  // left as it was.
  if (type == 0) return;
  if (type == 1 && s.cGame_level < 6) {
    const int32_t hint = HINT_FIRST_LEVEL + s.cGame_level;
    // Levels 0 and 1 share hint 98. From level 2 on the number follows the level: level 2 gives
    // 100, level 5 gives 103.
    s.cGame_loadingHint = hint == HINT_FIRST_LEVEL + 1 ? HINT_FIRST_LEVEL : hint;
  } else {
    s.cGame_loadingHint = cGame::randomInt(8, 16);
  }
  const int32_t hint = S().cGame_loadingHint;
  // The picture sprite is loaded only when the chosen hint needs it, and stays in the table for
  // later loading screens.
  if (hint >= 12 && hint <= 14 && !tableSprite(HINT_PICTURES.id)) {
    openArchivePack(SPRITE_PACK);
    ASpriteEx* pictures = ASpriteEx::createFromPack(HINT_PICTURES.id, HINT_PICTURES.paletteMask, 0, 0,
                                                    HINT_PICTURES.images, HINT_PICTURES.images, false, true);
    if (Application::checkPending(0)) return;
    setTableSprite(HINT_PICTURES.id, pictures);
  }
}

}  // namespace

// Does not end the game on the spot: it logs, passes on the message and sets the run state to -1.
// Callers must return right after it, and the boot and splash states do not move on while the run
// state is negative.
void cGame::failBoot(const char* what) {
  g_DebugLog("cGame: start-up data missing or bad: %s; the game ends", what);
  g_RefuseStart(std::string("its start-up data in the data archive is missing or damaged (") + what + ")");
  S().cGame_runState.store(-1);
}

// ---- Boot (1) ----

void cGame::stateBoot(cGame*, int32_t message) {
  if (message == MSG_ENTER) {
    openArchivePack(BOOT_PACK);
    if (!S().cGame_packValid) return failBoot("boot pack");
    Object* table = readPackData(PackTables::BOOT_TABLE_ITEM);
    if (Application::checkPending(0)) return;
    S().cGame_cosTable = table;
    Object* second = readPackData(PackTables::BOOT_SECOND_ITEM);
    if (Application::checkPending(0)) return;
    S().cGame_bootTableB = second;
    closePackStream();
    if (!isBootTable(S().cGame_cosTable)) return failBoot("boot pack item 0");
    GameStatics& s = S();
    s.cGame_textEncoding = constant(TEXT_ENCODING);
    // Must exist before the splash state is entered, because setInterfaceSprite drops a sprite
    // when there is no array.
    s.cGame_sprites = newObjectArray(27);
    s.cGame_menuImages = newObjectArray(2);
    GameStatics& r = S();
    // Music and effects start switched off; the answer to the sound question sets both.
    r.cGame_musicOn = 0;
    r.cGame_effectsOn = 0;
    r.cGame_language = 0;
    r.cGame_playSuspended = 0;
    initImagePools();
  } else if (message == MSG_UPDATE) {
    // After failBoot the run state is negative, so the splash is not reached.
    if (S().cGame_runState.load() >= 0) setState(GameState::SPLASH);
  }
}

// ---- Splash (2) ----

void cGame::stateSplash(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER: {
      openArchivePack(SPLASH_PACK);
      for (int32_t i = 0; i < static_cast<int32_t>(std::size(PackTables::SPLASH_SLOTS)); ++i) {
        // The loop index is the item number in the pack; the slot it goes to comes from
        // SPLASH_SLOTS.
        ASpriteEx* sprite = ASpriteEx::createFromPack(i, 1, 0, 0, true, true, false, false);
        if (Application::checkPending(0)) return;
        setInterfaceSprite(PackTables::SPLASH_SLOTS[i], sprite);
      }
      closePackStream();
      S().cGame_repaint = 1;
      // The painter picks the page by this time, so the logo's 3.5 seconds count from here, after
      // the sprites are loaded.
      S().cGame_stateTime = 0;
      break;
    }
    case MSG_UPDATE:
      // The load runs while the logo is showing. It has to be over before the page at 3500 ms, the
      // first one that needs the small font and the texts.
      if (S().cGame_stateTime >= SPLASH_LOAD_MS && !S().cGame_spriteTable) {
        loadStartupData();
        if (Application::checkPending(0) || S().cGame_runState.load() < 0) return;
      }
      if (S().cGame_stateTime > SPLASH_END_MS) {
        S().cGame_loadingType = 0;
        // State 4 is the sound question. Loading type 0 makes the loading screen in between the
        // plain one with dots.
        S().cGame_stateAfterLoading = 4;
        setState(GameState::LOADING);
      }
      break;
    case MSG_PAINT: {
      if (!S().cGame_repaint) return;
      const int32_t t = S().cGame_stateTime;
      // Three pages by time: at 3499 ms the logo, from 3500 ms the notice, from 7000 ms the
      // picture with its text.
      if (t < 3500) {
        fillScreen(0xFFFFFF);
        paintSprite(interfaceSprite(SPLASH_LOGO), 0, 400, 240);
      } else if (t < 7000) {
        fillScreen(0x000000);
        paintSprite(interfaceSprite(SPLASH_BACKGROUNDS), 0, 400, 240);
        drawPage(SMALL_FONT, 0, TEXT_SPLASH_NOTICE, getText(TEXT_SPLASH_NOTICE), 780, 400, 240, ANCHOR_CENTRE, 0);
      } else {
        fillScreen(0x000000);
        paintSprite(interfaceSprite(SPLASH_BACKGROUNDS), 1, 400, 240);
        paintSprite(tableSprite(SpriteTables::SPLASH_PICTURE.id), 0, 400, 240);
        drawPage(SMALL_FONT, 0, TEXT_SPLASH_PICTURE, getText(TEXT_SPLASH_PICTURE), 780, 400, 340, ANCHOR_CENTRE,
                 0);
      }
      break;
    }
    case MSG_LEAVE:
      // The pictures used only by the splash are dropped here. The loading overlay from the same
      // pack keeps its slot, because the loading state comes next and uses it.
      setInterfaceSprite(SPLASH_LOGO, nullptr);
      setInterfaceSprite(SPLASH_BACKGROUNDS, nullptr);
      setTableSprite(SpriteTables::SPLASH_PICTURE.id, nullptr);
      break;
    default:
      break;
  }
}

// ---- Loading (5) ----

void cGame::stateLoading(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER: {
      S().cGame_tickCount = 0;
      S().cGame_loadingPicturesTried = 0;
      stopSoundIfMusicOn(0);
      // On the first entry the overlay is still there from the splash. Leaving this state empties
      // the slot, so later entries load it again.
      if (!interfaceSprite(LOADING_OVERLAY)) {
        openArchivePack(SPLASH_PACK);
        ASpriteEx* overlay = ASpriteEx::createFromPack(PackTables::LOADING_OVERLAY_ITEM, 1, 0, 0, true, true, false, false);
        if (Application::checkPending(0)) return;
        setInterfaceSprite(LOADING_OVERLAY, overlay);
      }
      // Has to be in the table before a hint is painted, because drawHintPage takes its icons from
      // there.
      loadTableSpriteIfMissing(LOADING_ICONS);
      if (Application::checkPending(0)) return;
      if (ASpriteEx* icons = tableSprite(LOADING_ICONS.id)) ASpriteEx::setIconSprite(icons);
      clearSoftKeys();
      beginLoading();
      chooseLoadingHint();
      break;
    }
    case MSG_UPDATE:
      // A level starts with a tap on its finished loading screen: a tap that came while the loader
      // still had steps to run is dropped, not kept for the moment it is done.
      if (S().cGame_loadingType == LOADING_LEVEL && !S().cGame_loadingDone) S().cGame_pointerReleased.store(0);
      stepLoading();
      if (Application::checkPending(0)) return;
      if (S().cGame_debugMode && (isKeyPressed(11) || isKeyPressed(5))) {
        // In debug mode a key press runs all remaining steps within one update. The loop also ends
        // when the loader is no longer active; otherwise it could spin forever with loadingDone
        // unset.
        while (!S().cGame_loadingDone && S().cGame_loadingActive) {
          stepLoading();
          if (Application::checkPending(0)) return;
        }
      }
      finishLoading();
      break;
    case MSG_PAINT: {
      const int32_t type = S().cGame_loadingType;
      // These three types get the caption with dots; every other type gets the gradient screen
      // with hint and percentage.
      if (type == 0 || type == 2 || type == 18)
        paintLoadingEllipsis();
      else
        paintLoadingLevel();
      break;
    }
    case MSG_LEAVE:
      S().cGame_loadingType = LOADING_NONE;
      setInterfaceSprite(LOADING_OVERLAY, nullptr);
      break;
    default:
      break;
  }
}

// ---- SoundQuestion (4) ----

void cGame::stateSoundQuestion(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      clearSoftKeys();
      showConfirmDialog(TEXT_SOUND_QUESTION, ANSWER_NO, false);
      if (Application::checkPending(0)) return;
      // Marked open only once the dialog has been set up; a pending error returns before this.
      S().cGame_dialogOpen = 1;
      S().cGame_menuTransition = 1;
      S().cGame_menuTransitionTime = 0;
      break;
    case MSG_UPDATE:
      // The id is compared so that the answer to some other dialog is not taken as the answer
      // about sound.
      if (S().cGame_dialogAnswered && S().cGame_dialogId == TEXT_SOUND_QUESTION) {
        GameStatics& s = S();
        // Cleared at once so that the answer is handled a single time.
        s.cGame_dialogAnswered = 0;
        // One answer decides both music and effects. Anything other than ANSWER_YES turns both
        // off.
        const int8_t on = s.cGame_dialogAnswer == ANSWER_YES ? 1 : 0;
        s.cGame_musicOn = on;
        s.cGame_effectsOn = on;
        saveSettings();
        if (Application::checkPending(0)) return;
        setState(GameState::TITLE);
      } else if (!S().cGame_dialogOpen && selectReleased()) {
        // Reached when no dialog is open and no answer is waiting: releasing a select key goes to
        // the main menu, past the title screen.
        setState(GameState::MAIN_MENU);
      }
      break;
    case MSG_PAINT: {
      ASpriteEx* background = tableSprite(59);
      if (!background) return;
      // Palette 1 is meant for this one draw. The title screen paints the same sprite without
      // choosing a palette, so it is set back to 0 afterwards.
      background->setPalette(1);
      paintSprite(background, 1, 0, -1);
      background->setPalette(0);
      break;
    }
    default:
      break;
  }
}

// ---- Title (6) ----

void cGame::stateTitle(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      S().cGame_repaint = 1;
      // The sound answer has been stored by the time the title follows the question, so a "no"
      // keeps this silent.
      if (menuMusicAllowed()) playSound(0, 0, true);
      break;
    case MSG_UPDATE:
      if (S().cGame_resumed.load() && menuMusicAllowed()) {
        playSound(0, 0, true);
        if (Application::checkPending(0)) return;
      }
      // exchange takes the tap and clears it in one step, so the same tap cannot also act on the
      // menu. When the key is pressed the right side is not evaluated, and a waiting tap stays
      // set.
      if (isKeyPressed(11) || S().cGame_pointerReleased.exchange(0)) {
        S().cGame_stateAfterLoading = 7;
        setState(GameState::MAIN_MENU);
      }
      break;
    case MSG_PAINT: {
      Graphics* g = S().cGame_graphics;
      // Resets the clip to the whole screen, so a smaller one left by earlier drawing cannot cut
      // off the title.
      Graphics::setClip(g, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
      ASpriteEx* title = tableSprite(59);
      paintSprite(title, 1, 0, -1);
      paintSprite(title, 4, 0, -1);
      paintSprite(tableSprite(71), 0, 0, -1);
      const int32_t width = title ? title->getFrameWidth(4) : SCREEN_WIDTH;
      String* text = textWithProperty(TEXT_TITLE);
      if (Application::checkPending(0)) return;
      // The text is wrapped to the width of frame 4 and centred in a strip of that width starting
      // at x 400: a width of 300 gives a centre of 550. The last line ends at y 470.
      drawPage(SMALL_FONT, 0, TEXT_TITLE, text, width, 400 + width / 2, 470, ANCHOR_BOTTOM_CENTRE, 0);
      // Blinks: shown on frames 8 to 14 of every fifteen.
      if (S().cGame_stateFrames % 15 > 7) drawLine(MENU_FONT, 0, TEXT_TAP, getText(TEXT_TAP), 400, 240, ANCHOR_CENTRE);
      break;
    }
    default:
      break;
  }
}
