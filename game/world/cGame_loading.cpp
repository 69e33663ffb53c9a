// cGame: the incremental loader. The loading screen calls stepLoading once per frame; it runs steps
// of the current loading type until 50 ms of the frame have passed: type 0 the start-up data, 1 a
// level, 2 leaving a level, 18 texts and sounds again. The other types only count their steps.
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/ClassIds.h"
#include "runtime/StaticClass.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SPRITE_PACK = cGame::SPRITE_PACK_TEXT;
constexpr int32_t STRING_TABLE_FILE = cGame::STRING_TABLE_TEXT;
constexpr int32_t SOUND_PACK = cGame::SOUND_PACK_TEXT;
constexpr int32_t PROMO_IMAGE_PACK = cGame::PROMO_IMAGE_PACK_TEXT;
constexpr int32_t SOUND_COUNT = PackTables::SOUND_COUNT;
// Steps of a level load.
constexpr int32_t FIRST_SHARED_STEP = 21;
// The last step is inclusive. runLevelStep tests this range before its switch, so
// SHARED_SPRITE_COUNT has to stay at or below 255: with 256 the range would end at 276 and swallow
// the step that closes the pack.
constexpr int32_t LAST_SHARED_STEP = FIRST_SHARED_STEP + cGame::SHARED_SPRITE_COUNT - 1;
constexpr int32_t FIRST_LEVEL_SPRITE_STEP = 280;
// The same limit applies here: 75 table entries end at step 354, and one more would hide step 355,
// which closes the sprite pack.
constexpr int32_t LAST_LEVEL_SPRITE_STEP = FIRST_LEVEL_SPRITE_STEP + cGame::SPRITE_TABLE_SIZE - 1;

// The mode stays set after the call, and closeLevelPack reads it later. An exception from the open
// is left pending for the caller or stepLoading to notice.
void openArchivePack(int32_t nameConstant) {
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(StaticClass::getConstantString(nameConstant), nullptr, 0);
}

// An id outside the table is ignored without a report. A null sprite is stored too and empties the
// slot.
void putTableSprite(int32_t id, ASpriteEx* sprite) {
  ObjectArray* table = S().cGame_spriteTable;
  if (table && id >= 0 && id < table->m_length) table->data()[id] = sprite;
}

// A start-up sprite of the open pack into the sprite table.
bool loadMenuSprite(const SpriteTables::ScreenSprite& m) {
  ASpriteEx* sprite = ASpriteEx::loadFromPack(m.id, m.paletteMask, m.images, m.images);
  if (Application::checkPending(0)) return false;
  // A negative pool means the sprite keeps the pool it was loaded with.
  if (sprite && m.pool >= 0) sprite->setImagePool(m.pool);
  putTableSprite(m.id, sprite);
  return true;
}

// The first exception ends the loop. Sprites stored so far stay in the table, and the later ones
// are not tried again, because stepLoading moves on to the next step.
void loadMenuSprites() {
  openArchivePack(SPRITE_PACK);
  for (const SpriteTables::ScreenSprite& m : SpriteTables::STARTUP_SPRITES)
    if (!loadMenuSprite(m)) return;
  cGame::closePackStream();
}

// A missing item only leaves image slot 1 as it was; Plinq is still initialised. An exception
// while reading or decoding returns before that call.
void loadPromoImage() {
  openArchivePack(PROMO_IMAGE_PACK);
  ByteArray* png = cGame::readPackItem(PackTables::PROMO_IMAGE_ITEM);
  if (Application::checkPending(0)) return;
  if (png) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(png, 0, png->m_length);
    if (Application::checkPending(0)) return;
    ObjectArray* images = S().cGame_menuImages;
    if (images && images->m_length > 1) images->data()[1] = image;
  }
  cGame::closePackStream();
  Plinq::init(S().cGame_midlet, S().cGame_game, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT, nullptr);
}

// ---- type 1: a level ----

