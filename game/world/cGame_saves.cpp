// cGame: saved settings, best scores and progress with its checkpoint snapshot.
//
// Records (little-endian): settings {music on, effects on, master volume, 0, 0}; best scores three
// s16 (levels 6, 7, 8); progress 30 bytes {1, language, fresh game, six upgrade levels, help shown,
// progress points (int), upgrade points, special gauge, level, highest level, alternate mode,
// checkpoint id (-1 none), view mode, checkpoint values A and B (int each), alternate sky} followed
// by the checkpoint snapshot when the checkpoint id is 0 or more.
//
// Saves are handed to the record stores' writer thread (the files are written after the tick returns);
// only the copy of an invalid progress record is written at once, as nothing may go over the record
// before the copy is known to be on disk.
//
// Saved data is never given up on a guess: a store that fails to read is not written until a read of
// it succeeds (at start the game runs on a new game's values, unsaved), and an invalid progress
// record is copied to a side store before a new game replaces it.
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "classlib/util/java_util_Vector.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

namespace {

using RecordStore = javax_microedition_rms_RecordStore;

// Keeps settings, best scores and progress in three record stores and rebuilds the game's statics
// from them. Loading goes through readRecord, which locks a store it could not read; both write
// paths refuse a locked store until a later read succeeds. Progress is checked field by field in
// applyProgress, and its checkpoint snapshot, built by snapshotActors, must pass checkSnapshot
// before it is kept. staticInitSaves has to run before scores are loaded or counted, since they
// are skipped while their arrays are missing.
GameStatics& S() { return gameStatics(); }

String* constant(int32_t n) { return StaticClass::getConstantString(n); }

constexpr int32_t SETTINGS_SIZE = 5;
constexpr int32_t SCORES_SIZE = 6;
constexpr int32_t SCORED_LEVELS = 3;
constexpr int32_t FIRST_SCORED_LEVEL = 6;
constexpr int32_t SAVED_UPGRADES = 6;
constexpr int32_t MAX_VOLUME = 100;

// The lock bit of a store of the game's, 0 for any other store.
int32_t storeBit(String* store) {
  // The bits are kept in cGame_lockedStores. The side store gets 0, so the lock test in
  // writeRecord does not stop it.
  if (!store) return 0;
  if (store->equals(constant(cGame::SETTINGS_STORE_TEXT))) return 1;
  if (store->equals(constant(cGame::SCORES_STORE_TEXT))) return 2;
  if (store->equals(constant(cGame::PROGRESS_STORE_TEXT))) return 4;
  return 0;
}

// Logs and clears a pending store failure; true when there was one.
bool storeFailed(const char* where) {
  if (!Application::checkPending(0)) return false;
  g_DebugLog("%s: record store failure", where);
  Application::clearPendingException();
  return true;
}

// Each store is used for a single record, hence element 0. Without an id list or an entry the
// result is -1.
int32_t firstId(RecordStore* store) {
  auto* id = static_cast<java_lang_Integer*>(store->ids ? store->ids->elementAt(0) : nullptr);
  return id ? id->value : -1;
}

void putShort(ByteArray* b, int32_t at, int32_t v) {
  b->data()[at] = static_cast<int8_t>(v);
  b->data()[at + 1] = static_cast<int8_t>(v >> 8);
}

void putInt(ByteArray* b, int32_t at, int32_t v) {
  for (int32_t i = 0; i < 4; ++i) b->data()[at + i] = static_cast<int8_t>(v >> (8 * i));
}

int32_t u8At(ByteArray* b, int32_t at) { return b->data()[at] & 0xFF; }
// Elements are signed, so a stored 0xFF reads as -1 here and as 255 through u8At. The checkpoint
// id needs the signed reading, where -1 means none.
int32_t s8At(ByteArray* b, int32_t at) { return b->data()[at]; }
int32_t s16At(ByteArray* b, int32_t at) { return static_cast<int16_t>(u8At(b, at) | u8At(b, at + 1) << 8); }
int32_t u16At(ByteArray* b, int32_t at) { return u8At(b, at) | u8At(b, at + 1) << 8; }
int32_t intAt(ByteArray* b, int32_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(u8At(b, at)) | static_cast<uint32_t>(u8At(b, at + 1)) << 8 |
                              static_cast<uint32_t>(u8At(b, at + 2)) << 16 | static_cast<uint32_t>(u8At(b, at + 3)) << 24);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void dropCheckpoint() {
  S().cGame_checkpointId = -1;
  S().cGame_checkpointViewMode = 0;
  S().cGame_checkpointValueA = 0;
  S().cGame_checkpointValueB = 0;
  S().cGame_checkpointSnapshot = nullptr;
}

void ensureUpgradeLevels() {
  if (S().cGame_upgradeLevels) return;
  IntArray* texts = S().IMenus_UPGRADE_TEXTS;
  // The array has at least the six saved levels and grows with the text table; only the first six
  // go into the record.
  const int32_t n = texts && texts->m_length >= SAVED_UPGRADES ? texts->m_length : SAVED_UPGRADES;
  IntArray* levels = newArray<IntArray>(n);
  S().cGame_upgradeLevels = levels;
}

// newGame's values, in memory only.
void resetProgressStatics() {
  S().cGame_freshGame = 1;
  S().cGame_debugMode = 0;
  S().cGame_language = 0;
  S().cGame_checkpointLevel = 0;
  S().cGame_level = 0;
  S().cGame_highestLevel = 0;
  S().cGame_checkpointId = -1;
  S().cGame_checkpointViewMode = 0;
  S().cGame_checkpointValueA = 0;
  S().cGame_checkpointValueB = 0;
  ensureUpgradeLevels();
  IntArray* levels = S().cGame_upgradeLevels;
  for (int32_t i = 0; levels && i < SAVED_UPGRADES; ++i) levels->data()[i] = 0;
}

// Byte 0 is the mark loadProgress demands, byte 2 the fresh-game flag and byte 19 the absent
// checkpoint. The remaining bytes stay zero.
bool writeFreshProgress() {
  ByteArray* data = newArray<ByteArray>(cGame::PROGRESS_SIZE);
  if (!data) return false;
  data->data()[0] = 1;
  data->data()[2] = 1;
  data->data()[19] = -1;
  return cGame::writeRecordLater(constant(cGame::PROGRESS_STORE_TEXT), data, 0, cGame::PROGRESS_SIZE);
}

// The store's name followed by the side-store suffix.
String* sideStoreName() {
  String* name = constant(cGame::PROGRESS_STORE_TEXT);
  String* suffix = String::fromWideString(cGame::INVALID_PROGRESS_SUFFIX);
  return name && suffix ? name->concat(suffix) : nullptr;
}

// Expects at least PROGRESS_SIZE bytes with the mark in byte 0 already checked, as loadProgress
// does. Upgrade levels and the highest level are clamped, so one bad value does not cost the whole
// record. The language in byte 1 is not taken from here; loadProgress sets it from the language
// list.
void applyProgress(ByteArray* data) {
  S().cGame_freshGame = data->data()[2] == 1;
  ensureUpgradeLevels();
  for (int32_t i = 0; i < SAVED_UPGRADES; ++i) {
    const int32_t level = s8At(data, 3 + i);
    const int32_t kept = clamp(level, 0, cGame::MAX_UPGRADE_LEVEL);
    if (kept != level) g_DebugLog("cGame::loadProgress: upgrade level %d out of range", level);
    IntArray* levels = S().cGame_upgradeLevels;
    if (levels && i < levels->m_length) levels->data()[i] = kept;
  }
  S().cGame_upgradeHelpShown = data->data()[9] == 1;
  S().cGame_progressPoints = intAt(data, 10);
  S().cGame_upgradePoints = s8At(data, 14);
  S().cActor_gauge = s8At(data, 15);
  const int32_t level = s8At(data, 16);
  const int32_t highest = s8At(data, 17);
  S().cGame_highestLevel = static_cast<int8_t>(clamp(highest, 0, cGame::LAST_LEVEL));
  if (highest != S().cGame_highestLevel) g_DebugLog("cGame::loadProgress: highest level %d out of range", highest);
  S().cGame_alternateMode = data->data()[18] == 1;
  S().cGame_checkpointId = static_cast<int8_t>(s8At(data, 19));
  S().cGame_checkpointViewMode = data->data()[20] == 1;
  S().cGame_checkpointValueA = intAt(data, 21);
  S().cGame_checkpointValueB = intAt(data, 25);
  S().cGame_alternateSky = data->data()[29] == 1;
  // A bad level number takes the checkpoint with it, while the points and upgrades read above
  // stay.
  if (level < 0 || level > cGame::LAST_LEVEL) {
    g_DebugLog("cGame::loadProgress: level %d out of range, checkpoint dropped", level);
    S().cGame_level = 0;
    S().cGame_checkpointLevel = 0;
    dropCheckpoint();
    return;
  }
  S().cGame_level = level;
  S().cGame_checkpointLevel = static_cast<int8_t>(level);
  if (S().cGame_checkpointId < 0) return;
  // A record of 130 bytes carries a snapshot of 100. A bare 30-byte record with a checkpoint id
  // gives length 0, which checkSnapshot refuses, so that checkpoint is dropped.
  const int32_t length = data->m_length - cGame::PROGRESS_SIZE;
  ByteArray* snapshot = newArray<ByteArray>(length);
  if (!snapshot) {
    dropCheckpoint();
    return;
  }
  for (int32_t i = 0; i < length; ++i) snapshot->data()[i] = data->data()[cGame::PROGRESS_SIZE + i];
  // With -1 the layout is checked, but the object indexes are not held against a count.
  if (!cGame::checkSnapshot(snapshot, -1)) {
    g_DebugLog("cGame::loadProgress: bad checkpoint snapshot, checkpoint dropped");
    dropCheckpoint();
    return;
  }
  S().cGame_checkpointSnapshot = snapshot;
}

// An invalid progress record: kept in the side store, then a new game (best scores stay). When the
// copy cannot be made, nothing is written over it.
void replaceInvalidProgress(ByteArray* data) {
  g_DebugLog("cGame::loadProgress: invalid progress record (%d bytes) moved aside", data->m_length);
  resetProgressStatics();
  if (!cGame::writeRecord(sideStoreName(), data, 0, data->m_length)) {
    g_DebugLog("cGame::loadProgress: invalid progress kept in place, nothing written");
    // readRecord unlocked the store when it got the bytes, so the lock has to be set again here.
    // It makes later progress saves return false until the store is next read with success.
    S().cGame_lockedStores |= storeBit(constant(cGame::PROGRESS_STORE_TEXT));
    return;
  }
  writeFreshProgress();
}

}  // namespace

