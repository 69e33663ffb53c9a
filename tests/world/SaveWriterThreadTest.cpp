// Saves written behind the tick: the game's save returns before a file is written, the stores' writer
// thread writes them, a later save takes the place of one still waiting, and a process killed after
// the save returned loses it only while the writer has not yet renamed the record into place.
//
// The writer is held at a chosen step of its file replacements by the stores' step hook, which runs on
// the thread that replaces the file: a hook that finds itself on the saving thread says so at once
// (the save then did wait for the disk), so these tests fail rather than hang when that comes back.
#include "game/GameStates.h"
#include "tests/world/support/GameDataTestSupport.h"

#include "classlib/rms/javax_microedition_rms_RecordStore.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace gamedatatest;
using datakit::ProgressRecord;
using Store = javax_microedition_rms_RecordStore;

namespace {

ProgressRecord progressAt(int32_t level, int32_t points) {
  ProgressRecord p;
  p.level = level;
  p.highestLevel = level;
  p.progressPoints = points;
  return p;
}

class SaveWriterThreadTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    writeStore(u"progress", {datakit::progressRecord(progressAt(3, 111))});
    writeStore(u"settings", {datakit::settingsRecord(true, true, 70)});
    cGame::loadProgress();
    statics().cGame_state = GameState::LOADING;  // not in play: the record holds no checkpoint
  }
  void TearDown() override {
    Store::s_replaceStepHook = nullptr;
    GameDataTest::TearDown();
  }
  // The progress the game saves next.
  static void progress(int32_t level, int32_t points) {
    statics().cGame_level = level;
    statics().cGame_highestLevel = static_cast<int8_t>(level);
    statics().cGame_progressPoints = points;
  }
};

// ---- a process killed while the writer is held at a step ----

std::thread::id g_savingThread;
int g_messages = -1;  // to the parent
int g_hold = -1;      // never written: a held writer reads here until it is killed
int g_steps = 0;
int g_holdAt = 0;

enum Message : char { RETURNED = 'r', HELD = 'h', HELD_ON_SAVING_THREAD = 's' };

void tell(Message m) {
  if (write(g_messages, &m, 1) != 1) _exit(3);
}

bool holdAtStep(int32_t /*step*/) {
  if (++g_steps != g_holdAt) return true;
  tell(std::this_thread::get_id() == g_savingThread ? HELD_ON_SAVING_THREAD : HELD);
  char c;
  while (read(g_hold, &c, 1) > 0) {
  }
  _exit(4);  // only when the parent is gone
}

// Each case: the child saves (level 5, 222 points over level 3, 111), says so once the save returned,
// and is killed with the writer held before step k of its file replacements. The progress store's
// record file is replaced first (steps 1-6, renamed between steps 5 and 6), then its index (7-12), then
// the settings store's record and index (13-24).
TEST_F(SaveWriterThreadTest, AKillAfterTheSaveReturnedLosesItOnlyBeforeTheWriterRenamedTheRecord) {
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("writer held before step " + std::to_string(k));
    writeStore(u"progress", {datakit::progressRecord(progressAt(3, 111))});
    int messages[2], hold[2];
    ASSERT_EQ(pipe(messages), 0);
    ASSERT_EQ(pipe(hold), 0);
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(messages[0]);
      close(hold[1]);
      g_messages = messages[1];
      g_hold = hold[0];
      g_steps = 0;
      g_holdAt = k;
      g_savingThread = std::this_thread::get_id();
      Store::s_replaceStepHook = holdAtStep;
      progress(5, 222);
      cGame::saveProgress();
      tell(RETURNED);
      Store::finishSaves();
      _exit(0);
    }
    close(messages[1]);
    close(hold[0]);
    bool returned = false, held = false, heldOnSavingThread = false;
    char m;
    while (!(returned && held) && !heldOnSavingThread && read(messages[0], &m, 1) == 1) {
      returned = returned || m == RETURNED;
      held = held || m == HELD;
      heldOnSavingThread = m == HELD_ON_SAVING_THREAD;
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(messages[0]);
    close(hold[1]);
    ASSERT_FALSE(heldOnSavingThread) << "the save wrote its files itself, before it returned";
    ASSERT_TRUE(returned) << "the save did not return";
    const bool completed = !held;
    if (completed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    statics().cGame_firstRun = 0;
    cGame::loadProgress();
    EXPECT_EQ(statics().cGame_firstRun, 0);
    // Before the record's rename (step 5 and earlier) the old save stands whole; from its end on, the
    // new one (the index keeps listing the same record).
    const bool isNew = completed || k > Store::REPLACE_STEP_RENAME;
    EXPECT_EQ(statics().cGame_level, isNew ? 5 : 3);
    EXPECT_EQ(statics().cGame_progressPoints, isNew ? 222 : 111);
    if (completed) break;
    ASSERT_LT(k, 100);
  }
  // Four files: each store's record and its index once (closing rewrites the same index: not again).
  EXPECT_EQ(k, 4 * Store::REPLACE_STEPS + 1);
}

