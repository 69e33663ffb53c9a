// The sample data set for a test's own device folder. The build has already written it into
// <build>/device with the same datakit (every test binary that links datakit depends on that step),
// so a test copies that archive instead of spending seconds building it again; only when the build's
// copy is missing does it build the archive itself.
#pragma once

#include "tests/support/TestPaths.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/SampleDevice.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testpaths {

inline void writeSampleDevice(const std::filesystem::path& root) {
  const datakit::DeviceFolder built(std::filesystem::path(binaryDir()) / "device");
  std::ifstream in(built.hostPath(datakit::SampleDevice::ARCHIVE_PATH), std::ios::binary);
  std::vector<uint8_t> archive;
  if (in) archive.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad() || archive.empty()) {
    datakit::SampleDevice::write(root);
    return;
  }
  datakit::DeviceFolder(root).write(datakit::SampleDevice::ARCHIVE_PATH, archive);
}

}  // namespace testpaths