void cGame::staticInitSaves() {
  IntArray* languages = newArray<IntArray>(1);
  S().cGame_LANGUAGE_LIST = languages;
  ShortArray* best = newArray<ShortArray>(SCORED_LEVELS);
  S().cGame_bestScores = best;
  ShortArray* counters = newArray<ShortArray>(SCORED_LEVELS);
  S().cGame_levelCounters = counters;
  ShortArray* saved = newArray<ShortArray>(SCORED_LEVELS);
  S().cGame_levelCountersSaved = saved;
  S().cGame_checkpointId = -1;
}

// True for levels 6, 7 and 8, whose scores and counters sit at indexes 0, 1 and 2.
bool cGame::isScoredLevel(int32_t level) { return level >= FIRST_SCORED_LEVEL && level < FIRST_SCORED_LEVEL + SCORED_LEVELS; }

void cGame::openSaveStore(String* store) {
  // The true creates a missing store, so a first start meets an empty store and not a failure.
  RecordStore* rs = RecordStore::openRecordStore(store, true);
  S().cGame_saveStore = rs;
}

void cGame::closeSaveStore() {
  RecordStore* rs = S().cGame_saveStore;
  if (rs) {
    rs->closeRecordStore();
    storeFailed("cGame::closeSaveStore");
  }
  S().cGame_saveStore = nullptr;
}

