// Saves cut short. Two ways:
// - At each step: a child process runs one store operation and ends itself with _exit at step k of
//   the file replacements it makes (k = 1, 2, ... until the operation completes), as a crash there
//   would. _exit leaves what the kernel holds in place, so this shows what a crashed process leaves
//   behind, not what power loss leaves (that is what the flushes are for, and no test here cuts the
//   power).
// - At random moments: a writer process runs a random run of adds, sets, deletes, closes and reopens
//   and is killed with SIGKILL, paused inside a file replacement or at an arbitrary point.
// Either way the parent then opens the store: it must open, hold the records as they were before or
// after the operation that was cut, byte for byte, and go on with an id above every listed one; and
// the opening must find nothing to keep aside (no record with bytes beside an emptied index).
// A third way fails a step instead of ending there (as a full disk or an I/O error would), in-process.
#include "tests/classlib/support/RecordStoreTestSupport.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/util/java_util_Vector.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <random>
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
int g_failAt = 0;

bool endAtStep(int32_t /*step*/) {
  if (++g_stepsSeen == g_killAt) _exit(CHILD_KILLED);
  return true;
}

bool failAtStep(int32_t /*step*/) { return ++g_stepsSeen != g_failAt; }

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
  // The least number of steps the operation takes: six per file replaced (a deleted record's file is
  // replaced by an empty one after the index).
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
     2 * Store::REPLACE_STEPS},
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
     5 * Store::REPLACE_STEPS},
};

class RecordStoreKillTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    // Device roots go to a memory file system where there is one: the cuts test the order of the
    // writes, and flushes to a disk would only slow the many runs down.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : m_root;
    std::string pattern = (base / "skarnfell-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_devices = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_devices, ignored);
    RecordStoreTest::TearDown();
  }

  // A fresh device root holding the store "Save": records 1 and 2, lastId 2.
  void freshDevice(int k) {
    fs::path root = m_devices / ("cut" + std::to_string(k));
    m_install = root / "program files" / "corvanet" / "skarnfell";
    fs::create_directories(root / "program files" / "corvanet" / "skarnfell");
    platform::setDeviceRoot(root.string());
    datakit::RecordStoreWriter writer;
    writer.addRecord(vec(OLD_1));
    writer.addRecord(vec(OLD_2));
    writer.write(datakit::DeviceFolder(root), names(), u"Save");
  }

  fs::path m_devices;  // the device roots of the runs
  fs::path m_install;  // the install folder of the current run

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

  // For each case: the operation run by `attempt` with its k-th step cut (k = 1, 2, ... on a fresh
  // device each) and the store checked after it, until an attempt completes; that takes more steps
  // than the case's least.
  template <class Attempt>
  void forEveryStep(const std::string& what, Attempt attempt) {
    for (const KillCase& c : CASES) {
      SCOPED_TRACE(c.title);
      int k = 1;
      for (;; ++k) {
        SCOPED_TRACE(what + " at step " + std::to_string(k));
        freshDevice(k);
        bool completed = attempt(c, k);
        checkStore(c, completed);
        if (completed || HasFatalFailure()) break;
        ASSERT_LT(k, 100) << "the operation never completes";
      }
      EXPECT_GT(k, c.minimumSteps);
      fs::remove_all(m_devices);
      fs::create_directories(m_devices);
    }
  }

  // The store as the next start finds it; completed: the operation went through.
  void checkStore(const KillCase& c, bool completed) {
    Store* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(takePending().classId, -1);
    for (const auto& entry : fs::directory_iterator(m_install)) {
      EXPECT_EQ(entry.path().filename().string().find(".kept"), std::string::npos) << entry.path();
    }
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
  forEveryStep("cut", [this](const KillCase& c, int k) {
    int exit = runChild(c, k);
    EXPECT_TRUE(exit == CHILD_KILLED || exit == CHILD_COMPLETED) << exit;
    return exit == CHILD_COMPLETED;
  });
}

