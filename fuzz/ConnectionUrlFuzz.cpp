// libFuzzer target for splitting connection names: any UTF-16 text either splits into parts that lie
// inside it, with a port in 0..65535, or is refused. How to build and run it: fuzz/CMakeLists.txt.
#include "runtime/host/net/ConnectionUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool inside(std::u16string_view part, std::u16string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  ConnectionUrlParts parts;
  if (!splitConnectionUrl(text, &parts)) return 0;
  if (parts.port < 0 || parts.port > 65535) std::abort();
  for (std::u16string_view part : {parts.protocol, parts.host, parts.file, parts.query}) {
    if (!inside(part, text)) std::abort();
  }
  if (!parts.file.empty() && parts.file.front() != u'/') std::abort();
  if (parts.hasQuery && (parts.query.empty() || parts.query.front() != u'?')) std::abort();
  return 0;
}
