// ASpriteEx: loading and the resource-pack factory.
#include "game/sprite/ASpriteEx.h"

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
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
  return sprite;
}

ASpriteEx* ASpriteEx::loadFromPack(int32_t item, int32_t paletteMask, bool buildImages, bool freeData) {
  return createFromPack(item, paletteMask, 0, 0, buildImages, freeData, false, false);
}
