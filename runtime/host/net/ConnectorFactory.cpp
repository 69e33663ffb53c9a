// The native connection factory of javax_microedition_io_Connector. The kind of connection is chosen
// by the start of the name, case-sensitively, in this order: "http" (https too: the client speaks TLS
// for it), "socket", "sms", "file"; any other name, or none, answers null.
#include "classlib/io/javax_microedition_io_Connector.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "runtime/host/net/HttpConnectionImpl.h"

#include <string_view>

namespace {

bool startsWith(String* name, std::u16string_view prefix) {
  if (name->length() < static_cast<int32_t>(prefix.size())) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (String::charAt(name, static_cast<int32_t>(i)) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Object* javax_microedition_io_Connector::open(String* name, int32_t mode, bool timeouts) {
  CallTraceGuard trace("javax_microedition_io_Connector::open");
  if (!name) return nullptr;
  if (startsWith(name, u"http")) return HttpConnectionImpl::create(name, mode, timeouts);
  // ---- socket, sms and file connections: their branches come here, in this order ----
  // "socket" -> SocketConnectionImpl, "sms" -> MessageConnectionImpl, "file" -> FileConnectionImpl.
  // ---- end of the socket, sms and file branches ----
  return nullptr;
}
