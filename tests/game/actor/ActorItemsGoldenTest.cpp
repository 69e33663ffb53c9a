// A small golden frame of a level with items, a block with its beacon, a sinking structure and the
// target cursor with the sign of a second lock-on target, built by the game's loader and painted by
// the world painter onto an 800 x 480 canvas; probes say what stands at the points the camera projects.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/support/GoldenFrames.h"

#include <vector>

using namespace actortest;

namespace {

class ActorItemsGoldenTest : public ActorPaintFixture {
 protected:
  // `n` frames, frame k a filled (16 + 2k)-pixel square anchored at its foot in colour `colours[k % 3]`;
  // animation a runs lengths[a] frames from frame 0.
  static ASpriteEx* squares(int32_t n, const std::vector<int32_t>& lengths, std::vector<uint32_t> colours) {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t side = 16 + 2 * k;
      datakit::SpriteModule module;
      module.width = module.height = side;
      module.pixels.assign(static_cast<size_t>(side * side), static_cast<uint8_t>(1 + k % 3));
      m.modules.push_back(module);
      m.frameModules.push_back({k, -side / 2, -side, 0, 0});
      m.frames.push_back({k, 1, 0, -side / 2, -side, side, side});
    }
    for (int32_t length : lengths) {
      m.anims.push_back({static_cast<int32_t>(m.animFrames.size()), length});
      for (int32_t k = 0; k < length; ++k) m.animFrames.push_back({k % n, 1});
    }
    colours.insert(colours.begin(), 0x00FF00FFu);
    m.palettes = {colours};
    // Scaled painting reads the frames' index images, which the level's sprite loading builds.
    ASpriteEx* s = sprite(m);
    s->buildAllFrameIndexImages();
    s->computeBounds();
    return s;
  }
  static ShortArray* triangle(uint32_t colour, std::vector<int32_t> corners) {
    std::vector<int32_t> r = {0, static_cast<int32_t>(colour >> 16), static_cast<int16_t>(colour & 0xFFFF)};
    r.insert(r.end(), corners.begin(), corners.end());
    r.push_back(0);
    return params(r);
  }
  // Shape 0: a box-like block face 60 units wide and high; shape 1: a tower 80 wide, 200 high.
  static void shapes() {
    ObjectArray* sets = newObjectArray(2);
    statics().cGame_levelSetRecords = sets;
    statics().cGame_levelSetRecordCount = params({2, 2});
    ObjectArray* block = newObjectArray(2);
    statics().cGame_levelSetRecords->data()[0] = block;
    block->data()[0] = triangle(0x806040, {-30, 0, 0, 30, 0, 0, 30, 0, 60});
    block->data()[1] = triangle(0x705030, {-30, 0, 0, 30, 0, 60, -30, 0, 60});
    ObjectArray* tower = newObjectArray(2);
    statics().cGame_levelSetRecords->data()[1] = tower;
    tower->data()[0] = triangle(0x4060A0, {-40, 0, 0, 40, 0, 0, 40, 0, 200});
    tower->data()[1] = triangle(0x305090, {-40, 0, 0, 40, 0, 200, -40, 0, 200});
  }
  static int32_t slotOf(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return i;
    return -1;
  }
  // The canvas as a frame.
  platform::headless::Frame frame() const {
    platform::headless::Frame f;
    f.width = 800;
    f.height = 480;
    IntArray* rgb = newArray<IntArray>(800 * 480);
    javax_microedition_lcdui_Image::getRGB(m_g->m_target, rgb, 0, 800, 0, 0, 800, 480);
    for (int32_t i = 0; i < 800 * 480; ++i) f.pixels.push_back(static_cast<uint32_t>(rgb->data()[i]) & 0xFFFFFF);
    return f;
  }
};

