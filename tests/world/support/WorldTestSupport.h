// Resource packs over a running runtime: a fresh device folder whose archive holds the pack part
// files datakit wrote, the sprite engine registered, and helpers to read items back.
#pragma once

#include "game/flow/cGame.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/TypedValueWriter.h"

#include <string>
#include <vector>

namespace worldtest {

inline std::vector<uint8_t> bytesOf(ByteArray* a) {
  if (!a) return {};
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(a->data()), reinterpret_cast<uint8_t*>(a->data()) + a->m_length);
}

inline std::vector<uint8_t> counting(size_t n, uint8_t seed = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 3));
  return v;
}

class PackTest : public spritetest::SpriteTest {
 protected:
  // Writes the archive with each pack's part files under their names (and any further entries).
  void writePacks(const std::vector<std::pair<std::u16string, datakit::PackWriter>>& packs,
                  const std::vector<std::pair<std::u16string, std::vector<uint8_t>>>& extra = {}) {
    datakit::ArchiveWriter archive;
    for (const auto& [name, writer] : packs) {
      std::vector<std::vector<uint8_t>> parts = writer.parts();
      for (size_t p = 0; p < parts.size(); ++p)
        archive.add(datakit::PackWriter::partName(name, static_cast<int>(p)), parts[p]);
    }
    for (const auto& [name, bytes] : extra) archive.add(name, bytes);
    m_device.writeArchive(archive);
  }
  static void open(std::u16string_view name) {
    statics().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
    cGame::openPack(String::fromUtf16(name), nullptr, 0);
  }
  static std::vector<uint8_t> item(int32_t i) { return bytesOf(cGame::readPackItem(i)); }

  devicetest::ScratchDevice m_device;
};

}  // namespace worldtest