// A null result has two meanings, told apart by cGame_recordReadFailed: 0 for an empty store, 1
// for a store that could not be read. Check the flag before taking null as a reason to write new
// data.
ByteArray* cGame::readRecord(String* store) {
  const int32_t bit = storeBit(store);
  S().cGame_recordReadFailed = 0;
  ByteArray* data = nullptr;
  bool failed = true;
  openSaveStore(store);
  RecordStore* rs = S().cGame_saveStore;
  // The failure test stands first so that a pending exception is cleared even when no store came
  // back.
  if (!storeFailed("cGame::readRecord") && rs) {
    const int32_t count = rs->getNumRecords();
    if (count == 0) {
      failed = false;
    } else {
      data = rs->getRecord(firstId(rs));
      // A listed record without its bytes is a failure, not an empty store.
      failed = storeFailed("cGame::readRecord") || !data;
    }
  }
  // The record stays good when only the close fails.
  closeSaveStore();
  if (failed) {
    g_DebugLog("cGame::readRecord: store could not be read; it is not written until it can be");
    S().cGame_recordReadFailed = 1;
    S().cGame_lockedStores |= bit;
    return nullptr;
  }
  // A successful read lifts the lock, and finding the store empty counts as one.
  S().cGame_lockedStores &= ~bit;
  return data;
}

