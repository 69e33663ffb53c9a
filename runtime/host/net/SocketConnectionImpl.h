// SocketConnectionImpl (header class id 0): a TCP client connection opened on "socket://host:port".
//
// The connection is made when it is opened: a socket that cannot be created or connected shows the
// client's box and the open makes java_io_IOException pending instead of answering a connection that
// can never carry a byte. A port must be digits in 1..65535; a host is looked up as a name, then read
// as a dotted address; one with a character above 0xFF is no address.
//
// The connection owns its native client together with the streams made from it (see SocketStreams.h):
// close() closes the socket once for all of them; the client goes when the last holder does. The
// name's parts are kept as native text: the header's class id serves every plain object, so the
// connection has no collected fields.
//
// Parts after the header: SocketConnection (getInterface 74, 80, 83 and 84) and OutputConnection (81).
#pragma once

#include "classlib/io/javax_microedition_io_OutputConnection.h"
#include "classlib/io/javax_microedition_io_SocketConnection.h"
#include "runtime/Object.h"
#include "runtime/host/net/WinSocketClient.h"

#include <cstdint>
#include <memory>
#include <string>

class SocketConnectionImpl : public Object,
                             public javax_microedition_io_SocketConnection,
                             public javax_microedition_io_OutputConnection {
 public:
  std::shared_ptr<WinSocketClient> client;
  std::u16string url;
  int32_t mode = 0;
  uint8_t timeouts = 0;
  std::u16string protocol;
  std::u16string host;
  std::u16string file;
  std::u16string query;
  int32_t port = 0;

  void* getInterface(int classId) override;

  // SocketConnection and OutputConnection
  void close() override;
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  void setSocketOption(int8_t option, int32_t value) override;
  int32_t getSocketOption(int8_t option) override;
  String* getLocalAddress() override;
  int32_t getLocalPort() override;
  String* getAddress() override;
  int32_t getPort() override;
  java_io_OutputStream* openOutputStream() override;
  java_io_DataOutputStream* openDataOutputStream() override;

  // Opens a connection on name. Null with java_io_IOException pending when the socket cannot be
  // created or connected (the client's box has been shown), null when no object can be had.
  static SocketConnectionImpl* open(String* name, int32_t mode, bool timeouts);
};
