#include "runtime/host/files/RecordStoreWriter.h"

#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Store = javax_microedition_rms_RecordStore;

// False when the test hook fails the step (as an I/O error would).
bool reachStep(int32_t step) {
  if (!Store::s_replaceStepHook || Store::s_replaceStepHook(step)) return true;
  errno = EIO;
  return false;
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Device paths ignore case: two spellings of one file compare as the host path they map to.
std::string fileKey(const std::string& path) {
  std::string host;
  return platform::mapDevicePath(path, &host) ? host : path;
}

// A save with the keys it is compared by.
struct Entry {
  RecordStoreWriter::Save save;
  std::string storeKey;
  std::set<std::string> fileKeys;

  bool touches(const std::string& key) const { return storeKey == key || fileKeys.count(key) != 0; }
  // Every file of other is written by this one too.
  bool covers(const Entry& other) const {
    return std::includes(fileKeys.begin(), fileKeys.end(), other.fileKeys.begin(), other.fileKeys.end());
  }
};

Entry makeEntry(RecordStoreWriter::Save save) {
  Entry e;
  e.storeKey = fileKey(save.store);
  for (const RecordStoreWriter::FileWrite& f : save.files) e.fileKeys.insert(fileKey(f.path));
  e.save = std::move(save);
  return e;
}

// The queue and its thread. The save being written is held apart (m_running), so that nothing done
// to the waiting ones (a save taking another's place, the later saves of a failed one dropped) moves
// it while the thread writes from it. The thread lives
// from the first save after a finish() to the next finish(); each finish() ends the thread of its
// generation. A fork waits for the saves first, so that the child finds no thread and no lock held.
class Queue {
 public:
  void submit(RecordStoreWriter::Save save) {
    Entry entry = makeEntry(std::move(save));
    static std::once_flag forks;
    std::call_once(forks, [] { pthread_atfork(finishBeforeFork, nullptr, nullptr); });
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_handedOver;
    learnIndex(entry);
    // Only the store's last save can be taken over, and only while it has not begun.
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(),
                             [&](const Entry& e) { return e.storeKey == entry.storeKey; });
    if (last != m_entries.rend() && entry.covers(*last)) *last = std::move(entry);
    else m_entries.push_back(std::move(entry));
    if (!m_thread.joinable()) m_thread = std::thread([this, generation = m_generation] { run(generation); });
    m_work.notify_one();
  }

  bool knownIndex(const std::string& store, std::vector<uint8_t>* bytes) {
    const std::string key = fileKey(store);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto known = m_indexes.find(key);
    if (known == m_indexes.end()) return false;
    *bytes = known->second;
    return true;
  }

  void noteIndex(const std::string& store, const std::vector<uint8_t>* bytes) {
    const std::string key = fileKey(store);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytes && !bytes->empty()) m_indexes[key] = *bytes;
    else m_indexes.erase(key);
  }

  void waitForFile(const std::string& path) {
    const std::string key = fileKey(path);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!touched(key)) return;
    lock.unlock();
    ApplicationImpl::instance()->safeRegion([&] {
      std::unique_lock<std::mutex> inner(m_mutex);
      m_done.wait(inner, [&] { return !touched(key); });
    });
  }

  void finish() {
    ApplicationImpl::instance()->safeRegion([&] { finishHere(); });
  }

  uint64_t handedOver() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handedOver;
  }

  // At exit, after the runtime is gone: nothing to hold a safe region for.
  ~Queue() { finishHere(); }

 private:
  static void finishBeforeFork();

  // Waits for the queue to empty, ends the thread and forgets the indexes: after a finish the stores
  // are read from disk again (tests lay down their own files then).
  void finishHere() {
    std::thread ending;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_done.wait(lock, [&] { return m_entries.empty() && !m_running; });
      m_indexes.clear();
      ++m_generation;
      ending = std::move(m_thread);
      m_work.notify_all();
    }
    if (ending.joinable()) ending.join();
  }

  bool touched(const std::string& key) const {
    return (m_running && m_running->touches(key)) ||
           std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.touches(key); });
  }

  // The store's index as the save leaves it.
  void learnIndex(const Entry& entry) {
    for (auto f = entry.save.files.rbegin(); f != entry.save.files.rend(); ++f) {
      if (fileKey(f->path) != entry.storeKey) continue;
      if (f->bytes.empty()) m_indexes.erase(entry.storeKey);
      else m_indexes[entry.storeKey] = f->bytes;
      return;
    }
  }

  // A save that failed left its store somewhere between its old and its new state. The saves of the
  // store made after it assumed the new state: those that write every file it wrote put the store in
  // a whole state again and stay; the others go (logged). The index is known again only through them.
  void failed(const Entry& save) {
    m_indexes.erase(save.storeKey);
    for (auto e = m_entries.begin(); e != m_entries.end();) {
      if (e->storeKey != save.storeKey) {
        ++e;
      } else if (e->covers(save)) {
        learnIndex(*e);
        ++e;
      } else {
        g_DebugLog("RecordStore: a later save of %s dropped, as it rests on the failed one", save.save.store.c_str());
        e = m_entries.erase(e);
      }
    }
  }

  void run(uint64_t generation) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_work.wait(lock, [&] { return m_generation != generation || !m_entries.empty(); });
      if (m_generation != generation) return;
      // Held apart until it is written, and so in the way of readers of its files; only this thread
      // changes m_running, so it reads it unlocked while the others only look at it under the lock.
      m_running = std::move(m_entries.front());
      m_entries.pop_front();
      lock.unlock();
      const bool written = write(m_running->save);
      lock.lock();
      if (!written) failed(*m_running);
      m_running.reset();
      m_done.notify_all();
    }
  }

  static bool write(const RecordStoreWriter::Save& save) {
    for (const RecordStoreWriter::FileWrite& f : save.files) {
      if (RecordStoreWriter::replace(f.path, f.bytes)) continue;
      g_DebugLog("RecordStore: save of %s stopped, its later files not written", save.store.c_str());
      return false;
    }
    return true;
  }

  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::deque<Entry> m_entries;  // waiting, in order
  std::optional<Entry> m_running;
  // Each store's index as it is on disk once the saves handed over are written, while only this
  // process wrote it since it was last read or written.
  std::map<std::string, std::vector<uint8_t>> m_indexes;
  std::thread m_thread;
  uint64_t m_generation = 0;
  uint64_t m_handedOver = 0;
};

