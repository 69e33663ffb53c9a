// The headless backend: frames into a ring, scripted message boxes, injected input, a virtual clock.
#include "platform/Backend.h"
#include "platform/Gdi.h"
#include "platform/Orientation.h"
#include "platform/PixelRows.h"
#include "platform/Power.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/headless/ControlChannel.h"
#include "platform/headless/Headless.h"
#include "platform/WaveOut.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace platform::headless {
namespace {

// Captures the screen, answers message boxes from a script and replaces the clock, so that a
// program runs without a display. Opening the backend installs captureFrame as the screen hook;
// from then on recordFrame copies each screen it is handed into a bounded deque and wakes the
// waiters, while readers take widened copies. Frames, boxes and answers share one State under one
// mutex, outside the backend object, so they stay readable after close. The virtual clock lives in
// two atomics apart from that mutex. Input calls pass straight on to the platform's deliver and
// inject functions.
constexpr size_t DEFAULT_FRAME_CAPACITY = 8;

// A frame as the screen holds it (RGB565); readers get it widened.
struct KeptFrame {
  uint64_t number = 0;
  uint64_t tick = 0;
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
};

// Lock order: the GDI lock (held while the screen hook runs), then this one.
struct State {
  std::mutex mutex;
  std::condition_variable frameMade;
  std::deque<KeptFrame> frames;
  size_t capacity = DEFAULT_FRAME_CAPACITY;
  // Counts frames made, not kept: after 10 frames with capacity 8 it is 10 while the deque holds
  // numbers 3 to 10.
  uint64_t frameCount = 0;
  size_t frameWaiters = 0;
  std::deque<int> answers;
  std::vector<MessageBoxRecord> boxes;
};

// Never destroyed: drawing threads may still run at exit.
State& state() {
  static State* s = new State;
  return *s;
}

std::atomic<uint64_t> g_virtualNow{0};
std::atomic<bool> g_virtualClock{false};

// Takes no lock, as recordFrame reads the tick count while it holds the State mutex.
uint64_t virtualNow() { return g_virtualNow.load(std::memory_order_acquire); }

// The changed rectangle is ignored, because a frame is a copy of the whole screen.
void captureFrame(const ScreenPixels& screen, const RECT&) { recordFrame(screen); }

Frame widened(const KeptFrame& kept) {
  Frame frame;
  frame.number = kept.number;
  frame.tick = kept.tick;
  frame.width = kept.width;
  frame.height = kept.height;
  frame.pixels.resize(kept.pixels.size());
  // One call widens the whole picture as a single long row; this works because kept rows are
  // packed without padding.
  widenRow565(kept.pixels.data(), frame.pixels.data(), kept.pixels.size());
  return frame;
}

}  // namespace

// Runs on the drawing thread with the screen locked.
void recordFrame(const ScreenPixels& screen) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Has to come before the size check below: with capacity 0, 0 >= 0 would hold and front() would
  // be called on an empty deque.
  if (s.capacity == 0) {
    ++s.frameCount;
    s.frameMade.notify_all();
    return;
  }
  KeptFrame frame;
  if (s.frames.size() >= s.capacity) {
    frame = std::move(s.frames.front());  // reuses the oldest frame's memory
    s.frames.pop_front();
  }
  frame.number = ++s.frameCount;
  frame.tick = tickCount64();
  frame.width = screen.width;
  frame.height = screen.height;
  frame.pixels.resize(static_cast<size_t>(screen.width) * screen.height);
  // Copied row by row because screen rows lie stride pixels apart, while kept rows lie width
  // apart.
  for (int y = 0; y < screen.height; ++y)
    std::copy_n(screen.pixels + static_cast<size_t>(y) * screen.stride, screen.width,
                frame.pixels.data() + static_cast<size_t>(y) * screen.width);
  s.frames.push_back(std::move(frame));
  s.frameMade.notify_all();
}

namespace {

class HeadlessBackend final : public detail::Backend {
 public:
  BackendKind kind() const override { return BackendKind::Headless; }

  bool open() override {
    {
      State& s = state();
      std::lock_guard<std::mutex> lock(s.mutex);
      // The capacity is not reset, so one set before opening stays in force.
      s.frames.clear();
      s.frameCount = 0;
      s.answers.clear();
      s.boxes.clear();
    }
    // Set after the reset, so no new frame is wiped, and outside the State mutex, since taking the
    // GDI lock under it would reverse the lock order.
    setScreenHook(captureFrame);
    if (const char* name = std::getenv("SKARNFELL_CONTROL"); name && *name) {
      // A channel that cannot start is only reported; the backend still opens.
      if (!startControlServer(name)) std::fprintf(stderr, "SKARNFELL_CONTROL: no control channel \"%s\"\n", name);
    }
    return true;
  }