TEST_F(RecordStoreKillTest, AFailureAtEveryStepLeavesTheOldOrTheNewRecordsWhole) {
  forEveryStep("failure", [this](const KillCase& c, int k) {
    g_stepsSeen = 0;
    g_failAt = k;
    Store::s_replaceStepHook = failAtStep;
    Store* store = open(u"Save", false);
    if (store) c.write(store);
    Store::s_replaceStepHook = nullptr;
    const bool completed = g_stepsSeen < k;
    Raised raised = takePending();
    if (completed) {
      EXPECT_EQ(raised.classId, -1) << raised.message;
    }
    return completed;
  });
}

// deleteRecordStore empties its records before its index: a failure at any step leaves an index that
// lists what still holds bytes, and a second try empties everything.
TEST_F(RecordStoreKillTest, ADeleteRecordStoreThatFailedAtAnyStepCompletesAtTheNextTry) {
  for (int k = 1; k <= 5 * Store::REPLACE_STEPS; ++k) {
    SCOPED_TRACE("failure at step " + std::to_string(k));
    freshDevice(k);
    g_stepsSeen = 0;
    g_failAt = k;
    Store::s_replaceStepHook = failAtStep;
    Store::deleteRecordStore(str(u"Save"));
    Store::s_replaceStepHook = nullptr;
    Raised first = takePending();
    if (!readHostFile(m_install / "rms_save.dat").empty()) {
      EXPECT_EQ(first.classId, ID_javax_microedition_rms_RecordStoreException);
    }
    Store::deleteRecordStore(str(u"Save"));
    ASSERT_EQ(takePending().classId, -1);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(m_install)) {
      files.insert(entry.path().filename().string());
      EXPECT_EQ(readHostFile(entry.path()), "") << entry.path();
    }
    EXPECT_EQ(files, (std::set<std::string>{"rms_save.dat", "rms_save.dat_1.dat", "rms_save.dat_2.dat"}));
  }
}

