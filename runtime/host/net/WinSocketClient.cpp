/*
 * Keeps one blocking IPv4 TCP socket per object and turns Winsock results into the 1/0 or
 * byte-count results of the class. A client gets its socket from Create, or from another client's
 * Accept, and Close gives it up; the remaining calls work on whatever m_socket holds. A
 * process-wide count under a lock ties Winsock's startup and cleanup to the first and last object.
 * ReceiveLine and SendString are built on Receive and Send.
 */
#include "runtime/host/net/WinSocketClient.h"

#include "platform/Backend.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_countLock;
int g_clients = 0;

void showBox(const std::u16string& text, const char16_t* title) {
  MessageBoxW(nullptr, text.c_str(), title, MB_OK | MB_ICONERROR);
}

std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

WinSocketClient::WinSocketClient() {
  // The lock is held through WSAStartup, so a second client made at the same time can't go on
  // before Winsock is up.
  std::lock_guard<std::mutex> lock(g_countLock);
  if (g_clients++ == 0) {
    WSADATA data{};
    WSAStartup(MAKEWORD(1, 1), &data);
  }
}

WinSocketClient::~WinSocketClient() {
  // Close comes before the count drops, because closesocket needs Winsock still running.
  Close();
  std::lock_guard<std::mutex> lock(g_countLock);
  if (--g_clients == 0) WSACleanup();
}

int WinSocketClient::liveClients() {
  std::lock_guard<std::mutex> lock(g_countLock);
  return g_clients;
}

int WinSocketClient::Create() {
  Close();
  m_socket = winsock::socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
  if (m_socket != INVALID_SOCKET) return 1;
  if (m_showErrors) showBox(u"", u"WinSocketClient::Create Failed");
  return 0;
}

int WinSocketClient::Connect(const char* host, int32_t port) {
  uint32_t address = INADDR_NONE_WS;
  if (host != nullptr) {
    if (hostent_ws* found = winsock::gethostbyname(host)) {
      // The first address found is used; like inet_addr's result it is already in network byte
      // order, so only the port is converted.
      std::memcpy(&address, found->h_addr_list[0], sizeof address);
    } else {
      address = winsock::inet_addr(host);
    }
  }
  if (address == INADDR_NONE_WS) {
    if (m_showErrors) showBox(u"", u"WinSocketClient::Connect-> Invalid address");
    return 0;
  }
  // Reported when the port is out of range and connect is never tried.
  int error = WSAEADDRNOTAVAIL;
  if (port >= 1 && port <= 65535) {
    sockaddr_in_ws target{};
    target.sin_family = WS_AF_INET;
    target.sin_port = winsock::portToNetwork(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = address;
    if (winsock::connect(m_socket, reinterpret_cast<const sockaddr_ws*>(&target), sizeof target) == 0) return 1;
    error = WSAGetLastError();
  }
  if (m_showErrors) {
    char text[64];
    std::snprintf(text, sizeof text, "Unable to connect: %X / %d", static_cast<unsigned>(error), error);
    showBox(widen(text), u"WinSocketClient::Connect");
  }
  return 0;
}

int WinSocketClient::Bind(int32_t port) {
  // Port 0 is allowed here, unlike in Connect: the system then picks a free port.
  if (port < 0 || port > 65535) return 0;
  sockaddr_in_ws local{};
  local.sin_family = WS_AF_INET;
  local.sin_port = winsock::portToNetwork(static_cast<uint16_t>(port));
  local.sin_addr.s_addr = 0;  // any address
  return winsock::bind(m_socket, reinterpret_cast<const sockaddr_ws*>(&local), sizeof local) == 0 ? 1 : 0;
}

int WinSocketClient::Accept(WinSocketClient* client) {
  if (client == nullptr) return 0;
  const SOCKET accepted = winsock::accept(m_socket, nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return 0;
  // The client's old socket is closed only once a new one has been accepted, so a failed accept
  // leaves the client as it was.
  client->Close();
  client->m_socket = accepted;
  return 1;
}

int WinSocketClient::Listen(int32_t backlog) { return winsock::listen(m_socket, backlog) == 0 ? 1 : 0; }

int WinSocketClient::Send(const uint8_t* bytes, int32_t length, int32_t flags) {
  if (length < 0 || (bytes == nullptr && length > 0)) return -1;
  int32_t sent = 0;
  while (sent < length) {
    const int result = winsock::send(m_socket, reinterpret_cast<const char*>(bytes) + sent, length - sent, flags);
    // With length 1000 and 600 bytes taken, the next turn offers 400 from offset 600. A result of
    // 0 counts as failure, so the loop can't spin without progress.
    if (result <= 0) return -1;
    sent += result;
  }
  return sent;
}

int WinSocketClient::SendString(const char* text) {
  if (text == nullptr) return -1;
  return Send(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)), 0);
}

int WinSocketClient::Receive(uint8_t* buffer, int32_t length, int32_t flags) {
  return winsock::recv(m_socket, reinterpret_cast<char*>(buffer), length, flags);
}

int WinSocketClient::ReceiveLine(uint8_t* buffer, int32_t max, bool echo) {
  if (buffer == nullptr || max < 0) return -1;
  int32_t stored = 0;
  while (stored < max) {
    uint8_t byte = 0;
    const int result = Receive(&byte, 1, 0);
    if (result <= 0) {
      // When the stream ends or fails in mid-line, the bytes already stored are returned as a
      // line; the next call meets the end again.
      if (stored == 0) return result;
      break;
    }
    // The echo goes out before the CR and LF tests, so those bytes are echoed too. Its result is
    // not looked at.
    if (echo) Send(&byte, 1, 0);
    if (byte == '\n') break;
    if (byte != '\r') buffer[stored++] = byte;
  }
  // stored is at most max here, hence the buffer of max + 1 bytes. A line longer than max is left
  // unread from that point, and the next call goes on with it.
  buffer[stored] = 0;
  return stored;
}

int WinSocketClient::Shutdown(int32_t how) { return winsock::shutdown(m_socket, how) == 0 ? 1 : 0; }

int WinSocketClient::Close() {
  if (m_socket == INVALID_SOCKET) return 0;
  const int result = winsock::closesocket(m_socket);
  m_socket = INVALID_SOCKET;
  return result == 0 ? 1 : 0;
}