  void close() override {
    // Stopped first, so that no remote command can switch the virtual clock on again after the
    // real one is restored.
    stopControlServer();
    setScreenHook({});
    useRealClock();
  }

  int messageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) override {
    detail::ButtonSet buttons;
    detail::buttonsOf(type, &buttons);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The first button is the fallback. A scripted answer is returned as queued, without a check
    // against the buttons of this type.
    int answer = buttons.ids[0];
    if (!s.answers.empty()) {
      answer = s.answers.front();
      s.answers.pop_front();
    }
    s.boxes.push_back(MessageBoxRecord{owner, text, caption, type, answer});
    return answer;
  }
};

}  // namespace

std::optional<Frame> lastFrame() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.frames.empty()) return std::nullopt;
  return widened(s.frames.back());
}

std::vector<Frame> frames() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<Frame> out;
  out.reserve(s.frames.size());
  for (const KeptFrame& kept : s.frames) out.push_back(widened(kept));
  return out;
}

uint64_t frameCount() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.frameCount;
}

bool waitForFrameCount(uint64_t count, DWORD timeoutMs) {
  return waitForFrameCountUnless(count, timeoutMs, [] { return false; });
}

bool waitForFrameCountUnless(uint64_t count, DWORD timeoutMs, const std::function<bool()>& cancelled) {
  constexpr auto ASK_EVERY = std::chrono::milliseconds(100);
  // Measured on the steady clock, so the virtual clock neither shortens nor prolongs this timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  ++s.frameWaiters;
  bool made = false;
  for (;;) {
    // Checked before cancellation and deadline: a count already reached answers true even with a
    // timeout of 0.
    made = s.frameCount >= count;
    if (made || cancelled()) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    // Sleeps until notified or for one slice at most: with 250 ms and no notification it wakes
    // near 100, 200 and 250. The loop checks everything again, so spurious wake-ups do no harm.
    s.frameMade.wait_until(lock, std::min(deadline, now + ASK_EVERY));
  }
  --s.frameWaiters;
  return made;
}

void wakeFrameWaiters() {
  State& s = state();
  // With the lock held, the notification cannot fall between a waiter's cancelled() check and its
  // sleep. Whatever cancelled() reads must be changed before this call.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.frameMade.notify_all();
}

size_t frameWaiters() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.frameWaiters;
}

void setFrameCapacity(size_t capacity) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Shrinking drops kept frames at once but leaves frameCount and the numbering alone.
  s.capacity = capacity;
  while (s.frames.size() > s.capacity) s.frames.pop_front();
}

size_t frameCapacity() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.capacity;
}

bool key(UINT virtualKey, bool down) { return deliverKey(virtualKey, down); }

bool keyPress(UINT virtualKey) {
  bool pressed = deliverKey(virtualKey, true);
  // The release is delivered even when the press was refused, so deliverKey must stay left of the
  // &&.
  return deliverKey(virtualKey, false) && pressed;
}

bool pointer(PointerAction action, int x, int y) { return deliverPointer(action, x, y); }

bool close() { return deliverClose(); }

bool focus(HWND hwnd) { return SetForegroundWindow(hwnd) != FALSE; }

bool focusAway() { return deliverAway(); }

int power(DWORD powerState, std::u16string_view stateName) {
  return injectPowerEvent(PBT_TRANSITION, powerState, stateName);
}

bool orientation(DWORD value) { return injectRotation(value, true); }

void scriptMessageBoxAnswer(int answer) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.answers.push_back(answer);
}

std::vector<MessageBoxRecord> messageBoxes() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.boxes;
}

void clearMessageBoxes() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.boxes.clear();
  s.answers.clear();
}

void useVirtualClock(uint64_t startMs) {
  // The start value is stored before the source is installed, so the first reading through it
  // already sees startMs.
  g_virtualNow.store(startMs, std::memory_order_release);
  g_virtualClock.store(true);
  setTickSource(virtualNow);
}

void advanceClock(uint64_t milliseconds) {
  // The time moves before clockAdvanced wakes the timed waits; woken earlier, they would check
  // against the old time and sleep on.
  g_virtualNow.fetch_add(milliseconds, std::memory_order_acq_rel);
  // The null sink plays exactly as far as the clock moved.
  audio::virtualClockAdvanced(milliseconds);
  clockAdvanced();
}

void useRealClock() {
  // close() calls this whether or not the virtual clock was used; the exchange leaves the tick
  // source untouched when it was not.
  if (!g_virtualClock.exchange(false)) return;
  setTickSource(nullptr);
}

bool virtualClockInUse() { return g_virtualClock.load(); }

}  // namespace platform::headless

namespace platform::detail {

Backend* makeHeadlessBackend() { return new headless::HeadlessBackend(); }

}  // namespace platform::detail