bool cGame::writeRecord(String* store, ByteArray* data, int32_t off, int32_t len) {
  if (S().cGame_lockedStores & storeBit(store)) {
    g_DebugLog("cGame::writeRecord: store was not read, nothing written");
    return false;
  }
  openSaveStore(store);
  RecordStore* rs = S().cGame_saveStore;
  bool written = false;
  if (!storeFailed("cGame::writeRecord") && rs) {
    // Replacing the first record keeps the store at one record, the one readRecord looks for.
    if (rs->getNumRecords() > 0) rs->setRecord(firstId(rs), data, off, len);
    else rs->addRecord(data, off, len);
    written = !storeFailed("cGame::writeRecord");
  }
  // closeSaveStore is not used here because it drops the outcome of closing, which this method has
  // to report.
  rs = S().cGame_saveStore;
  if (rs) {
    // Closing writes the index: its failure is a failed write.
    rs->closeRecordStore();
    if (storeFailed("cGame::writeRecord")) written = false;
  }
  S().cGame_saveStore = nullptr;
  return written;
}

// True means only that the write was queued, not that the bytes are on disk. Code that must know
// that, such as replaceInvalidProgress, uses writeRecord.
bool cGame::writeRecordLater(String* store, ByteArray* data, int32_t off, int32_t len) {
  if (S().cGame_lockedStores & storeBit(store)) {
    g_DebugLog("cGame::writeRecord: store was not read, nothing written");
    return false;
  }
  const bool queued = RecordStore::saveFirstRecordLater(store, data, off, len);
  // storeFailed stands on the left so that it runs, and clears the failure, even when nothing was
  // queued.
  return !storeFailed("cGame::writeRecord") && queued;
}

void cGame::saveSettings() {
  ByteArray* data = newArray<ByteArray>(SETTINGS_SIZE);
  if (!data) return;
  data->data()[0] = S().cGame_musicOn ? 1 : 0;
  data->data()[1] = S().cGame_effectsOn ? 1 : 0;
  data->data()[2] = static_cast<int8_t>(S().BraeLibPlayer_masterVolume);
  writeRecordLater(constant(SETTINGS_STORE_TEXT), data, 0, SETTINGS_SIZE);
}

void cGame::loadSettings() {
  ByteArray* data = readRecord(constant(SETTINGS_STORE_TEXT));
  // The volume is at index 2, so three bytes are enough. It is held to 0 to 100: a stored 120
  // becomes 100 and -5 becomes 0.
  if (!data || data->m_length < 3) return;
  const int32_t volume = s8At(data, 2);
  const int32_t kept = clamp(volume, 0, MAX_VOLUME);
  if (kept != volume) g_DebugLog("cGame::loadSettings: volume %d out of range", volume);
  BraeLibPlayer::setVolume(kept);
}

void cGame::clearScoreTable() {
  ShortArray* best = S().cGame_bestScores;
  for (int32_t i = 0; best && i < best->m_length; ++i) best->data()[i] = 0;
  ByteArray* data = newArray<ByteArray>(SCORES_SIZE);
  if (data) writeRecordLater(constant(SCORES_STORE_TEXT), data, 0, SCORES_SIZE);
}

void cGame::loadScoreTable() {
  ByteArray* data = readRecord(constant(SCORES_STORE_TEXT));
  ShortArray* best = S().cGame_bestScores;
  if (!data || data->m_length < SCORES_SIZE || !best) return;
  for (int32_t i = 0; i < SCORED_LEVELS && i < best->m_length; ++i)
    best->data()[i] = static_cast<int16_t>(s16At(data, 2 * i));
  loadSettings();
}

void cGame::saveScoreTable() {
  ByteArray* data = newArray<ByteArray>(SCORES_SIZE);
  ShortArray* best = S().cGame_bestScores;
  if (data && best) {
    for (int32_t i = 0; i < SCORED_LEVELS && i < best->m_length; ++i) putShort(data, 2 * i, best->data()[i]);
    writeRecordLater(constant(SCORES_STORE_TEXT), data, 0, SCORES_SIZE);
  }
  saveSettings();
}

