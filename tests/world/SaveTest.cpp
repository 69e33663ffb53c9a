// Saved settings, best scores and progress: the records as laid down by datakit, what each fault in
// the stores leaves on disk and in the game, saves cut short, and the checkpoint snapshot.
#include "game/GameStates.h"
#include "tests/world/support/GameDataTestSupport.h"

#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "game/sprite/BraeLibPlayer.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace gamedatatest;
using datakit::ActorRecord;
using datakit::ProgressRecord;

namespace {


// The progress record a new game writes: 30 bytes and no snapshot. Byte 0 must be 1 for the record
// to count as valid, byte 16 is level 0, and byte 19 holds the checkpoint id as a signed byte, so
// 0xFF reads as -1, no checkpoint.
std::vector<uint8_t> freshProgress() {
  std::vector<uint8_t> r(30, 0);
  r[0] = 1;
  r[2] = 1;
  r[19] = 0xFF;
  return r;
}

// An actor record of a type the snapshot accepts after the player. Its level index 3 passes the
// snapshot check only when the level has at least 4 objects or their count is unknown.
ActorRecord enemy(int32_t type = 104) {
  ActorRecord a;
  a.type = type;
  a.levelIndex = 3;
  a.health = 20;
  return a;
}

// Level 5 with checkpoint 2: the player (its target object 2) and one enemy with a damage table.
ProgressRecord checkpointAtLevel5() {
  // The values differ from those of a new game, so a field the load skips shows up. The language 3
  // is one the load does not keep, and -70000 does not fit in 16 bits, so a shortened value would
  // be noticed.
  ProgressRecord p;
  p.language = 3;
  p.upgradeLevels = {1, 2, 3, 0, 1, 2};
  p.upgradeHelpShown = 1;
  p.progressPoints = 123456;
  p.upgradePoints = 7;
  p.gauge = 40;
  p.level = 5;
  p.highestLevel = 6;
  p.alternateMode = 1;
  p.checkpointId = 2;
  p.viewMode = 1;
  p.checkpointValueA = -70000;
  p.checkpointValueB = 9;
  p.alternateSky = 1;
  ActorRecord player;
  player.targetObject = 2;
  player.player = {1, 2, 3, -4, -5, -6};
  ActorRecord e = enemy();
  e.damageTable = std::array<int32_t, 6>{1, 2, 3, 4, 5, 6};
  p.snapshot = {player, e};
  return p;
}

// Joins the records with no count or separator between them, as the snapshot stores them. A reader
// finds where the next record starts from the contents of the one before, so the order matters and
// the player comes first.
std::vector<uint8_t> snapshotBytes(const std::vector<ActorRecord>& actors) {
  std::vector<uint8_t> out;
  for (const ActorRecord& a : actors) {
    std::vector<uint8_t> r = datakit::actorRecord(a);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

std::vector<int32_t> upgrades() { return spritetest::ints(gameStatics().cGame_upgradeLevels, 6); }
std::vector<int32_t> best() { return spritetest::shorts(gameStatics().cGame_bestScores); }

// Two groups of helpers: the first lays store files on disk past the game's own record store, to
// make states it would not write itself, and the second builds actors and the main list that a
// snapshot is taken from.
class SaveTest : public GameDataTest {
 protected:
  // The settings' volume reaches the sound manager only once it is set up, as at boot.
  void SetUp() override {
    GameDataTest::SetUp();
    BraeLibPlayer::initSound(0);
  }
  // Written by hand after the saves on their way, which the game then reads from disk again.
  void writeIndex(const std::string& store, std::vector<int32_t> words) {
    // Saves run on a writer thread, so one still pending could replace the file written below.
    // Waiting for it first fixes the order.
    javax_microedition_rms_RecordStore::finishSaves();
    std::string bytes;
    // Each word goes out as four bytes with the highest first, whatever the host's byte order: 3
    // becomes 00 00 00 03. The words are the last id, the count and then the ids.
    for (int32_t w : words)
      for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<char>(w >> (8 * i)));
    std::ofstream(install() / ("rms_" + store + ".dat"), std::ios::binary) << bytes;
  }
  void writeRecordFile(const std::string& store, int32_t id, const std::vector<uint8_t>& bytes) {
    javax_microedition_rms_RecordStore::finishSaves();
    // Record files carry their id after the index file's name: record 1 of progress is
    // rms_progress.dat_1.dat, beside its index rms_progress.dat. The index is not touched, so a
    // test writes it separately.
    std::ofstream(install() / ("rms_" + store + ".dat_" + std::to_string(id) + ".dat"), std::ios::binary)
        << str(bytes);
  }
  static cActor* actor(int32_t type, int32_t state = 0, int32_t levelIndex = 0) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->m_type = type;
    a->m_state = state;
    a->m_levelIndex = levelIndex;
    return a;
  }
  // A main list of n slots in use; actors go straight into it, where the collector sees them.
  static void list(int32_t n) {
    // The array has room for 1300 slots and the count is set apart from it, so n must not exceed
    // 1300. Slots that no test fills stay null, which the snapshot has to skip.
    ObjectArray* l = ObjectArray::create(ID_Object, 1300);
    statics().cGame_actorList = l;
    statics().cGame_actorCount = n;
  }
  // Needs a list made by list() first. A slot at or beyond its count is stored but lies outside
  // the part in use.
  static void put(int32_t slot, cActor* a) { statics().cGame_actorList->data()[slot] = a; }
};

TEST_F(SaveTest, FirstStartWritesANewGameAndAppliesNoSettings) {
  // A marker volume: with no settings record on disk the load must leave it alone, so 55 is
  // expected again below.
  statics().BraeLibPlayer_masterVolume = 55;
  cGame::loadProgress();
  cGame::loadScoreTable();
  // The load itself writes the new progress record, and the score load writes three 16-bit zeros.
  // The settings store stays missing, since reading it creates nothing.
  EXPECT_EQ(record("progress"), str(freshProgress()));
  EXPECT_EQ(record("scores"), std::string(6, '\0'));
  EXPECT_EQ(record("settings"), "<missing>");
  EXPECT_EQ(statics().BraeLibPlayer_masterVolume, 55);
  EXPECT_EQ(statics().cGame_firstRun, 1);
  EXPECT_EQ(statics().cGame_freshGame, 1);
  EXPECT_EQ(statics().cGame_checkpointId, -1);
  EXPECT_EQ(upgrades(), std::vector<int32_t>(6, 0));
}

// A round trip: the load must take in every byte that the save in play puts back. The same record
// is then saved from a menu and after a completed level, where the checkpoint part must drop out.
TEST_F(SaveTest, ProgressWithCheckpointLoadsAndSavesBackTheSameBytes) {
  const std::vector<uint8_t> saved = datakit::progressRecord(checkpointAtLevel5());
  writeStore(u"progress", {saved});
  writeStore(u"settings", {datakit::settingsRecord(true, false, 70)});
  cGame::loadProgress();
  EXPECT_EQ(statics().cGame_level, 5);
  EXPECT_EQ(statics().cGame_checkpointLevel, 5);
  EXPECT_EQ(statics().cGame_highestLevel, 6);
  EXPECT_EQ(statics().cGame_language, 0);  // always the first offered language
  EXPECT_EQ(upgrades(), (std::vector<int32_t>{1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(statics().cGame_progressPoints, 123456);
  EXPECT_EQ(statics().cGame_upgradePoints, 7);
  EXPECT_EQ(statics().cActor_gauge, 40);
  EXPECT_EQ(statics().cGame_checkpointId, 2);
  EXPECT_EQ(statics().cGame_checkpointValueA, -70000);
  EXPECT_EQ(statics().cGame_checkpointValueB, 9);
  EXPECT_TRUE(statics().cGame_checkpointViewMode && statics().cGame_alternateMode && statics().cGame_alternateSky &&
              statics().cGame_upgradeHelpShown);
  // The first 30 bytes are the fixed part. The snapshot is the rest of the record, kept as raw
  // bytes.
  EXPECT_EQ(worldtest::bytesOf(statics().cGame_checkpointSnapshot),
            std::vector<uint8_t>(saved.begin() + 30, saved.end()));
  EXPECT_EQ(statics().BraeLibPlayer_masterVolume, 70);

  // Saved back in play: the same record, but for the language.
  statics().cGame_state = GameState::PLAY;
  // The load set the language to 0. Putting back the record's 3 is what lets the saved bytes be
  // compared whole.
  statics().cGame_language = 3;
  cGame::saveProgress();
  EXPECT_EQ(record("progress"), str(saved));
  // Saving progress writes the settings too: the volume 70 comes back unchanged, while the first
  // flag, true in the record read, is now false.
  EXPECT_EQ(record("settings"), str(datakit::settingsRecord(false, false, 70)));

  // Saved from a menu: 30 bytes without the checkpoint, which the next load clears.
  statics().cGame_state = GameState::LOADING;
  cGame::saveProgress();
  // The expected menu record is the old fixed part with the checkpoint id set to -1 and the ten
  // bytes after it, which hold the checkpoint's values, cleared.
  std::vector<uint8_t> menu(saved.begin(), saved.begin() + 30);
  menu[19] = 0xFF;
  for (int i = 20; i < 30; ++i) menu[i] = 0;
  EXPECT_EQ(record("progress"), str(menu));
  cGame::loadProgress();
  EXPECT_EQ(statics().cGame_checkpointId, -1);

  // Completing the level keeps no checkpoint either.
  statics().cGame_state = GameState::PLAY;
  // The load just before reset the id to -1, so it is set again to give the save a checkpoint to
  // drop.
  statics().cGame_checkpointId = 1;
  statics().cGame_levelComplete = 1;
  cGame::saveProgress();
  EXPECT_EQ(record("progress").size(), 30u);
}

// Level 7 is scored in slot 1 of both the best scores and the running counters. A running 300
// loses to the best of 400, and 500 replaces it, leaving the other two slots as they were.
TEST_F(SaveTest, BestScoreKeepsTheBetterOfScoredLevels) {
  writeStore(u"scores", {datakit::scoresRecord(100, 400, 200)});
  cGame::loadScoreTable();
  EXPECT_EQ(best(), (std::vector<int32_t>{100, 400, 200}));
  statics().cGame_level = 7;
  statics().cGame_levelCounters->data()[1] = 300;
  cGame::updateBestScore();
  EXPECT_EQ(record("scores"), str(datakit::scoresRecord(100, 400, 200)));
  // The settings are written even though the score did not improve and the scores record kept its
  // bytes.
  EXPECT_NE(record("settings"), "<missing>");
  statics().cGame_levelCounters->data()[1] = 500;
  cGame::updateBestScore();
  EXPECT_EQ(record("scores"), str(datakit::scoresRecord(100, 500, 200)));
  // Not a scored level: nothing is written.
  statics().cGame_level = 5;
  statics().cGame_levelCounters->data()[1] = 900;
  cGame::updateBestScore();
  EXPECT_EQ(record("scores"), str(datakit::scoresRecord(100, 500, 200)));
  // The checkpoint's copy of the running scores.
  cGame::saveLevelCounters();
  // Overwriting the counter after the copy shows that the restore brings back the copied 900 and
  // does not just leave the running value. The 900 is there because the unscored level 5 changed
  // the best scores but not the counter.
  statics().cGame_levelCounters->data()[1] = 1;
  cGame::restoreLevelCounters();
  EXPECT_EQ(spritetest::shorts(statics().cGame_levelCounters), (std::vector<int32_t>{0, 900, 0}));
  // Level numbers outside the table, one below its start and one past level 8, must answer false
  // and not read beyond it.
  EXPECT_FALSE(cGame::isScoredLevel(-1));
  EXPECT_FALSE(cGame::isScoredLevel(9));
}

TEST_F(SaveTest, SettingsApplyTheVolumeOnlyFromAWholeRecord) {
  struct Case {
    std::vector<uint8_t> record;
    int32_t volume;
  };
  // The volume is read as a signed byte and then held within 0..100: 200 reads as -56 and gives 0,
  // and 101 gives 100. The two-byte record is too short, so the marker 33 stays.
  const Case cases[] = {
      {datakit::settingsRecord(true, true, 70), 70},
      {datakit::settingsRecord(true, true, 200), 0},  // -56 as a signed byte
      {datakit::settingsRecord(true, true, 101), 100},
      {{1, 1}, 33},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that a volume applied by the case before cannot pass for this
    // one's result.
    statics().BraeLibPlayer_masterVolume = 33;
    writeStore(u"settings", {c.record});
    cGame::loadSettings();
    EXPECT_EQ(statics().BraeLibPlayer_masterVolume, c.volume);
  }
}

// Two outcomes are told apart. A record that is short or lacks the valid mark is moved aside and
// replaced by a new game. One with a bad field is kept on disk, and just that field, or the
// checkpoint, is corrected in memory.
TEST_F(SaveTest, BadProgressRecordsEndAsTabled) {
  const std::vector<uint8_t> good = datakit::progressRecord(checkpointAtLevel5());
  // Starts from a new good record each time, so a case differs from it by its own change alone.
  auto with = [](std::function<void(ProgressRecord&)> change) {
    ProgressRecord p = checkpointAtLevel5();
    change(p);
    return datakit::progressRecord(p);
  };
  struct Case {
    const char* title;
    std::vector<uint8_t> record;
    bool movedAside;          // invalid: copied to the side store, a new game written
    int32_t level;
    int32_t checkpointId;
    std::vector<int32_t> upgrades;
    int32_t highest;
  };
  std::vector<uint8_t> truncated = good;
  // Takes one byte off the end, which lies in the snapshot. The fixed 30 bytes stay whole, so the
  // level loads and the checkpoint alone is lost.
  truncated.pop_back();
  std::vector<uint8_t> notValid = good;
  notValid[0] = 2;
  const std::vector<int32_t> kept = {1, 2, 3, 0, 1, 2};
  const std::vector<int32_t> none(6, 0);
  // A level out of range also drops the checkpoint, because the snapshot belongs to that level,
  // but the upgrades stay. A highest level of 12 is lowered to 8, the last level.
  const Case cases[] = {
      {"short record", std::vector<uint8_t>(good.begin(), good.begin() + 29), true, 0, -1, none, 0},
      {"byte 0 is not 1", notValid, true, 0, -1, none, 0},
      {"level -1", with([](ProgressRecord& p) { p.level = -1; }), false, 0, -1, kept, 6},
      {"level 100", with([](ProgressRecord& p) { p.level = 100; }), false, 0, -1, kept, 6},
      // The byte of 200 reads back sign-extended as -56. On top of that the game deliberately keeps
      // every loaded upgrade level within 0..3 (logged), so that a damaged record cannot give a level
      // the upgrade value tables have no entry for: -56 and -1 become 0, 4 becomes 3.
      {"upgrade 200", with([](ProgressRecord& p) { p.upgradeLevels = {200, 4, -1, 3, 0, 0}; }), false, 5, 2,
       {0, 3, 0, 3, 0, 0}, 6},
      {"highest level 12", with([](ProgressRecord& p) { p.highestLevel = 12; }), false, 5, 2, kept, 8},
      {"truncated snapshot", truncated, false, 5, -1, kept, 6},
      {"first record not a player",
       with([](ProgressRecord& p) { std::swap(p.snapshot[0], p.snapshot[1]); }), false, 5, -1, kept, 6},
      {"checkpoint without snapshot", std::vector<uint8_t>(good.begin(), good.begin() + 30), false, 5, -1, kept, 6},
  };
  const std::vector<uint8_t> scores = datakit::scoresRecord(500, 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Empties the folder so that no store of the case before, such as progress-invalid, is left to
    // satisfy the checks.
    for (const auto& e : fs::directory_iterator(install())) fs::remove(e.path());
    writeStore(u"progress", {c.record});
    writeStore(u"scores", {scores});
    writeStore(u"settings", {datakit::settingsRecord(true, true, 70)});
    // Cleared because an invalid record sets it to 1, and that value would otherwise carry over
    // into the next case.
    statics().cGame_firstRun = 0;
    const auto before = files();
    cGame::loadProgress();
    EXPECT_EQ(statics().cGame_level, c.level);
    EXPECT_EQ(statics().cGame_checkpointId, c.checkpointId);
    EXPECT_EQ(upgrades(), c.upgrades);
    EXPECT_EQ(statics().cGame_highestLevel, c.highest);
    EXPECT_EQ(record("scores"), str(scores));  // best scores stay
    if (c.movedAside) {
      EXPECT_EQ(statics().cGame_firstRun, 1);
      EXPECT_EQ(record("progress-invalid"), str(c.record));
      EXPECT_EQ(record("progress"), str(freshProgress()));
    } else {
      EXPECT_EQ(statics().cGame_firstRun, 0);
      // The corrected values are not written back by the load: the file still holds the bytes it
      // had before.
      EXPECT_EQ(record("progress"), before.at("rms_progress.dat_1.dat"));
      // Points far from the damaged field still load, so one bad value does not cost the player
      // the rest of the record.
      EXPECT_EQ(statics().cGame_progressPoints, 123456);
      if (c.checkpointId < 0) {
        EXPECT_EQ(statics().cGame_checkpointSnapshot, nullptr);
      }
    }
  }
}

// A store that exists but cannot be read is treated unlike a missing one. The game starts with new
// values in memory, yet neither the load nor later saves may touch the progress files, as they may
// still hold the player's data.
TEST_F(SaveTest, UnreadableStoreIsNeverWrittenOver) {
  const std::vector<uint8_t> good = datakit::progressRecord(checkpointAtLevel5());
  struct Case {
    const char* title;
    std::vector<int32_t> index;  // lastId, count, ids
    // Also selects which file the message names: the index when the record file is there, the
    // record file when it is not.
    bool recordFile;
    std::string reason;
  };
  // The first index says 3 ids but holds one, so the index itself is at fault even with a good
  // record beside it. The second is well formed and points to record 1, which has no file.
  const Case cases[] = {
      {"index announcing more ids than it holds", {1, 3, 1}, true, "its index lists fewer ids than it announces"},
      {"listed record without its file", {1, 1, 1}, false, "the index lists it, but it is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (const auto& e : fs::directory_iterator(install())) fs::remove(e.path());
    writeIndex("progress", c.index);
    if (c.recordFile) writeRecordFile("progress", 1, good);
    writeStore(u"scores", {datakit::scoresRecord(500, 400, 300)});
    // Null upgrade levels stand for a program that has just started, so the first load must fill
    // in a new game and turn level 3 into 0. The second load finds them present and must leave
    // level 4 as it is.
    statics().cGame_upgradeLevels = nullptr;
    statics().cGame_level = 3;
    const auto before = files();

    // At start: a new game's values, nothing written (the best scores included), and standard error
    // names the store's unreadable file once, however often it is read.
    testing::internal::CaptureStderr();
    cGame::loadProgress();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(statics().cGame_level, 0);
    EXPECT_EQ(statics().cGame_freshGame, 1);
    EXPECT_EQ(upgrades(), std::vector<int32_t>(6, 0));

    // Played on and back in the main menu: the statics stay, and saves leave the store alone.
    statics().cGame_level = 4;
    cGame::loadProgress();
    EXPECT_EQ(statics().cGame_level, 4);
    cGame::saveProgress();
    cGame::newGame();
    // Compares the progress files alone, since the saves and the new game may write the other
    // stores.
    for (const auto& [name, bytes] : before)
      if (name.rfind("rms_progress", 0) == 0) {
        EXPECT_EQ(files().at(name), bytes) << name;
      }
    // A save must not get round the unreadable record by adding a second one.
    EXPECT_EQ(record("progress", 2), "<missing>");
    const std::string err = testing::internal::GetCapturedStderr();
    // The whole captured text is compared, so a second message from the later load or saves would
    // fail here.
    EXPECT_EQ(err, "skarnfell: " + (install() / (c.recordFile ? "rms_progress.dat" : "rms_progress.dat_1.dat")).string() +
                       ": saved data that cannot be read (" + c.reason + "); it is kept as it is\n");
  }
}

// Record ids need not start at 1. The index lists one record with id 2, and the save must replace
// that one, with the level at byte 16, and not create record 1.
TEST_F(SaveTest, TheRecordIsTheFirstListedOne) {
  const std::vector<uint8_t> good = datakit::progressRecord(checkpointAtLevel5());
  writeIndex("progress", {2, 1, 2});
  writeRecordFile("progress", 2, good);
  cGame::loadProgress();
  EXPECT_EQ(statics().cGame_level, 5);
  statics().cGame_level = 6;
  cGame::saveProgress();
  EXPECT_EQ(static_cast<int8_t>(record("progress", 2).at(16)), 6);
  EXPECT_EQ(record("progress", 1), "<missing>");
}

// Turns the file a store is about to replace into a folder, so that its rename fails.
fs::path g_blocked;
bool blockReplacement(int32_t step) {
  // The hook runs for every file being replaced, so the path decides which one is hit. An empty or
  // missing path, or one already turned into a folder, is not a regular file and nothing happens.
  if (step == javax_microedition_rms_RecordStore::REPLACE_STEP_CREATE && fs::is_regular_file(g_blocked)) {
    fs::remove(g_blocked);
    fs::create_directory(g_blocked);
  }
  // True lets the replacement go on, so that it fails at its own rename and the store's real error
  // handling runs.
  return true;
}

// The hook is a static that outlives the test. Clearing it in a destructor also covers an ASSERT
// that returns early, so later tests do not run with it.
struct HookGuard {
  ~HookGuard() { javax_microedition_rms_RecordStore::s_replaceStepHook = nullptr; }
};

TEST_F(SaveTest, FailedWritesAreReportedAndAFailedCloseKeepsTheRecordRead) {
  const std::vector<uint8_t> good = datakit::progressRecord(checkpointAtLevel5());
  writeStore(u"progress", {good});
  HookGuard guard;
  javax_microedition_rms_RecordStore::s_replaceStepHook = blockReplacement;

  // Closing after the read rewrites the index, which fails here: the record read stays good.
  g_blocked = install() / "rms_progress.dat";
  cGame::loadProgress();
  EXPECT_TRUE(m_log.contains("cGame::closeSaveStore: record store failure"));
  EXPECT_EQ(statics().cGame_level, 5);
  EXPECT_EQ(statics().cGame_recordReadFailed, 0);

  // Removes the empty folder that stands where the index was, then lays the store down again,
  // since the hook deleted the real index.
  fs::remove(g_blocked);
  writeStore(u"progress", {good});
  g_blocked = install() / "rms_progress.dat_1.dat";
  ByteArray* data = ByteArray::create(30);
  // This time the record's own file is blocked, so the write must report failure to its caller.
  // Once the folder is gone and the path cleared, the same call succeeds with the hook still in
  // place.
  EXPECT_FALSE(cGame::writeRecord(String::fromCString("progress"), data, 0, 30));
  fs::remove(g_blocked);
  g_blocked.clear();
  EXPECT_TRUE(cGame::writeRecord(String::fromCString("progress"), data, 0, 30));
  EXPECT_EQ(record("progress"), std::string(30, '\0'));
}

// Each round forks a child that saves and ends at replacement step k, and the parent then loads
// what is left on disk. The rounds go on until a child finishes the save before reaching its step.
TEST_F(SaveTest, ASaveCutAtAnyStepKeepsTheOldOrTheNewProgress) {
  ProgressRecord old;
  old.level = 3;
  old.progressPoints = 111;
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("cut at step " + std::to_string(k));
    for (const auto& e : fs::directory_iterator(install())) fs::remove(e.path());
    writeStore(u"progress", {datakit::progressRecord(old)});
    // Empties the output buffers before the fork, so the child holds no copy of pending text that
    // could be printed twice.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // Statics let the hook, a lambda without captures, reach them. The parent does not run this
      // branch, so each child starts counting from 0.
      static int seen = 0;
      static int cutAt = 0;
      cutAt = k;
      javax_microedition_rms_RecordStore::s_replaceStepHook = [](int32_t) {
        // Ends the process at once, without destructors or exit handlers, as a sudden stop would.
        // Status 42 tells a cut save from a finished one, which exits with 0.
        if (++seen == cutAt) _exit(42);
        return true;
      };
      statics().cGame_level = 5;
      statics().cGame_progressPoints = 222;
      cGame::saveProgress();
      // The program's exit waits for the saves handed to the writer (the steps run on its thread).
      javax_microedition_rms_RecordStore::finishSaves();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const int exit = WEXITSTATUS(status);
    ASSERT_TRUE(exit == 0 || exit == 42) << exit;
    statics().cGame_firstRun = 0;
    cGame::loadProgress();
    // Still 0 means that no cut left the progress missing or invalid, either of which would have
    // started a new game.
    EXPECT_EQ(statics().cGame_firstRun, 0);
    const bool isNew = statics().cGame_level == 5;
    // Level and points must come from the same save, 3 with 111 or 5 with 222. A mix of the two
    // fails.
    EXPECT_EQ(statics().cGame_progressPoints, isNew ? 222 : 111);
    if (!isNew) {
      EXPECT_EQ(statics().cGame_level, 3);
    }
    if (exit == 0) {
      EXPECT_TRUE(isNew);
      break;
    }
    // Ends the loop should the save keep reaching its step without finishing.
    ASSERT_LT(k, 100);
  }
  // The progress store's record and index, then the settings store's: at least four replacements.
  EXPECT_GT(k, 4 * javax_microedition_rms_RecordStore::REPLACE_STEPS);
}

TEST_F(SaveTest, SnapshotHoldsThePlayerFirstAndTheSavedActors) {
  EXPECT_EQ(cGame::snapshotActors(), nullptr);  // no player

  cActor* player = actor(20, 0, 1);
  statics().cActor_player = player;
  list(0);
  ByteArray* alone = cGame::snapshotActors();
  ASSERT_NE(alone, nullptr);
  // A player without a target object takes 67 bytes. It is saved though the list is empty, because
  // it is taken from its own static and not from the list.
  EXPECT_EQ(alone->m_length, 67);
  EXPECT_TRUE(cGame::checkSnapshot(alone, 2));

  // Skipped: the player in the list, an unsaved type, a null slot, type 127 in state 8.
  list(6);
  put(0, player);
  put(1, actor(50));
  put(3, actor(127, 8));
  put(4, actor(127, 3, 4));
  put(5, actor(104, 200, 5));
  ByteArray* snap = cGame::snapshotActors();
  ASSERT_NE(snap, nullptr);
  auto bytes = worldtest::bytesOf(snap);
  // The player's 67 bytes and two plain records of 55: type 127 in state 3 starts at 67, and type
  // 104 at 67 + 55 = 122. Types are stored low byte first.
  ASSERT_EQ(bytes.size(), 67u + 55u + 55u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 20);
  EXPECT_EQ(bytes[67] | bytes[68] << 8, 127);
  EXPECT_EQ(bytes[69], 4);
  EXPECT_EQ(bytes[122] | bytes[123] << 8, 104);
  EXPECT_EQ(bytes[122 + 6] | bytes[122 + 7] << 8, 200);  // the state in 16 bits
  EXPECT_TRUE(cGame::checkSnapshot(snap, 6));
  EXPECT_FALSE(cGame::checkSnapshot(snap, 5));  // level index 5 of 5 objects

  // Far more than the 40 000-byte work array: grown, never overrun.
  list(1200);
  // Level indices run up to 1199, so the check passes with 1200 objects. The records come to 67 +
  // 1200 * 55 = 66067 bytes.
  for (int i = 0; i < 1200; ++i) put(i, actor(105, 1, i));
  ByteArray* big = cGame::snapshotActors();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->m_length, 67 + 1200 * 55);
  EXPECT_TRUE(cGame::checkSnapshot(big, 1200));
}

TEST_F(SaveTest, CheckpointWithoutPlayerSavesNone) {
  statics().cGame_state = GameState::PLAY;
  statics().cGame_checkpointId = 3;
  cGame::saveCheckpoint();
  EXPECT_EQ(statics().cGame_checkpointId, -1);
  EXPECT_EQ(record("progress").size(), 30u);
  EXPECT_EQ(static_cast<int8_t>(record("progress")[19]), -1);

  statics().cActor_player = actor(24);
  statics().cActor_viewMode = 1;
  statics().cGame_scriptValueA = 77;
  statics().cGame_level = 2;
  // The save without a player reset the id to -1, so it must be set again before this one.
  statics().cGame_checkpointId = 3;
  cGame::saveCheckpoint();
  const std::string saved = record("progress");
  // The fixed part and one player record. In the fixed part the level is at byte 16, the
  // checkpoint id at 19, the view mode at 20, and the script value starts at 21 with its low byte.
  ASSERT_EQ(saved.size(), 30u + 67u);
  EXPECT_EQ(saved[19], 3);
  EXPECT_EQ(saved[20], 1);
  EXPECT_EQ(saved[21], 77);
  EXPECT_EQ(saved[16], 2);
}

// The check walks the records by their own lengths and must end exactly at the last byte. It also
// holds the types, flag bytes and object indices to their ranges. The minion's level index of -1
// is accepted.
TEST_F(SaveTest, SnapshotFramingIsChecked) {
  ActorRecord player;
  player.type = 25;
  ActorRecord targeted = enemy(129);
  targeted.targetObject = 7;
  targeted.damageTable = std::array<int32_t, 6>{};
  ActorRecord minion = enemy(8);
  minion.levelIndex = -1;
  const std::vector<uint8_t> good = snapshotBytes({player, targeted, minion});
  auto bad = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  // Where the targeted enemy's record starts. Its damage-table flag is the last byte of the plain
  // 55, moved on by the two bytes of the target object: 55 + 2 - 1 = 56 from here. A flag of 2 is
  // refused.
  const size_t second = datakit::actorRecord(player).size();
  struct Case {
    const char* title;
    std::vector<uint8_t> bytes;
    // The level's object count, which indices must stay below: target 7 passes with 10 objects and
    // fails with 7. With -1 the count is not known yet and the indices are not compared.
    int32_t objects;
    bool ok;
  };
  std::vector<uint8_t> extra = good;
  extra.push_back(0);
  ActorRecord wrongFirst = enemy(104);
  ActorRecord current = enemy(104);
  current.currentObject = 9;
  const Case cases[] = {
      {"player, a target and damage table, a minion", good, 10, true},
      {"same with the object count unknown", good, -1, true},
      {"nothing", {}, -1, false},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), -1, false},
      {"one byte more", extra, -1, false},
      {"first record not a player", snapshotBytes({wrongFirst}), -1, false},
      {"second record of an unsaved type", snapshotBytes({player, enemy(20)}), -1, false},
      {"damage-table byte 2", bad(second + 4 + 51 + 2 - 1, 2), -1, false},
      {"target object beyond the objects", good, 7, false},
      {"current object beyond the objects", snapshotBytes({player, current}), 9, false},
      {"current object known only later", snapshotBytes({player, current}), -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // An empty case is passed as null. The array of length 0 after the loop covers the other form
    // of nothing.
    EXPECT_EQ(cGame::checkSnapshot(c.bytes.empty() ? nullptr : spritetest::byteArray(c.bytes), c.objects), c.ok);
  }
  EXPECT_FALSE(cGame::checkSnapshot(ByteArray::create(0), -1));
}

}  // namespace
