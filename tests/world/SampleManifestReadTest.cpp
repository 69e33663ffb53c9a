// The sample archive read by the game's own readers, item by item as the manifest lists it: every
// sprite item loads with the palettes its loaders ask for, every module map, sound and PNG has bytes.
#include "tests/support/SampleDeviceCopy.h"
#include "tests/world/support/WorldTestSupport.h"

#include "game/sprite/ASpriteEx.h"
#include "game/world/check/PackTables.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleManifest.h"

using namespace worldtest;
using datakit::ManifestItem;
using Kind = ManifestItem::Kind;

namespace {

class SampleManifestReadTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    datakit::ArchiveWriter archive;
    for (const auto& [name, bytes] : testpaths::sampleEntries()) archive.add(name, bytes);
    m_device.writeArchive(archive);
  }
};

TEST_F(SampleManifestReadTest, EveryListedItemLoadsAsItsKind) {
  const std::vector<std::u16string> constants = datakit::SampleDevice::constants();
  int32_t sprites = 0;
  for (const ManifestItem& m : datakit::SampleManifest::items()) {
    if (m.item < 0) continue;  // the string table is a file of its own
    open(constants.at(static_cast<size_t>(m.pack)));
    const std::string where = "pack " + std::to_string(m.pack) + " item " + std::to_string(m.item);
    if (m.kind == Kind::Sprite) {
      ASpriteEx* s = ASpriteEx::loadFromPack(m.item, (1 << m.palettes) - 1, false, false);
      ASSERT_NE(s, nullptr) << where;
      EXPECT_GT(s->m_moduleCount, 0) << where;
      EXPECT_GT(s->getFrameCount(), 0) << where;
      EXPECT_GE(s->m_paletteCount, m.palettes) << where;
      ++sprites;
    } else {
      const std::vector<uint8_t> bytes = item(m.item);
      EXPECT_EQ(bytes.empty(), m.kind == Kind::Empty) << where;
    }
  }
  EXPECT_GT(sprites, PackTables::SPRITE_TABLE_SIZE);
}

}  // namespace
