#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/RecordStoreWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SamplePromoData.h"
#include "tools/datakit/SampleGameData.h"

#include "tests/datakit/support/DatakitTestSupport.h"

#include <set>
#include <string>

using datakit::SampleDevice;

TEST(SampleDeviceTest, ConstantsGiveTheTextsThePartsNeed) {
  std::vector<std::u16string> constants = SampleDevice::constants();
  ASSERT_GE(constants.size(), 292u);
  EXPECT_EQ(constants[21], u"");
  // The line break that splitting a wrapped text puts between its lines.
  EXPECT_EQ(constants[67], u"\n");
  // Record-store paths: a separator, and record files beside the index in the install folder.
  datakit::RecordStoreNames names = datakit::RecordStoreNames::fromConstants(constants);
  EXPECT_EQ(names.separator, u"\\");
  EXPECT_FALSE(names.prefix.empty());
  EXPECT_FALSE(names.suffix.empty());
  EXPECT_FALSE(names.recordSeparator.empty());
  datakit::DeviceFolder device("/d");
  std::u16string index = datakit::RecordStoreWriter::indexPath(names, u"Save");
  EXPECT_EQ(device.hostPath(index).parent_path(), std::filesystem::path("/d/program files/corvanet/skarnfell"));
  EXPECT_EQ(device.hostPath(datakit::RecordStoreWriter::recordPath(names, index, 1)).parent_path(),
            device.hostPath(index).parent_path());
  EXPECT_NE(datakit::RecordStoreWriter::recordPath(names, index, 1), index);
  for (int n : {116, 120, 127, 238, 288, 289}) EXPECT_FALSE(constants[n].empty()) << n;
  EXPECT_EQ(constants[290], u"microedition.platform");
  EXPECT_EQ(constants[291], u"windows mobile");
  // The message type names of the SMS connection: text messages are the ones it makes.
  EXPECT_EQ(constants[113], u"text");
  EXPECT_EQ(constants[114], u"binary");
  EXPECT_EQ(constants[115], u"multipart");
}

class SampleDeviceFilesTest : public TempFolderTest {};

TEST_F(SampleDeviceFilesTest, ArchiveInTheInstallFolderHoldsConstantsAndDescriptor) {
  SampleDevice::write(m_folder);
  std::vector<uint8_t> archive = readBytes(m_folder / "program files/corvanet/skarnfell/data.bar");
  EXPECT_EQ(archive, SampleDevice::archive());

  // Read through its index (big-endian: the entry count, then each entry's name, offset and size):
  // the constants and the descriptor first, then the game's packs and the promotion file, each entry
  // the bytes the device's entry list holds, lying inside the file.
  auto be = [&archive](size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | archive.at(at + static_cast<size_t>(k));
    return v;
  };
  const std::vector<std::string> names = {"constants.bin", "app.jad", "boot",     "splash",   "fonts",
                                         "sprites",       "strings", "sounds",   "promo",    "en",
                                         "levels",        "surfaces", "shared", "plinq.dat"};
  ASSERT_EQ(be(0, 2), names.size());
  const datakit::ArchiveEntries entries = SampleDevice::entries();
  ASSERT_EQ(entries.size(), names.size());
  size_t at = 2;
  for (size_t e = 0; e < names.size(); ++e) {
    const size_t length = be(at, 2);
    const std::string name(archive.begin() + static_cast<ptrdiff_t>(at + 2),
                           archive.begin() + static_cast<ptrdiff_t>(at + 2 + length));
    const size_t offset = be(at + 2 + length, 4), size = be(at + 6 + length, 4);
    at += 10 + length;
    EXPECT_EQ(name, names[e]) << e;
    ASSERT_LE(offset + size, archive.size()) << name;
    EXPECT_EQ(std::u16string(name.begin(), name.end()), entries[e].first) << e;
    EXPECT_EQ(std::vector<uint8_t>(archive.begin() + static_cast<ptrdiff_t>(offset),
                                   archive.begin() + static_cast<ptrdiff_t>(offset + size)),
              entries[e].second)
        << name;
  }
  // The sample's own properties first, then the promotion's links.
  const std::vector<uint8_t> jad = SampleDevice::appDescriptor();
  const std::vector<uint8_t> own = bytesOf("MIDlet-Name: Skarnfell\nMIDlet-Vendor: Corvanet\nMIDlet-Version: 1.0\n");
  ASSERT_GE(jad.size(), own.size());
  EXPECT_EQ(std::vector<uint8_t>(jad.begin(), jad.begin() + static_cast<ptrdiff_t>(own.size())), own);
  EXPECT_EQ(std::string(jad.begin() + static_cast<ptrdiff_t>(own.size()), jad.end()).rfind("Plinq-Game-G1: http://example.com/", 0), 0u);
}

TEST(SampleTextsTest, EachNamedTextHasOneIdInRangeAndOnlyCharactersTheSampleFontsDraw) {
  using datakit::SampleGameData;
  const std::u16string drawn = SampleGameData::fontCharacters() + u" ";
  std::set<int32_t> ids;
  const std::vector<std::u16string> texts = SampleGameData::texts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(SampleGameData::TEXT_COUNT));
  for (const SampleGameData::NamedText& n : SampleGameData::namedTexts()) {
    EXPECT_TRUE(ids.insert(n.id).second) << "text " << n.id << " named twice: the second wording would be lost";
    ASSERT_TRUE(n.id >= 0 && n.id < SampleGameData::TEXT_COUNT) << n.id;
    const std::u16string& text = texts[static_cast<size_t>(n.id)];
    EXPECT_EQ(text, std::u16string(n.text, n.text + std::char_traits<char>::length(n.text))) << n.id;
    for (char16_t c : text) EXPECT_NE(drawn.find(c), std::u16string::npos) << "text " << n.id << " char " << static_cast<char>(c);
  }
}

// Whatever id a screen or a level shows, the sample data has words for it: no id is left empty or as
// a numbered stand-in, the two notices say what the data is, and a '%' only ever opens the first
// argument's placeholder, the one argument the game passes.
TEST(SampleTextsTest, EveryTextIdIsWordedAndTheNoticesSayTheDataIsASample) {
  using datakit::SampleGameData;
  const std::vector<std::u16string> texts = SampleGameData::texts();
  for (size_t id = 0; id < texts.size(); ++id) {
    const std::u16string& t = texts[id];
    EXPECT_FALSE(t.empty()) << id;
    const std::string number = std::to_string(id);
    EXPECT_NE(t, u"TEXT " + std::u16string(number.begin(), number.end())) << id;
    for (size_t i = t.find(u'%'); i != std::u16string::npos; i = t.find(u'%', i + 1))
      EXPECT_EQ(t.substr(i, 3), u"%s0") << "text " << id;
  }
  for (size_t id : {175u, 229u}) EXPECT_NE(texts[id].find(u"SAMPLE DATA"), std::u16string::npos) << id;
}