// ---- saves made while the writer is busy ----

struct HeldWriter {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
  bool onSavingThread = false;
  int replaced = 0;  // files renamed into place
  int failAtStep = 0;  // 0: none; else the step (counted from the release) that fails
  int stepsAfterRelease = 0;
  std::thread::id savingThread;
};
HeldWriter* g_writer = nullptr;

// Holds the writer at its first step until released; counts the files replaced.
bool holdFirstStep(int32_t step) {
  HeldWriter& w = *g_writer;
  std::unique_lock<std::mutex> lock(w.mutex);
  if (std::this_thread::get_id() == w.savingThread) {
    w.onSavingThread = true;
    w.changed.notify_all();
    return true;
  }
  if (!w.held) {
    w.held = true;
    w.changed.notify_all();
    w.changed.wait(lock, [&] { return w.released; });
  }
  if (step == Store::REPLACE_STEP_DONE) ++w.replaced;
  return ++w.stepsAfterRelease != w.failAtStep;
}

class HeldWriterTest : public SaveWriterThreadTest {
 protected:
  void SetUp() override {
    SaveWriterThreadTest::SetUp();
    m_writer.savingThread = std::this_thread::get_id();
    g_writer = &m_writer;
    Store::s_replaceStepHook = holdFirstStep;
  }
  void TearDown() override {
    release();
    Store::finishSaves();
    g_writer = nullptr;
    SaveWriterThreadTest::TearDown();
  }
  // The first save made: its first file is being written and held there.
  bool waitUntilHeld() {
    std::unique_lock<std::mutex> lock(m_writer.mutex);
    m_writer.changed.wait(lock, [&] { return m_writer.held || m_writer.onSavingThread; });
    return !m_writer.onSavingThread;
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_writer.mutex);
    m_writer.released = true;
    m_writer.changed.notify_all();
  }
  HeldWriter m_writer;
};

TEST_F(HeldWriterTest, ALaterSaveTakesThePlaceOfOneStillWaiting) {
  progress(4, 400);
  cGame::saveProgress();
  ASSERT_TRUE(waitUntilHeld()) << "the save wrote its files itself, before it returned";
  // The progress save is being written; the settings save waits. Each store's next save waits after
  // them, and the one after takes its place.
  progress(5, 500);
  cGame::saveProgress();
  progress(6, 600);
  statics().BraeLibPlayer_masterVolume = 20;
  cGame::saveProgress();
  release();
  Store::finishSaves();
  // The first progress save, then one settings save and one more progress save: two files each.
  EXPECT_EQ(m_writer.replaced, 6);
  EXPECT_EQ(record("settings").at(2), 20);
  cGame::loadProgress();
  EXPECT_EQ(statics().cGame_level, 6);
  EXPECT_EQ(statics().cGame_progressPoints, 600);
}

// A save whose file fails leaves the old record; the save of the store after it, which rewrites the
// same files, still puts the newer record in place, and the store reads back whole.
TEST_F(HeldWriterTest, ASaveAfterAFailedOneOfItsStoreStillLands) {
  m_writer.failAtStep = Store::REPLACE_STEP_SYNC;
  progress(4, 400);
  cGame::saveProgress();
  ASSERT_TRUE(waitUntilHeld()) << "the save wrote its files itself, before it returned";
  progress(5, 500);
  cGame::saveProgress();
  release();
  Store::finishSaves();
  EXPECT_TRUE(m_log.contains("RecordStore: save of"));
  statics().cGame_level = 0;
  cGame::loadProgress();
  EXPECT_EQ(statics().cGame_recordReadFailed, 0);
  EXPECT_EQ(statics().cGame_level, 5);
  EXPECT_EQ(statics().cGame_progressPoints, 500);
}

}  // namespace
