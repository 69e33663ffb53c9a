// libFuzzer target for reading an HTTP response's header block: any text (bytes widened, as the HTTP
// calls hand it over) gives a status and headers whose copies stay inside the callers' buffers. How
// to build and run it: fuzz/CMakeLists.txt.
#include "runtime/host/net/WinInetHttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string raw(data, data + size);
  WinInetHttpClient client;
  client.ParseResponseHeaders(raw);
  const int status = client.GetStatusCode();
  if (status < -1 || status > 999) std::abort();
  char16_t buffer[8];
  for (int32_t bufferSize : {0, 1, 8}) {
    client.GetStatusText(buffer, bufferSize);
    for (const char16_t* name : {u"Content-Length", u"Content-Type", u"x"}) {
      if (client.GetResponseHeader(name, buffer, bufferSize) && buffer[bufferSize - 1] != 0) std::abort();
    }
  }
  return 0;
}
