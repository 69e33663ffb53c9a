// The shared frame painters through the drawing road: an actor's frame at its projected place and
// scale, the player's overlay pieces by module, and a spark painted by the world painter.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;

class ActorPaintTest : public ActorPaintFixture {
 protected:
  // A spark of sprite `sprite` (animation 0, frame 0) 100 units ahead, 10 across: screen (445, 180),
  // scale 1152.
  static cActor* spark(int32_t sprite) {
    cActor* a = actor(ActorType::SPARK, 10 * U, 100 * U, 0);
    a->m_spriteId = static_cast<int16_t>(sprite);
    a->m_active = 1;
    a->m_visible = 0;
    return a;
  }

  // The player's sprite: modules 0..259 (259 six wide, 248 four, 236 three, the others two); frame 0
  // shows 248 at (2, 3), 259 at (10, -4), 236 at (-5, 1) and 5 at (0, 0); frame 1 shows 5 only.
  // Animation 0 shows frame 0 offset by (1, 1); animation 1 the same mirrored; animation 2 frame 1.
  static datakit::SpriteModel playerModel() {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    for (int32_t k = 0; k < 260; ++k) {
      datakit::SpriteModule module;
      module.width = k == 259 ? 6 : k == 248 ? 4 : k == 236 ? 3 : 2;
      module.height = 2;
      module.pixels.assign(static_cast<size_t>(module.width * module.height), 1);
      m.modules.push_back(module);
    }
    m.frameModules = {{248, 2, 3, 0, 0}, {259, 10, -4, 0, 0}, {236, -5, 1, 0, 0}, {5, 0, 0, 0, 0}, {5, 0, 0, 0, 0}};
    m.frames = {{0, 4, 0, -4, -4, 20, 10}, {4, 1, 0, 0, 0, 2, 2}};
    m.animFrames = {{0, 1, 1, 1, 0}, {0, 1, 1, 1, 1}, {1, 1, 0, 0, 0}};
    m.anims = {{0, 1}, {1, 1}, {2, 1}};
    m.palettes = {{0x00FF00FFu, 0xFFFF0000u}};
    return m;
  }
  // Overlay pieces: `frames` frames, frame k (k + 1) pixels wide.
  static datakit::SpriteModel piecesModel(int32_t frames) {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    datakit::SpriteModule module;
    module.width = module.height = 1;
    module.pixels = {1};
    m.modules.push_back(module);
    m.frameModules.push_back({0, 0, 0, 0, 0});
    for (int32_t k = 0; k < frames; ++k) m.frames.push_back({0, 1, 0, 0, 0, k + 1, 1});
    m.palettes = {{0x00FF00FFu, 0xFFFF0000u}};
    return m;
  }
  static cActor* player() {
    cActor* p = actor(ActorType::PLAYER, 0, 0, 0);
    p->m_spriteId = 0;
    p->m_screenX = 400;
    p->m_screenY = 300;
    return p;
  }

};

TEST_F(ActorPaintTest, FrameAtTheProjectedPlaceAndScale) {
  putSprite(5, sprite(boxModel(8, 8)));
  putSprite(2, sprite(boxModel(8, 8)));
  DrawRecording rec;
  cActor* a = spark(5);
  a->m_animation = 0;
  a->m_flags = 1;
  cActor::paintFrame(a, m_g);
  EXPECT_TRUE(a->m_visible);
  EXPECT_EQ(rec.lines(), (Lines{"paintAnimFrameScaled s5 p0 m-1: 0 0 1152 1152 445 180 1 0 255 0"}));
  // Sprite 2 at double the scale.
  rec.lines().clear();
  cActor::paintFrame(spark(2), m_g);
  EXPECT_EQ(rec.lines(), (Lines{"paintAnimFrameScaled s2 p0 m-1: 0 0 2304 2304 445 180 0 0 255 0"}));
}

TEST_F(ActorPaintTest, RejectedOrWithoutSpriteNothingIsDrawn) {
  putSprite(5, sprite(boxModel(8, 8)));
  DrawRecording rec;
  // Behind the camera: not visible, no call, its spark not painted either.
  cActor* a = spark(5);
  a->m_y = -100 * U;
  a->m_visible = 1;
  a->m_effect = spark(5);
  cActor::paintFrame(a, m_g);
  EXPECT_FALSE(a->m_visible);
  EXPECT_TRUE(rec.lines().empty());
  // In view, but the level has no such sprite: visible, nothing drawn.
  cActor* missing = spark(6);
  cActor::paintFrame(missing, m_g);
  EXPECT_TRUE(missing->m_visible);
  EXPECT_TRUE(rec.lines().empty());
  statics().cActor_sprites = nullptr;
  cActor::paintFrame(spark(5), m_g);
  EXPECT_TRUE(rec.lines().empty());
}