Queue& queue() {
  static Queue q;
  return q;
}

void Queue::finishBeforeFork() { queue().finishHere(); }

void finishAtClose() { queue().finish(); }

}  // namespace

void RecordStoreWriter::submit(Save save) {
  // The Application's close (after destroyApp, which may save) waits for the saves.
  Application::s_finishWrites = finishAtClose;
  queue().submit(std::move(save));
}

bool RecordStoreWriter::knownIndex(const std::string& store, std::vector<uint8_t>* bytes) {
  return queue().knownIndex(store, bytes);
}

void RecordStoreWriter::noteIndex(const std::string& store, const std::vector<uint8_t>* bytes) {
  queue().noteIndex(store, bytes);
}

void RecordStoreWriter::waitForFile(const std::string& path) { queue().waitForFile(path); }

void RecordStoreWriter::finish() { queue().finish(); }

uint64_t RecordStoreWriter::handedOver() { return queue().handedOver(); }

bool RecordStoreWriter::replace(const std::string& target, const std::vector<uint8_t>& bytes) {
  std::string temporary = target + RecordStoreWriter::TEMPORARY_SUFFIX;
  if (!reachStep(Store::REPLACE_STEP_CREATE)) {
    g_DebugLog("RecordStore: %s not replaced (%s)", target.c_str(), std::strerror(errno));
    return false;
  }
  // A file left by an earlier crash is truncated; a link in its place is refused.
  int fd = platform::deviceOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = reachStep(Store::REPLACE_STEP_WRITE);
  size_t half = bytes.size() / 2;
  ok = ok && writeAll(fd, bytes.data(), half);
  ok = ok && reachStep(Store::REPLACE_STEP_WRITE_REST);
  ok = ok && writeAll(fd, bytes.data() + half, bytes.size() - half);
  ok = ok && reachStep(Store::REPLACE_STEP_SYNC);
  ok = ok && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0) ok = false;
  else errno = saved;
  ok = ok && reachStep(Store::REPLACE_STEP_RENAME);
  // The rename flushes the folder too, so the new name survives a power loss.
  ok = ok && platform::deviceRename(temporary, target);
  if (!ok) {
    saved = errno;
    platform::deviceRemove(temporary);
    g_DebugLog("RecordStore: %s not replaced (%s)", target.c_str(), std::strerror(saved));
    return false;
  }
  reachStep(Store::REPLACE_STEP_DONE);
  return true;
}
