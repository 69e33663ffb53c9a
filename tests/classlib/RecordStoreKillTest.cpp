// A save cut short: a child process runs one store operation and ends itself at step k of the file
// replacements it makes (k = 1, 2, ... until the operation completes), as a crash or power loss would.
// The parent then opens the store: it must open, and every record it lists must hold its old or its
// new bytes whole, never nothing, never a mixture.
#include "tests/classlib/support/RecordStoreTestSupport.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/util/java_util_Vector.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace rmstest;

namespace {

constexpr int CHILD_COMPLETED = 0;
constexpr int CHILD_KILLED = 42;
constexpr int CHILD_FAILED = 43;

int g_stepsSeen = 0;
int g_killAt = 0;

void endAtStep(int32_t /*step*/) {
  if (++g_stepsSeen == g_killAt) _exit(CHILD_KILLED);
}

const std::string OLD_1 = "the old save: level 7, 1200 points";
const std::string OLD_2 = "second record";
const std::string NEW_1 = "the new save: level 8";
const std::string NEW_3 = "a record added later, longer than the others";

struct KillCase {
  const char* title;
  std::function<void(Store*)> write;
  // The contents each id may have after the cut; an id not named must not be listed.
  std::map<int32_t, std::set<std::string>> allowed;
  // Ids that must still be listed.
  std::set<int32_t> required;
  // The records once the operation has completed.
  std::map<int32_t, std::string> done;
  // The least number of steps the operation takes (two files of six steps for most).
  int minimumSteps;
};

const KillCase CASES[] = {
    {"addRecord",
     [](Store* s) { s->addRecord(bytesOf(NEW_3), 0, static_cast<int32_t>(NEW_3.size())); },
     {{1, {OLD_1}}, {2, {OLD_2}}, {3, {NEW_3}}},
     {1, 2},
     {{1, OLD_1}, {2, OLD_2}, {3, NEW_3}},
     2 * Store::REPLACE_STEPS},
    {"setRecord",
     [](Store* s) { s->setRecord(1, bytesOf(NEW_1), 0, static_cast<int32_t>(NEW_1.size())); },
     {{1, {OLD_1, NEW_1}}, {2, {OLD_2}}},
     {1, 2},
     {{1, NEW_1}, {2, OLD_2}},
     2 * Store::REPLACE_STEPS},
    {"deleteRecord",
     [](Store* s) { s->deleteRecord(2); },
     {{1, {OLD_1}}, {2, {OLD_2}}},
     {1},
     {{1, OLD_1}},
     Store::REPLACE_STEPS},
    {"closeRecordStore",
     [](Store* s) { s->closeRecordStore(); },
     {{1, {OLD_1}}, {2, {OLD_2}}},
     {1, 2},
     {{1, OLD_1}, {2, OLD_2}},
     Store::REPLACE_STEPS},
    {"deleteRecordStore",
     [](Store*) { Store::deleteRecordStore(str(u"Save")); },
     {{1, {OLD_1}}, {2, {OLD_2}}},
     {},
     {},
     3 * Store::REPLACE_STEPS},
};

class RecordStoreKillTest : public RecordStoreTest {
 protected:
  // A fresh device root holding the store "Save": records 1 and 2, lastId 2.
  void freshDevice(int k) {
    fs::path root = m_root / ("cut" + std::to_string(k));
    fs::create_directories(root / "program files" / "corvanet" / "skarnfell");
    platform::setDeviceRoot(root.string());
    datakit::RecordStoreWriter writer;
    writer.addRecord(vec(OLD_1));
    writer.addRecord(vec(OLD_2));
    writer.write(datakit::DeviceFolder(root), names(), u"Save");
  }

  // Runs the operation in a child that ends at step k; the child's exit code.
  int runChild(const KillCase& c, int k) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      g_stepsSeen = 0;
      g_killAt = k;
      Store::s_replaceStepHook = endAtStep;
      Store* store = open(u"Save", false);
      if (store) c.write(store);
      _exit(store && !Application::getPendingException() ? CHILD_COMPLETED : CHILD_FAILED);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The store as the next start finds it; completed: the operation went through.
  void checkStore(const KillCase& c, bool completed) {
    Store* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(takePending().classId, -1);
    std::map<int32_t, std::string> records;
    int32_t highest = 0;
    for (int32_t i = 0; i < store->getNumRecords(); ++i) {
      auto* boxed = static_cast<java_lang_Integer*>(store->ids->elementAt(i));
      int32_t id = boxed->value;
      highest = std::max(highest, id);
      auto allowed = c.allowed.find(id);
      ASSERT_NE(allowed, c.allowed.end()) << "id " << id;
      std::string content = textOf(store->getRecord(id));
      EXPECT_EQ(takePending().classId, -1);
      EXPECT_EQ(allowed->second.count(content), 1u) << "id " << id << ": " << content;
      records[id] = content;
    }
    for (int32_t id : c.required) EXPECT_EQ(records.count(id), 1u) << "id " << id;
    if (completed) {
      EXPECT_EQ(records, c.done);
    }
    // Saving goes on from here with an id no listed record has.
    int32_t next = store->addRecord(bytesOf("after"), 0, 5);
    EXPECT_EQ(takePending().classId, -1);
    EXPECT_GT(next, highest);
    EXPECT_EQ(textOf(open(u"Save", false)->getRecord(next)), "after");
  }
};

}  // namespace

TEST_F(RecordStoreKillTest, EveryCutLeavesTheOldOrTheNewRecordsWhole) {
  for (const KillCase& c : CASES) {
    SCOPED_TRACE(c.title);
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("cut at step " + std::to_string(k));
      freshDevice(k);
      int exit = runChild(c, k);
      ASSERT_TRUE(exit == CHILD_KILLED || exit == CHILD_COMPLETED) << exit;
      checkStore(c, exit == CHILD_COMPLETED);
      if (exit == CHILD_COMPLETED) break;
      ASSERT_LT(k, 100) << "the operation never completes";
    }
    // The last run went through: every step was cut once before it.
    EXPECT_GT(k, c.minimumSteps);
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
}
