/*
 * Opens a TCP connection from its name and hands out the streams that carry its bytes. The open
 * copies the name to native text, splits it, connects a client in a safe region and makes the
 * object last, so no connection object exists for a failed connect. Input and output streams are
 * then built on the same shared client, and the data streams wrap those. Socket options and
 * addresses are fixed answers that never consult the socket.
 */
#include "runtime/host/net/SocketConnectionImpl.h"

#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "runtime/host/net/ConnectionUrl.h"
#include "runtime/host/net/SocketStreams.h"

#include <algorithm>
#include <string>

namespace {

// The host as the client takes it (8-bit), or false when it cannot be one: characters above 0xFF would
// be cut to other characters, and a zero would end it early.
bool narrowHost(const std::u16string& host, std::string* out) {
  // For example U+0141 cut to 8 bits would become 0x41, the letter A, and so name a different
  // host.
  if (host.empty() || std::any_of(host.begin(), host.end(), [](char16_t c) { return c == 0 || c > 0xFF; }))
    return false;
  out->assign(host.begin(), host.end());
  return true;
}

}  // namespace

SocketConnectionImpl* SocketConnectionImpl::open(String* name, int32_t mode, bool timeouts) {
  CallTraceGuard trace("SocketConnectionImpl::SocketConnectionImpl");
  if (!Application::nullCheck(name)) {
    g_Throw(ID_java_lang_NullPointerException);
    return nullptr;
  }
  // The safe region below works on this copy and what is split from it, not on the String.
  const std::u16string url = name->toUtf16();
  ConnectionUrlParts parts;
  const bool split = splitConnectionUrl(url, &parts);
  std::string host;
  // The host part is read only when the split succeeded.
  const bool haveHost = split && narrowHost(std::u16string(parts.host), &host);

  auto client = std::make_shared<WinSocketClient>();
  bool connected = false;
  ApplicationImpl::instance()->safeRegion([&] {
    // An unusable host is passed on as null instead of ending the open here, so the client's
    // answer decides as for other failures. Connect is tried only after Create has answered 1.
    connected = client->Create() == 1 && client->Connect(haveHost ? host.c_str() : nullptr, parts.port) == 1;
  });
  if (!connected) {
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }

  // If no object can be had, the local share is the last one and the client goes with it on
  // return.
  SocketConnectionImpl* connection = newDefault<SocketConnectionImpl>(ID_Object);
  if (!connection) return nullptr;
  connection->client = client;
  connection->url = url;
  connection->mode = mode;
  connection->timeouts = timeouts ? 1 : 0;
  // Without a split the parts keep their defaults, so getPort answers 0.
  if (split) {
    connection->protocol = parts.protocol;
    connection->host = parts.host;
    connection->file = parts.file;
    connection->query = parts.query;
    connection->port = parts.port;
  }
  return connection;
}

// Each interface part can lie at its own address inside the object, so the cast to the exact part
// must happen before the pointer turns into void*. A cast straight from this would give the caller
// the wrong address.
void* SocketConnectionImpl::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_io_Connection:
      return static_cast<javax_microedition_io_Connection*>(static_cast<javax_microedition_io_SocketConnection*>(this));
    case ID_javax_microedition_io_InputConnection:
    case ID_javax_microedition_io_StreamConnection:
      return static_cast<javax_microedition_io_InputConnection*>(this);
    case ID_javax_microedition_io_SocketConnection:
      return static_cast<javax_microedition_io_SocketConnection*>(this);
    case ID_javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return nullptr;
  }
}

void SocketConnectionImpl::close() {
  // The client is closed but not released, so a stream opened later still gets it, in its closed
  // state.
  if (client) client->Close();
}

java_io_InputStream* SocketConnectionImpl::openInputStream() { return SocketInputStream::create(client); }

// Makes the plain stream first and wraps it; null when either object cannot be made.
java_io_DataInputStream* SocketConnectionImpl::openDataInputStream() {
  java_io_InputStream* in = openInputStream();
  if (!in) return nullptr;
  auto* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!data) return nullptr;
  data->init(in);
  return data;
}

void SocketConnectionImpl::setSocketOption(int8_t, int32_t) {}
int32_t SocketConnectionImpl::getSocketOption(int8_t) { return 0; }
String* SocketConnectionImpl::getLocalAddress() { return nullptr; }
int32_t SocketConnectionImpl::getLocalPort() { return 0; }
String* SocketConnectionImpl::getAddress() { return nullptr; }
// The port split from the name at open, not one asked of the socket.
int32_t SocketConnectionImpl::getPort() { return port; }

java_io_OutputStream* SocketConnectionImpl::openOutputStream() { return SocketOutputStream::create(client); }

java_io_DataOutputStream* SocketConnectionImpl::openDataOutputStream() {
  java_io_OutputStream* out = openOutputStream();
  if (!out) return nullptr;
  auto* data = newDefault<java_io_DataOutputStream>(ID_java_io_DataOutputStream);
  if (!data) return nullptr;
  data->init(out);
  return data;
}
