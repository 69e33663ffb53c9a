// The session folder: how windows of different processes of one user find and message each other.
//
// Guarantees:
// - The folder is $SKARNFELL_SESSION_DIR when set, else $XDG_RUNTIME_DIR/skarnfell, else
//   /tmp/skarnfell-<uid>; setSessionDir overrides all three. It is made with mode 0700 when missing
//   and refused (nothing published or found there; windows still work inside the process) unless
//   it is a real directory (not a link) owned by this user with no group or world access.
// - Each top-level window has, while it exists, a listening Unix stream socket
//   `w-<pid>-<window id>.sock` and a metadata file `w-<pid>-<window id>.meta` holding its class and
//   title. Both appear complete or not at all (they are written under temporary names and renamed).
//   The first time a process uses a folder it removes every entry whose owner is gone (nothing
//   listens on its socket any more; without a socket, its process has ended), and FindWindowW
//   removes such entries of the windows it looks at: a process that ended without cleaning up
//   leaves nothing for long.
// - Both ends of every connection check the peer's SO_PEERCRED user (peerCredentialAllowed); a
//   peer of another user is dropped before a byte is read or written.
// - A request carries one message: WM_COPYDATA (dwData and a copy of at most kMaxCopyDataBytes
//   bytes; a larger block is refused by the sender, which answers 0 with ERROR_INVALID_PARAMETER),
//   WM_USER..0x7FFF (wParam and lParam as 64-bit values) or a foreground request. The receiving
//   process delivers it through the window's own message pump and writes back the window
//   procedure's result.
// - The receiving side holds a request's bytes only as they arrive (a header announcing a large
//   block reserves nothing), serves at most kMaxConnectionsPerWindow connections per window at once
//   (those its thread has not yet answered included; a new one makes the one idle the longest give
//   way, or is closed when all are with the window's thread) and closes a request still incomplete
//   after the time-out.
// - The sender never waits longer than the time-out (5 s unless set) for connecting, writing and the
//   reply together, and answers 0 at once when the receiver closes the connection (for instance by
//   ending). A message whose reply came too late may still have been delivered. While waiting,
//   the sender delivers messages sent to its own thread.
#pragma once
#include "platform/Win32Types.h"
#include <cstddef>
#include <string>
#include <sys/socket.h>

namespace platform {

constexpr DWORD kMaxCopyDataBytes = 1u << 20;
constexpr DWORD kDefaultRemoteSendTimeoutMs = 5000;
constexpr size_t kMaxConnectionsPerWindow = 8;

// Empty path: back to the environment's choice.
void setSessionDir(const std::string& path);

// The folder in use, made when missing; empty when it is refused.
std::string sessionDir();

// Whether a connection whose other end has these credentials may be used: same user only.
bool peerCredentialAllowed(const ucred& peer);

// Time-out of one message to a window of another process (also bounds how long a receiver waits
// for a request to arrive complete).
void setRemoteSendTimeout(DWORD milliseconds);

// What the receiving side of this process holds for requests still arriving (bytes: their
// buffers' sizes; peakBytes: the most ever held at once).
struct ReceiveBuffers {
  size_t bytes;
  size_t peakBytes;
};
ReceiveBuffers receiveBuffers();

}  // namespace platform
