// The world painter: the order of layers and painters, the choice of a prop's painting, the abandon
// rules, the overlays it paints itself, and the projected boxes, strips and quads, probed on an
// 800 x 480 frame.
#include "tests/game/support/MenuTestSupport.h"
#include "tests/world/support/ActorWorldSupport.h"

#include "game/sprite/SpriteHooks.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t U = 256;  // one world unit
constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000);

// Painter calls of the actor core and the pending topics, in one list: "name level-object".
std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

void recordPainter(const char* painter, cActor* a, int32_t partList, int32_t flag) {
  std::string line = std::string(painter) + " " + std::to_string(a ? a->m_levelIndex : -1);
  if (std::string(painter) == "paintProjectedModel") line += " " + std::to_string(partList) + "," + std::to_string(flag);
  calls().push_back(line);
}

std::vector<std::pair<int32_t, int32_t>> g_triangleRows;
void recordTriangle(Graphics*, int32_t, int32_t y1, int32_t, int32_t y2, int32_t, int32_t y3) {
  g_triangleRows.emplace_back(std::min({y1, y2, y3}), std::max({y1, y2, y3}));
}

// The backdrop, floor and surface layers as the world painter hands them to the test's layer seam: by
// name, with the prop's level index or the ground's top and bottom.
struct LayerCall {
  std::string name;
  int32_t a, b;
};
std::vector<LayerCall>& layerCalls() {
  static std::vector<LayerCall> record;
  return record;
}
void recordLayer(const char* painter, cActor* prop, int32_t a, int32_t b) {
  const std::string name = std::string("cGame::") + painter;
  if (prop) layerCalls().push_back({name, prop->m_levelIndex, 0});
  else layerCalls().push_back({name, a, b});
}

class WorldPaintTest : public ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
    calls().clear();
    layerCalls().clear();
    cActor::s_testPainterRecorder = recordPainter;
    cGame::s_testWorldLayer = recordLayer;
    m_g = canvas(800, 480);
    statics().cGame_graphics = m_g;
    statics().cGame_level = 0;
    statics().cGame_geometryViewDistance = 5000;
    statics().cGame_surfaceSprites = ObjectArray::create(ID_Object, 20);
    statics().cGame_surfaceSprites->data()[0] = tile(4, 4);
    statics().cGame_drawList = ObjectArray::create(ID_Object, cGame::DRAW_LIST_SIZE);
    statics().cGame_drawListCount = 0;
    cGame::initLevelTableA();
    cGame::initLevelTableB();
  }
  void TearDown() override {
    cActor::s_testPainterRecorder = nullptr;
    cGame::s_testWorldLayer = nullptr;
    cGame::s_testPaintRecorder = nullptr;
    cGame::s_fillTrianglePrimitive = Graphics::fillTriangle;
    ActorWorldTest::TearDown();
  }

  // A sprite whose frame 0 is w x h above its anchor: a red left column, the rest transparent (or all
  // red).
  static ASpriteEx* tile(int32_t w, int32_t h, bool solid = false) {
    std::vector<uint8_t> px(w * h, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[y * w + x] = solid || x == 0 ? 1 : 0;
    // Anchored at its bottom left corner, as a ground tile stands on its row.
    datakit::SpriteModel m = spritetest::framePerModule({spritetest::imageModule(w, h, px)});
    m.frameModules[0].y = -h;
    m.frames[0].y = -h;
    return load(m);
  }
  static ASpriteEx* load(const datakit::SpriteModel& model) {
    ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
    s->init();
    s->loadFromData(spritetest::byteArray(datakit::writeSprite(model)), 0);
    return s;
  }
  static cActor* cursor() {
    cActor* c = actor(-1, 0, 0, 0);
    c->m_levelIndex = -1;
    return c;
  }
  static cActor* listed(int32_t type, int32_t levelIndex, bool active = true) {
    cActor* a = actor(type, 0, 0, 0);
    a->m_levelIndex = levelIndex;
    a->m_active = active ? 1 : 0;
    a->m_shape = -1;
    ObjectArray* list = statics().cGame_drawList;
    list->data()[statics().cGame_drawListCount++] = a;
    return a;
  }
  // A flat prop spanning x in [x - hx, x + hx] and depth from far - 2 hy to far (whole units), with a
  // world box to match.
  static void place(cActor* a, int32_t x, int32_t far, int32_t near, int32_t hx, int32_t z = 0) {
    a->m_x = x * U;
    a->m_y = far * U;
    a->m_z = z * U;
    a->m_halfWidth = hx * U;
    a->m_halfDepth = (far - near) * U / 2;
    IntArray* box = IntArray::create(6);
    const int32_t b[6] = {(x - hx) * U, near * U, z * U, (x + hx) * U, far * U, z * U};
    for (int i = 0; i < 6; ++i) box->data()[i] = b[i];
    a->m_box = box;
  }
  // What the frame holds for a colour (its 16-bit pixels widened back).
  static int32_t onScreen(int32_t rgb) {
    Graphics* g = canvas(1, 1);
    Graphics::setColor(g, rgb);
    Graphics::fillRect(g, 0, 0, 1, 1);
    return pixel(g, 0, 0);
  }
  void fill(int32_t rgb) {
    Graphics::setColor(m_g, rgb);
    Graphics::fillRect(m_g, 0, 0, 800, 480);
  }
  static std::vector<std::string> pendingCalls() {
    std::vector<std::string> out;
    for (const auto& c : layerCalls()) out.push_back(c.name);
    return out;
  }

  Graphics* m_g = nullptr;
};

