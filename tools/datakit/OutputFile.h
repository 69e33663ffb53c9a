// Whole output files, written so that a failed run never leaves a cut-short file under the final name:
// the bytes go to a temporary file beside the target, every write is checked, and the temporary file
// is renamed over the target. Missing folders are created. Failures throw std::system_error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace datakit {

class OutputFile {
 public:
  static void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
};

}  // namespace datakit
