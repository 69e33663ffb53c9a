/*
 * Runs Winsock 1.1 calls on POSIX sockets by translating arguments, flags and error codes in both
 * directions. A call that takes a socket passes the start-count check, then has its SOCKET turned
 * into a descriptor and its address, if it has one, rebuilt as a POSIX one, and only then reaches
 * the system. The start count is shared by the process under a lock, while the last error and the
 * host lookup result belong to each thread. WSAStartup must therefore have succeeded before
 * sockets or gethostbyname are used, and WSAGetLastError must be asked on the thread that failed.
 */
#include "platform/Winsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_startLock;
int g_starts = 0;
// Written only on failure. A call that succeeds leaves the older code standing, so the value means
// something only right after a failed call.
thread_local int t_lastError = 0;

// Answers SOCKET_ERROR so that functions with an int result can return it directly; those
// answering a SOCKET or a pointer ignore it and return their own failure value.
int fail(int code) {
  t_lastError = code;
  return SOCKET_ERROR;
}

// Several POSIX errors may share one Winsock code: a send to a closed peer gives EPIPE and is
// reported as WSAECONNRESET, just like ECONNRESET. Errors without a case become WSAEINVAL.
int codeOf(int error) {
  switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Reads errno, so it has to run before anything else that could overwrite it.
int failErrno() { return fail(codeOf(errno)); }

bool started() {
  // The lock covers only the look at the count and is released before the caller enters a system
  // call that may block.
  std::lock_guard<std::mutex> lock(g_startLock);
  if (g_starts > 0) return true;
  t_lastError = WSANOTINITIALISED;
  return false;
}

// A SOCKET that can be a descriptor; others fail as WSAENOTSOCK.
bool descriptor(SOCKET s, int* fd) {
  // The upper bound keeps the narrowing to int exact: 0x80000000 would otherwise turn into a
  // negative descriptor. A number in range that is not open passes here and is refused by the
  // system as EBADF, which also becomes WSAENOTSOCK.
  if (s == INVALID_SOCKET || s > static_cast<SOCKET>(INT32_MAX)) {
    t_lastError = WSAENOTSOCK;
    return false;
  }
  *fd = static_cast<int>(s);
  return true;
}

// Only IPv4 addresses are spoken, as Winsock 1.1 does.
bool toPosix(const sockaddr_ws* name, int nameLength, sockaddr_in* out) {
  // The caller's length must cover the whole 16-byte structure, since that many bytes are copied
  // below.
  if (name == nullptr || nameLength < static_cast<int>(sizeof(sockaddr_in_ws))) {
    t_lastError = WSAEFAULT;
    return false;
  }
  sockaddr_in_ws in{};
  std::memcpy(&in, name, sizeof in);
  if (in.sin_family != AF_INET) {
    t_lastError = WSAEAFNOSUPPORT;
    return false;
  }
  *out = sockaddr_in{};
  out->sin_family = AF_INET;
  // Port and address are in network order on both sides, so they are copied without swapping.
  out->sin_port = in.sin_port;
  out->sin_addr.s_addr = in.sin_addr.s_addr;
  return true;
}

// `entry` holds pointers into the other members, and `list` holds pointers into `addresses`. A
// filled entry must stay where it is, and changing `addresses` invalidates `list`.
struct HostEntry {
  std::string name;
  std::vector<uint32_t> addresses;
  std::vector<char*> list;
  char* aliases[1] = {nullptr};
  hostent_ws entry{};
};
thread_local HostEntry t_host;

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  const int major = versionRequested & 0xFF;
  const int minor = versionRequested >> 8;
  // The major version is in the low byte: 0x0101 is 1.1 and passes, 0x0001 is 1.0 and is refused,
  // 0x0202 is 2.2 and passes but is answered with 1.1. Refusals return their code directly,
  // without recording it for WSAGetLastError, and do not raise the count.
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (data == nullptr) return WSAEFAULT;
  *data = WSADATA{};
  data->wVersion = MAKEWORD(1, 1);
  data->wHighVersion = MAKEWORD(1, 1);
  std::strcpy(data->szDescription, "Winsock over POSIX sockets");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 256;
  std::lock_guard<std::mutex> lock(g_startLock);
  ++g_starts;
  return 0;
}

int WSACleanup() {
  std::lock_guard<std::mutex> lock(g_startLock);
  // The count never drops below 0, so a surplus cleanup cannot cancel a later startup.
  if (g_starts == 0) return fail(WSANOTINITIALISED);
  --g_starts;
  return 0;
}

int WSAGetLastError() { return t_lastError; }

namespace platform {
int winsockStartCount() {
  std::lock_guard<std::mutex> lock(g_startLock);
  return g_starts;
}
}  // namespace platform

