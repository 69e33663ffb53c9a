// The row of dots drawn on the screen while an HTTP request runs. A thread of its own (not a runtime
// thread: it touches no collected object) draws five frames in turn at (x, y) on the whole screen, one
// every 300 ms, until it is stopped. Stopping wakes it at once and waits for it to end, so nothing is
// drawn once stop() has returned.
#pragma once

#include "platform/Win32Types.h"

#include <atomic>
#include <cstdint>

struct ConnectingAnimationBlock {
  std::atomic<uint8_t> running{1};
  int32_t x = 0;
  int32_t y = 0;
  HANDLE stopEvent = nullptr;  // set by stop(): ends the wait between frames at once
};

// The animation thread's body; param is its ConnectingAnimationBlock.
DWORD g_ConnectingAnimation(void* param);

// Starts the thread on a block of its own and, in stop() or the destructor, stops it, waits for it and
// frees the block. Without a thread (it could not be started) nothing is drawn and stop() does nothing.
class ConnectingAnimation {
 public:
  static constexpr int32_t X = 75;
  static constexpr int32_t Y = 240;
  static constexpr DWORD FRAME_MS = 300;
  static constexpr int FRAMES = 5;
  static constexpr int FRAME_LENGTH = 21;
  static const char16_t* const FRAME_TEXT[FRAMES];

  ConnectingAnimation(int32_t x, int32_t y);
  ~ConnectingAnimation() { stop(); }
  ConnectingAnimation(const ConnectingAnimation&) = delete;
  ConnectingAnimation& operator=(const ConnectingAnimation&) = delete;
  void stop();

 private:
  ConnectingAnimationBlock* m_block = nullptr;
  HANDLE m_thread = nullptr;
};
