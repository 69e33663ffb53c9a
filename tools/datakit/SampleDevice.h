// The sample data set that the build writes into <build>/device (the run command points
// SKARNFELL_ROOT there) and that tests write into a device folder of their own: the data archive
// "\Program Files\Corvanet\Skarnfell\data.bar" holding "constants.bin" (the texts of
// tools/datakit/sample/constants.txt), "app.jad", the game's packs (SampleGameData.h) and the
// promotion file with the properties of its links (SamplePromoData.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace datakit {

class SampleDevice {
 public:
  static constexpr std::u16string_view ARCHIVE_PATH = u"\\Program Files\\Corvanet\\Skarnfell\\data.bar";

  static std::vector<std::u16string> constants();
  using Properties = std::vector<std::pair<std::u16string, std::u16string>>;
  // "app.jad": the sample's own properties and those of the promotion's links (the sample's, or the
  // ones given).
  static std::vector<uint8_t> appDescriptor();
  static std::vector<uint8_t> appDescriptor(const Properties& promotion);
  // The archive's entries (name, bytes) in archive order, and the archive of them.
  static std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries();
  static std::vector<uint8_t> archive();
  static std::vector<uint8_t> archive(const std::vector<std::pair<std::u16string, std::vector<uint8_t>>>& entries);
  // Writes the sample files under root; other files there are left alone.
  static void write(const std::filesystem::path& root);
};

}  // namespace datakit