namespace winsock {

SOCKET socket(int af, int type, int protocol) {
  if (!started()) return INVALID_SOCKET;
  if (af != AF_INET) {
    fail(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  // Close-on-exec keeps the descriptor out of programs this process starts.
  const int fd = ::socket(af, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    failErrno();
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const sockaddr_ws* name, int nameLength) {
  int fd = -1;
  sockaddr_in address{};
  if (!started() || !descriptor(s, &fd) || !toPosix(name, nameLength, &address)) return SOCKET_ERROR;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  if (errno != EINTR) return failErrno();
  // An interrupted connect goes on in the background: wait for its outcome.
  for (;;) {
    // The set is rebuilt on each round because select's result overwrites it and an interrupted
    // select leaves it unspecified.
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(fd, &writable);
    const int ready = ::select(fd + 1, nullptr, &writable, nullptr, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return failErrno();
    // A socket turns writable when the connect succeeds and also when it fails; SO_ERROR tells
    // which. The code arrives in `error` rather than errno, hence codeOf instead of failErrno.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return failErrno();
    return error == 0 ? 0 : fail(codeOf(error));
  }
}

int bind(SOCKET s, const sockaddr_ws* name, int nameLength) {
  int fd = -1;
  sockaddr_in address{};
  if (!started() || !descriptor(s, &fd) || !toPosix(name, nameLength, &address)) return SOCKET_ERROR;
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : failErrno();
}

int listen(SOCKET s, int backlog) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return SOCKET_ERROR;
  return ::listen(fd, backlog) == 0 ? 0 : failErrno();
}

SOCKET accept(SOCKET s, sockaddr_ws* address, int* addressLength) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return INVALID_SOCKET;
  // Checked before accepting, so that an unusable address buffer does not cost a waiting
  // connection.
  if (address != nullptr && (addressLength == nullptr || *addressLength < static_cast<int>(sizeof(sockaddr_in_ws)))) {
    fail(WSAEFAULT);
    return INVALID_SOCKET;
  }
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  int accepted;
  do {
    accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  } while (accepted < 0 && errno == EINTR);
  if (accepted < 0) {
    failErrno();
    return INVALID_SOCKET;
  }
  if (address != nullptr) {
    sockaddr_in_ws out{};
    out.sin_family = AF_INET;
    out.sin_port = peer.sin_port;
    out.sin_addr.s_addr = peer.sin_addr.s_addr;
    std::memcpy(address, &out, sizeof out);
    *addressLength = sizeof out;
  }
  return static_cast<SOCKET>(accepted);
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return SOCKET_ERROR;
  if (length < 0 || (buffer == nullptr && length > 0)) return fail(WSAEFAULT);
  ssize_t sent;
  do {
    // Only MSG_OOB is taken from the caller's flags. The result may be less than `length`, and the
    // caller has to send the rest.
    sent = ::send(fd, buffer, static_cast<size_t>(length), (flags & MSG_OOB) | MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent < 0 ? failErrno() : static_cast<int>(sent);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return SOCKET_ERROR;
  if (length < 0 || (buffer == nullptr && length > 0)) return fail(WSAEFAULT);
  ssize_t received;
  do {
    // A result of 0 for a non-zero length means that the peer has finished sending.
    received = ::recv(fd, buffer, static_cast<size_t>(length), flags & (MSG_OOB | MSG_PEEK));
  } while (received < 0 && errno == EINTR);
  return received < 0 ? failErrno() : static_cast<int>(received);
}

int shutdown(SOCKET s, int how) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return SOCKET_ERROR;
  // Any other value of `how` maps to -1 and is refused before the system sees it.
  const int posixHow = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : how == SD_BOTH ? SHUT_RDWR : -1;
  if (posixHow < 0) return fail(WSAEINVAL);
  return ::shutdown(fd, posixHow) == 0 ? 0 : failErrno();
}

int closesocket(SOCKET s) {
  int fd = -1;
  if (!started() || !descriptor(s, &fd)) return SOCKET_ERROR;
  // close releases the descriptor even when interrupted: never repeat it.
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return failErrno();
}

hostent_ws* gethostbyname(const char* name) {
  if (!started()) return nullptr;
  if (name == nullptr) {
    fail(WSAEFAULT);
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // With a socket type given, getaddrinfo does not repeat each address for every type it knows.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
    fail(WSAHOST_NOT_FOUND);
    return nullptr;
  }
  // From here the thread's previous result is overwritten; a lookup that failed above has left it
  // intact.
  HostEntry& host = t_host;
  host.name = name;
  host.addresses.clear();
  for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
    if (at->ai_family != AF_INET || at->ai_addrlen < sizeof(sockaddr_in)) continue;
    sockaddr_in address{};
    std::memcpy(&address, at->ai_addr, sizeof address);
    host.addresses.push_back(address.sin_addr.s_addr);
  }
  ::freeaddrinfo(found);
  if (host.addresses.empty()) {
    fail(WSAHOST_NOT_FOUND);
    return nullptr;
  }
  host.list.clear();
  // Pointers are taken only once `addresses` is complete, because a push_back could move its
  // elements. The null added after them ends the list.
  for (uint32_t& address : host.addresses) host.list.push_back(reinterpret_cast<char*>(&address));
  host.list.push_back(nullptr);
  host.entry.h_name = host.name.data();
  host.entry.h_aliases = host.aliases;
  host.entry.h_addrtype = AF_INET;
  host.entry.h_length = 4;
  host.entry.h_addr_list = host.list.data();
  return &host.entry;
}

uint32_t inet_addr(const char* text) {
  if (text == nullptr) return INADDR_NONE_WS;
  in_addr address{};
  // inet_pton wants four decimal parts, so short forms such as "127.1" are refused.
  return ::inet_pton(AF_INET, text, &address) == 1 ? address.s_addr : INADDR_NONE_WS;
}

// On a little-endian machine port 80 (0x0050) becomes 0x5000.
uint16_t portToNetwork(uint16_t port) { return htons(port); }

}  // namespace winsock