TEST_F(ActorPaintTest, OverlayPiecesByModule) {
  putSprite(0, sprite(playerModel()));
  putSprite(7, sprite(piecesModel(28)));
  putSprite(70, sprite(piecesModel(3)));
  struct Case {
    const char* what;
    int32_t animation, scale;
    bool alternate;
    Lines lines;
  } cases[] = {
      {"unscaled: 248 at its place, 259 right-aligned (6 wide against 26), 236 and 5 have none", 0, 256, false,
       {"paintFrame s7 p0 m-1: 6 403 304 0 0 0", "paintFrame s7 p0 m-1: 25 391 297 0 0 0"}},
      {"at 300 the offsets scale and truncate toward zero: -3 stays -3", 0, 300, false,
       {"paintFrameScaled s7 p0 m-1: 6 300 300 403 304 0 0 255 0",
        "paintFrameScaled s7 p0 m-1: 25 300 300 390 297 0 0 255 0"}},
      {"mirrored: offsets turn over the module's width", 1, 256, false,
       {"paintFrame s7 p0 m-1: 6 393 304 0 0 0", "paintFrame s7 p0 m-1: 25 363 297 0 0 0"}},
      {"the alternate pass: 236 from sprite 70, nothing right-aligned", 0, 256, true,
       {"paintFrame s70 p0 m-1: 0 396 302 0 0 0"}},
      {"a frame without mapped modules", 2, 256, false, {}},
      {"nor in the alternate pass", 2, 300, true, {}},
  };
  for (const Case& c : cases) {
    DrawRecording rec;
    cActor* p = player();
    p->m_animation = static_cast<int16_t>(c.animation);
    p->paintFrameWithOverlayModules(c.scale, c.alternate);
    EXPECT_EQ(rec.lines(), c.lines) << c.what;
  }
  // The actor's flags go to the pieces whole.
  DrawRecording rec;
  cActor* p = player();
  p->m_flags = 5;
  p->m_animation = 0;
  p->paintFrameWithOverlayModules(256, true);
  EXPECT_EQ(rec.lines(), (Lines{"paintFrame s70 p0 m-1: 0 396 302 5 0 0"}));
  // Without the player's sprite, or the pieces, nothing.
  rec.lines().clear();
  putSprite(70, nullptr);
  p->paintFrameWithOverlayModules(256, true);
  putSprite(0, nullptr);
  p->paintFrameWithOverlayModules(256, false);
  EXPECT_TRUE(rec.lines().empty());
}

TEST_F(ActorPaintTest, ReplacementTablesAnswerTheFirstEqualKey) {
  const int32_t normal[][2] = {{248, 6},  {247, 7},  {246, 8},  {241, 9},  {240, 10}, {242, 11},
                               {259, 25}, {258, 26}, {257, 27}, {260, 22}, {256, 23}, {255, 24}};
  const int32_t alternate[][2] = {{236, 0},  {237, 1},  {238, 2},  {244, 9},  {243, 10}, {245, 11}, {316, 28},
                                  {315, 29}, {254, 19}, {252, 20}, {250, 21}, {253, 16}, {251, 17}, {249, 18}};
  for (const auto& [module, frame] : normal) EXPECT_EQ(cActor::mapOverlayModule(module), frame) << module;
  for (const auto& [module, frame] : alternate) EXPECT_EQ(cActor::mapOverlayModuleAlt(module), frame) << module;
  for (int32_t other : {0, 235, 239, 261, 317, -1}) {
    EXPECT_EQ(cActor::mapOverlayModule(other), -1) << other;
    EXPECT_EQ(cActor::mapOverlayModuleAlt(other), -1) << other;
  }
  EXPECT_EQ(cActor::mapOverlayModule(236), -1);
  EXPECT_EQ(cActor::mapOverlayModuleAlt(248), -1);
}

TEST_F(ActorPaintTest, SparksPaintThroughTheWorldPainter) {
  // A red 8 x 8 frame anchored at its top left; the spark 100 units ahead paints it 4.5 times bigger
  // from (445, 180).
  ASpriteEx* red = sprite(boxModel(8, 8));
  red->computeBounds();
  red->buildAllFrameIndexImages();
  putSprite(5, red);
  GameStatics& s = statics();
  s.cGame_level = 0;
  s.cGame_surfaceSprites = newObjectArray(20);
  s.cGame_surfaceSprites->data()[0] = sprite(boxModel(4, 4));
  cGame::s_testWorldLayer = [](const char*, cActor*, int32_t, int32_t) {};
  cActor* a = spark(5);
  cGame::addToDrawList(a);
  DrawRecording rec(true);
  cGame::paintWorld(m_g);
  cGame::s_testWorldLayer = nullptr;
  EXPECT_EQ(rec.lines(), (Lines{"paintAnimFrameScaled s5 p0 m-1: 0 0 1152 1152 445 180 0 0 255 0"}));
  EXPECT_TRUE(a->m_visible);
  EXPECT_EQ(pixel(m_g, 447, 182), static_cast<int32_t>(0xFFFF0000));
  EXPECT_EQ(pixel(m_g, 447, 178), static_cast<int32_t>(0xFF000000));
}

}  // namespace