int32_t levelEntry(const int32_t (&table)[cGame::LEVEL_COUNT]) {
  // A level outside the table gives -1, the same value a table uses for "no such sprite", so
  // callers need a single test for both.
  const int32_t level = S().cGame_level;
  return level >= 0 && level < cGame::LEVEL_COUNT ? table[level] : -1;
}

Object* element(ObjectArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : nullptr; }

// An index of -1 from levelEntry is dropped here, so dropGroundSprites needs no test for levels
// that lack one of the sprites.
void setElement(ObjectArray* a, int32_t k, Object* value) {
  if (a && k >= 0 && k < a->m_length) a->data()[k] = value;
}

// A surface sprite of the open pack; false when it is missing (logged), which ends the step.
bool loadSurfaceSprite(int32_t id, bool freeData) {
  // Having no sprite counts as success, so an unused backdrop entry does not stop the ones after
  // it.
  if (id < 0) return true;
  ASpriteEx* sprite = cGame::loadPackSprite(id, 1, true, freeData);
  if (!sprite) return false;
  // The id is also the index, so step 11 must have created the array first; without it the sprite
  // would be lost silently.
  setElement(S().cGame_surfaceSprites, id, sprite);
  return true;
}

void loadBackdropSprites() {
  const int32_t level = S().cGame_level;
  if (level < 0 || level >= cGame::LEVEL_COUNT) return;
  for (int32_t id : cGame::LEVEL_BACKDROP_SPRITES[level])
    if (!loadSurfaceSprite(id, true)) return;
  loadSurfaceSprite(cGame::LEVEL_EXTRA_SURFACE_SPRITE[level], true);
}

// The sprite is loaded with freeData false, frame 0's index image is built, and only then are the
// module data references cleared. If the build throws, they stay.
void loadStripSprite() {
  const int32_t id = levelEntry(cGame::LEVEL_STRIP_SPRITE);
  if (id < 0 || !loadSurfaceSprite(id, false)) return;
  auto* sprite = static_cast<ASpriteEx*>(element(S().cGame_surfaceSprites, id));
  sprite->buildFrameIndexImage(0);
  if (Application::checkPending(0)) return;
  sprite->m_moduleData = nullptr;
  sprite->m_moduleDataOffset = nullptr;
}

// The level's records and surfaces are built; what they needed of the ground and quad sprites is in
// the span tables now.
void dropGroundSprites() {
  cGame::resetPackStream();
  ObjectArray* surfaces = S().cGame_surfaceSprites;
  setElement(surfaces, levelEntry(cGame::LEVEL_GROUND_SPRITE), nullptr);
  setElement(surfaces, levelEntry(cGame::LEVEL_QUAD_SPRITE), nullptr);
}

// Serves both closing steps, 276 and 355. The pack data is released only in memory mode, and only
// after the stream is closed.
void closeLevelPack() {
  cGame::closePackStream();
  if (S().cGame_packMode == cGame::PACK_MODE_MEMORY) S().cGame_packData = nullptr;
}

// A level the check refuses is never entered: loading ends at once and leads back to the main menu.
void refuseLevel() {
  g_DebugLog("cGame::stepLoading: level %d cannot be loaded, back to the main menu", S().cGame_level);
  cGame::resetPackStream();
  cGame::clearWorld();
  GameStatics& s = S();
  s.cGame_stateAfterLoading = GameState::MAIN_MENU;
  // Setting this inside a step keeps stepLoading from advancing the counter and ends its loop, so
  // steps 10 and up never run on the refused level.
  s.cGame_loadingDone = 1;
}

