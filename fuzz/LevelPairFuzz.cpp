// libFuzzer target for the level loader: the input is a level pair, u16 LE length L, then L bytes of
// level item and the rest as the geometry item. The level check runs on the raw bytes; a pair it
// accepts is put into an in-memory level pack (level item 0, geometry item 9) and loaded, once fresh
// and once restoring, then the level state is reset. After the fresh load every script runs once and
// every event is started and played for a few ticks with the trigger zones. An accepted pair that does
// not load, a fault or a hang is a finding. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzPack.h"

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/String.h"

#include <vector>

namespace {

// A one-part pack of ten items: the level at 0, empty items 1..8, the geometry at 9.
std::vector<uint8_t> levelPack(const uint8_t* level, size_t levelSize, const uint8_t* geometry, size_t geometrySize) {
  return fuzzpack::pack(10, {{0, 0, std::vector<uint8_t>(level, level + levelSize)},
                             {9, 0, std::vector<uint8_t>(geometry, geometry + geometrySize)}});
}

// What an accepted level's scripts, events and zones do must stay inside the level's tables.
void playScripts() {
  GameStatics& s = gameStatics();
  if (cActor* player = s.cActor_player) player->m_health = player->m_maxHealth = 100;
  const int32_t scripts = s.cGame_scriptOpcodes ? s.cGame_scriptOpcodes->m_length : 0;
  for (int32_t i = 0; i < scripts; ++i) cGame::runScript(i, 0);
  const int32_t events = gameStatics().cGame_eventStepA ? gameStatics().cGame_eventStepA->m_length : 0;
  for (int32_t e = 0; e < events; ++e) {
    cActor::beginScriptedEvent(e, false);
    for (int32_t t = 0; t < 4; ++t) {
      cGame::updateTriggerZones();
      cGame::updateCurrentEvent();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size < 2 || size > 1 << 16) return 0;
  const size_t levelSize = data[0] | (data[1] << 8);
  if (levelSize > size - 2) return 0;
  const uint8_t* level = data + 2;
  const uint8_t* geometry = level + levelSize;
  const size_t geometrySize = size - 2 - levelSize;
  if (!LevelCheck::check(level, levelSize, geometry, geometrySize).ok()) return 0;
  const std::vector<uint8_t> bytes = levelPack(level, levelSize, geometry, geometrySize);
  for (bool restoring : {false, true}) {
    ByteArray* pack = fuzzgame::bytes(bytes.data(), bytes.size());
    if (!pack) return 0;
    gameStatics().cGame_packName = nullptr;
    gameStatics().cGame_packMode = cGame::PACK_MODE_MEMORY;
    cGame::openPack(String::fromCString("levels"), pack, 0);
    cGame::clearWorld();
    if (!cGame::loadLevel(0, restoring)) __builtin_trap();
    cGame::resetLevelState();
    cGame::resetPackStream();
    if (!restoring) playScripts();
  }
  if (Application::getPendingException()) __builtin_trap();
  return 0;
}
