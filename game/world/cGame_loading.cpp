// cGame: the incremental loader. The loading screen calls stepLoading once per frame; it runs steps
// of the current loading type until 50 ms of the frame have passed. Only the start-up load (type 0)
// has work here so far; the other types count their steps.
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/ClassIds.h"
#include "runtime/StaticClass.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SPRITE_PACK = 137;
constexpr int32_t STRING_TABLE_FILE = 138;
constexpr int32_t SOUND_PACK = 139;
constexpr int32_t PROMO_IMAGE_PACK = 141;
constexpr int32_t SOUND_COUNT = 25;

void openArchivePack(int32_t nameConstant) {
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(StaticClass::getConstantString(nameConstant), nullptr, 0);
}

void putTableSprite(int32_t id, ASpriteEx* sprite) {
  ObjectArray* table = S().cGame_spriteTable;
  if (table && id >= 0 && id < table->m_length) table->data()[id] = sprite;
}

// Sprite id of the open pack into the sprite table, in image pool 2.
bool loadMenuSprite(int32_t id, int32_t paletteMask, bool buildImages) {
  ASpriteEx* sprite = ASpriteEx::loadFromPack(id, paletteMask, buildImages, buildImages);
  if (Application::checkPending(0)) return false;
  if (sprite) sprite->setImagePool(2);
  putTableSprite(id, sprite);
  return true;
}

void loadMenuSprites() {
  openArchivePack(SPRITE_PACK);
  if (!loadMenuSprite(51, 1, false)) return;
  if (!loadMenuSprite(59, 3, true)) return;
  if (!loadMenuSprite(71, 1, true)) return;
  for (int32_t id : {60, 61, 62})
    if (!loadMenuSprite(id, 1, false)) return;
  cGame::closePackStream();
}

void loadPromoImage() {
  openArchivePack(PROMO_IMAGE_PACK);
  ByteArray* png = cGame::readPackItem(0);
  if (Application::checkPending(0)) return;
  if (png) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(png, 0, png->m_length);
    if (Application::checkPending(0)) return;
    ObjectArray* images = S().cGame_menuImages;
    if (images && images->m_length > 1) images->data()[1] = image;
  }
  cGame::closePackStream();
  Plinq::init(S().cGame_game, S().cGame_display, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT, nullptr);
}

void runStartupStep(int32_t step) {
  switch (step) {
    case 6: loadMenuSprites(); break;
    case 7: cGame::loadStringTable(StaticClass::getConstantString(STRING_TABLE_FILE)); break;
    case 8:
      BraeLibPlayer::initSound(SOUND_COUNT);
      if (Application::checkPending(0)) return;
      BraeLibPlayer::setVolume(100);
      break;
    case 9: cGame::loadStartupSounds(); break;
    case 10: loadPromoImage(); break;
    default: break;
  }
}

// A step that failed with an exception is reported and loading goes on; errors are not caught.
void catchStepException() {
  Object* pending = Application::getPendingException();
  if (pending && Object::isInstanceOf(pending, ID_java_lang_Exception)) g_TakeUncaughtException("cGame.stepLoading");
}

}  // namespace

void cGame::loadStartupSounds() {
  for (int32_t id = 0; id < SOUND_COUNT; ++id) {
    if (BraeLibPlayer::isSoundLoaded(id) || !S().BraeLibPlayer_soundInitialized) continue;
    openArchivePack(SOUND_PACK);
    ByteArray* data = readPackItem(id);
    if (Application::checkPending(0)) return;
    BraeLibPlayer::loadSound(data, S().cGame_packItemType, id, true);
    if (Application::checkPending(0)) return;
  }
}

void cGame::runLoadingStep(int32_t type, int32_t step) {
  if (type == 0) runStartupStep(step);
}

void cGame::stepLoading() {
  const int64_t start = now();
  const int32_t budget = s_testLoadingStepBudget;
  for (int32_t ran = 0;; ++ran) {
    GameStatics& s = S();
    // Once done the frame's remaining time is simply left to the loop's sleep.
    if (s.cGame_loadingDone) return;
    if (budget > 0 ? ran >= budget : now() - start >= LOADING_BUDGET_MS) return;
    runLoadingStep(s.cGame_loadingType, s.cGame_loadingStep);
    if (Application::checkPending(0)) {
      catchStepException();
      if (Application::checkPending(0)) return;
    }
    GameStatics& r = S();
    if (!r.cGame_loadingDone) {
      ++r.cGame_loadingStep;
      if (r.cGame_loadingStep >= r.cGame_loadingSteps) r.cGame_loadingDone = 1;
    }
    // Step 0 runs alone, so the first loading frame returns quickly.
    if (r.cGame_loadingStep == 1) return;
  }
}
