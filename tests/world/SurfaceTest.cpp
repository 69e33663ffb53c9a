// Prop surfaces: the shared view limits, the far-edge rule with its clips, the split quads of the
// general surface, and the flat and textured floors probed on an 800 x 480 screen.
#include "tests/world/support/BackdropSupport.h"

#include <climits>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

constexpr int32_t U = 256;  // one world unit

class SurfaceTest : public BackdropTest {
 protected:
  void SetUp() override {
    BackdropTest::SetUp();
    quads.clear();
    cGame::s_testSurfaceQuad = [](const cGame::SurfaceQuad& q) { quads.push_back(q); };
    g = screen();
  }
  void TearDown() override {
    cGame::s_testSurfaceQuad = nullptr;
    BackdropTest::TearDown();
  }
  int32_t at(int32_t x, int32_t y) { return pixel(g, x, y); }

  // Row images by width: entry w is w pixels wide (entry 0 one pixel), 3 high; column c carries c + 1
  // in its colour so that a probe tells which source column landed there.
  static void giveRowImages(int32_t count) {
    statics().cGame_floorRowImages = newObjectArray(count);
    for (int32_t w = 0; w < count; ++w) {
      const int32_t width = w == 0 ? 1 : w;
      IntArray* rgb = newArray<IntArray>(width * 3);
      for (int32_t i = 0; i < width * 3; ++i) {
        const int32_t code = i % width + 1;
        rgb->data()[i] = static_cast<int32_t>(0xFF000000u | ((code & 31) << 19) | (((code >> 5) & 63) << 10));
      }
      Image* image = Image::createRGBImage(rgb, width, 3, false);
      statics().cGame_floorRowImages->data()[w] = image;
    }
  }
  static int32_t sourceColumn(int32_t argb) {
    return (((argb >> 16) & 0xFF) >> 3) + ((((argb >> 8) & 0xFF) >> 2) << 5) - 1;
  }

  static inline std::vector<cGame::SurfaceQuad> quads;
  Graphics* g = nullptr;
};

TEST_F(SurfaceTest, ViewLimitsAreInclusive) {
  struct Case {
    const char* what;
    int32_t boxIndex, value;
    bool inView;
  };
  const Case cases[] = {
      {"one unit in front", 4, 256, true},       {"just short of a unit", 4, 255, false},
      {"left edge 3000 units right", 0, 768000, true}, {"one step further", 0, 768001, false},
      {"right edge 3000 units left", 3, -768000, true}, {"one step further left", 3, -768001, false},
      {"near edge at the view distance", 1, 5000 * U, true}, {"one step beyond", 1, 5000 * U + 1, false},
  };
  for (const Case& k : cases) {
    quads.clear();
    cActor* p = prop(0, 1000 * U, -100 * U, 100 * U, 400 * U);
    p->m_box->data()[k.boxIndex] = k.value;
    EXPECT_EQ(cGame::isSurfaceInView(p), k.inView) << k.what;
    cGame::paintPropSurface(g, p);
    EXPECT_EQ(quads.size(), k.inView ? 1u : 0u) << k.what;
    if (!k.inView) {
      EXPECT_EQ(cGame::getFarEdgeScreenY(p, 120), 480) << k.what;
    }
  }
}

TEST_F(SurfaceTest, FarEdgeScreenY) {
  struct Case {
    const char* what;
    int32_t level, y, hy, z, rise, cameraZ, viewDistance, want;
  };
  const Case cases[] = {
      {"out of view on level 2", 2, 0, 10 * U, 0, 0, 100 * U, 5000, 600},
      {"out of view elsewhere", 3, 0, 10 * U, 0, 0, 100 * U, 5000, 480},
      {"flat, below the eye", 0, 1000 * U, 400 * U, 0, 0, 100 * U, 5000, 225},
      {"above the eye: far edge under the near one", 0, 1000 * U, 400 * U, 200 * U, 0, 100 * U, 5000, 480},
      {"near edge behind the camera, rising", 0, 1001 * U, 1000 * U, 0, 10, 100 * U, 5000, 220},
      {"far edge beyond the view distance", 0, 1000 * U, 400 * U, 0, 8, 100 * U, 500, 267},
      {"a half unit of depth rounds down", 0, 1000 * U + 128, 400 * U, 0, 0, 100 * U, 5000, 225},
      {"just over a half rounds up", 0, 1000 * U + 129, 400 * U, 0, 0, 100 * U, 5000, 224},
  };
  for (const Case& k : cases) {
    statics().cGame_level = k.level;
    statics().cGame_cameraZ = k.cameraZ;
    statics().cGame_geometryViewDistance = k.viewDistance;
    cActor* p = prop(0, k.y, k.z, 100 * U, k.hy, 0, {0, 0, static_cast<int16_t>(k.rise)});
    EXPECT_EQ(cGame::getFarEdgeScreenY(p, 120), k.want) << k.what;
  }
}

TEST_F(SurfaceTest, SurfaceWithoutDepthBehindTheNearPlaneGivesTheDefault) {
  cActor* p = prop(0, 100, 0, 100 * U, 0);
  p->m_box->data()[4] = 1000 * U;  // its box is in view, its extent is not
  EXPECT_EQ(cGame::getFarEdgeScreenY(p, 0), 480);
}

