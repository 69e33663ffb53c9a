// Winsock 1.1 over POSIX sockets, for the runtime's TCP client connections.
//
// Guarantees:
// - WSAStartup counts its callers; every other call made while the count is 0 fails with
//   WSANOTINITIALISED. WSACleanup takes one count away. The count is locked.
// - SOCKET values are the descriptors themselves; INVALID_SOCKET is never a descriptor.
// - Failures answer SOCKET_ERROR (or INVALID_SOCKET, or null) and leave a Winsock code for
//   WSAGetLastError on the calling thread (a refused connection is WSAECONNREFUSED, 10061).
// - send never raises SIGPIPE: a send to a closed peer is an error result.
// - An interrupted call is repeated; everything else blocks as the POSIX call does. The calls are
//   safe from any thread.
// The names that clash with the POSIX ones live in namespace winsock.
#pragma once
#include "platform/Win32Types.h"

#include <cstdint>

typedef uintptr_t SOCKET;
constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;

constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

// Address structures as the host code fills them (network byte order in sin_port / s_addr).
struct in_addr_ws {
  uint32_t s_addr;
};
struct sockaddr_ws {
  uint16_t sa_family;
  char sa_data[14];
};
struct sockaddr_in_ws {
  int16_t sin_family;
  uint16_t sin_port;
  in_addr_ws sin_addr;
  char sin_zero[8];
};
struct hostent_ws {
  char* h_name;
  char** h_aliases;
  int16_t h_addrtype;
  int16_t h_length;
  char** h_addr_list;
};

// socket() arguments (the POSIX values; the POSIX names are macros, so ours differ).
constexpr int WS_AF_INET = 2;
constexpr int WS_SOCK_STREAM = 1;
constexpr int WS_IPPROTO_TCP = 6;

constexpr uint32_t INADDR_NONE_WS = 0xFFFFFFFFu;
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Versions 1.1 and above are accepted (the answer is 1.1); lower ones: WSAVERNOTSUPPORTED.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();

namespace winsock {
SOCKET socket(int af, int type, int protocol);
int connect(SOCKET s, const sockaddr_ws* name, int nameLength);
int bind(SOCKET s, const sockaddr_ws* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr_ws* address, int* addressLength);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
// IPv4 addresses of a name (getaddrinfo). The result belongs to the calling thread and stays valid
// until its next call; null with WSAHOST_NOT_FOUND when the name has no IPv4 address.
hostent_ws* gethostbyname(const char* name);
// A dotted IPv4 address (all four parts) in network order, or INADDR_NONE_WS.
uint32_t inet_addr(const char* text);
// A port in network byte order, for sin_port.
uint16_t portToNetwork(uint16_t port);
}  // namespace winsock

namespace platform {
// How many WSAStartup calls are not yet matched by WSACleanup (for tests).
int winsockStartCount();
}  // namespace platform
