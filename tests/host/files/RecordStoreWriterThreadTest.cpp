// The record stores' writer thread on saves made by hand: a later save takes the place of a waiting one
// only when it rewrites every file of it, and a failed save drops the later saves of its store that
// rest on it without rewriting its files. The writer is held at its first step (the stores' step hook)
// while the later saves are handed over.
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/host/files/RecordStoreWriter.h"
#include "tests/host/support/DeviceTestSupport.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

using Store = javax_microedition_rms_RecordStore;
using Writer = RecordStoreWriter;

const std::string INDEX = "\\store.idx";
const std::string RECORD = "\\store.idx_2.rec";

Writer::Save save(std::initializer_list<std::pair<std::string, std::string>> files) {
  Writer::Save s{INDEX, {}};
  for (const auto& [path, bytes] : files) s.files.push_back({path, devicetest::bytes(bytes)});
  return s;
}

struct Held {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
  int failAt = 0;  // the step, counted from the first, that fails (0: none)
  int steps = 0;
};
Held* g_held = nullptr;

bool holdFirst(int32_t) {
  Held& h = *g_held;
  std::unique_lock<std::mutex> lock(h.mutex);
  if (!h.held) {
    h.held = true;
    h.changed.notify_all();
    h.changed.wait(lock, [&] { return h.released; });
  }
  return ++h.steps != h.failAt;
}

class RecordStoreWriterThreadTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_held = &m_held;
    Store::s_replaceStepHook = holdFirst;
  }
  void TearDown() override {
    release();
    Writer::finish();
    Store::s_replaceStepHook = nullptr;
    g_held = nullptr;
    RuntimeTest::TearDown();
  }
  void waitUntilHeld() {
    std::unique_lock<std::mutex> lock(m_held.mutex);
    m_held.changed.wait(lock, [&] { return m_held.held; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_held.mutex);
    m_held.released = true;
    m_held.changed.notify_all();
  }
  std::string file(const std::string& name) const {
    std::ifstream in(m_device.root() / name, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }

  devicetest::ScratchDevice m_device;
  Held m_held;
};

TEST_F(RecordStoreWriterThreadTest, AWaitingSaveIsReplacedOnlyByOneThatRewritesAllItsFiles) {
  Writer::submit(save({{INDEX, "index 1"}}));
  waitUntilHeld();
  Writer::submit(save({{RECORD, "record 2"}, {INDEX, "index 2"}}));
  // Only the index: the waiting save's record would be lost, so this one waits behind it.
  Writer::submit(save({{INDEX, "index 3"}}));
  // Both files again: it takes the place of the one just queued, which wrote less.
  Writer::submit(save({{RECORD, "record 4"}, {INDEX, "index 4"}}));
  std::vector<uint8_t> known;
  ASSERT_TRUE(Writer::knownIndex(INDEX, &known));
  EXPECT_EQ(std::string(known.begin(), known.end()), "index 4");
  release();
  Writer::finish();
  EXPECT_EQ(file("store.idx"), "index 4");
  EXPECT_EQ(file("store.idx_2.rec"), "record 4");
  // index 1; record 2, index 2; record 4, index 4 (index 3 was replaced): 5 files of 6 steps.
  EXPECT_EQ(m_held.steps, 5 * Store::REPLACE_STEPS);
  EXPECT_FALSE(Writer::knownIndex(INDEX, &known));  // a finish forgets it
}

TEST_F(RecordStoreWriterThreadTest, AFailedSaveDropsTheLaterSavesOfItsStoreThatDoNotRewriteItsFiles) {
  m_held.failAt = Store::REPLACE_STEP_SYNC;
  Writer::submit(save({{RECORD, "record 1"}, {INDEX, "index 1"}}));
  waitUntilHeld();
  // Rests on record 1, which the failed save never wrote: it would list a record not on disk.
  Writer::submit(save({{INDEX, "index 2"}}));
  release();
  Writer::finish();
  EXPECT_EQ(file("store.idx"), "<missing>");
  EXPECT_EQ(file("store.idx_2.rec"), "<missing>");
  EXPECT_TRUE(m_log.contains("dropped"));
}

// Several saves wait behind the failed one: each of its store is judged against the failed save
// itself, however many went before it, and the other store's save still lands.
TEST_F(RecordStoreWriterThreadTest, EveryLaterSaveOfAFailedStoreIsJudgedAgainstTheFailedSave) {
  m_held.failAt = Store::REPLACE_STEP_SYNC;
  Writer::submit(save({{RECORD, "record 1"}, {INDEX, "index 1"}}));
  waitUntilHeld();
  Writer::submit(save({{INDEX, "index 2"}}));
  // The record alone: it does not take the waiting index's place, and rests on index 1 as well.
  Writer::submit(save({{RECORD, "record 3"}}));
  Writer::submit(Writer::Save{"\\other.idx", {{"\\other.idx", devicetest::bytes("other 4")}}});
  release();
  Writer::finish();
  EXPECT_EQ(file("store.idx"), "<missing>");
  EXPECT_EQ(file("store.idx_2.rec"), "<missing>");
  EXPECT_EQ(file("other.idx"), "other 4");
}

}  // namespace