// The order of the numbers is the dependency order: level data (8 to 10), surfaces and the tables
// built from them (11 to 19), shared sprites (20 to 276), then level sprites (277 to 355). Each
// sprite has its own step, so the time budget is checked between sprites: shared sprite 5 is step
// 26, level sprite 5 is step 285. Unlisted numbers do nothing but still count.
void runLevelStep(int32_t step) {
  if (step >= FIRST_SHARED_STEP && step <= LAST_SHARED_STEP) {
    // The pack is opened here even if sprite 0 is not needed, since the following steps read from
    // it.
    if (step == FIRST_SHARED_STEP) {
      openArchivePack(cGame::SHARED_PACK_TEXT);
      if (Application::checkPending(0)) return;
    }
    const int32_t id = step - FIRST_SHARED_STEP;
    BoolArray* needed = S().cGame_sharedSpriteNeeded;
    if (needed && id < needed->m_length && needed->data()[id]) cGame::loadActorSprite(id);
    return;
  }
  if (step >= FIRST_LEVEL_SPRITE_STEP && step <= LAST_LEVEL_SPRITE_STEP) {
    const int32_t id = step - FIRST_LEVEL_SPRITE_STEP;
    BoolArray* needed = S().cGame_spriteNeeded;
    if (needed && id < needed->m_length && needed->data()[id]) cGame::loadLevelSprites(id);
    return;
  }
  switch (step) {
    case 0: cGame::setViewDistances(); break;
    case 1:
      cGame::stopSoundIfMusicOn(0);
      if (Application::checkPending(0)) return;
      for (int32_t id : {59, 71, 60}) setElement(S().cGame_spriteTable, id, nullptr);
      break;
    case 8: openArchivePack(cGame::LEVEL_PACK_TEXT); break;
    case 9: {
      // The first level after start-up finds no world lists: nothing has cleared the world yet.
      if (!S().cGame_actorList) cGame::clearWorld();
      // The two failures differ: an exception leaves the step and loading may go on, while a plain
      // false ends the whole load.
      const bool loaded = cGame::loadLevel(S().cGame_level, false);
      if (Application::checkPending(0)) return;
      if (!loaded) refuseLevel();
      break;
    }
    case 10: cGame::resetPackStream(); break;
    case 11: {
      openArchivePack(cGame::SURFACE_PACK_TEXT);
      if (Application::checkPending(0)) return;
      // A new array for each level also lets go of the previous level's surfaces. It must exist
      // before steps 12 to 15 store into it.
      ObjectArray* surfaces = newObjectArray(cGame::SURFACE_SPRITE_COUNT);
      S().cGame_surfaceSprites = surfaces;
      break;
    }
    case 12: loadBackdropSprites(); break;
    case 13: loadSurfaceSprite(levelEntry(cGame::LEVEL_GROUND_SPRITE), false); break;
    case 14: loadSurfaceSprite(levelEntry(cGame::LEVEL_QUAD_SPRITE), false); break;
    case 15: loadStripSprite(); break;
    case 16: cGame::initLevelTableA(); break;
    case 17:
      if (levelEntry(cGame::LEVEL_QUAD_SPRITE) != -1) cGame::initLevelTableB();
      break;
    case 19: dropGroundSprites(); break;
    case 20: {
      ObjectArray* shared = newObjectArray(cGame::SHARED_SPRITE_COUNT);
      S().cGame_sharedSprites = shared;
      cGame::markActorSprites();
      break;
    }
    case 276: closeLevelPack(); break;
    case 277:
      // Both names now refer to one array, so sprites put into the table by later steps are
      // visible through either.
      S().cActor_sprites = S().cGame_spriteTable;
      cGame::markUsedSprites();
      break;
    case 278: openArchivePack(SPRITE_PACK); break;
    case 279: {
      BoolArray* needed = S().cGame_spriteNeeded;
      // The flags must be set after step 277 has marked the used sprites and before step 280
      // starts reading them.
      for (int32_t id : cGame::FORCED_LEVEL_SPRITES)
        if (needed && id < needed->m_length) needed->data()[id] = 1;
      break;
    }
    case 355: closeLevelPack(); break;
    case 356:
      S().cGame_zoneActive = 0;
      cGame::resetLevelState();
      break;
    default: break;
  }
}

// ---- type 2: leaving a level; type 18: texts and sounds again ----

void runLeaveStep(int32_t step) {
  switch (step) {
    case 0: cGame::clearWorld(); break;
    case 1:
      cGame::releaseSpriteTables();
      cGame::clearSpriteSlotTable();
      break;
    case 2:
      S().cGame_quadSpanTableA = nullptr;
      S().cGame_quadSpanTableB = nullptr;
      break;
    default: break;
  }
}

