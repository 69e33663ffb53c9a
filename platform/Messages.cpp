/*
 * Keeps one message queue for each thread and builds posting, pumping and sending on it. A queue's
 * mutex guards its lists and flags, and its condition variable wakes whoever waits on it, be it a
 * pump or a sender waiting for a reply. Posted messages are handed out by takeMessage, while sent
 * ones are run by deliverSentMessages on the window's own thread and answered through
 * SentMessage::complete. Window procedures run with no queue mutex held, because they may post,
 * send or pump themselves. Queues are shared by reference, so another thread can still hold one
 * whose thread has gone; the ended flag then turns its messages away.
 */
#include "platform/Messages.h"

#include "platform/Threads.h"
#include "platform/WindowInternal.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::detail {

struct ThreadQueue {
  explicit ThreadQueue(DWORD id) : threadId(id), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~ThreadQueue() {
    if (wakeFd >= 0) close(wakeFd);
  }
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  const DWORD threadId;
  // Signalled by queueSentMessage but not by postTo or setPaintPending, which only notify the
  // condition variable.
  const int wakeFd;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<HWND> paintPending;
  bool quit = false;
  int quitCode = 0;
  bool ended = false;
};

namespace {

// Ends the thread's queue with the thread: its windows go, and whoever still waits for a message
// sent to it gets 0.
struct QueueHolder {
  QueueRef queue;
  ~QueueHolder() {
    if (!queue) return;
    // Runs before the lock is taken, since forgetWindow locks the same mutex.
    destroyThreadWindows(queue->threadId);
    std::deque<std::shared_ptr<SentMessage>> orphans;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      // Set under the same lock that empties the lists: a sender either gets its message in before
      // the swap, and is answered below, or sees ended and is refused. None is left waiting.
      queue->ended = true;
      orphans.swap(queue->sent);
      queue->posted.clear();
      queue->paintPending.clear();
    }
    // Outside the lock, because complete locks the waiting thread's queue, and no thread should
    // hold two queue mutexes at once.
    for (auto& message : orphans) message->complete(0);
  }
};

thread_local QueueHolder t_queue;

bool matchesFilter(HWND msgWindow, UINT message, HWND filterWindow, UINT filterMin, UINT filterMax) {
  if (filterWindow == reinterpret_cast<HWND>(-1)) {
    if (msgWindow != nullptr) return false;
  } else if (filterWindow != nullptr && msgWindow != filterWindow) {
    return false;
  }
  // Both bounds must be 0 to switch the range off. 0x0100..0x0101 lets WM_KEYDOWN and WM_KEYUP
  // through; 0x0100..0 matches nothing.
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

// One look at the queue, in the order posted messages, WM_QUIT, WM_PAINT. Sent messages have been
// delivered by the caller.
bool takeMessage(ThreadQueue& queue, MSG* out, HWND filterWindow, UINT filterMin, UINT filterMax, bool remove) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!matchesFilter(it->hwnd, it->message, filterWindow, filterMin, filterMax)) continue;
    *out = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  // Only the message range counts for WM_QUIT; a window filter does not hold it back, nor do
  // posted messages that the filter skipped.
  bool quitWanted = (filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
  if (queue.quit && quitWanted) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<LPARAM>(queue.quitCode)), 0, GetTickCount(), {0, 0}};
    if (remove) queue.quit = false;
    return true;
  }
  // The entry stays in the list even when remove is set; setPaintPending or forgetWindow takes it
  // out. Until then the first matching window is reported again ahead of later ones.
  for (HWND hwnd : queue.paintPending) {
    if (!matchesFilter(hwnd, WM_PAINT, filterWindow, filterMin, filterMax)) continue;
    *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
    return true;
  }
  return false;
}

// Called after the queue's mutex is released. A key seen with PM_NOREMOVE and then removed is
// recorded once, at the removal.
void afterTake(const MSG& msg, bool removed) {
  if (removed && msg.message == WM_KEYDOWN && msg.hwnd) recordKeyDown(msg.hwnd, static_cast<UINT>(msg.wParam));
}

LRESULT deliver(SentMessage& message) {
  if (message.kind == SentMessage::Kind::Foreground) return SetForegroundWindow(message.hwnd);
  // Resolved anew at delivery, since the window may have been destroyed while the message was
  // queued; the sender then gets 0.
  WindowTarget target = resolveWindow(message.hwnd);
  if (target.kind != WindowTarget::Kind::Local || queueThreadId(*target.owner) != GetCurrentThreadId()) return 0;
  return target.proc(message.hwnd, message.message, message.wParam, message.lParam);
}

bool postTo(ThreadQueue& queue, const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.ended) return false;
    queue.posted.push_back(msg);
  }
  queue.changed.notify_all();
  return true;
}

}  // namespace

QueueRef currentQueue() {
  // No lock is needed, as the holder is thread-local and only its own thread gets here.
  if (!t_queue.queue) t_queue.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
  return t_queue.queue;
}

DWORD queueThreadId(const ThreadQueue& queue) { return queue.threadId; }

SentMessage::~SentMessage() {
  if (replyFd >= 0) close(replyFd);
}