TEST_F(WorldPaintTest, LayersAndTheDrawListFromItsFarEndByTypeTable) {
  statics().cGame_groundTopY = 200;
  cActor* p = player();
  p->m_health = 1;
  statics().cGame_targetCursor = cursor();
  listed(7, 0);                              // nearest: painted last
  listed(8, 1, false);                       // inactive: kept in the list, not painted
  listed(3, 2);                              // no painter
  listed(-4, 3);                             // no painter
  listed(162, 4);                            // above the table
  listed(110, 5);                            // the common enemies' painter
  listed(1, 6)->m_objectFlags = 0x10;        // a model, flag 1
  listed(104, 7)->m_shape = 12;              // a model, flag 0
  listed(154, 8);                            // liftable
  listed(25, 9);                             // the player's scaled painter
  statics().cGame_drawList->data()[statics().cGame_drawListCount++] = nullptr;
  cGame::paintWorld(m_g);

  const std::vector<std::string> expected = {"paintPlayerScaled 9", "paintLiftable 8", "paintProjectedModel 7 12,0",
                                             "paintProjectedModel 6 -1,1", "paintType106Group 5", "paintItem 0",
                                             "paintTargetCursor -1"};
  EXPECT_EQ(calls(), expected);
  const std::vector<std::string> layers = {"cGame::paintSky", "cGame::paintBackground", "cGame::paintButtonPrompt",
                                           "cGame::paintHud"};
  EXPECT_EQ(pendingCalls(), layers);
  EXPECT_EQ(layerCalls()[1].a, 200);
  EXPECT_EQ(layerCalls()[1].b, 480);
}

