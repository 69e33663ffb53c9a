/*
 * Maps a device path to a path below the root and writes files there. hostPath() walks the path
 * once, checking and lower-casing each character and adding a component to the host path at each
 * separator; write() hands the result to OutputFile.
 */
#include "tools/datakit/DeviceFolder.h"

#include "tools/datakit/DataError.h"
#include "tools/datakit/OutputFile.h"

#include <string>

namespace datakit {

namespace {

// In Latin-1 too, small letters lie 32 above the capitals: 0xC9 becomes 0xE9. 0xD7 is the
// multiplication sign, not a letter.
char16_t lowerCase(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  return c;
}

// Two bytes are enough because the caller refuses anything above 0xFF: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::filesystem::path DeviceFolder::hostPath(std::u16string_view devicePath) const {
  if (devicePath.empty() || (devicePath[0] != u'\\' && devicePath[0] != u'/')) {
    throw DataError("a device path must start with a separator");
  }
  std::filesystem::path host = m_root;
  std::string component;
  bool any = false;
  auto flush = [&] {
    // Reached for leading, doubled and trailing separators, which add nothing.
    if (component.empty()) return;
    if (component == "." || component == "..") throw DataError("a device path cannot hold . or .. components");
    host /= component;
    component.clear();
    any = true;
  };
  for (char16_t c : devicePath) {
    if (c == u'\\' || c == u'/') {
      flush();
    } else if (c < 0x20 || c == 0x7F) {
      throw DataError("a device path cannot hold control characters");
    } else if (c > 0xFF) {
      throw DataError("a device path cannot hold characters above U+00FF");
    } else {
      appendUtf8(component, lowerCase(c));
    }
  }
  // The last component usually has no separator after it, so it is added here. A path of
  // separators alone leaves any false and is refused.
  flush();
  if (!any) throw DataError("a device path must name a file");
  return host;
}

void DeviceFolder::write(std::u16string_view devicePath, const std::vector<uint8_t>& bytes) const {
  OutputFile::write(hostPath(devicePath), bytes);
}

}  // namespace datakit