void cGame::updateBestScore() {
  const int32_t level = S().cGame_level;
  if (!isScoredLevel(level)) return;
  // Level 7 uses entry 1. A counter of 500 over a best of 300 makes 500 the new best; a lower or
  // equal counter changes nothing, but the table is written in either case.
  const int32_t k = level - FIRST_SCORED_LEVEL;
  ShortArray* counters = S().cGame_levelCounters;
  ShortArray* best = S().cGame_bestScores;
  if (counters && best && k < counters->m_length && k < best->m_length && counters->data()[k] > best->data()[k])
    best->data()[k] = counters->data()[k];
  saveScoreTable();
}

void cGame::saveProgress() {
  S().cGame_checkpointLevel = static_cast<int8_t>(S().cGame_level);
  // Cleared before the record is filled, so byte 2 is 0 here, unlike in the record
  // writeFreshProgress makes.
  S().cGame_freshGame = 0;
  // A checkpoint is stored only during play in an unfinished level; otherwise the record is 30
  // bytes long with checkpoint id -1. A snapshot of 100 bytes makes it 130.
  const bool withCheckpoint = S().cGame_state == GameState::PLAY && !S().cGame_levelComplete;
  ByteArray* snapshot = withCheckpoint ? S().cGame_checkpointSnapshot : nullptr;
  const int32_t length = PROGRESS_SIZE + (snapshot ? snapshot->m_length : 0);
  ByteArray* data = newArray<ByteArray>(length);
  if (!data) return;
  data->data()[0] = 1;
  data->data()[1] = static_cast<int8_t>(S().cGame_language);
  data->data()[2] = S().cGame_freshGame;
  IntArray* levels = S().cGame_upgradeLevels;
  for (int32_t i = 0; levels && i < SAVED_UPGRADES && i < levels->m_length; ++i)
    data->data()[3 + i] = static_cast<int8_t>(levels->data()[i]);
  data->data()[9] = S().cGame_upgradeHelpShown;
  putInt(data, 10, S().cGame_progressPoints);
  data->data()[14] = static_cast<int8_t>(S().cGame_upgradePoints);
  data->data()[15] = static_cast<int8_t>(S().cActor_gauge);
  data->data()[16] = S().cGame_checkpointLevel;
  data->data()[17] = S().cGame_highestLevel;
  data->data()[18] = S().cGame_alternateMode;
  if (withCheckpoint) {
    data->data()[19] = S().cGame_checkpointId;
    data->data()[20] = S().cGame_checkpointViewMode;
    putInt(data, 21, S().cGame_checkpointValueA);
    putInt(data, 25, S().cGame_checkpointValueB);
    data->data()[29] = S().cGame_alternateSky;
    for (int32_t i = 0; snapshot && i < snapshot->m_length; ++i) data->data()[PROGRESS_SIZE + i] = snapshot->data()[i];
  } else {
    data->data()[19] = -1;
  }
  writeRecordLater(constant(PROGRESS_STORE_TEXT), data, 0, length);
  saveSettings();
}

void cGame::newGame() {
  resetProgressStatics();
  writeFreshProgress();
  clearScoreTable();
}

void cGame::loadProgress() {
  ByteArray* data = readRecord(constant(PROGRESS_STORE_TEXT));
  // A missing upgrade array shows that no progress has been set up yet. If it exists, the values
  // in memory are kept as they are.
  if (S().cGame_recordReadFailed) {
    // Nothing is written over the store; before anything was loaded the game runs on a new game.
    if (!S().cGame_upgradeLevels) resetProgressStatics();
  } else if (data && data->m_length >= PROGRESS_SIZE && data->data()[0] == 1) {
    applyProgress(data);
    IntArray* languages = S().cGame_LANGUAGE_LIST;
    S().cGame_language = languages && languages->m_length > 0 ? languages->data()[0] : 0;
    loadSettings();
    return;
  } else {
    S().cGame_firstRun = 1;
    if (data) replaceInvalidProgress(data);
    else newGame();
  }
  IntArray* languages = S().cGame_LANGUAGE_LIST;
  S().cGame_language = languages && languages->m_length > 0 ? languages->data()[0] : 0;
}

