/*
 * Delivers injected power events as messages through queues inside the process. CreateMsgQueue
 * makes a queue, RequestPowerNotifications ties it to a mask of events, and injectPowerEvent puts
 * a message into the queue of each matching request that has room, waking threads waiting in
 * ReadMsgQueue. Handles are keys into the registry's two tables, and its mutex guards the tables
 * and the queues' contents alike.
 */
#include "platform/Power.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Queue {
  // 0 means no limit on the number of messages.
  DWORD maxMessages;
  DWORD maxBytes;
  std::deque<std::vector<unsigned char>> messages;
  // Tells a reader still holding the queue after CloseMsgQueue that its handle is gone.
  bool closed = false;
  std::condition_variable changed;  // with the registry's mutex
};

struct Request {
  // Weak, so a request left in the table does not keep a closed queue alive.
  std::weak_ptr<Queue> queue;
  DWORD flags;
};

// One lock for every queue and request: power events are rare and messages small.
struct Registry {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<Queue>> queues;
  std::map<uintptr_t, Request> requests;
  uintptr_t nextId = 1;
};

// Never destroyed: threads still reading during process exit reach it.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// Odd values, counted up: never a pointer of any other kind of handle, never reused.
uintptr_t newKey(Registry& r) { return (r.nextId++ << 3) | 1; }
uintptr_t keyOf(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }
HANDLE handleOf(uintptr_t key) { return reinterpret_cast<HANDLE>(key); }

constexpr DWORD KNOWN_QUEUE_FLAGS = MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN;

// Lays out the fixed fields and then the name with its terminator, which the zero-filled buffer
// supplies. Length counts bytes, terminator included: a two-character name gives (2 + 1) * 2 = 6,
// an empty one 0 and no terminator.
std::vector<unsigned char> powerMessage(DWORD message, DWORD flags, std::u16string_view name) {
  // Leaves room for the terminator within MAX_PATH characters.
  if (name.size() > MAX_PATH - 1) name = name.substr(0, MAX_PATH - 1);
  const DWORD length = name.empty() ? 0 : static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
  const size_t header = offsetof(POWER_BROADCAST, SystemPowerState);
  std::vector<unsigned char> bytes(header + length, 0);
  std::memcpy(bytes.data() + offsetof(POWER_BROADCAST, Message), &message, sizeof message);
  std::memcpy(bytes.data() + offsetof(POWER_BROADCAST, Flags), &flags, sizeof flags);
  std::memcpy(bytes.data() + offsetof(POWER_BROADCAST, Length), &length, sizeof length);
  if (!name.empty()) std::memcpy(bytes.data() + header, name.data(), name.size() * sizeof(WCHAR));
  return bytes;
}

}  // namespace

HANDLE CreateMsgQueue(const WCHAR* name, MSGQUEUEOPTIONS* options) {
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || (options->dwFlags & ~KNOWN_QUEUE_FLAGS) ||
      options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only unnamed read ends exist here; messages come in through injectPowerEvent, not through a
  // write handle.
  if (name || !options->bReadAccess) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto queue = std::make_shared<Queue>();
  queue->maxMessages = options->dwMaxMessages;
  queue->maxBytes = options->cbMaxMessage;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const uintptr_t key = newKey(r);
  r.queues.emplace(key, std::move(queue));
  return handleOf(key);
}

BOOL CloseMsgQueue(HANDLE handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queues.find(keyOf(handle));
  if (it == r.queues.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Erasing the entry alone would leave a reader with an INFINITE time-out asleep; the mark and
  // the wake-up make it return ERROR_INVALID_HANDLE.
  it->second->closed = true;
  it->second->messages.clear();
  it->second->changed.notify_all();
  r.queues.erase(it);
  return TRUE;
}

BOOL ReadMsgQueue(HANDLE handle, LPVOID buffer, DWORD bufferBytes, DWORD* bytesRead, DWORD timeout, DWORD* flags) {
  Registry& r = registry();
  std::unique_lock<std::mutex> lock(r.mutex);
  auto it = r.queues.find(keyOf(handle));
  if (it == r.queues.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held here: CloseMsgQueue may drop the table's reference while this thread waits.
  const std::shared_ptr<Queue> queue = it->second;
  auto ready = [&queue] { return queue->closed || !queue->messages.empty(); };
  // A time-out of 0 only looks: a timed wait, even one already over, goes through the kernel, and the
  // runtime's main loop polls the power queue this way each time round.
  if (timeout == INFINITE)
    queue->changed.wait(lock, ready);
  else if (timeout != 0)
    queue->changed.wait_for(lock, std::chrono::milliseconds(timeout), ready);
  // Checked before emptiness, because closing also clears the messages and would otherwise look
  // like a time-out.
  if (queue->closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (queue->messages.empty()) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  const std::vector<unsigned char>& message = queue->messages.front();
  // The message stays at the front, so the caller can read it again with a larger buffer.
  if (message.size() > bufferBytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, message.data(), message.size());
  if (bytesRead) *bytesRead = static_cast<DWORD>(message.size());
  if (flags) *flags = 0;
  queue->messages.pop_front();
  return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queueHandle, DWORD flags) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queues.find(keyOf(queueHandle));
  if (it == r.queues.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uintptr_t key = newKey(r);
  // Each call adds a request of its own, even for a queue that has one: an event matching both is
  // queued twice and counted twice by injectPowerEvent.
  r.requests.emplace(key, Request{it->second, flags});
  return handleOf(key);
}

BOOL StopPowerNotifications(HANDLE handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Stops later events only; messages already queued can still be read.
  if (r.requests.erase(keyOf(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace platform {

int injectPowerEvent(DWORD message, DWORD flags, std::u16string_view stateName) {
  const std::vector<unsigned char> bytes = powerMessage(message, flags, stateName);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  int delivered = 0;
  for (auto& [key, request] : r.requests) {
    // One shared bit is enough: a request with flags 3 takes messages 1 and 2 but not 4.
    if (!(request.flags & message)) continue;
    std::shared_ptr<Queue> queue = request.queue.lock();
    if (!queue || queue->closed || bytes.size() > queue->maxBytes) continue;
    // A full queue keeps its older messages and misses the new one, which is then not counted as
    // delivered.
    if (queue->maxMessages != 0 && queue->messages.size() >= queue->maxMessages) continue;
    queue->messages.push_back(bytes);
    // Several readers may wake, but the first to take the lock gets the message and the others
    // find the queue empty and wait on.
    queue->changed.notify_all();
    ++delivered;
  }
  return delivered;
}

}  // namespace platform