namespace {

// ---- random runs killed with SIGKILL ----

// What the store should hold: the records and the highest id handed out.
struct Model {
  std::map<int32_t, std::string> records;
  int32_t lastId = 0;
  bool operator==(const Model&) const = default;
};

enum class OpKind { Add, Set, Delete, Close, Reopen };

struct Op {
  OpKind kind;
  int32_t id = 0;
  std::string bytes;
};

constexpr int OPS_PER_RUN = 6;
constexpr int WARM_RUNS = 12;
constexpr size_t MOST_RECORDS = 6;

// The next operation of a run; the writer and the parent draw the same ones from the same seed.
Op nextOp(std::mt19937& random, const Model& m) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto someId = [&] {
    auto it = m.records.begin();
    std::advance(it, pick(static_cast<int>(m.records.size())));
    return it->first;
  };
  auto someBytes = [&] {
    std::string bytes(static_cast<size_t>(pick(80)), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  };
  int roll = pick(10);
  if (m.records.empty() || (roll < 4 && m.records.size() < MOST_RECORDS)) return {OpKind::Add, 0, someBytes()};
  if (roll < 6) return {OpKind::Set, someId(), someBytes()};
  if (roll < 8) return {OpKind::Delete, someId(), {}};
  return {roll == 8 ? OpKind::Close : OpKind::Reopen, 0, {}};
}

void apply(Model& m, const Op& op) {
  if (op.kind == OpKind::Add) m.records[++m.lastId] = op.bytes;
  if (op.kind == OpKind::Set) m.records[op.id] = op.bytes;
  if (op.kind == OpKind::Delete) m.records.erase(op.id);
}

// Messages to the parent, one per write (atomic on a pipe): the writer's progress, and from the
// spawner the writer's pid and, once it is gone, how it ended.
struct Message {
  enum Kind : int32_t { Begin, End, Paused, Failed, Spawned, Ended } kind;
  int32_t value;  // the operation's number; the pid; the exit code, or minus the signal
};

// Where the writer is killed: paused at a step of a file replacement inside operation `op`, or at
// an arbitrary moment once operation `op` has begun (after a spin of random length).
struct KillPlan {
  int32_t op;
  int32_t pauseAtStep;  // 0: not paused
  uint32_t spin;
};

struct Channels {
  int requests[2] = {-1, -1};  // parent -> spawner: one run each
  int messages[2] = {-1, -1};  // writers and spawner -> parent
  int hold[2] = {-1, -1};      // never written: a paused writer reads here until it is killed
};

struct Writer {
  int messages = -1;
  int hold = -1;
  int op = -1;
  int steps = 0;
  KillPlan plan{};
};
Writer g_writer;

void send(int fd, Message::Kind kind, int32_t value) {
  Message m{kind, value};
  if (write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(CHILD_FAILED);
}

void tell(Message::Kind kind, int32_t op) { send(g_writer.messages, kind, op); }

bool pauseAtPlannedStep(int32_t /*step*/) {
  if (g_writer.op != g_writer.plan.op || ++g_writer.steps != g_writer.plan.pauseAtStep) return true;
  tell(Message::Paused, g_writer.op);
  char c;
  while (read(g_writer.hold, &c, 1) > 0) {
  }
  _exit(CHILD_FAILED);  // only when the parent is gone
}

bool readWhole(int fd, void* into, size_t count) {
  auto* p = static_cast<char*>(into);
  while (count > 0) {
    ssize_t n = read(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// A run request: seed, plan, lastId, then each record as id, length, bytes.
std::string encodeRun(const Model& m, uint32_t seed, const KillPlan& plan) {
  std::string out;
  auto put = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  int32_t count = static_cast<int32_t>(m.records.size());
  put(&seed, sizeof seed);
  put(&plan, sizeof plan);
  put(&m.lastId, sizeof m.lastId);
  put(&count, sizeof count);
  for (const auto& [id, bytes] : m.records) {
    int32_t length = static_cast<int32_t>(bytes.size());
    put(&id, sizeof id);
    put(&length, sizeof length);
    put(bytes.data(), bytes.size());
  }
  return out;
}

bool decodeRun(int fd, Model* m, uint32_t* seed, KillPlan* plan) {
  int32_t count = 0;
  if (!readWhole(fd, seed, sizeof *seed) || !readWhole(fd, plan, sizeof *plan) ||
      !readWhole(fd, &m->lastId, sizeof m->lastId) || !readWhole(fd, &count, sizeof count)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0, length = 0;
    if (!readWhole(fd, &id, sizeof id) || !readWhole(fd, &length, sizeof length)) return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!readWhole(fd, bytes.data(), bytes.size())) return false;
    m->records[id] = bytes;
  }
  return true;
}

class RecordStoreSigkillTest : public RecordStoreKillTest {
 protected:
  void SetUp() override {
    RecordStoreKillTest::SetUp();
    m_device = m_devices / "device";
    fs::create_directories(m_device / "program files" / "corvanet" / "skarnfell");
    platform::setDeviceRoot(m_device.string());
    startSpawner();
  }
  void TearDown() override {
    stopSpawner();
    RecordStoreKillTest::TearDown();
  }

  // Writers are forked from a spawner forked once, while this process is still small: forking the
  // test process itself for every run would copy all it has allocated since, each time.
  void startSpawner() {
    ASSERT_EQ(pipe(m_channels.requests), 0);
    ASSERT_EQ(pipe(m_channels.messages), 0);
    ASSERT_EQ(pipe(m_channels.hold), 0);
    fflush(nullptr);
    m_spawner = fork();
    ASSERT_GE(m_spawner, 0);
    if (m_spawner == 0) spawn();
    close(m_channels.requests[0]);
    close(m_channels.hold[0]);
    close(m_channels.messages[1]);
  }

  void stopSpawner() {
    if (m_spawner <= 0) return;
    close(m_channels.requests[1]);  // the spawner ends at the end of its requests
    waitpid(m_spawner, nullptr, 0);
    close(m_channels.messages[0]);
    close(m_channels.hold[1]);
    m_spawner = -1;
  }

  // The spawner: one writer per request, reaped when the next request comes. It first runs a few
  // writers' work itself, on a scratch device and through the same call, so that what the writers
  // allocate is known to the sanitizer's bookkeeping before the forks: each writer then copies
  // fewer pages.
  [[noreturn]] void spawn() {
    close(m_channels.requests[1]);
    close(m_channels.hold[1]);
    close(m_channels.messages[0]);
    const int ignored = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const fs::path scratch = m_device.string() + "-warm";
    fs::create_directories(scratch / "program files" / "corvanet" / "skarnfell");
    platform::setDeviceRoot(scratch.string());
    Model warmModel;
    pid_t previous = -1;
    for (int warm = WARM_RUNS;; warm = warm > 0 ? warm - 1 : 0) {
      Model m;
      uint32_t seed = static_cast<uint32_t>(warm);
      KillPlan plan{-1, 0, 0};
      if (warm == 0) {
        std::error_code gone;
        fs::remove_all(scratch, gone);
        platform::setDeviceRoot(m_device.string());
        bool more = decodeRun(m_channels.requests[0], &m, &seed, &plan);
        // The last writer stays a zombie until the parent is done with it, so that its pid cannot
        // name another process when the parent kills it late.
        if (previous > 0) waitpid(previous, nullptr, 0);
        previous = -1;
        if (!more) _exit(CHILD_COMPLETED);
      } else {
        m = warmModel;
      }
      pid_t writer = warm > 0 ? 0 : fork();
      if (writer == 0) {
        bool done = runOps(m, seed, plan, warm > 0 ? ignored : m_channels.messages[1]);
        if (warm == 0) _exit(done ? CHILD_COMPLETED : CHILD_FAILED);
        warmModel = m;
        continue;
      }
      send(m_channels.messages[1], Message::Spawned, writer);
      siginfo_t info{};
      int32_t end = INT32_MIN;
      if (writer > 0 && waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOWAIT) == 0) {
        end = info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
        previous = writer;
      }
      send(m_channels.messages[1], Message::Ended, end);
    }
  }

  // One writer's run from m (updated as the operations complete); false when an operation failed.
  bool runOps(Model& m, uint32_t seed, const KillPlan& plan, int messages) {
    g_writer = Writer{messages, m_channels.hold[0], -1, 0, plan};
    Store::s_replaceStepHook = pauseAtPlannedStep;
    std::mt19937 random(seed);
    Store* store = open(u"Save", true);
    if (!store) return false;
    for (int i = 0; i < OPS_PER_RUN; ++i) {
      Op op = nextOp(random, m);
      g_writer.op = i;
      tell(Message::Begin, i);
      switch (op.kind) {
        case OpKind::Add:
          if (store->addRecord(bytesOf(op.bytes), 0, static_cast<int32_t>(op.bytes.size())) != m.lastId + 1) {
            return false;
          }
          break;
        case OpKind::Set:
          store->setRecord(op.id, bytesOf(op.bytes), 0, static_cast<int32_t>(op.bytes.size()));
          break;
        case OpKind::Delete:
          store->deleteRecord(op.id);
          break;
        case OpKind::Close:
          store->closeRecordStore();
          break;
        case OpKind::Reopen:
          store = open(u"Save", false);
          if (!store) return false;
          break;
      }
      if (Application::getPendingException()) {
        tell(Message::Failed, i);
        return false;
      }
      apply(m, op);
      tell(Message::End, i);
    }
    return true;
  }

  // Runs a writer from model m until the plan kills it; the states the store may be in afterwards.
  std::vector<Model> killRun(const Model& m, uint32_t seed, const KillPlan& plan) {
    std::string request = encodeRun(m, seed, plan);
    if (::write(m_channels.requests[1], request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      ADD_FAILURE() << "the spawner is gone";
      return {};
    }
    int begun = -1, ended = -1, end = 0;
    pid_t writer = -1;
    bool due = false, killed = false, failed = false, gone = false;
    Message msg;
    while (!gone && readWhole(m_channels.messages[0], &msg, sizeof msg)) {
      switch (msg.kind) {
        case Message::Begin: begun = msg.value; break;
        case Message::End: ended = msg.value; break;
        case Message::Failed: failed = true; break;
        case Message::Paused: break;
        case Message::Spawned: writer = msg.value; break;
        case Message::Ended: end = msg.value; gone = true; break;
      }
      due = due || (plan.pauseAtStep ? msg.kind == Message::Paused || (msg.kind == Message::End && msg.value >= plan.op)
                                     : msg.kind == Message::Begin && msg.value == plan.op);
      if (due && !killed && writer > 0) {
        for (uint32_t i = 0; i < (plan.pauseAtStep ? 0u : plan.spin); ++i) asm volatile("");
        kill(writer, SIGKILL);
        killed = true;
      }
    }
    if (!gone) {
      ADD_FAILURE() << "the spawner is gone";
      return {};
    }
    EXPECT_FALSE(failed) << "an operation of the writer failed";
    EXPECT_TRUE(end == -SIGKILL || end == CHILD_COMPLETED) << end;
    if (end == -SIGKILL && begun > ended) ++m_cutInside;

    // The models before and after the last operation begun.
    std::mt19937 random(seed);
    Model before = m;
    for (int i = 0; i <= std::max(begun, ended); ++i) {
      Model after = before;
      apply(after, nextOp(random, before));
      if (i == begun && begun > ended) return {before, after};
      before = after;
    }
    return {before};
  }

  // The store as the next start finds it, checked against the allowed states; what it holds.
  Model observe(const std::vector<Model>& allowed) {
    Store* store = open(u"Save", true);
    if (!store) {
      ADD_FAILURE() << "the store did not open";
      return {};
    }
    EXPECT_EQ(takePending().classId, -1);
    Model seen;
    for (int32_t i = 0; i < store->getNumRecords(); ++i) {
      int32_t id = static_cast<java_lang_Integer*>(store->ids->elementAt(i))->value;
      seen.records[id] = textOf(store->getRecord(id));
      EXPECT_EQ(takePending().classId, -1);
    }
    seen.lastId = store->getNextRecordID() - 1;
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const Model& m) { return m == seen; });
    EXPECT_TRUE(known) << "records and lastId match neither state (" << seen.records.size() << " records, lastId "
                       << seen.lastId << ")";
    if (!seen.records.empty()) {
      EXPECT_GT(store->getNextRecordID(), seen.records.rbegin()->first);
    }

    // Beside the index: a file for every id handed out, the deleted ones empty, nothing else.
    const fs::path folder = m_device / "program files" / "corvanet" / "skarnfell";
    std::set<std::string> files, expected;
    for (const auto& entry : fs::directory_iterator(folder)) files.insert(entry.path().filename().string());
    if (files.count("rms_save.dat")) expected.insert("rms_save.dat");
    for (int32_t id = 1; id <= seen.lastId; ++id) {
      std::string name = "rms_save.dat_" + std::to_string(id) + ".dat";
      expected.insert(name);
      auto listed = seen.records.find(id);
      std::string content = readHostFile(folder / name);
      EXPECT_EQ(content, listed == seen.records.end() ? std::string() : listed->second) << name;
    }
    EXPECT_EQ(files, expected);
    return seen;
  }

  fs::path m_device;
  Channels m_channels;
  pid_t m_spawner = -1;
  int m_cutInside = 0;
};

}  // namespace

TEST_F(RecordStoreSigkillTest, KilledWritersLeaveTheStateBeforeOrAfterTheCutOperation) {
  constexpr int KILLS = 300;
  std::mt19937 random(20261217);
  Model m;
  for (int run = 0; run < KILLS && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    uint32_t seed = static_cast<uint32_t>(random());
    // Half the runs pause inside a file replacement (every step of two files in turn), half die
    // anywhere after a spin of random length.
    int32_t op = static_cast<int32_t>(random() % OPS_PER_RUN);
    uint32_t spin = static_cast<uint32_t>(random() % 200000);
    KillPlan plan = run % 2 == 0 ? KillPlan{op, 1 + (run / 2) % 14, 0} : KillPlan{op, 0, spin};
    std::vector<Model> allowed = killRun(m, seed, plan);
    if (allowed.empty()) break;
    m = observe(allowed);
  }
  // Most kills must land inside an operation, or the test would only show that finished ones hold:
  // the paused runs alone make about a third of the kills such.
  if (!HasFailure()) {
    EXPECT_GE(m_cutInside, KILLS / 4);
  }
  RecordProperty("killsInsideAnOperation", m_cutInside);
}