TEST_F(ActorItemsGoldenTest, ItemsBlocksStructureAndCursor) {
  const datakit::LevelObjectSpec item{7, 0xFF, -1, -260, 500, 20, 0, 8, 8, {29, 0, 0, 0}, {}};
  const datakit::LevelObjectSpec decoration{7, 0xFF, -1, 250, 450, 0, 0, 8, 8, {40, 0, 0, 384}, {}};
  const datakit::LevelObjectSpec block{8, 0xFF, 0, -80, 700, 0, 0x1000, 30, 10, {-1, 256, 41, 0, 0, 0, -1, 0}, {}};
  const datakit::LevelObjectSpec structure{12, 0xFF, 1, 180, 900, 0, 0, 40, 10, {-1, 42, 0, 0, 0, 0}, {}};
  datakit::GeometryModel geometry = datakit::sampleGeometry();
  geometry.sets.push_back(geometry.sets[0]);
  ASSERT_TRUE(loadLevel({playerStart(20, 0, 100, 0), item, decoration, block, structure}, false, geometry));
  shapes();
  putSprite(29, squares(1, {1}, {0xFFE0C020u}));
  putSprite(40, squares(3, {3}, {0xFF20C0E0u, 0xFF20E0C0u, 0xFF20A0E0u}));
  putSprite(41, squares(1, {1}, {0xFFC0C0C0u}));
  putSprite(42, squares(1, {1}, {0xFFE04040u}));
  putSprite(15, squares(6, {1, 6}, {0xFFFFFF00u, 0xFFFFC000u, 0xFFFF8000u}));
  putSprite(17, squares(18, {1}, {0xFFFFFFFFu, 0xFF00FF00u, 0xFFFF00FFu}));
  cActor* built[4];
  for (int32_t k = 0; k < 4; ++k) {
    built[k] = builtFrom(k + 1);
    ASSERT_NE(built[k], nullptr) << "object " << k + 1;
  }
  built[3]->computeBounds();  // over the tower that replaced the loader's shape
  // The player locked on the block, a special attack running with the structure as second target.
  cActor* player = statics().cActor_player;
  player->m_target = built[2];
  player->m_state = 36;
  statics().cActor_specialReady = 1;
  statics().cActor_lockOnList = params({slotOf(built[2]), slotOf(built[3])});
  statics().cActor_lockOnCount = 2;
  statics().cActor_lockOnChoice = 0;
  statics().cGame_tickCount = 4;
  cActor* cursor = actor(0, 0, 0, 0);
  statics().cGame_targetCursor = cursor;
  viewFromOrigin();
  statics().cGame_cameraZ = 60 * U;
  cursor->m_spriteId = 17;
  cursor->m_state = 1;
  cursor->m_x = built[2]->m_x;
  cursor->m_y = built[2]->m_y;
  cursor->m_z = built[2]->m_z + 30 * U;
  ASSERT_TRUE(cursor->project());
  statics().cGame_modelViewDistance = statics().cGame_partViewDistance = 2000;
  cGame::sortDrawList();
  // The actors over a plain backdrop, without the sky, the ground or the HUD.
  statics().cGame_level = -1;
  statics().cGame_surfaceSprites = newObjectArray(1);
  cGame::s_testWorldLayer = [](const char*, cActor*, int32_t, int32_t) {};
  javax_microedition_lcdui_Graphics::setColor(m_g, 0x202838);
  javax_microedition_lcdui_Graphics::fillRect(m_g, 0, 0, 800, 480);
  cGame::paintWorld(m_g);
  cGame::s_testWorldLayer = nullptr;
  const platform::headless::Frame shown = frame();
  // What stands where the camera (60 units up, focal length 450, centre 400, horizon 180) projects it,
  // in the colours of its sprite or shape, as the 16-bit screen keeps them (5, 6 and 5 bits).
  const struct {
    const char* what;
    int32_t x, y;
    uint32_t colour;
  } probes[] = {
      {"the item above its foot at (166, 216)", 166, 210, 0xE0C020},
      {"the decoration above its foot at (650, 240)", 650, 232, 0x20C0E0},
      {"the block's face, its lower right half", 364, 212, 0x806040},
      {"the block's face, its upper left half", 332, 184, 0x705030},
      {"the tower over the structure, its upper left half", 490, 130, 0x305090},
      {"the sinking structure's sprite, five times its size at half scale", 490, 198, 0xE04040},
      {"the target cursor on the block", 352, 184, 0x00FF00},
      {"the backdrop", 100, 400, 0x202838},
  };
  for (const auto& p : probes) {
    const uint32_t got = shown.at(p.x, p.y);
    EXPECT_EQ(got & 0xF8FCF8, p.colour & 0xF8FCF8)
        << p.what << " at " << p.x << "," << p.y << ": " << std::hex << got << " for " << p.colour;
  }
  EXPECT_TRUE(golden::matches(shown, "actor-items"));
}

}  // namespace
