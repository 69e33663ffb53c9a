// cGame: the call record of the stand-ins, and the byte utilities of the record code.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/world/Util.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

}  // namespace

void cGame::recordStubCall(const char* name, int32_t a, int32_t b, int32_t c, int32_t d) {
  // A playing game calls these every frame: the record keeps the first calls only.
  constexpr size_t MAX_RECORDED = 8192;
  if (stubCalls().size() < MAX_RECORDED) stubCalls().push_back({name, {a, b, c, d}});
}

std::vector<cGame::StubCall>& cGame::stubCalls() {
  static std::vector<StubCall> calls;
  return calls;
}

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