// Must run before loadStartupSounds, which skips every sound while the player is not initialised.
// The volume is set only if initialisation threw nothing.
void initSound() {
  BraeLibPlayer::initSound(SOUND_COUNT);
  if (Application::checkPending(0)) return;
  BraeLibPlayer::setVolume(100);
}

void runReloadStep(int32_t step) {
  switch (step) {
    case 0: cGame::loadStringTable(StaticClass::getConstantString(STRING_TABLE_FILE)); break;
    case 1: initSound(); break;
    case 2: cGame::loadStartupSounds(); break;
    default: break;
  }
}

// ---- type 0: start of the game ----

void runStartupStep(int32_t step) {
  switch (step) {
    case 6: loadMenuSprites(); break;
    case 7: cGame::loadStringTable(StaticClass::getConstantString(STRING_TABLE_FILE)); break;
    case 8: initSound(); break;
    case 9: cGame::loadStartupSounds(); break;
    case 10: loadPromoImage(); break;
    default: break;
  }
}

// A step that failed with an exception is reported and loading goes on; errors are not caught.
void catchStepException() {
  Object* pending = Application::getPendingException();
  // Only instances of Exception are taken. Anything else stays pending, and the second check in
  // stepLoading sees it.
  if (pending && Object::isInstanceOf(pending, ID_java_lang_Exception)) g_TakeUncaughtException("cGame.stepLoading");
}

}  // namespace

void cGame::loadStartupSounds() {
  for (int32_t id = 0; id < SOUND_COUNT; ++id) {
    // Sounds already loaded are skipped, so a repeated call, as in type 18, fetches only the
    // missing ones.
    if (BraeLibPlayer::isSoundLoaded(id) || !S().BraeLibPlayer_soundInitialized) continue;
    openArchivePack(SOUND_PACK);
    ByteArray* data = readPackItem(id);
    // An exception ends the whole loop: earlier sounds stay loaded, later ones are not tried in
    // this call.
    if (Application::checkPending(0)) return;
    BraeLibPlayer::loadSound(data, S().cGame_packItemType, id, true);
    if (Application::checkPending(0)) return;
    if (UsageRecorder::on())
      UsageRecorder::report({UsageRequest::SOUND_LOAD, SOUND_PACK_TEXT, id, -1, -1, BraeLibPlayer::isSoundLoaded(id)});
  }
}

void cGame::runLoadingStep(int32_t type, int32_t step) {
  switch (type) {
    case 0: runStartupStep(step); break;
    case 1: runLevelStep(step); break;
    case 2: runLeaveStep(step); break;
    case 18: runReloadStep(step); break;
    default: break;
  }
}

void cGame::stepLoading() {
  const int64_t start = now();
  const int32_t budget = s_testLoadingStepBudget;
  for (int32_t ran = 0;; ++ran) {
    GameStatics& s = S();
    // Once done the frame's remaining time is simply left to the loop's sleep.
    if (s.cGame_loadingDone) return;
    // A positive test budget counts steps instead of time: 3 allows at most three per call. The
    // clock is read only between steps, so one that starts at 49 ms and takes 30 ends the call at
    // about 79.
    if (budget > 0 ? ran >= budget : now() - start >= LOADING_BUDGET_MS) return;
    runLoadingStep(s.cGame_loadingType, s.cGame_loadingStep);
    if (Application::checkPending(0)) {
      catchStepException();
      // Returning here leaves the step number unchanged, so the next call runs the same step
      // again.
      if (Application::checkPending(0)) return;
    }
    GameStatics& r = S();
    if (!r.cGame_loadingDone) {
      ++r.cGame_loadingStep;
      // With a count of 3, steps 0, 1 and 2 run; the increment to 3 marks loading as done.
      if (r.cGame_loadingStep >= r.cGame_loadingSteps) r.cGame_loadingDone = 1;
    }
    // Step 0 runs alone, so the first loading frame returns quickly.
    if (r.cGame_loadingStep == 1) return;
  }
}
