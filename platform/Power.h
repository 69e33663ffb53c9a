// Point-to-point message queues and the power notifications delivered through them.
//
// Guarantees:
// - A queue made by CreateMsgQueue is the read end; the power system (injectPowerEvent) is its
//   only writer. Messages come out in the order they were written, each whole.
// - A queue holds at most dwMaxMessages messages (0: no limit) of at most cbMaxMessage bytes. A
//   message that does not fit (queue full, or larger than cbMaxMessage) is dropped for that queue;
//   what the queue holds is never overwritten.
// - RequestPowerNotifications makes every later power event whose type is in its flags arrive in
//   the queue as a POWER_BROADCAST: Message (PBT_*), Flags (POWER_STATE_*), Length (bytes of the state
//   name, its terminator included; 0 without a name), then the name. The message is exactly
//   offsetof(POWER_BROADCAST, SystemPowerState) + Length bytes long; a buffer of
//   sizeof(POWER_BROADCAST) + MAX_PATH * sizeof(WCHAR) bytes takes any of them.
// - StopPowerNotifications ends the deliveries of that request; what the queue holds stays readable.
//   Closing a queue ends the deliveries to it; a reader waiting on it returns FALSE with
//   ERROR_INVALID_HANDLE.
// - Queue and notification handles belong to these calls only (not to CloseHandle or
//   WaitForSingleObject); a handle that was closed or stopped is refused, never reused.
// - All calls are safe from any thread.
#pragma once
#include "platform/Messages.h"  // ERROR_TIMEOUT
#include "platform/SystemInfo.h"
#include "platform/Win32Types.h"

#include <string_view>

struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // sizeof(MSGQUEUEOPTIONS)
  DWORD dwFlags;        // MSGQUEUE_*
  DWORD dwMaxMessages;  // 0: no limit
  DWORD cbMaxMessage;   // largest message, in bytes
  BOOL bReadAccess;     // must be TRUE: the writer is the power system
};

constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001u;
constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x00000002u;

struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  WCHAR SystemPowerState[1];
};

constexpr DWORD PBT_TRANSITION = 0x00000001u;
constexpr DWORD PBT_RESUME = 0x00000002u;

constexpr DWORD POWER_STATE_ON = 0x00010000u;
constexpr DWORD POWER_STATE_IDLE = 0x00100000u;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000u;
constexpr DWORD POWER_STATE_UNATTENDED = 0x00400000u;

// name must be null (named queues are not offered: ERROR_NOT_SUPPORTED, as for bReadAccess FALSE).
// Options of another size, unknown flags or cbMaxMessage 0: ERROR_INVALID_PARAMETER.
HANDLE CreateMsgQueue(const WCHAR* name, MSGQUEUEOPTIONS* options);
BOOL CloseMsgQueue(HANDLE queue);

// Waits up to `timeout` ms (INFINITE: for ever) for a message and copies it to `buffer`. Nothing in
// time: FALSE, ERROR_TIMEOUT. A message larger than the buffer: FALSE, ERROR_INSUFFICIENT_BUFFER,
// and the message stays first in the queue. bytesRead and flags may be null; flags gets 0.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferBytes, DWORD* bytesRead, DWORD timeout, DWORD* flags);

// NULL with ERROR_INVALID_HANDLE for a handle that is not an open queue, ERROR_INVALID_PARAMETER for
// flags 0.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
BOOL StopPowerNotifications(HANDLE notifications);

namespace platform {

// For backends and tests: the power system reports an event, e.g. a suspend
// (PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend") or the power coming back
// (PBT_TRANSITION, POWER_STATE_ON, u"on"). A name longer than MAX_PATH - 1 characters is cut there.
// Answers how many queues took the message.
int injectPowerEvent(DWORD message, DWORD flags, std::u16string_view stateName = {});

}  // namespace platform