TEST_F(WorldPaintTest, EveryTypeReachesItsPainterAndTheRestNone) {
  const std::vector<std::pair<std::vector<int32_t>, std::string>> table = {
      {{7}, "paintItem"}, {{8}, "paintType8"}, {{9}, "paintType9"}, {{10, 104}, "paintProjectedModel"},
      {{11}, "paintType11"}, {{12}, "paintType12"}, {{13}, "paintType13"}, {{14}, "paintType14"},
      {{20, 25}, "paintPlayerScaled"}, {{24}, "paintPlayerForm24"}, {{60}, "paintProjectile"},
      {{61}, "paintEffect"}, {{62}, "paintFrame"}, {{67}, "paintProjectedQuads"}, {{68}, "paintProjectedLines"},
      {{69}, "paintPolyline"}, {{70}, "paintStreaks"}, {{102}, "paintType102"}, {{105}, "paintType105"},
      {{106, 107, 110, 122, 123, 125, 126, 129}, "paintType106Group"}, {{108}, "paintType108"},
      {{109}, "paintType109"}, {{111}, "paintType111"}, {{112}, "paintType112"}, {{113}, "paintType113"},
      {{116}, "paintType116"}, {{117}, "paintType117"}, {{118}, "paintType118"}, {{119}, "paintType119"},
      {{124}, "paintType124"}, {{127}, "paintType127"}, {{128}, "paintType128"}, {{151}, "paintType151"},
      {{152, 154, 160}, "paintLiftable"}, {{161}, "paintType161"}};
  std::map<int32_t, std::string> painterOf;
  for (const auto& [types, painter] : table)
    for (int32_t t : types) painterOf[t] = painter;
  for (int32_t type = -2; type <= 170; ++type) {
    if (type == 0 || type == 1) continue;  // props and type-1 models have tests of their own
    calls().clear();
    statics().cGame_drawListCount = 0;
    listed(type, type);
    cGame::paintWorld(m_g);
    const auto it = painterOf.find(type);
    if (it == painterOf.end()) {
      EXPECT_TRUE(calls().empty()) << "type " << type;
    } else {
      ASSERT_FALSE(calls().empty()) << "type " << type;
      EXPECT_EQ(calls()[0].substr(0, it->second.size()), it->second) << "type " << type;
      // Any further call is a shape that painter paints itself.
      for (size_t k = 1; k < calls().size(); ++k)
        EXPECT_EQ(calls()[k].substr(0, 19), "paintProjectedModel") << "type " << type;
    }
  }
}

TEST_F(WorldPaintTest, CursorOnlyWithoutAnEventAndWhileThePlayerLives) {
  struct Case {
    const char* name;
    bool havePlayer;
    int32_t health;
    int8_t event;
    bool cursor;
  };
  const Case cases[] = {{"alive", true, 5, 0, true},
                        {"event running", true, 5, 1, false},
                        {"health 0", true, 0, 0, false},
                        {"health below 0", true, -3, 0, false},
                        {"no player", false, 0, 0, false}};
  statics().cGame_targetCursor = cursor();
  for (const Case& c : cases) {
    calls().clear();
    statics().cActor_player = nullptr;
    if (c.havePlayer) player()->m_health = c.health;
    statics().cGame_scriptedEventRunning = c.event;
    cGame::paintWorld(m_g);
    EXPECT_EQ(calls() == std::vector<std::string>{"paintTargetCursor -1"}, c.cursor) << c.name;
  }
  // Before the level's sprites made the cursor there is none to paint.
  calls().clear();
  statics().cGame_scriptedEventRunning = 0;
  player()->m_health = 5;
  statics().cGame_targetCursor = nullptr;
  cGame::paintWorld(m_g);
  EXPECT_TRUE(calls().empty());
}

TEST_F(WorldPaintTest, FrameAbandonedWithoutSurfaceSpritesOrTheSkyImage) {
  struct Case {
    const char* name;
    int32_t level;
    std::vector<int32_t> loaded;  // surface sprite ids present; {-1}: no surface sprite set at all
    bool painted;
  };
  const Case cases[] = {{"no surface sprites", 0, {-1}, false},
                        {"sky image 0 missing", 0, {}, false},
                        {"sky image 0 present", 0, {0}, true},
                        {"level 2 without sky image 1", 2, {0}, false},
                        {"level 3: sky present, far layer not looked at", 3, {1}, true}};
  for (const Case& c : cases) {
    layerCalls().clear();
    calls().clear();
    statics().cGame_level = c.level;
    statics().cGame_surfaceSprites = nullptr;
    if (c.loaded != std::vector<int32_t>{-1}) {
      statics().cGame_surfaceSprites = ObjectArray::create(ID_Object, 20);
      for (int32_t id : c.loaded) statics().cGame_surfaceSprites->data()[id] = tile(4, 4);
    }
    statics().cGame_drawListCount = 0;
    listed(7, 0);
    statics().cGame_formResetCounter = 1;
    fill(WHITE);
    cGame::paintWorld(m_g);
    EXPECT_EQ(!layerCalls().empty(), c.painted) << c.name;
    EXPECT_EQ(!calls().empty(), c.painted) << c.name;
    // Not even the overlays: the frame keeps what it held.
    EXPECT_EQ(pixel(m_g, 400, 0) == WHITE, !c.painted) << c.name;
  }
}

