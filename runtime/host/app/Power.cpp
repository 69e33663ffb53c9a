/*
 * Receives power transitions through a message queue and turns them into pauses and resumes of the
 * MIDlet. The start function opens queue and request together, the main loop drains the queue, and
 * the stop function releases everything. The last message read stays in WindowState, so that the
 * orientation check can still ask about the power later.
 */
#include "runtime/host/app/Power.h"

#include "platform/Power.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/host/app/WindowState.h"

#include <cstring>

namespace {

constexpr DWORD POWER_QUEUE_MESSAGES = 4;
constexpr DWORD POWER_PAUSE_STATES = POWER_STATE_IDLE | POWER_STATE_SUSPEND | POWER_STATE_UNATTENDED;

// The read flag tells a received message from the zeroed buffer made at start; null means none has
// been read yet.
const POWER_BROADCAST* lastMessage(const WindowState& state) {
  if (!state.powerMessage || !state.powerMessageRead) return nullptr;
  return reinterpret_cast<const POWER_BROADCAST*>(state.powerMessage.get());
}

// Power on is tested together with m_paused, so a message with only POWER_STATE_ON does nothing
// while the MIDlet runs.
void onTransition(Application* application, DWORD flags) {
  if (!application) return;
  if ((flags & POWER_STATE_ON) && application->m_paused) {
    g_DebugLog("POWER STATE - RESUME MIDLET\n");
    application->resumeMIDlet();
    g_WindowState().orientationPaused = 0;
  } else if (flags & POWER_PAUSE_STATES) {
    // From here the power-on message ends the pause, not the orientation coming back.
    g_WindowState().orientationPaused = 0;
    // Already paused, perhaps by the orientation check: clearing the flag above was enough to take
    // that pause over.
    if (application->m_paused) return;
    g_DebugLog("POWER STATE - PAUSE MIDLET\n");
    application->pauseMIDlet();
  }
}

}  // namespace

// Each handle is tested, so this also cleans up a half-finished start and may be called
// repeatedly. The request ends before the queue it writes to is closed.
void g_StopPowerNotifications() {
  WindowState& state = g_WindowState();
  if (state.powerNotifications) StopPowerNotifications(state.powerNotifications);
  if (state.powerQueue) CloseMsgQueue(state.powerQueue);
  state.powerNotifications = nullptr;
  state.powerQueue = nullptr;
  state.powerMessage.reset();
  state.powerMessageRead = 0;
}

void g_StartPowerNotifications() {
  WindowState& state = g_WindowState();
  if (state.powerQueue && state.powerNotifications) return;
  g_StopPowerNotifications();
  state.powerMessage.reset(new uint8_t[WindowState::POWER_MESSAGE_BYTES]());
  MSGQUEUEOPTIONS options{};
  options.dwSize = sizeof options;
  options.dwFlags = MSGQUEUE_NOPRECOMMIT;
  options.dwMaxMessages = POWER_QUEUE_MESSAGES;
  options.cbMaxMessage = WindowState::POWER_MESSAGE_BYTES;
  // This end only reads; the system writes the transitions.
  options.bReadAccess = TRUE;
  state.powerQueue = CreateMsgQueue(nullptr, &options);
  if (state.powerQueue) state.powerNotifications = RequestPowerNotifications(state.powerQueue, PBT_TRANSITION);
  // Covers both failures: without a queue no request was made, so the handle is still null.
  if (!state.powerNotifications) g_StopPowerNotifications();
}

void g_ProcessPowerNotifications() {
  WindowState& state = g_WindowState();
  if (!state.powerQueue || !state.powerMessage) return;
  uint8_t buffer[WindowState::POWER_MESSAGE_BYTES];
  DWORD bytesRead = 0;
  DWORD flags = 0;
  // The timeout of 0 makes the read fail at once on an empty queue, which ends the loop.
  while (ReadMsgQueue(state.powerQueue, buffer, sizeof buffer, &bytesRead, 0, &flags)) {
    // Shorter messages leave the rest of the record cleared.
    std::memset(state.powerMessage.get(), 0, WindowState::POWER_MESSAGE_BYTES);
    std::memcpy(state.powerMessage.get(), buffer, bytesRead < sizeof buffer ? bytesRead : sizeof buffer);
    state.powerMessageRead = 1;
    const POWER_BROADCAST* message = lastMessage(state);
    if (message->Message == PBT_TRANSITION) onTransition(state.application, message->Flags);
  }
}

// Answers false while no message has been read, so a pause made elsewhere is not ended on a guess.
bool g_LastPowerMessageIsOn() {
  const POWER_BROADCAST* message = lastMessage(g_WindowState());
  return message && (message->Flags & POWER_STATE_ON);
}
