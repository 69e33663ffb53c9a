// ASpriteEx: loading and the resource-pack factory.
#include "game/sprite/ASpriteEx.h"

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

void ASpriteEx::loadFromData(ByteArray* data, int32_t offset) { load(data, offset, 0xFFFFFF, 1); }

ASpriteEx* ASpriteEx::createFromPack(int32_t item, int32_t paletteMask, int32_t paletteMode, int32_t alpha,
                                     bool buildImages, bool freeData, bool, bool buildAll) {
  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  if (!sprite) return nullptr;
  sprite->init();
  ByteArray* data = cGame::readPackItem(item);
  // A failure reading a stored item is the caller's to see; the sprite stays empty.
  if (Application::checkPending(0)) data = nullptr;
  {
    UsageRecorder::Quiet quiet;
    sprite->loadFromData(data, 0);
    sprite->m_spriteId = item;
    for (int32_t i = 0; i < 32 && (paletteMask >> i) != 0; ++i) {
      if (paletteMask & (1 << i)) {
        if (paletteMode == 1)
          sprite->applyPaletteAlpha(i, alpha, sprite->m_hasTransparency, sprite->m_hasPartialAlpha);
        else if (paletteMode == 2)
          sprite->applyAlphaMaskPalette(i, sprite->m_paletteCount - 1);
        if (buildImages) {
          if (buildAll)
            sprite->buildCacheImageTable();
          else
            sprite->buildCacheImages(i, 0, -1, -1);
        }
      }
      sprite->computeBounds();
    }
    if (buildImages && freeData) sprite->freeImageData();
  }
  if (UsageRecorder::on()) reportLoad(sprite, paletteMask);
  return sprite;
}

void ASpriteEx::reportLoad(ASpriteEx* sprite, int32_t paletteMask) {
  const int32_t pack = cGame::openPackConstant();
  UsageRecorder::report(
      {UsageRequest::SPRITE_LOAD, pack, sprite->m_spriteId, -1, -1, sprite->getFrameCount() > 0, sprite});
  // Every palette the mask names is one the game builds and paints with.
  for (int32_t i = 0; i < 32 && (paletteMask >> i) != 0; ++i)
    if (paletteMask & (1 << i)) sprite->reportUsage(UsageRequest::PALETTE, i, -1, i < sprite->m_paletteCount);
}

void ASprite::reportUsage(int32_t kind, int32_t index, int32_t entry, bool met) {
  // The game makes only ASpriteEx: the id is the pack item it came from.
  UsageRecorder::report({kind, -1, static_cast<ASpriteEx*>(this)->m_spriteId, index, entry, met, this});
}

ASpriteEx* ASpriteEx::loadFromPack(int32_t item, int32_t paletteMask, bool buildImages, bool freeData) {
  return createFromPack(item, paletteMask, 0, 0, buildImages, freeData, false, false);
}