void SentMessage::complete(LRESULT value) {
  if (replyFd >= 0) {
    int64_t reply = value;
    // The sender may have given up already; a failed write is then of no concern.
    (void)!send(replyFd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(replyFd);
    // Keeps the destructor from closing the descriptor a second time, when its number may already
    // belong to something else.
    replyFd = -1;
    return;
  }
  if (waiter) {
    // waitForReply tests done under this same mutex, so the notification cannot fall between its
    // test and its wait.
    std::lock_guard<std::mutex> lock(waiter->mutex);
    result = value;
    done = true;
    waiter->changed.notify_all();
  }
}

bool queueSentMessage(const QueueRef& target, std::shared_ptr<SentMessage> message) {
  {
    std::lock_guard<std::mutex> lock(target->mutex);
    if (target->ended) return false;
    target->sent.push_back(std::move(message));
  }
  target->changed.notify_all();
  // Wakes a thread that waits on the descriptor from queueWakeFd instead of on the condition
  // variable.
  uint64_t one = 1;
  (void)!write(target->wakeFd, &one, sizeof one);
  return true;
}

// Must run on the queue's own thread, or deliver answers 0. Messages are popped one at a time, so
// a window procedure that pumps can re-enter here and take the next ones without any being
// delivered twice.
void deliverSentMessages(const QueueRef& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> next;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      if (queue->sent.empty()) return;
      next = std::move(queue->sent.front());
      queue->sent.pop_front();
    }
    next->complete(deliver(*next));
  }
}

int queueWakeFd(const ThreadQueue& queue) { return queue.wakeFd; }

void drainWakeFd(const ThreadQueue& queue) {
  // One read resets the eventfd's counter, so three sends need one drain; with nothing signalled
  // it returns at once. The messages themselves stay queued.
  uint64_t count;
  (void)!read(queue.wakeFd, &count, sizeof count);
}

void setPaintPending(const QueueRef& queue, HWND hwnd, bool pending) {
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    auto& list = queue->paintPending;
    auto it = std::find(list.begin(), list.end(), hwnd);
    // Already in the wanted state: a window is listed at most once and keeps its place.
    if (pending == (it != list.end())) return;
    if (pending)
      list.push_back(hwnd);
    else
      list.erase(it);
  }
  if (pending) queue->changed.notify_all();
}

bool paintPending(const QueueRef& queue, HWND hwnd) {
  std::lock_guard<std::mutex> lock(queue->mutex);
  return std::find(queue->paintPending.begin(), queue->paintPending.end(), hwnd) != queue->paintPending.end();
}

void forgetWindow(const QueueRef& queue, HWND hwnd) {
  std::lock_guard<std::mutex> lock(queue->mutex);
  // Sent messages are left alone; deliver answers them with 0 once the window no longer resolves.
  std::erase_if(queue->posted, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
  std::erase(queue->paintPending, hwnd);
}

// Waits, delivering messages sent to the calling thread meanwhile, until `message` is complete.
static LRESULT waitForReply(const QueueRef& self, const std::shared_ptr<SentMessage>& message) {
  std::unique_lock<std::mutex> lock(self->mutex);
  while (!message->done) {
    if (!self->sent.empty()) {
      lock.unlock();
      deliverSentMessages(self);
      lock.lock();
      continue;
    }
    // Posted messages wake this wait too, but stay queued for the next pump.
    self->changed.wait(lock);
  }
  return message->result;
}

}  // namespace platform::detail

using namespace platform::detail;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
  if (!hwnd) return postTo(*currentQueue(), msg);
  WindowTarget target = resolveWindow(hwnd);
  if (target.kind == WindowTarget::Kind::Remote) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A queue that ended after the window was resolved is reported like a missing window.
  if (target.kind != WindowTarget::Kind::Local || !postTo(*target.owner, msg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  QueueRef queue = currentQueue();
  // Comes before the lock and whatever the filter, so even a peek that finds nothing may have run
  // window procedures.
  deliverSentMessages(queue);
  bool remove = (removeFlags & PM_REMOVE) != 0;
  bool found;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    found = takeMessage(*queue, msg, hwnd, filterMin, filterMax, remove);
  }
  if (found) afterTake(*msg, remove);
  return found;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // -1 is nonzero, so a loop that only tests for nonzero would go on after a failure.
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1)) {
    WindowTarget target = resolveWindow(hwnd);
    if (target.kind != WindowTarget::Kind::Local || queueThreadId(*target.owner) != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
  }
  QueueRef queue = currentQueue();
  std::unique_lock<std::mutex> lock(queue->mutex);
  for (;;) {
    // Checked again each round, since a window procedure may have posted or quit meanwhile. The
    // mutex is held from this check to the wait, so no wake-up is lost.
    if (!queue->sent.empty()) {
      lock.unlock();
      deliverSentMessages(queue);
      lock.lock();
      continue;
    }
    if (takeMessage(*queue, msg, hwnd, filterMin, filterMax, true)) break;
    queue->changed.wait(lock);
  }
  lock.unlock();
  afterTake(*msg, true);
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // The window may have gone since the message was taken; the message is then dropped with 0.
  WindowTarget target = resolveWindow(msg->hwnd);
  if (target.kind != WindowTarget::Kind::Local || queueThreadId(*target.owner) != GetCurrentThreadId()) return 0;
  return target.proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  QueueRef queue = currentQueue();
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    // A flag, not a queued entry: calls with 1 and then 2 before the pump gets there give one
    // WM_QUIT carrying 2.
    queue->quit = true;
    queue->quitCode = exitCode;
  }
  queue->changed.notify_all();
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowTarget target = resolveWindow(hwnd);
  switch (target.kind) {
    case WindowTarget::Kind::None:
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    case WindowTarget::Kind::Remote:
      return sendToPublishedWindow(target.socketPath, message, wParam, lParam);
    case WindowTarget::Kind::Local:
      break;
  }
  // Queueing to its own thread is needless here, and the direct call runs ahead of messages
  // already waiting.
  if (queueThreadId(*target.owner) == GetCurrentThreadId()) return target.proc(hwnd, message, wParam, lParam);
  QueueRef self = currentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  // Set before queueing, because the other thread may complete the message at once and needs to
  // know whom to wake.
  sent->waiter = self;
  if (!queueSentMessage(target.owner, sent)) return 0;
  return waitForReply(self, sent);
}