// Does not choose a checkpoint id: the caller has to set cGame_checkpointId beforehand, and only a
// missing snapshot changes it, to -1. The snapshot goes into the statics before saveProgress,
// which picks it up there.
void cGame::saveCheckpoint() {
  S().cGame_checkpointLevel = static_cast<int8_t>(S().cGame_level);
  S().cGame_checkpointViewMode = S().cActor_viewMode;
  S().cGame_checkpointValueA = S().cGame_scriptValueA;
  S().cGame_checkpointValueB = S().cGame_scriptValueB;
  ByteArray* snapshot = snapshotActors();
  if (!snapshot) {
    g_DebugLog("cGame::saveCheckpoint: no player, no checkpoint");
    S().cGame_checkpointId = -1;
  }
  S().cGame_checkpointSnapshot = snapshot;
  saveProgress();
}

ByteArray* cGame::snapshotActors() {
  cActor* player = S().cActor_player;
  if (!player) return nullptr;
  ByteArray* work = newArray<ByteArray>(SNAPSHOT_WORK_SIZE);
  if (!work) return nullptr;
  // The player goes first and actors of saved types follow, which is the order checkSnapshot
  // insists on.
  int32_t n = player->saveState(work, 0);
  for (int32_t i = 0;; ++i) {
    ObjectArray* list = S().cGame_actorList;
    if (!list || i >= S().cGame_actorCount || i >= list->m_length) break;
    auto* actor = static_cast<cActor*>(list->data()[i]);
    if (!actor || (actor->m_type == 127 && actor->m_state == 8) || !cActor::isSavedType(actor->m_type)) continue;
    // Grown before a record could pass the end.
    if (n > work->m_length - cActor::SNAPSHOT_RECORD_MAX) {
      ByteArray* bigger = newArray<ByteArray>(int64_t{work->m_length} * 2);
      if (!bigger) return nullptr;
      for (int32_t k = 0; k < n; ++k) bigger->data()[k] = work->data()[k];
      work = bigger;
    }
    n += actor->saveState(work, n);
  }
  // Cut to the bytes used, because checkSnapshot walks to the end of the array and would take
  // padding for another record.
  ByteArray* snapshot = newArray<ByteArray>(n);
  if (!snapshot) return nullptr;
  for (int32_t k = 0; k < n; ++k) snapshot->data()[k] = work->data()[k];
  return snapshot;
}

// Copies the values and not the reference, so later counting leaves the saved set alone until
// restoreLevelCounters copies it back.
void cGame::saveLevelCounters() {
  ShortArray* from = S().cGame_levelCounters;
  ShortArray* to = S().cGame_levelCountersSaved;
  for (int32_t i = 0; from && to && i < from->m_length && i < to->m_length; ++i) to->data()[i] = from->data()[i];
}

void cGame::restoreLevelCounters() {
  ShortArray* from = S().cGame_levelCountersSaved;
  ShortArray* to = S().cGame_levelCounters;
  for (int32_t i = 0; from && to && i < from->m_length && i < to->m_length; ++i) to->data()[i] = from->data()[i];
}

// Walks records whose length depends on their content: 28 bytes, 2 for the target, 2 more if that
// is positive, 25 further bytes, then 12 for a damage table and 12 for a player. That makes 55
// bytes at least and 81 at most. An objectCount below 0 turns the index limits off.
bool cGame::checkSnapshot(ByteArray* bytes, int32_t objectCount) {
  if (!bytes || bytes->m_length == 0) return false;
  const int32_t length = bytes->m_length;
  auto index = [&](int32_t v) { return objectCount < 0 || (v >= -1 && v < objectCount); };
  int32_t at = 0;
  while (at < length) {
    // The reads of the type, the index and the target, up to byte 29 of the record, have no other
    // length check before them.
    if (length - at < cActor::SNAPSHOT_RECORD_MIN) return false;
    const int32_t type = u16At(bytes, at);
    if (at == 0 ? !cActor::isPlayerType(type) : !cActor::isSavedType(type)) return false;
    if (!index(s16At(bytes, at + 2))) return false;
    int32_t p = at + 28;
    const int32_t target = s16At(bytes, p);
    p += 2;
    if (target > 0) {
      if (objectCount >= 0 && target >= objectCount) return false;
      p += 2;
    }
    // Current object, three flags and width words, four ints, the damage-table byte.
    if (p + 25 > length) return false;
    if (!index(s16At(bytes, p))) return false;
    p += 24;
    const int32_t damageTable = u8At(bytes, p);
    p += 1;
    if (damageTable > 1) return false;
    if (damageTable == 1) p += 12;
    if (cActor::isPlayerType(type)) p += 12;
    // The optional blocks are stepped over without being read, so this test is what catches a
    // record cut off inside them.
    if (p > length) return false;
    at = p;
  }
  return true;
}