TEST_F(WorldPaintTest, FormResetBarsCloseFromTheEdgesAndOpenFromTheMiddle) {
  struct Case {
    int8_t closing;
    int32_t counter;
    int32_t bandTop, bandBottom;  // the rows left uncovered
  };
  const Case cases[] = {{1, 1, 160, 320}, {1, 2, 240, 240}, {1, 3, 240, 240}, {0, 1, 160, 320},
                        {0, 2, 80, 400},  {0, 3, 0, 480},   {0, 0, 0, 480}};
  statics().cGame_formResetDelay = 3;
  for (const Case& c : cases) {
    statics().cGame_formResetPending = c.closing;
    statics().cGame_formResetCounter = c.counter;
    fill(WHITE);
    cGame::paintWorld(m_g);
    for (int32_t y = 0; y < 480; ++y) {
      const bool open = y >= c.bandTop && y < c.bandBottom;
      ASSERT_EQ(pixel(m_g, 400, y), open ? WHITE : BLACK)
          << "closing " << int(c.closing) << " counter " << c.counter << " row " << y;
    }
  }
}

TEST_F(WorldPaintTest, RestartCoverBlacksTheFrameUnderTheCentredText) {
  cGame::s_testPaintRecorder = menutest::recordPaint;
  menutest::drawn().clear();
  fill(WHITE);
  cGame::paintGame();
  EXPECT_EQ(pixel(m_g, 10, 10), WHITE);
  EXPECT_TRUE(menutest::drawn().empty());

  statics().cGame_restartRequested = 1;
  // A clip left small by an earlier screen: the world and the cover use the whole frame.
  Graphics::setClip(m_g, 0, 0, 10, 10);
  cGame::paintGame();
  EXPECT_EQ(lit(m_g), 0);
  // No text package: text 40 reads as empty, then string constant 171.
  const std::vector<menutest::Drawn> text = {{1, 1002, 0, 400, 390, 17, "."}};
  EXPECT_EQ(menutest::drawn(), text);
}

