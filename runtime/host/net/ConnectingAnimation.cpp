/*
 * Draws a repeating cycle of dot rows straight onto the screen from a separate thread. The thread
 * and the object that starts it share one heap block holding the position, the running flag and
 * the stop event. The constructor fills the block before the thread starts, and stop() frees it
 * only after the thread has ended.
 */
#include "runtime/host/net/ConnectingAnimation.h"

#include "platform/Gdi.h"
#include "platform/Threads.h"

const char16_t* const ConnectingAnimation::FRAME_TEXT[FRAMES] = {
    u"    . . . . . . .    ",  // white: covers the red dots of the cycle before
    u"          .          ",
    u"        . . .        ",
    u"      . . . . .      ",
    u"    . . . . . . .    ",
};

DWORD g_ConnectingAnimation(void* param) {
  auto* block = static_cast<ConnectingAnimationBlock*>(param);
  HDC dc = GetDC(nullptr);
  SetBkMode(dc, TRANSPARENT);
  for (uint32_t i = 0; block->running.load(); ++i) {
    const uint32_t frame = i % ConnectingAnimation::FRAMES;
    SetTextColor(dc, frame == 0 ? RGB(255, 255, 255) : RGB(255, 0, 0));
    ExtTextOutW(dc, block->x, block->y, 0, nullptr, ConnectingAnimation::FRAME_TEXT[frame],
                ConnectingAnimation::FRAME_LENGTH, nullptr);
    WaitForSingleObject(block->stopEvent, ConnectingAnimation::FRAME_MS);
  }
  ReleaseDC(nullptr, dc);
  return 0;
}

ConnectingAnimation::ConnectingAnimation(int32_t x, int32_t y) {
  m_block = new ConnectingAnimationBlock;
  m_block->x = x;
  m_block->y = y;
  // Manual-reset and not yet set: each wait between frames times out until stop() sets it.
  m_block->stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_block->stopEvent != nullptr) m_thread = CreateThread(nullptr, 0, g_ConnectingAnimation, m_block, 0, nullptr);
  if (m_thread == nullptr) stop();
}

void ConnectingAnimation::stop() {
  if (m_block == nullptr) return;
  // The flag is cleared before the event is set, so the woken thread finds it cleared and leaves
  // its loop.
  m_block->running.store(0);
  if (m_thread != nullptr) {
    SetEvent(m_block->stopEvent);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  if (m_block->stopEvent != nullptr) CloseHandle(m_block->stopEvent);
  delete m_block;
  m_block = nullptr;
}
