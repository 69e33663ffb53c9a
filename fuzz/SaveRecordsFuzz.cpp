// libFuzzer target for the three saved records and the checkpoint snapshot: the first input byte is a
// level-object count (255: unknown) for checkSnapshot over the rest; the rest is rebuilt as actors
// as a checkpoint restore does (without the check first); it is then laid down as
// the record of the progress, best-score and settings stores and loaded as the boot screen does.
// Whatever the bytes, nothing stays pending, the loaded level, highest level, upgrade levels and
// volume are in range, and a kept checkpoint has a snapshot that passes the check. How to build and
// run it: fuzz/CMakeLists.txt.
//
// The runtime runs with empty string constants but for the three store names set here, so a store's
// index is "\Program Files\Corvanet\Skarnfell<name>" and its record n that path followed by n.
#include "fuzz/FuzzGame.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/host/files/RecordStoreWriter.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <filesystem>
#include <fstream>

namespace {

void layDown(const char* store, const uint8_t* data, size_t size) {
  std::filesystem::path folder = fuzzruntime::deviceRoot() / "program files" / "corvanet";
  const std::string index = std::string("skarnfell") + store;
  std::ofstream(folder / index, std::ios::binary).write("\0\0\0\1\0\0\0\1\0\0\0\1", 12);
  std::ofstream(folder / (index + "1"), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void name(int32_t constant, const char* text) {
  String* s = String::fromCString(text);
  g_GetStaticClass()->m_constants->data()[constant] = s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size < 1 || size > 1 << 16) return 0;
  static bool named = (name(cGame::PROGRESS_STORE_TEXT, "progress"), name(cGame::SCORES_STORE_TEXT, "scores"),
                       name(cGame::SETTINGS_STORE_TEXT, "settings"), true);
  (void)named;
  const int32_t objects = data[0] == 255 ? -1 : data[0];
  ByteArray* rest = fuzzgame::bytes(data + 1, size - 1);
  if (!rest) return 0;
  cGame::checkSnapshot(rest, objects);
  // The same bytes rebuilt as actors, unchecked, into an empty world of no level objects.
  cGame::clearWorld();
  gameStatics().cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
  cGame::restoreCheckpointActors(rest);
  if (Application::getPendingException()) __builtin_trap();
  if (gameStatics().cGame_actorCount > cGame::ACTOR_LIST_SIZE) __builtin_trap();

  // The last input's saves are written after its tick by the writer thread: they land before the
  // folder is laid down anew, and the writer forgets the indexes it knew.
  RecordStoreWriter::finish();
  std::filesystem::path folder = fuzzruntime::deviceRoot() / "program files" / "corvanet";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* store : {"progress", "scores", "settings"}) layDown(store, data + 1, size - 1);
  GameStatics& s = gameStatics();
  s.cGame_upgradeLevels = nullptr;
  s.cGame_checkpointSnapshot = nullptr;
  s.cGame_lockedStores = 0;
  s.BraeLibPlayer_masterVolume = 50;
  cGame::staticInitSaves();
  cGame::loadProgress();
  cGame::loadScoreTable();
  if (Application::getPendingException()) __builtin_trap();
  if (s.cGame_level < 0 || s.cGame_level > cGame::LAST_LEVEL) __builtin_trap();
  if (s.cGame_highestLevel < 0 || s.cGame_highestLevel > cGame::LAST_LEVEL) __builtin_trap();
  IntArray* upgrades = s.cGame_upgradeLevels;
  for (int32_t i = 0; upgrades && i < 6; ++i)
    if (upgrades->data()[i] < 0 || upgrades->data()[i] > cGame::MAX_UPGRADE_LEVEL) __builtin_trap();
  if (s.BraeLibPlayer_masterVolume < 0 || s.BraeLibPlayer_masterVolume > 100) __builtin_trap();
  if (s.cGame_checkpointId >= 0 && !cGame::checkSnapshot(s.cGame_checkpointSnapshot, -1)) __builtin_trap();
  return 0;
}
