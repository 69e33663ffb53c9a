// The backdrop: the colour blend, the ground line, the sky gradient with its top fill and change band,
// the sky image by support, the far layer and the ground bands, probed on an 800 x 480 screen.
#include "tests/world/support/BackdropSupport.h"

#include "game/GameStates.h"

#include <cstring>
#include <climits>

using namespace worldtest;

namespace {

constexpr int32_t c(uint32_t argb) { return static_cast<int32_t>(argb); }

constexpr int32_t SKY_GREEN = c(0xFF00FF00u);
constexpr int32_t COVER_BLUE = c(0xFF0000FFu);

class BackdropPaintTest : public BackdropTest {
 protected:
  void SetUp() override {
    BackdropTest::SetUp();
    g = screen();
    std::memcpy(m_sprites, cGame::LEVEL_BACKDROP_SPRITES, sizeof m_sprites);
  }
  void TearDown() override {
    cGame::s_testBackdropSprites = nullptr;
    BackdropTest::TearDown();
  }
  // The level's sky image and far layer changed to these for the test.
  void setBackdropSprites(int32_t level, int32_t sky, int32_t layer) {
    m_sprites[level][0] = sky;
    m_sprites[level][1] = layer;
    cGame::s_testBackdropSprites = m_sprites;
  }
  int32_t m_sprites[cGame::LEVEL_COUNT][2];
  // A sky image 100 high and 50 wide standing on the ground line at x = 400.
  void giveSky(int32_t id) { setSurfaceSprite(id, standing(SKY_GREEN, 50, 100)); }
  int32_t at(int32_t x, int32_t y) { return pixel(g, x, y); }
  int32_t blend(int32_t a, int32_t b, int32_t t) { return screenColour(cGame::blendColor(a, b, t)); }
  Graphics* g = nullptr;
};

TEST_F(BackdropPaintTest, BlendMixesEachByteAndIsOpaque) {
  struct Case {
    uint32_t c0, c1;
    int32_t t;
    uint32_t want;
  };
  const Case cases[] = {
      {0xFF102030u, 0xFF405060u, 0, 0xFF102030u},
      {0xFF102030u, 0xFF405060u, 256, 0xFF405060u},
      {0x00000000u, 0x00FF80FEu, 128, 0xFF7F407Fu},
      {0xFF000010u, 0xFF000000u, 1, 0xFF00000Fu},  // the shift rounds a falling byte down
      {0x80FFFFFFu, 0x00000000u, 256, 0xFF000000u},
  };
  for (const Case& k : cases)
    EXPECT_EQ(static_cast<uint32_t>(cGame::blendColor(c(k.c0), c(k.c1), k.t)), k.want) << std::hex << k.c0 << " " << k.c1;
}

TEST_F(BackdropPaintTest, GroundBandsOfLevelZeroFollowTheStops) {
  statics().cGame_level = 0;
  statics().cGame_groundTopY = 180;
  cGame::paintBackground(g, 180, 480);
  const int32_t colours[] = {c(0xFF6B4D4Bu), c(0xFF8A665Eu), c(0xFFB28478u), c(0xFFDC9985u), c(0xFFF2CA94u),
                             c(0xFFFEEA9Du)};
  EXPECT_EQ(at(0, 179), BLACK);
  // D = 300: each stop's first band starts at its own colour.
  const int32_t rows[] = {180, 210, 249, 300, 375};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(10, rows[i]), screenColour(colours[i])) << rows[i];
  // Within a stop, worked out by hand: t = 6 * 256 / 30 = 51 at row 186, and the band from row 477 has
  // t = 102 * 256 / 105 = 248.
  EXPECT_EQ(at(799, 186), screenColour(c(0xFF71514Eu)));
  EXPECT_EQ(at(0, 479), screenColour(c(0xFFFDE99Cu)));
}

TEST_F(BackdropPaintTest, GroundLineFarAboveTheScreen) {
  // A billion rows of ground above the screen: the stops stay right (65% of D overflows 32 bits)
  // and the screen lies at the very end of the last stop.
  statics().cGame_level = 0;
  statics().cGame_groundTopY = -1000000000;
  cGame::paintBackground(g, 0, 480);
  EXPECT_EQ(at(0, 0), blend(c(0xFFF2CA94u), c(0xFFFEEA9Du), 255));
  EXPECT_EQ(at(0, 479), blend(c(0xFFF2CA94u), c(0xFFFEEA9Du), 255));
}

