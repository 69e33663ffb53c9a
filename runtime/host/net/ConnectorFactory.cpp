// The native connection factory of javax_microedition_io_Connector. The kind of connection is chosen
// by the start of the name, case-sensitively, in this order: "http" (https too: the client speaks TLS
// for it), "socket", "sms", "file"; any other name answers null, and no name raises NullPointerException.
#include "classlib/io/javax_microedition_io_Connector.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "runtime/host/net/ConnectionOpeners.h"
#include "runtime/host/net/HttpConnectionImpl.h"

#include <string>
#include <string_view>

namespace {

bool startsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Object* javax_microedition_io_Connector::open(String* name, int32_t mode, bool timeouts) {
  CallTraceGuard trace("javax_microedition_io_Connector::open");
  if (!Application::nullCheck(name)) {
    g_Throw(ID_java_lang_NullPointerException);
    return nullptr;
  }
  const std::u16string text = name->toUtf16();
  if (startsWith(text, u"http")) return HttpConnectionImpl::create(name, mode, timeouts);
  if (startsWith(text, u"socket")) return openSocketConnection(name, mode, timeouts);
  if (startsWith(text, u"sms")) return openMessageConnection(name);
  if (startsWith(text, u"file")) return openFileConnection(name, mode, timeouts);
  return nullptr;
}
