// The device's file system as a folder of the host, laid out as the platform layer maps device paths:
// "\Program Files\Corvanet\Skarnfell\data.bar" under root R is R/program files/corvanet/skarnfell/
// data.bar. '\' and '/' separate components, empty components are skipped, letters (ASCII and Latin-1)
// are lower-cased, components are stored in UTF-8. Paths the device refuses are refused here too
// (DataError): relative paths, "." and "..", control characters, characters above U+00FF (the file
// natives narrow paths to 8 bits) and paths without a component. So nothing is written outside root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace datakit {

class DeviceFolder {
 public:
  static constexpr std::u16string_view PROGRAM_FILES = u"\\Program Files";
  static constexpr std::u16string_view INSTALL_FOLDER = u"\\Program Files\\Corvanet\\Skarnfell";

  explicit DeviceFolder(std::filesystem::path root) : m_root(std::move(root)) {}
  const std::filesystem::path& root() const { return m_root; }

  std::filesystem::path hostPath(std::u16string_view devicePath) const;
  // Writes a whole file, creating its folders; see OutputFile::write.
  void write(std::u16string_view devicePath, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path m_root;
};

}  // namespace datakit