TEST_F(WorldPaintTest, PropPaintingChosenByShapeThenFlags) {
  enum Outcome { MODEL, FLAT, BOX, NOTHING, TEXTURED, STRIP, SURFACE };
  struct Case {
    int32_t shape, flags;
    Outcome outcome;
  };
  const Case cases[] = {{3, 0x08, MODEL},    {3, 0x00, MODEL},    {-1, 0x18, FLAT},   {-1, 0x30, BOX},
                        {-1, 0x21, NOTHING}, {-1, 0x03, TEXTURED}, {-1, 0x01, STRIP}, {-1, 0x42, SURFACE},
                        {-1, 0x00, SURFACE}};
  statics().cGame_surfaceSprites->data()[10] = tile(16, 8, true);
  statics().cGame_cameraZ = 100 * U;
  for (const Case& c : cases) {
    calls().clear();
    layerCalls().clear();
    fill(BLACK);
    statics().cGame_drawListCount = 0;
    cActor* prop = listed(0, 1);
    prop->m_shape = c.shape;
    prop->m_objectFlags = c.flags;
    place(prop, 0, 600, 200, 100);
    cGame::paintWorld(m_g);
    std::vector<std::string> all = calls();
    for (const auto& name : pendingCalls())
      if (name != "cGame::paintSky" && name != "cGame::paintBackground" && name != "cGame::paintButtonPrompt" &&
          name != "cGame::paintHud")
        all.push_back(name);
    const std::string what = "shape " + std::to_string(c.shape) + " flags " + std::to_string(c.flags);
    switch (c.outcome) {
      case MODEL: EXPECT_EQ(all, std::vector<std::string>{"paintProjectedModel 1 3,0"}) << what; break;
      case FLAT: EXPECT_EQ(all, std::vector<std::string>{"cGame::paintFlatFloor"}) << what; break;
      case TEXTURED: EXPECT_EQ(all, std::vector<std::string>{"cGame::paintTexturedFloor"}) << what; break;
      case SURFACE: EXPECT_EQ(all, std::vector<std::string>{"cGame::paintPropSurface"}) << what; break;
      case BOX:
        EXPECT_TRUE(all.empty()) << what;
        EXPECT_EQ(pixel(m_g, 400, 300), onScreen(0x121212)) << what;
        break;
      case STRIP:
        EXPECT_TRUE(all.empty()) << what;
        EXPECT_EQ(pixel(m_g, 400, 330), onScreen(0xFF0000)) << what;
        break;
      case NOTHING:
        EXPECT_TRUE(all.empty()) << what;
        EXPECT_EQ(lit(m_g), 0) << what;
        break;
    }
  }
}

TEST_F(WorldPaintTest, PropsStayBelowTheGroundLineAndTheClipComesBack) {
  statics().cGame_cameraZ = 100 * U;
  cActor* prop = listed(0, 1);
  prop->m_objectFlags = 0x10;
  place(prop, 0, 400, 200, 100);  // rows 292 .. 404
  statics().cGame_groundTopY = 350;
  cGame::paintWorld(m_g);
  for (int32_t y = 280; y < 420; ++y) EXPECT_EQ(pixel(m_g, 400, y) != BLACK, y >= 350 && y < 405) << "row " << y;
  EXPECT_EQ(Graphics::getClipX(m_g), 0);
  EXPECT_EQ(Graphics::getClipY(m_g), 0);
  EXPECT_EQ(Graphics::getClipWidth(m_g), 800);
  EXPECT_EQ(Graphics::getClipHeight(m_g), 480);
}

