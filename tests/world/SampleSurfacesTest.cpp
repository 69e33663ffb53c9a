// The sample data's surface sprites: the sizes the backdrop and strip painters rely on, and a strip
// tile that stands on its anchor.
#include "tests/world/support/WorldTestSupport.h"

#include "tools/datakit/SampleGameData.h"

using namespace worldtest;

namespace {

using datakit::SampleGameData;
using spritetest::Graphics;

class SampleSurfacesTest : public PackTest {
 protected:
  ASpriteEx* sprite(int32_t id) {
    ByteArray* data = cGame::readPackItem(id);
    if (!data) return nullptr;
    ASpriteEx* s = newSprite();
    s->loadFromData(data, 0);
    return s;
  }
};

TEST_F(SampleSurfacesTest, SkiesLayersAndStripTilesHaveTheirSizes) {
  datakit::ArchiveWriter archive;
  for (const auto& [name, bytes] : SampleGameData::surfacePack()) archive.add(name, bytes);
  m_device.writeArchive(archive);
  open(SampleGameData::SURFACE_PACK);
  struct Case {
    int32_t id, width, height;
  };
  const Case cases[] = {{0, 800, SampleGameData::SKY_HEIGHT},
                        {1, 800, SampleGameData::SKY_HEIGHT},
                        {5, 800, SampleGameData::SKY_HEIGHT},
                        {18, 800, 200},
                        {3, 1200, 160},
                        {10, SampleGameData::STRIP_TILE_WIDTH, SampleGameData::STRIP_TILE_HEIGHT},
                        {12, SampleGameData::STRIP_TILE_WIDTH, SampleGameData::STRIP_TILE_HEIGHT},
                        {6, 64, 64}};
  for (const Case& c : cases) {
    ASpriteEx* s = sprite(c.id);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(s->getFrameWidth(0), c.width) << c.id;
    EXPECT_EQ(s->getFrameHeight(0), c.height) << c.id;
  }
  EXPECT_TRUE(cGame::readPackItem(2) == nullptr || cGame::readPackItem(2)->m_length == 0);

  // The strip tile stands on its anchor: nothing above its top row, tile down to the anchor's row,
  // nothing below.
  Graphics* g = canvas(100, 40);
  sprite(10)->paintFrame(g, 0, 10, 30, 0, 0, 0);
  const int32_t top = 30 - SampleGameData::STRIP_TILE_HEIGHT;
  EXPECT_EQ(pixel(g, 10, top - 1), static_cast<int32_t>(0xFF000000));
  EXPECT_NE(pixel(g, 10, top), static_cast<int32_t>(0xFF000000));
  EXPECT_NE(pixel(g, 10, 29), static_cast<int32_t>(0xFF000000));
  EXPECT_EQ(pixel(g, 10, 30), static_cast<int32_t>(0xFF000000));
}

}  // namespace