TEST_F(BackdropPaintTest, GroundBaseColourByLevelAndAlternate) {
  struct Case {
    int32_t level, alternate;
    uint32_t want;
  };
  const Case cases[] = {{2, 0, 0xFF0A55ADu}, {2, 1, 0xFFBDB095u}, {6, 0, 0xFF9B7454u}, {4, 1, 0xFFBE6D36u}};
  for (const Case& k : cases) {
    statics().cGame_level = k.level;
    statics().cGame_groundAlternate = static_cast<int8_t>(k.alternate);
    statics().cGame_groundTopY = 200;
    cGame::paintBackground(g, 200, 480);
    // Levels without two ground colours get the base fill only.
    EXPECT_EQ(at(5, 200), screenColour(c(k.want))) << k.level;
    EXPECT_EQ(at(5, 479), screenColour(c(k.want))) << k.level;
  }
}

TEST_F(BackdropPaintTest, SkyGradientRisesFromTheGroundLineWithoutProps) {
  statics().cGame_level = 0;
  giveSky(0);
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(statics().cGame_groundTopY, 480);
  const int32_t low = c(0xFF8F7E4Bu);
  const int32_t high = c(0xFF151231u);
  EXPECT_EQ(at(0, 479), screenColour(low));
  EXPECT_EQ(at(0, 429), blend(low, high, 128));
  EXPECT_EQ(at(0, 380), blend(low, high, 99 * 256 / 100));
  EXPECT_EQ(at(799, 379), screenColour(high));  // the top fill
  EXPECT_EQ(at(0, 0), screenColour(high));
  EXPECT_EQ(at(400, 479), screenColour(SKY_GREEN));  // the sky image stands on the line
  EXPECT_EQ(at(400, 379), screenColour(high));
}

TEST_F(BackdropPaintTest, GroundLineIsTheHighestFarEdgeOfFlatPropsInView) {
  statics().cGame_level = 0;
  statics().cGame_cameraZ = 100 * 256;
  giveSky(0);
  // Far edge 1000 units in, 100 below the eye: screen y 180 + 450 * 100 / 1000 = 225.
  cActor* ground = prop(0, 1000 * 256, 0, 100 * 256, 400 * 256, 0x04);
  cActor* nearer = prop(0, 500 * 256, 0, 100 * 256, 100 * 256);  // far edge at 270
  cActor* floor = prop(0, 2000 * 256, 0, 100 * 256, 400 * 256, 0x01);
  cActor* rising = prop(0, 2000 * 256, 0, 100 * 256, 400 * 256, 0, {0, 0, 1});
  cActor* idle = prop(0, 2000 * 256, 0, 100 * 256, 400 * 256);
  idle->m_active = 0;
  cActor* shaped = prop(0, 2000 * 256, 0, 100 * 256, 400 * 256);
  shaped->m_shape = 2;
  cActor* other = prop(0, 2000 * 256, 0, 100 * 256, 400 * 256);
  other->m_type = 7;
  for (cActor* a : {nearer, floor, rising, idle, shaped, other}) addToDrawList(a);
  EXPECT_EQ(cGame::findGroundLine(100), 270);
  addToDrawList(ground);  // hidden from the surface painter, still a ground
  EXPECT_EQ(cGame::findGroundLine(100), 225);
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(statics().cGame_groundTopY, 225);
  EXPECT_EQ(at(0, 224), screenColour(c(0xFF8F7E4Bu)));
}

TEST_F(BackdropPaintTest, GroundLineWithoutPropsIsBelowTheScreen) {
  for (int32_t level : {0, 2}) {
    statics().cGame_level = level;
    giveSky(level == 2 ? 1 : 0);
    ASSERT_TRUE(cGame::paintSky(g));
    EXPECT_EQ(statics().cGame_groundTopY, level == 2 ? 580 : 480);
  }
}

TEST_F(BackdropPaintTest, MissingSpritesAbandonTheFrame) {
  statics().cGame_level = 0;
  statics().cGame_groundTopY = 123;
  EXPECT_FALSE(cGame::paintSky(g));  // the level's sky image is not loaded
  statics().cGame_surfaceSprites = nullptr;
  EXPECT_FALSE(cGame::paintSky(g));
  EXPECT_EQ(statics().cGame_groundTopY, 123);
  EXPECT_EQ(lit(g), 0);
}

TEST_F(BackdropPaintTest, LevelWithoutSkyImageGetsTheFlatProfileColour) {
  statics().cGame_level = 3;
  setBackdropSprites(3, -1, -1);
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 0), screenColour(c(0xFF181029u)));
  EXPECT_EQ(at(799, 479), screenColour(c(0xFF181029u)));
}