TEST_F(WorldPaintTest, BoxBandsBlendBetweenItsFourStops) {
  statics().cGame_cameraZ = 100 * U;
  cActor* prop = actor(0, 0, 0, 0);
  place(prop, 0, 400, 200, 100);
  // Far row 292, middle row 330 (its fifth, 66, is the second stop), near row 405.
  cGame::paintProjectedBox(m_g, prop, 0x080808, 0x444444, 0x111111, 0x222222);
  struct Probe {
    int32_t x, y, rgb;
  };
  const Probe probes[] = {
      {400, 291, BLACK},           {400, 292, 0x191919},          // 0x44 + (0x11 - 0x44) * 226 / 264
      {400, 300, 0x171717},                                       // 0x44 + (0x11 - 0x44) * 234 / 264
      {400, 329, 0x121212},        {400, 330, 0x111111},          // the middle row starts the last band
      {400, 404, 0x212121},        {400, 405, BLACK},             // 0x11 + 0x11 * 74 / 75
      {288, 292, 0x191919},        {287, 292, BLACK},             // the far row runs 288 .. 512
      {512, 292, 0x191919},        {513, 292, BLACK},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(pixel(m_g, p.x, p.y), p.rgb == BLACK ? BLACK : onScreen(p.rgb)) << p.x << "," << p.y;

  // With the horizon high above the screen the far row lies above the fifth of the middle row: the
  // first rows blend c0 toward c1 (far row 8, middle row 72, second stop 14).
  fill(BLACK);
  statics().cGame_horizonY = -100;
  statics().cGame_cameraZ = 96 * U;
  cActor* deep = actor(0, 0, 0, 0);
  place(deep, 0, 400, 100, 100);
  cGame::paintProjectedBox(m_g, deep, 0x080808, 0x444444, 0x111111, 0x222222);
  const Probe high[] = {{400, 7, BLACK}, {400, 8, 0x080808}, {400, 11, 0x262626}, {400, 14, 0x444444}};
  for (const Probe& p : high)
    EXPECT_EQ(pixel(m_g, p.x, p.y), p.rgb == BLACK ? BLACK : onScreen(p.rgb)) << p.x << "," << p.y;
}

TEST_F(WorldPaintTest, BoxAndStripCullLimits) {
  struct Case {
    const char* name;
    int32_t box[6];  // relative to the camera (24.8)
    bool drawn;
  };
  const int32_t far = 5000 * U;
  const Case cases[] = {
      {"1 unit in front", {-10 * U, 0, 0, 10 * U, 256, 0}, true},
      {"255 in front", {-10 * U, 0, 0, 10 * U, 255, 0}, false},
      {"at the view distance", {-10 * U, far, 0, 10 * U, far + 1, 0}, true},
      {"past the view distance", {-10 * U, far + 1, 0, 10 * U, far + 2, 0}, false},
      {"right edge 3000 units left", {-900000, 0, 0, -768000, 600 * U, 0}, true},
      {"right edge further left", {-900000, 0, 0, -768001, 600 * U, 0}, false},
      {"left edge 3000 units right", {768000, 0, 0, 900000, 600 * U, 0}, true},
      {"left edge further right", {768001, 0, 0, 900000, 600 * U, 0}, false},
  };
  statics().cGame_cameraX = 7 * U;
  statics().cGame_cameraY = -3 * U;
  statics().cGame_cameraZ = 100 * U;
  statics().cGame_surfaceSprites->data()[10] = tile(16, 8, true);
  for (const Case& c : cases) {
    for (int strip = 0; strip < 2; ++strip) {
      fill(BLACK);
      cActor* prop = actor(0, 0, 0, 0);
      place(prop, 7, 597, 197, 100);  // visible geometry; only the box decides
      for (int i = 0; i < 6; ++i) prop->m_box->data()[i] = c.box[i] + (i % 3 == 0 ? 7 * U : i % 3 == 1 ? -3 * U : 0);
      if (strip)
        prop->paintProjectedStrip(1);
      else
        cGame::paintProjectedBox(m_g, prop, 0x080808, 0x444444, 0x111111, 0x222222);
      EXPECT_EQ(lit(m_g) > 0, c.drawn) << c.name << (strip ? " (strip)" : " (box)");
    }
  }
}

TEST_F(WorldPaintTest, StripRowsTilesAndLimits) {
  statics().cGame_cameraZ = 100 * U;
  statics().cGame_surfaceSprites->data()[10] = tile(16, 8);
  struct Case {
    const char* name;
    int32_t camX, far, near, mode;
    int32_t row;                 // top row of the tiles, -1 none
    std::vector<int32_t> red;    // columns that show a tile's left edge on that row
  };
  const Case cases[] = {
      // yf 255, yn 405: cut to rows 255 .. 404, tiles standing on (405 + 255 + 8) / 2 = 334.
      {"cut between far and near rows", 0, 600, 200, 1, 326, {0, 16, 784}},
      // Near raised to 120 units: yn 555 is below the screen, tiles standing on top + H = 263.
      {"near edge below the screen", 0, 600, 50, 1, 255, {0, 16}},
      {"off the left edge at camera x 5", 5, 600, 200, 1, 326, {5, 21}},
      {"camera x 21 starts the tiles alike", 21, 600, 200, 1, 326, {5, 21}},
      {"mode 0 draws nothing", 0, 600, 200, 0, -1, {}},
      {"far edge at 120 units", 0, 120, 60, 1, -1, {}},
  };
  for (const Case& c : cases) {
    fill(BLACK);
    statics().cGame_cameraX = c.camX * U;
    cActor* prop = actor(0, 0, 0, 0);
    place(prop, c.camX, c.far, c.near, 1000);
    prop->paintProjectedStrip(c.mode);
    if (c.row < 0) {
      EXPECT_EQ(lit(m_g), 0) << c.name;
      continue;
    }
    EXPECT_EQ(pixel(m_g, 100, c.row - 1), BLACK) << c.name;
    for (int32_t x : c.red) {
      EXPECT_EQ(pixel(m_g, x, c.row), onScreen(0xFF0000)) << c.name << " x " << x;
      EXPECT_EQ(pixel(m_g, x + 1, c.row), BLACK) << c.name << " x " << x + 1;
    }
  }
  // The far edge just beyond 120 units draws (far row 477, near row 480).
  fill(BLACK);
  statics().cGame_cameraX = 0;
  statics().cGame_cameraZ = 80 * U;
  cActor* prop = actor(0, 0, 0, 0);
  place(prop, 0, 121, 60, 1000);
  prop->paintProjectedStrip(1);
  EXPECT_GT(lit(m_g), 0);
}

TEST_F(WorldPaintTest, StripWithoutAUsableTileDrawsNothing) {
  statics().cGame_cameraZ = 100 * U;
  cActor* prop = actor(0, 0, 0, 0);
  place(prop, 0, 600, 200, 1000);
  // No strip sprite loaded, a level without one, then a tile too narrow to advance.
  prop->paintProjectedStrip(1);
  statics().cGame_level = 9;
  prop->paintProjectedStrip(1);
  statics().cGame_level = 0;
  statics().cGame_surfaceSprites->data()[10] = tile(0, 8);
  prop->paintProjectedStrip(1);
  // Hidden by its flag.
  statics().cGame_surfaceSprites->data()[10] = tile(16, 8, true);
  prop->m_objectFlags = 0x04;
  prop->paintProjectedStrip(1);
  EXPECT_EQ(lit(m_g), 0);
}

TEST_F(WorldPaintTest, QuadColourByLevelAndDashes) {
  statics().cGame_cameraZ = 100 * U;
  g_triangleRows.clear();
  struct Case {
    int32_t level;
    bool dashed;
    int32_t rgb;
  };
  const Case cases[] = {{2, false, 0x60C0F0}, {2, true, 0x482637}, {8, false, 0x60C0F0},
                        {8, true, 0x60C0F0},  {0, false, 0x482637}, {5, true, 0x482637}};
  for (const Case& c : cases) {
    fill(BLACK);
    statics().cGame_level = c.level;
    // 350 units long, 200 wide; rows 255 .. 359.
    cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 600 * U, 250 * U, 0, 0, 0, false, c.dashed);
    EXPECT_EQ(pixel(m_g, 450, 300), onScreen(c.rgb)) << "level " << c.level << " dashed " << c.dashed;
    EXPECT_EQ(pixel(m_g, 400, 254), BLACK) << "level " << c.level;
    EXPECT_NE(pixel(m_g, 400, 255), BLACK) << "level " << c.level;
  }
}

