// The sample data set for a test's own device folder. The build has already written it into
// <build>/device with the same datakit (every test binary that links datakit depends on that step),
// so a test copies that archive, or takes its entries apart, instead of spending seconds building it
// again; only when the build's copy is missing or unreadable does it build the data itself.
#pragma once

#include "tests/support/TestPaths.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SamplePromoData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testpaths {

// The archive the build wrote, or nothing.
inline std::vector<uint8_t> builtSampleArchive() {
  const datakit::DeviceFolder built(std::filesystem::path(binaryDir()) / "device");
  std::ifstream in(built.hostPath(datakit::SampleDevice::ARCHIVE_PATH), std::ios::binary);
  std::vector<uint8_t> archive;
  if (in) archive.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) archive.clear();
  return archive;
}

inline void writeSampleDevice(const std::filesystem::path& root) {
  const std::vector<uint8_t> archive = builtSampleArchive();
  if (archive.empty()) {
    datakit::SampleDevice::write(root);
    return;
  }
  datakit::DeviceFolder(root).write(datakit::SampleDevice::ARCHIVE_PATH, archive);
}

// An archive's entries in archive order (the index: a big-endian 16-bit count, then per entry a 16-bit
// name length, the name, a 32-bit offset and a 32-bit size). Names are ASCII in the sample data; any
// other archive is refused.
inline std::optional<datakit::ArchiveEntries> archiveEntries(const std::vector<uint8_t>& archive) {
  size_t at = 0;
  auto take = [&](size_t n) -> std::optional<uint32_t> {
    if (archive.size() - at < n) return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | archive[at++];
    return v;
  };
  const std::optional<uint32_t> count = take(2);
  if (!count || *count > 0x7fff) return std::nullopt;
  datakit::ArchiveEntries entries;
  for (uint32_t e = 0; e < *count; ++e) {
    const std::optional<uint32_t> length = take(2);
    if (!length || archive.size() - at < *length) return std::nullopt;
    std::u16string name;
    for (uint32_t i = 0; i < *length; ++i) {
      const uint8_t c = archive[at++];
      if (c == 0 || c >= 0x80) return std::nullopt;
      name.push_back(c);
    }
    const std::optional<uint32_t> offset = take(4), size = take(4);
    if (!offset || !size || *offset > archive.size() || archive.size() - *offset < *size) return std::nullopt;
    entries.push_back({name, std::vector<uint8_t>(archive.begin() + *offset, archive.begin() + *offset + *size)});
  }
  return entries;
}

// The sample device's entries, as datakit::SampleDevice::entries() makes them.
inline datakit::ArchiveEntries sampleEntries() {
  std::optional<datakit::ArchiveEntries> entries = archiveEntries(builtSampleArchive());
  return entries ? std::move(*entries) : datakit::SampleDevice::entries();
}

// The game's packs of the sample device, as datakit::SampleGameData::all() makes them.
inline datakit::ArchiveEntries sampleGameEntries() {
  datakit::ArchiveEntries entries = sampleEntries();
  std::erase_if(entries, [](const auto& entry) {
    return entry.first == u"constants.bin" || entry.first == u"app.jad" ||
           entry.first == datakit::SamplePromoData::FILE_NAME;
  });
  return entries;
}

}  // namespace testpaths
