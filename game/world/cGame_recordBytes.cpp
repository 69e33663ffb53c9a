// cGame: the byte utilities of the record code, and the font palette.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/world/Util.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

}  // namespace

// The record code's byte utilities are Util's, which check the offsets.
void cGame::writeIntLE(ByteArray* data, int32_t offset, int32_t value) { Util::writeIntLE(data, offset, value); }

int32_t cGame::readIntLE(ByteArray* data, int32_t offset) { return Util::readIntLE(data, offset); }

void cGame::writeShortLE(ByteArray* data, int32_t offset, int32_t value) { Util::writeShortLE(data, offset, value); }

int16_t cGame::readShortLE(ByteArray* data, int32_t offset) {
  return static_cast<int16_t>(Util::readShortLE(data, offset));
}

void cGame::setFontPalette(int32_t font, int32_t palette) {
  auto* sprite = static_cast<ASprite*>(ObjectArray::get(S().cGame_sprites, font));
  if (sprite) sprite->setPalette(palette);
}