TEST_F(WorldPaintTest, DashesOnePerHundredUnitsEveryOtherStretchFromTheNearEdge) {
  statics().cGame_cameraZ = 100 * U;
  cGame::s_fillTrianglePrimitive = recordTriangle;
  struct Case {
    int32_t length;
    std::vector<std::pair<int32_t, int32_t>> rows;  // rows of each triangle
  };
  // Near edge 250 units (row 360); with n = 3 the dashes cover thirds 0 and 2: depths 250 .. 366
  // (rows 302 .. 360) and 483 .. 600 (rows 255 .. 273).
  const Case cases[] = {{350, {{302, 360}, {302, 360}, {255, 273}, {255, 273}}},
                        {250, {{300, 360}, {300, 360}}},  // n = 2: depths 250 .. 375, the near half
                        {99, {}}};
  for (const Case& c : cases) {
    g_triangleRows.clear();
    cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, (250 + c.length) * U, 250 * U, 0, 0, 0, false,
                              true);
    EXPECT_EQ(g_triangleRows, c.rows) << c.length << " units";
  }
}

TEST_F(WorldPaintTest, QuadClipsAndDegenerateQuads) {
  statics().cGame_cameraZ = 100 * U;
  // Equal far and near depth needing a clip: skipped instead of a division by zero.
  cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 0, 0, 0, 0, 0, false, true);
  cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 9000 * U, 9000 * U, 0, 0, 0, false, true);
  // Seen from below (the surface above the eye): nothing.
  cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 600 * U, 250 * U, 200 * U, 200 * U, 0, false,
                            false);
  EXPECT_EQ(lit(m_g), 0);
  // A quad from behind the camera to past the view distance is cut to both: its bands reach the
  // bottom of the screen and stop at the far edge's row.
  statics().cGame_geometryViewDistance = 1000;
  cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 2000 * U, -50 * U, 0, 0, 0, false, false);
  EXPECT_NE(pixel(m_g, 400, 479), BLACK);
  EXPECT_NE(pixel(m_g, 400, 225), BLACK);  // 180 + 45000 / 1000
  EXPECT_EQ(pixel(m_g, 400, 224), BLACK);
  // Letterbox bars stop the bands at 480 - 40.
  fill(BLACK);
  statics().cGame_letterbox = 40;
  cGame::paintProjectedQuad(m_g, -100 * U, 100 * U, -100 * U, 100 * U, 2000 * U, -50 * U, 0, 0, 0, false, false);
  EXPECT_NE(pixel(m_g, 400, 438), BLACK);
  EXPECT_EQ(pixel(m_g, 400, 445), BLACK);
}

