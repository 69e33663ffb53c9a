// The streams of a socket connection. SocketInputStream (header class id 15) is a
// ByteArrayInputStream over the bytes received last; SocketOutputStream (header class id 16) is a
// ByteArrayOutputStream that keeps nothing and sends every write at once.
//
// Guarantees:
// - A stream shares its connection's native client: the client, and the socket, live until the
//   connection and every stream made from it are gone, so a stream never uses a freed client. (The
//   field maps of classes 15 and 16 serve the plain streams too, so the share is native, not a
//   collected reference.) Once the connection is closed every receive and send fails: the stream
//   makes java_io_IOException pending.
// - read() and the range reads take the next bytes received; when none are left they receive once
//   more (up to 1 MB): the peer's end answers -1, a failure makes IOException pending. skip and
//   available work on what was received.
// - Every write sends its bytes, write(int) its one byte; a send the socket takes only in part goes on
//   with the rest. A failed send makes IOException pending.
// - Receives and sends block in a safe region on native memory: the input stream's buffer is a
//   native block lent to its byte array, never moved by the collector.
#pragma once

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "runtime/host/net/WinSocketClient.h"

#include <cstdint>
#include <memory>

class SocketInputStream : public java_io_ByteArrayInputStream {
 public:
  static constexpr int32_t RECEIVE_SIZE = 1048576;

  std::shared_ptr<WinSocketClient> client;
  // The receive buffer lent to buf; made at the first receive.
  uint8_t* received = nullptr;

  ~SocketInputStream() override;
  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;

  // A new stream with nothing received yet; null when no object can be had.
  static SocketInputStream* create(const std::shared_ptr<WinSocketClient>& client);
  void setClient(const std::shared_ptr<WinSocketClient>& socketClient) { client = socketClient; }

 private:
  // Receives into the buffer: 1 with bytes to read, 0 at the peer's end, -1 (IOException pending) on
  // failure.
  int32_t receive();
};

class SocketOutputStream : public java_io_ByteArrayOutputStream {
 public:
  std::shared_ptr<WinSocketClient> client;

  void write(int32_t b) override;
  // A null b or a range outside b makes NullPointerException / IndexOutOfBoundsException pending and
  // sends nothing.
  void writeRange(ByteArray* b, int32_t off, int32_t len) override;

  static SocketOutputStream* create(const std::shared_ptr<WinSocketClient>& client);
  void setClient(const std::shared_ptr<WinSocketClient>& socketClient) { client = socketClient; }

 private:
  void send(const uint8_t* bytes, int32_t length);
};
