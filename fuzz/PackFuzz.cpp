// libFuzzer target for the resource-pack reader: the input is a pack held in memory (mode 3). Every
// item is read, as bytes and as a typed value, forward and then backward; none of it may fault or
// hang. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size > 1 << 16) return 0;
  ByteArray* pack = fuzzgame::bytes(data, size);
  if (!pack) return 0;
  gameStatics().cGame_packName = nullptr;
  gameStatics().cGame_packMode = cGame::PACK_MODE_MEMORY;
  cGame::openPack(String::fromCString("fuzz"), pack, 0);
  const int32_t items = gameStatics().cGame_packItemCount < 64 ? gameStatics().cGame_packItemCount : 64;
  for (int32_t i = -1; i <= items; ++i) cGame::readPackItem(i);
  for (int32_t i = items; i >= 0; --i) cGame::readPackData(i);
  cGame::resetPackStream();
  if (Application::getPendingException()) __builtin_trap();
  return 0;
}