TEST_F(SurfaceTest, SurfaceQuadsBySplitAndFlags) {
  const int32_t xL = -100 * U, xR = 100 * U, fL = xL + 5 * U, fR = xR + 5 * U, w = 10 * U;
  struct Case {
    int16_t split;
    int32_t flags;
    std::vector<cGame::SurfaceQuad> want;
  };
  auto q = [](int32_t a, int32_t b, int32_t c, int32_t d, bool fa, bool fb) {
    return cGame::SurfaceQuad{a, b, c, d, 1000 * U, 200 * U, 3 * U, 0, 9, fa, fb};
  };
  const Case cases[] = {
      {0, 0, {q(fL, fR, xL, xR, false, true)}},
      {-10, 0x02, {q(fL + w, fR - w, xL, xR - 2 * w, true, true), q(fL + w, fR - w, xL + 2 * w, xR, true, true)}},
      {10, 0x40, {q(fL - w, fR - w, xL, xR, false, false), q(fL + w, fR + w, xL, xR, false, false)}},
      {0, 0x04, {}},
  };
  player(0, 9 * 5120 + 5119, 0);
  for (const Case& k : cases) {
    quads.clear();
    cGame::paintPropSurface(g, prop(0, 1000 * U, 0, 100 * U, 400 * U, k.flags, {5, k.split, 3}));
    EXPECT_EQ(quads, k.want) << k.split << " " << k.flags;
  }
}

TEST_F(SurfaceTest, FlatFloorDrawsOneLinePerRowBetweenItsEdges) {
  // Far edge 500 units in, near edge 200, 100 units below the eye: far row 270 from x 310 to 490,
  // near row 405 from 175 to 625.
  cGame::paintFlatFloor(g, prop(0, 500 * U, -100 * U, 100 * U, 150 * U));
  const int32_t floor = screenColour(cGame::FLAT_FLOOR_COLOR);
  const std::pair<int32_t, int32_t> inside[] = {{310, 270}, {490, 270}, {176, 404}, {624, 404}, {400, 337}};
  const std::pair<int32_t, int32_t> outside[] = {{309, 270}, {491, 270}, {175, 404}, {625, 404}, {400, 269}, {400, 405}};
  for (auto [x, y] : inside) EXPECT_EQ(at(x, y), floor) << x << "," << y;
  for (auto [x, y] : outside) EXPECT_EQ(at(x, y), BLACK) << x << "," << y;
}

TEST_F(SurfaceTest, FloorsThatProjectBadlyDrawNothing) {
  struct Case {
    const char* what;
    int32_t y, z;
  };
  const Case cases[] = {
      {"above the eye: near edge over the far one", 500 * U, 100 * U},
      {"far edge below the screen", 500 * U, -1000 * U},
      {"behind the camera", 0, -100 * U},
  };
  for (const Case& k : cases) {
    cGame::paintFlatFloor(g, prop(0, k.y, k.z, 100 * U, 150 * U));
    EXPECT_EQ(lit(g), 0) << k.what;
  }
}

TEST_F(SurfaceTest, TexturedFloorFlatWhenAskedOrWithoutRowImages) {
  const int32_t flat = screenColour(cGame::TEXTURED_FLOOR_FLAT_COLOR);
  for (bool rowImages : {false, true}) {
    g = screen();
    statics().cGame_flatFloors = rowImages ? 1 : 0;
    if (rowImages) giveRowImages(8);
    cGame::paintTexturedFloor(g, prop(0, 500 * U, -100 * U, 100 * U, 150 * U));
    EXPECT_EQ(at(400, 300), flat) << rowImages;
    EXPECT_EQ(at(400, 404), flat) << rowImages;
    EXPECT_EQ(at(400, 269), BLACK) << rowImages;
    EXPECT_EQ(at(100, 300), BLACK) << rowImages;
  }
}

TEST_F(SurfaceTest, TexturedRowsCutAtTheScreenEdgeAndTheLetterbox) {
  giveRowImages(400);
  // Far row 270 from x -140 to 40: the 180-wide row image drawn from source column 140.
  cGame::paintTexturedFloor(g, prop(-500 * U, 500 * U, -100 * U, 100 * U, 150 * U));
  EXPECT_EQ(sourceColumn(at(0, 270)), 140);
  EXPECT_EQ(sourceColumn(at(39, 270)), 179);
  EXPECT_EQ(at(40, 270), BLACK);
  EXPECT_EQ(sourceColumn(at(0, 271)), 146);  // the next row starts 6 pixels further left
  EXPECT_EQ(at(0, 269), BLACK);
  // The rows run to the near edge (405), or to the letterbox bar; each is 3 pixels high.
  for (int32_t letterbox : {0, 100}) {
    g = screen();
    statics().cGame_letterbox = letterbox;
    cGame::paintTexturedFloor(g, prop(0, 500 * U, -100 * U, 100 * U, 150 * U));
    const int32_t last = letterbox ? 381 : 406;
    EXPECT_NE(at(400, last), BLACK) << letterbox;
    EXPECT_EQ(at(400, last + 1), BLACK) << letterbox;
  }
}

TEST_F(SurfaceTest, TexturedRowsFromFarAboveTheScreenAndMissingImages) {
  giveRowImages(400);
  // Above the eye both edges lie over the screen; the rows walk down to row 0 and only the last two
  // reach it.
  cGame::paintTexturedFloor(g, prop(0, 500 * U, 1000 * U, 100 * U, 150 * U));
  EXPECT_NE(at(400, 0), BLACK);
  EXPECT_NE(at(400, 1), BLACK);
  EXPECT_EQ(at(400, 2), BLACK);
  // Row images that are not there are left out.
  g = screen();
  statics().cGame_floorRowImages = newObjectArray(5);
  cGame::paintTexturedFloor(g, prop(0, 500 * U, -100 * U, 100 * U, 150 * U));
  EXPECT_EQ(lit(g), 0);
}

}  // namespace
