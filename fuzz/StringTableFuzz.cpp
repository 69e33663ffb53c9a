// libFuzzer target for the string table: the input is the table file, read from memory. A table is
// kept only whole (its count the first byte); every string asked for is a string, never null, and
// nothing stays pending. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size > 1 << 17) return 0;
  GameStatics& s = gameStatics();
  ByteArray* bytes = fuzzgame::bytes(data, size);
  if (!bytes) return 0;
  s.cGame_stringTable = nullptr;
  s.cGame_packMode = cGame::PACK_MODE_MEMORY;
  s.cGame_packData = bytes;
  s.cGame_packDataOffset = 0;
  cGame::loadStringTable(nullptr);
  if (Application::getPendingException()) __builtin_trap();
  ObjectArray* table = s.cGame_stringTable;
  if (table && (size == 0 || table->m_length != data[0])) __builtin_trap();
  for (int32_t type = -1; type <= 256; ++type) {
    if (!cGame::getPackString(type) || Application::getPendingException()) __builtin_trap();
  }
  s.cGame_packData = nullptr;
  s.cGame_packMode = 0;
  return 0;
}
