// A small level of every enemy type, both large enemies and the liftable objects, built by the game's
// loader and painted by the world painter into an 800 x 480 frame (headless), compared with a small
// golden frame. The level's sprites are installed by the test: a figure per sprite id, a colour per
// palette. The backdrop and HUD layers and the target cursor are left out: only the actors paint.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/support/GoldenFrames.h"

#include <map>
#include <vector>

using namespace actortest;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

void noLayer(const char*, cActor*, int32_t, int32_t) {}

constexpr int32_t TYPES[] = {13,  102, 105, 106, 107, 108, 109, 110, 111, 112, 113, 116, 117, 118,
                             119, 122, 123, 124, 125, 126, 127, 128, 129, 151, 152, 154, 160};
constexpr int32_t ROWS = 4, PER_ROW = 7;
constexpr int32_t ROW_DEPTH[ROWS] = {220, 330, 480, 700};

class EnemyFrameTest : public ActorPaintFixture {
 protected:
  void TearDown() override {
    cGame::s_testWorldLayer = nullptr;
    ActorPaintFixture::TearDown();
  }
  // A w x h figure standing on its anchor, `anims` animations of one frame; palette p tints it.
  static ASpriteEx* figure(int32_t w, int32_t h, uint32_t rgb, int32_t anims = 1, int32_t palettes = 7) {
    datakit::SpriteModel m = boxModel(w, h);
    for (size_t i = 0; i < m.modules[0].pixels.size(); ++i)  // a darker outline
      m.modules[0].pixels[i] = (i % static_cast<size_t>(w) == 0 || i < static_cast<size_t>(w)) ? 2 : 1;
    m.frameModules[0].x = -w / 2;
    m.frameModules[0].y = -h;
    m.frames[0].x = -w / 2;
    m.frames[0].y = -h;
    m.animFrames.clear();
    m.anims.clear();
    for (int32_t k = 0; k < anims; ++k) {
      m.anims.push_back({k, 1});
      m.animFrames.push_back({0, 1});
    }
    m.palettes.clear();
    for (int32_t p = 0; p < palettes; ++p) {
      const uint32_t tint = (rgb + static_cast<uint32_t>(p) * 0x302010u) & 0xFFFFFFu;
      m.palettes.push_back({0x00FF00FFu, 0xFF000000u | tint, 0xFF000000u | ((tint >> 1) & 0x7F7F7Fu)});
    }
    ASpriteEx* s = sprite(m);
    s->computeBounds();
    s->buildAllFrameIndexImages();
    return s;
  }
  static platform::headless::Frame frameOf(Graphics* g) {
    javax_microedition_lcdui_Image* image = g->m_target;
    const int32_t w = image->m_width, h = image->m_height;
    IntArray* out = newArray<IntArray>(w * h);
    javax_microedition_lcdui_Image::getRGB(image, out, 0, w, 0, 0, w, h);
    platform::headless::Frame f;
    f.width = w;
    f.height = h;
    for (int32_t i = 0; i < w * h; ++i) f.pixels.push_back(static_cast<uint32_t>(out->data()[i]) & 0xFFFFFFu);
    return f;
  }
};

TEST_F(EnemyFrameTest, EveryEnemyTypeAndBothLargeEnemiesPaintTheGoldenFrame) {
  // Four rows, nearest first, across the view at each depth.
  std::vector<datakit::LevelObjectSpec> objects = {playerStart()};
  for (size_t i = 0; i < std::size(TYPES); ++i) {
    const int32_t row = static_cast<int32_t>(i) / PER_ROW, column = static_cast<int32_t>(i) % PER_ROW;
    const int32_t depth = ROW_DEPTH[row];
    const int32_t halfWidth = depth * 400 / 450;
    const int32_t x = (column - PER_ROW / 2) * halfWidth * 2 * 9 / 10 / (PER_ROW - 1);
    objects.push_back(spawned(TYPES[i], {0, 0, 0, 0, 0, 0, 0, 0}, 0, x, depth, 0));
  }
  // The large enemies stand without the floor strict data gives them: written raw.
  ASSERT_TRUE(loadLevel(objects, false, datakit::sampleGeometry(), datakit::WriteMode::Raw));

  // The figures: one per sprite id the level's actors use, the shadow, the minions' overlays, the
  // action icon and the sparks.
  std::map<int32_t, bool> ids;
  for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
    if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i)))
      if (a->m_type != 20 && a->m_spriteId >= 0) ids[a->m_spriteId] = true;
  uint32_t colour = 0x40C0E0;
  for (const auto& [id, used] : ids) {
    putSprite(id, figure(8 + id % 4 * 2, 10 + id % 3 * 4, colour, 92));
    colour = (colour * 7 + 0x3C5A21u) & 0xFFFFFFu;
  }
  putSprite(1, figure(16, 3, 0x202020));
  putSprite(15, figure(6, 6, 0xFFFFFF, 1));
  putSprite(47, figure(18, 4, 0xFFE040, 3));
  ASSERT_NE(builtFrom(11), nullptr);

  // Poses: a minion hovering, the large enemy raising its two columns, a flash on the junction walker,
  // the wreck of a walking holder and a liftable object showing its icon.
  GameStatics& s = statics();
  s.cActor_bossHeight = 12;
  s.cActor_bossHalfWidth = 20;
  s.cGame_tickCount = 4;
  for (int32_t i = 0; i < s.cGame_actorCount; ++i) {
    auto* a = static_cast<cActor*>(ObjectArray::get(s.cGame_actorList, i));
    if (!a) continue;
    if (a->m_type == 113) a->m_state = 0;
    if (a->m_type == 118) a->m_state = 7;
    if (a->m_type == 108) a->m_counter = 2;
    if (a->m_type == 127) a->m_state = 8;
    if (a->m_type == 154) a->m_flags |= 0x400000;
  }

  // The camera 110 units up at the near edge, looking along the ground.
  viewFromOrigin();
  s.cGame_cameraZ = 110 * U;
  s.cGame_partViewDistance = 1800;
  s.cGame_targetCursor = nullptr;
  s.cGame_debugCollisionMode = 0;
  if (!s.cGame_surfaceSprites) {
    ObjectArray* surfaces = newObjectArray(20);
    s.cGame_surfaceSprites = surfaces;
  }
  const int32_t level = s.cGame_level;
  if (level >= 0 && level < cGame::LEVEL_COUNT && cGame::LEVEL_BACKDROP_SPRITES[level][0] >= 0)
    s.cGame_surfaceSprites->data()[cGame::LEVEL_BACKDROP_SPRITES[level][0]] = figure(2, 2, 0);
  cGame::s_testWorldLayer = noLayer;
  cGame::sortDrawList();
  s.cGame_graphics = m_g;

  Graphics::setColor(m_g, 0x000000);
  Graphics::fillRect(m_g, 0, 0, 800, 480);
  cGame::paintWorld(m_g);
  int32_t seen = 0;
  for (int32_t i = 0; i < s.cGame_actorCount; ++i)
    if (auto* a = static_cast<cActor*>(ObjectArray::get(s.cGame_actorList, i)))
      seen += a->m_type != 20 && a->m_visible;
  EXPECT_EQ(seen, static_cast<int32_t>(std::size(TYPES)));
  EXPECT_TRUE(golden::matches(frameOf(m_g), "enemies-frame"));
}

}  // namespace