TEST_F(WorldPaintTest, ProjectScreenYAndTheSpriteHooks) {
  statics().cGame_cameraY = 10 * U;
  statics().cGame_cameraZ = 100 * U;
  struct Case {
    int32_t depth;  // 24.8, from the camera
    int32_t rise;   // parameter 2
    int32_t y;
  };
  const Case cases[] = {{0, 0, -1}, {128, 0, -1}, {129, 0, 180 + 450 * 100}, {400 * U, 20, 270}, {400 * U, 0, 292},
                        {400 * U + 129, 0, 292}};
  for (const Case& c : cases) {
    cActor* a = actor(0, 0, 10 * U + c.depth, 0);
    a->m_params = ShortArray::create(3);
    a->m_params->data()[2] = static_cast<int16_t>(c.rise);
    EXPECT_EQ(cGame::projectScreenY(a), c.y) << c.depth << " rise " << c.rise;
    EXPECT_EQ(spriteHooks().projectScreenY(a), c.y) << c.depth;
  }
  cActor* bare = actor(0, 0, 410 * U, 0);  // no parameters: no rise
  EXPECT_EQ(cGame::projectScreenY(bare), 292);

  EXPECT_EQ(spriteHooks().playerSupport(), nullptr);
  cActor* p = player();
  EXPECT_EQ(spriteHooks().playerSupport(), nullptr);
  p->m_support = bare;
  EXPECT_EQ(spriteHooks().playerSupport(), bare);
}

TEST_F(WorldPaintTest, OpenSupportIsNoSupportOrOneWithoutTheCoverFlag) {
  cActor* a = actor(20, 0, 0, 0);
  EXPECT_TRUE(a->hasOpenSupport());
  a->m_support = actor(0, 0, 0, 0);
  const std::pair<int32_t, bool> cases[] = {{0, true}, {0x7F, true}, {0x80, false}, {0x1FF, false}};
  for (auto [flags, open] : cases) {
    a->m_support->m_objectFlags = flags;
    EXPECT_EQ(a->hasOpenSupport(), open) << flags;
  }
}

}  // namespace
