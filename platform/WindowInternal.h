// What the window table (Window.cpp), the message queues (Messages.cpp) and the session folder
// (Session.cpp) tell each other. Not for host code.
//
// Lock order: focus state, then window table, then a thread queue, then the session state. No lock
// is held while a window procedure runs or while waiting for another thread or process.
#pragma once
#include "platform/Messages.h"
#include "platform/Window.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

struct ThreadQueue;
using QueueRef = std::shared_ptr<ThreadQueue>;

// The calling thread's queue, made on first use.
QueueRef currentQueue();
DWORD queueThreadId(const ThreadQueue& queue);

// A message waiting to be delivered on a window's thread. It is completed exactly once: by the
// thread that delivers it, or with 0 when that is no longer possible.
struct SentMessage {
  enum class Kind { Message, Foreground };
  Kind kind = Kind::Message;
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // From another process: lParam of WM_COPYDATA points at `copy`, whose lpData points into `bytes`;
  // the result goes to `replyFd`.
  COPYDATASTRUCT copy{};
  std::vector<unsigned char> bytes;
  int replyFd = -1;
  // Holds the receiving window's connection slot (Session.cpp) until the message is dropped.
  std::shared_ptr<void> servedBy;
  // From another thread of this process: its queue; `done` and `result` are guarded by its mutex.
  QueueRef waiter;
  bool done = false;
  LRESULT result = 0;

  SentMessage() = default;
  SentMessage(const SentMessage&) = delete;
  SentMessage& operator=(const SentMessage&) = delete;
  ~SentMessage();
  void complete(LRESULT value);
};

// False when the queue's thread has ended (the message is then not delivered).
bool queueSentMessage(const QueueRef& target, std::shared_ptr<SentMessage> message);
// Delivers every message waiting to be sent to the calling thread.
void deliverSentMessages(const QueueRef& queue);
// Readable whenever a sent message has been queued (a counter that deliverSentMessages leaves alone).
int queueWakeFd(const ThreadQueue& queue);
void drainWakeFd(const ThreadQueue& queue);

void setPaintPending(const QueueRef& queue, HWND hwnd, bool pending);
bool paintPending(const QueueRef& queue, HWND hwnd);
// Drops everything the queue still holds for a window that is gone.
void forgetWindow(const QueueRef& queue, HWND hwnd);

// --- window table ---

struct WindowTarget {
  enum class Kind { None, Local, Remote };
  Kind kind = Kind::None;
  WNDPROC proc = nullptr;
  QueueRef owner;          // Local
  std::string socketPath;  // Remote
};

WindowTarget resolveWindow(HWND hwnd);
void recordKeyDown(HWND hwnd, UINT virtualKey);
// Destroys, without messages, every window of a thread that is ending.
void destroyThreadWindows(DWORD threadId);
// Case-insensitive for ASCII and Latin-1 letters.
bool sameName(const std::u16string& a, const std::u16string& b);

// --- session folder ---

void publishWindow(HWND hwnd, uint64_t windowId, const std::u16string& className, const std::u16string& title);
void unpublishWindow(uint64_t windowId);
// The socket path of a window of another process with this class and title (nullptr: any), or "".
std::string findPublishedWindow(const char16_t* className, const char16_t* title);
bool publishedWindowAlive(const std::string& socketPath);
LRESULT sendToPublishedWindow(const std::string& socketPath, UINT message, WPARAM wParam, LPARAM lParam);
BOOL foregroundPublishedWindow(const std::string& socketPath);

}  // namespace platform::detail