TEST_F(BackdropPaintTest, StandingUnderCover) {
  cActor* p = player();
  cActor* roof = prop(0, 0, 0, 0, 0, 0x80);
  p->m_support = roof;
  setSurfaceSprite(cGame::COVER_SKY_SPRITE, standing(COVER_BLUE, 40, 60));
  // Level 1: sprite 18 over the flat sky colour.
  statics().cGame_level = 1;
  giveSky(0);
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 479), screenColour(c(0xFF223D4Fu)));
  EXPECT_EQ(at(0, 0), screenColour(c(0xFF223D4Fu)));
  EXPECT_EQ(at(400, 479), screenColour(COVER_BLUE));
  EXPECT_EQ(at(400, 400), screenColour(c(0xFF223D4Fu)));
  // Elsewhere the sky goes black.
  g = screen();
  statics().cGame_level = 4;
  giveSky(5);
  Graphics::setColor(g, 0xFFFFFF);
  Graphics::fillRect(g, 0, 0, 800, 480);
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(lit(g), 0);
  // An open roof leaves the sky alone.
  roof->m_objectFlags = 0;
  statics().cGame_level = 1;
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 479), screenColour(c(0xFF8F7E4Bu)));
  EXPECT_EQ(at(400, 479), screenColour(SKY_GREEN));
}

TEST_F(BackdropPaintTest, AlternateSkyAndTheChangeBand) {
  statics().cGame_level = 2;
  statics().cGame_alternateSky = 1;
  giveSky(1);  // ground line 580: the gradient lies below the screen, the top fill reaches row 479
  cActor* p = player();
  const int32_t level2Top = c(0xFF4194FFu);
  const int32_t level3Top = c(0xFFE3A94Fu);
  // Not changing: level 3's gradient and top colour.
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 0), screenColour(level3Top));
  EXPECT_EQ(at(0, 479), screenColour(level3Top));
  // Changing with timer 38: n = 380 rows of band over level 2's top colour.
  p->m_state = PlayerState::LONG_FALL;
  p->m_timer = 38;
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 479), screenColour(level3Top));
  EXPECT_EQ(at(0, 289), screenColour(c(0xFF929EA7u)));  // t = 128: half way
  EXPECT_EQ(at(0, 100), screenColour(c(0xFF4194FEu)));  // t = 255: all but one step of blue
  EXPECT_EQ(at(0, 99), screenColour(level2Top));
  // A timer far past the band's end: the weight stays right in 64 bits, the band stops at the top.
  p->m_timer = INT32_MAX;
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 0), screenColour(level3Top));
  EXPECT_EQ(at(0, 479), screenColour(level3Top));
}

TEST_F(BackdropPaintTest, FarLayerFollowsTheCameraAndCoversTheWidth) {
  statics().cGame_level = 3;
  giveSky(1);
  const int32_t left = c(0xFFFF0000u);
  const int32_t right = c(0xFFFFFF00u);
  // 1000 wide, its halves meeting at the point it is painted at.
  setSurfaceSprite(3, rectSprite({{static_cast<uint32_t>(left), -500, -50, 500, 50},
                                  {static_cast<uint32_t>(right), 0, -50, 500, 50}},
                                 1000, 50));
  struct Case {
    int32_t cameraX, centre;
  };
  // 2223 * 450 / 20000 = 50; the camera's position rounds to units with a half going down.
  const Case cases[] = {{0, 400}, {-(2222 * 256 + 129), 450}, {-(2222 * 256 + 128), 449}, {2222 * 256 + 129, 350}};
  for (const Case& k : cases) {
    statics().cGame_cameraX = k.cameraX;
    ASSERT_TRUE(cGame::paintSky(g));
    EXPECT_EQ(at(k.centre - 1, 479), screenColour(left)) << k.cameraX;
    EXPECT_EQ(at(k.centre, 479), screenColour(right)) << k.cameraX;
  }
}

TEST_F(BackdropPaintTest, FarLayerClampsAndChoices) {
  statics().cGame_level = 3;
  giveSky(1);
  const int32_t layer = c(0xFFFF0000u);
  // 200 wide: the first clamp moves it right, the second pins its left edge at 0.
  setSurfaceSprite(3, standing(static_cast<uint32_t>(layer), 200, 50));
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 479), screenColour(layer));
  EXPECT_EQ(at(199, 479), screenColour(layer));
  EXPECT_NE(at(200, 479), screenColour(layer));
  // The alternate sky takes layer 3 in place of the level's own.
  g = screen();
  setBackdropSprites(3, 1, 4);
  statics().cGame_alternateSky = 1;
  ASSERT_TRUE(cGame::paintSky(g));
  EXPECT_EQ(at(0, 479), screenColour(layer));
  // Layer 0 is no layer; a layer sprite that is not loaded is left out.
  for (int32_t index : {0, 4}) {
    g = screen();
    statics().cGame_alternateSky = 0;
    setBackdropSprites(3, 1, index);
    setSurfaceSprite(0, standing(static_cast<uint32_t>(layer), 800, 480));
    ASSERT_TRUE(cGame::paintSky(g));
    EXPECT_NE(at(0, 479), screenColour(layer)) << index;
  }
}

}  // namespace
