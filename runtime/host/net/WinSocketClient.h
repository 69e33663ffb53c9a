// The native TCP client behind socket:// connections: a plain object (not collected) owned by its
// connection. Results are 1 for success and 0 for failure unless said. Failures of Create and Connect
// show a message box when showErrors is set (it is from construction).
//
// The calls block: callers that are runtime threads make them inside a safe region, on native
// buffers only.
#pragma once
#include "platform/Winsock.h"

#include <cstdint>

class WinSocketClient {
 public:
  // Starts Winsock for the first live client (the count is locked: clients may be made anywhere).
  WinSocketClient();
  // Close, then stops Winsock when this was the last live client.
  virtual ~WinSocketClient();
  virtual int Create();
  // host is 8-bit text, looked up as a name first and then read as a dotted address. A null host,
  // an unknown one or a port outside 1..65535 fails.
  virtual int Connect(const char* host, int32_t port);
  virtual int Bind(int32_t port);
  virtual int Accept(WinSocketClient* client);
  virtual int Listen(int32_t backlog);
  // Sends all `length` bytes (a partial send goes on with the rest): length, or -1.
  virtual int Send(const uint8_t* bytes, int32_t length, int32_t flags);
  virtual int SendString(const char* text);
  // recv's result: bytes received, 0 when the peer closed, -1 on failure.
  virtual int Receive(uint8_t* buffer, int32_t length, int32_t flags);
  // One line without its CR and LF, at most `max` bytes and a zero after them (the buffer holds
  // max + 1 bytes); with echo every byte received is sent back. The bytes stored, or the last
  // receive result (0 or -1) when none were.
  virtual int ReceiveLine(uint8_t* buffer, int32_t max, bool echo);
  virtual int Shutdown(int32_t how);
  // Closes the socket once: later calls find INVALID_SOCKET (a descriptor closed twice could
  // belong to someone else by then).
  virtual int Close();

  SOCKET socketHandle() const { return m_socket; }
  // Live clients, for tests.
  static int liveClients();

  bool m_showErrors = true;

 private:
  SOCKET m_socket = INVALID_SOCKET;
};
