/*
 * Builds the sample data archive in memory and hands its bytes to a device folder. Control runs
 * from write() through archive() to entries(), which gathers the constants, the descriptor, the
 * game packs and the promotion file in that order. The class holds no state, so the calls need no
 * set order. The overloads with arguments let a caller pack altered entries or other promotion
 * properties by the same path.
 */
#include "tools/datakit/SampleDevice.h"

#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/JadWriter.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SamplePromoData.h"

#include <string_view>

namespace datakit {

// tools/datakit/sample/constants.txt, embedded by the build.
extern const unsigned char SAMPLE_CONSTANTS_TEXT[];
// Passed along with the pointer, so the embedded text needs no terminating zero.
extern const size_t SAMPLE_CONSTANTS_TEXT_SIZE;

namespace {

// The views own nothing; they point at string literals, which last as long as the program.
struct Property {
  std::u16string_view key;
  std::u16string_view value;
};

const Property SAMPLE_PROPERTIES[] = {
    {u"MIDlet-Name", u"Skarnfell"},
    {u"MIDlet-Vendor", u"Corvanet"},
    {u"MIDlet-Version", u"1.0"},
};

}  // namespace

std::vector<std::u16string> SampleDevice::constants() {
  return ConstantsWriter::parseTexts(
      std::string_view(reinterpret_cast<const char*>(SAMPLE_CONSTANTS_TEXT), SAMPLE_CONSTANTS_TEXT_SIZE));
}

std::vector<uint8_t> SampleDevice::appDescriptor() { return appDescriptor(SamplePromoData::properties()); }

std::vector<uint8_t> SampleDevice::appDescriptor(const Properties& promotion) {
  JadWriter jad;
  for (const Property& property : SAMPLE_PROPERTIES) jad.add(property.key, property.value);
  for (const auto& [key, value] : promotion) jad.add(key, value);
  return jad.bytes();
}

ArchiveEntries SampleDevice::entries() {
  ConstantsWriter constantsFile;
  for (const std::u16string& text : constants()) constantsFile.add(text);
  // The runtime asks for "/constants.bin"; the lookup drops the leading '/'.
  ArchiveEntries out = {{u"constants.bin", constantsFile.bytes()}, {u"app.jad", appDescriptor()}};
  // all() returns its list by value, so moving entries out of it leaves the packs cached in
  // SampleGameData intact.
  for (auto& entry : SampleGameData::all()) out.push_back(std::move(entry));
  out.push_back({SamplePromoData::FILE_NAME, SamplePromoData::file()});
  return out;
}

std::vector<uint8_t> SampleDevice::archive() { return archive(entries()); }

std::vector<uint8_t> SampleDevice::archive(const ArchiveEntries& entries) {
  ArchiveWriter archive;
  for (const auto& [name, bytes] : entries) archive.add(name, bytes);
  return archive.bytes();
}

void SampleDevice::write(const std::filesystem::path& root) { DeviceFolder(root).write(ARCHIVE_PATH, archive()); }

}  // namespace datakit
