// Shapes painted through the drawing road: faces, walls, flat triangles and billboards of a shape
// around an actor, and the painters of cycled and near/far scenery.
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;
using Record = std::vector<int32_t>;

// Checks what the shape painters of cActor send to the drawing layer, by comparing recorded calls
// with worked-out screen coordinates. A test fills the level's shape tables through shapes() and
// places a carrier actor ahead of a player at the origin; paint() then runs
// cActor::paintProjectedModel under a DrawRecording. At 100 units one unit covers 4.5 pixels from
// the centre (400, 180), so a corner at x 10 lands on 445. The last two tests watch which shape
// numbers the type-11 and type-14 painters ask for, gathered in this static list because the
// recorder lambdas capture nothing.
std::vector<int32_t>& seenShapes() {
  static std::vector<int32_t> shapes;
  return shapes;
}

class ActorShapesPaintTest : public ActorPaintFixture {
 protected:
  void SetUp() override {
    ActorPaintFixture::SetUp();
    // The two limits differ so the tests can tell them apart: a shape without flag 4 is dropped
    // past 1000 units, while one with it is still painted at 1001.
    statics().cGame_modelViewDistance = 1000;
    statics().cGame_partViewDistance = 2000;
    player(0, 0, 0);
    // Texture 5: one 9 x 9 frame.
    ASpriteEx* texture = sprite(boxModel(9, 9));
    texture->m_frameIndexRects = newObjectArray(1);
    texture->m_frameIndexRects->data()[0] = params({9, 9, 0, 0});
    ObjectArray* shared = newObjectArray(200);
    shared->data()[5] = texture;
    // The same sprite is stored under 113, so when a record with that number draws nothing the
    // cause is the number and not an empty slot.
    shared->data()[113] = texture;
    statics().cGame_sharedSprites = shared;
  }
  // Shapes as lists of records (13 values each, padded with zeros).
  static void shapes(const std::vector<std::vector<Record>>& list) {
    ObjectArray* sets = newObjectArray(static_cast<int64_t>(list.size()));
    ShortArray* counts = newArray<ShortArray>(static_cast<int64_t>(list.size()));
    for (size_t k = 0; k < list.size(); ++k) {
      ObjectArray* records = newObjectArray(static_cast<int64_t>(list[k].size()));
      for (size_t j = 0; j < list[k].size(); ++j) {
        Record r = list[k][j];
        // The seven-value billboards get zeros up to 13 values; triangles and walls already fill
        // the record, with their flags in the last place.
        r.resize(13, 0);
        records->data()[j] = params(r);
      }
      sets->data()[k] = records;
      counts->data()[k] = static_cast<int16_t>(list[k].size());
    }
    statics().cGame_levelSetRecords = sets;
    statics().cGame_levelSetRecordCount = counts;
  }
  // Value 0 is the record kind, then comes the colour split in two: 0x123456 becomes 0x12 and
  // 0x3456. The low half goes through int16_t, so from 0x8000 up it is stored as a negative
  // number. With nine corner values and the flags the record is exactly 13 long.
  static Record triangle(int32_t colour, std::vector<int32_t> corners, int32_t flags = 0) {
    Record r = {0, (colour >> 16) & 0xFF, static_cast<int16_t>(colour & 0xFFFF)};
    r.insert(r.end(), corners.begin(), corners.end());
    r.push_back(flags);
    return r;
  }
  static Record wall(int32_t texture, std::vector<int32_t> corners, int32_t flags = 1) {
    Record r = {0, 0, texture};
    r.insert(r.end(), corners.begin(), corners.end());
    r.push_back(flags);
    return r;
  }
  // A billboard of texture, edges x1 / x2 at heights z1 / z2, depth y.
  static Record billboard(int32_t texture, int32_t x1, int32_t y, int32_t z1, int32_t x2, int32_t z2) {
    return {1, texture, x1, y, z1, x2, z2};
  }
  // A shape carrier 100 units ahead.
  static cActor* carrier(int32_t objectFlags = 0, int32_t depth = 100) {
    cActor* a = actor(1, 0, depth * U, 0);
    a->m_objectFlags = objectFlags;
    return a;
  }
  Lines paint(cActor* a, int32_t shape = 0, int32_t palette = 0) {
    DrawRecording rec;
    cActor::paintProjectedModel(a, m_g, shape, palette);
    return rec.lines();
  }

};

const char* const FULL_TRIANGLE = "fillTriangleClipped: 400 180 445 180 400 135";

TEST_F(ActorShapesPaintTest, TriangleCornersBehindTheCamera) {
  shapes({{triangle(0x123456, {0, 0, 0, 10, 0, 0, 0, 0, 10})},
          {triangle(0x123456, {0, 0, 0, 10, 0, 0, 0, -150, 10})},
          {triangle(0x123456, {0, -150, 0, 10, -150, 0, 0, -150, 10})}});
  // Ten units at 4.5 pixels are 45, giving 445 across and 135 up; 1193046 is 0x123456 put together
  // again from its two halves.
  EXPECT_EQ(paint(carrier(), 0), (Lines{"setColor: 1193046", FULL_TRIANGLE}));
  // One corner behind: taken at depth 6.
  EXPECT_EQ(paint(carrier(), 1), (Lines{"setColor: 1193046", "fillTriangleClipped: 400 180 445 180 400 -570"}));
  EXPECT_TRUE(paint(carrier(), 2).empty());
}

// Walls as the loader leaves them: the first two corners the upper edge (z 10), the third below the
// second (z 0). The span painter takes the first pair for the texture's top and the last pair for its
// bottom: top 135, bottom 180 here.
TEST_F(ActorShapesPaintTest, WallCornerOrderAndFlip) {
  const Record ahead = wall(5, {0, 0, 10, 10, 0, 10, 10, 0, 0});
  const Record reversed = wall(5, {10, 0, 10, 0, 0, 10, 0, 0, 0});
  // The second corner lies at depth 110, not beside the first, so its top projects to 140 against
  // 135. These unequal heights show which corner came first when both share x 400.
  const Record equalX = wall(5, {0, 0, 10, 0, 10, 10, 0, 10, 0});
  shapes({{ahead}, {reversed}, {equalX}});
  const std::string inOrder = "paintModuleSpan shared5 p0 m-1: 0 400 135 445 135 445 180 400 180 0";
  const std::string flipped = "paintModuleSpan shared5 p0 m-1: 0 400 135 445 135 445 180 400 180 1";
  const struct {
    const char* what;
    int32_t shape, flags;
    std::string span;
  } cases[] = {
      {"P1 on the left: in order", 0, 0, inOrder},
      {"P2 on the left: P2, P1, P4, P3 flipped", 1, 0, flipped},
      {"equal x unmirrored keeps the order", 2, 0, "paintModuleSpan shared5 p0 m-1: 0 400 135 400 140 400 180 400 180 0"},
      {"equal x mirrored turns it", 2, 2, "paintModuleSpan shared5 p0 m-1: 0 400 140 400 135 400 180 400 180 1"},
      {"distant scenery keeps the records' order", 1, 8,
       "paintModuleSpan shared5 p0 m-1: 0 445 135 400 135 400 180 445 180 0"},
      {"distant and mirrored: always turned", 0, 8 | 2,
       "paintModuleSpan shared5 p0 m-1: 0 355 135 400 135 400 180 355 180 1"},
  };
  for (const auto& c : cases) {
    // Object flags 2 and 8 select mirroring and distant scenery. Mirroring negates x, so the
    // corner at x 10 moves from 445 to 355. Palette 1 is passed to see it reach setPalette.
    const Lines lines = paint(carrier(c.flags), c.shape, 1);
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0], "setPalette shared5 p0 m-1: 1") << c.what;
    EXPECT_EQ(lines[1], c.span) << c.what;
  }
}

TEST_F(ActorShapesPaintTest, ExcludedWallEndsTheShapeExcludedBillboardSkipsOne) {
  const Record tri = triangle(0x123456, {0, 0, 0, 10, 0, 0, 0, 0, 10});
  // The first shape has a triangle on both sides of the excluded wall and yet one is expected, so
  // the wall stops the whole shape. In the second, the billboards on both sides of the excluded
  // one appear.
  shapes({{tri, wall(113, {0, 0, 10, 10, 0, 10, 10, 0, 0}), tri},
          {billboard(5, 0, 0, 0, 10, 10), billboard(113, 0, 0, 0, 10, 10), billboard(5, 0, 0, 0, 10, 10)}});
  EXPECT_EQ(paint(carrier(), 0), (Lines{"setColor: 1193046", FULL_TRIANGLE}));
  // The scale is the projected size over the texture's 9 pixels, in 1/256: 45 * 256 / 9 = 1280.
  // The 100 near the end is the depth.
  const std::string board = "paintFrameScaled shared5 p0 m-1: 0 1280 1280 400 135 0 100 255 0";
  EXPECT_EQ(paint(carrier(), 1), (Lines{"setPalette shared5 p0 m-1: 0", board, "setPalette shared5 p0 m-1: 0", board}));
}

TEST_F(ActorShapesPaintTest, BillboardsMirroredDistantAndFlat) {
  shapes({{billboard(5, 0, 0, 0, 10, 10)}, {billboard(5, 10, 0, 0, 10, 10)}});
  // Mirrored: x from the larger edge, flag 1.
  EXPECT_EQ(paint(carrier(2), 0)[1], "paintFrameScaled shared5 p0 m-1: 0 1280 1280 400 135 1 100 255 0");
  // Distant scenery: hint d / 4.
  EXPECT_EQ(paint(carrier(8), 0)[1], "paintFrameScaled shared5 p0 m-1: 0 1280 1280 400 135 0 25 255 0");
  // Both edges at one x: scale 0 across.
  EXPECT_EQ(paint(carrier(), 1)[1], "paintFrameScaled shared5 p0 m-1: 0 0 1280 445 135 0 100 255 0");
}

TEST_F(ActorShapesPaintTest, InvisibleColoursAndOffScreenTriangles) {
  // The first two shapes use the same corners as the triangle painted in other tests, so it is the
  // colour that drops them.
  shapes({{triangle(0xFF00FF, {0, 0, 0, 10, 0, 0, 0, 0, 10})},
          {triangle(0xE100E1, {0, 0, 0, 10, 0, 0, 0, 0, 10})},
          {triangle(0x123456, {-200, 0, 0, -190, 0, 0, -200, 0, 10})},   // all left of the screen
          {triangle(0x123456, {0, 0, 100, 10, 0, 100, 0, 0, 110})}});     // all above it
  for (int32_t shape = 0; shape < 4; ++shape) EXPECT_TRUE(paint(carrier(), shape).empty()) << shape;
}

TEST_F(ActorShapesPaintTest, DebugDisplayHidesOneKindEach) {
  shapes({{triangle(0x123456, {0, 0, 0, 10, 0, 0, 0, 0, 10}), wall(5, {0, 0, 10, 10, 0, 10, 10, 0, 0}),
           billboard(5, 0, 0, 0, 10, 10)}});
  const std::string tri = "fillTriangleClipped", span = "paintModuleSpan", board = "paintFrameScaled";
  const struct {
    int32_t mode;
    std::vector<std::string> kinds;
  } cases[] = {{0, {board, span, tri}}, {3, {board, tri}}, {4, {span, tri}}, {5, {board, span}}};
  for (const auto& c : cases) {
    statics().cGame_debugOverlayMode = c.mode;
    std::vector<std::string> kinds;
    // Lines that set a palette or colour are left out, and the cut at the first space or colon
    // leaves the bare call name. The expected order, billboard, wall, triangle, is the reverse of
    // the records' order above.
    for (const std::string& line : paint(carrier(), 0))
      if (line.rfind(tri, 0) == 0 || line.rfind(span, 0) == 0 || line.rfind(board, 0) == 0)
        kinds.push_back(line.substr(0, line.find_first_of(" :")));
    EXPECT_EQ(kinds, c.kinds) << c.mode;
  }
}

TEST_F(ActorShapesPaintTest, WholeShapeCulls) {
  shapes({{triangle(0x123456, {0, 0, 0, 10, 0, 0, 0, 0, 10})}});
  statics().cActor_player->m_y = 101 * U;
  EXPECT_TRUE(paint(carrier()).empty());
  // Flag 32: painted even behind the player.
  EXPECT_FALSE(paint(carrier(32)).empty());
  statics().cActor_player->m_y = 0;
  // Beyond the model distance, within the far one for far shapes.
  EXPECT_TRUE(paint(carrier(0, 1001)).empty());
  EXPECT_FALSE(paint(carrier(4, 1001)).empty());
  cActor* wide = carrier();
  wide->m_x = 3001 * U;
  EXPECT_TRUE(paint(wide).empty());
  EXPECT_TRUE(paint(carrier(), -1).empty());
}

TEST_F(ActorShapesPaintTest, CycledShapeRestartsAtANegativeEntry) {
  shapes({{triangle(1, {0, 0, 0, 10, 0, 0, 0, 0, 10})}, {triangle(2, {0, 0, 0, 10, 0, 0, 0, 0, 10})},
          {triangle(3, {0, 0, 0, 10, 0, 0, 0, 0, 10})}});
  statics().cGame_state = GameState::PLAY;
  seenShapes().clear();
  cActor::s_testPainterRecorder = [](const char* painter, cActor*, int32_t shape, int32_t) {
    if (std::string(painter) == "paintProjectedModel") seenShapes().push_back(shape);
  };
  cActor* a = carrier();
  a->m_shape = 0;
  a->m_params = params({1, 2, -1});
  for (int32_t frame = 0; frame < 4; ++frame) cActor::paintType11(a, m_g);
  // Each frame paints the actor's own shape 0 and then one entry of m_params. The third frame
  // meets -1 and goes back to entry 0 at once, so no frame is lost: 1, 2, 1, 2.
  EXPECT_EQ(seenShapes(), (std::vector<int32_t>{0, 1, 0, 2, 0, 1, 0, 2}));
  EXPECT_EQ(a->m_timer, 2);
  // A negative first entry: only the own shape is drawn (shape -1 paints nothing).
  seenShapes().clear();
  a->m_params = params({-1, 2});
  a->m_timer = 0;
  {
    DrawRecording rec;
    cActor::paintType11(a, m_g);
    EXPECT_EQ(rec.lines(), (Lines{"setColor: 1", FULL_TRIANGLE}));
  }
  // Going back to entry 0 finds -1 again, and it is passed on as a shape number without a further
  // search.
  EXPECT_EQ(seenShapes(), (std::vector<int32_t>{0, -1}));
  // Outside play the cycle only counts.
  seenShapes().clear();
  statics().cGame_state = GameState::PAUSE_SOUND_MENU;
  a->m_params = params({1, 2});
  cActor::paintType11(a, m_g);
  EXPECT_EQ(seenShapes(), (std::vector<int32_t>{0}));
  EXPECT_EQ(a->m_timer, 2);
  // The recorder is static and would otherwise stay set for tests that run later in the same
  // process.
  cActor::s_testPainterRecorder = nullptr;
}

TEST_F(ActorShapesPaintTest, NearOrFarShapeAtTheThreshold) {
  shapes({{triangle(1, {0, 0, 0, 10, 0, 0, 0, 0, 10})}, {triangle(2, {0, 0, 0, 10, 0, 0, 0, 0, 10})}});
  cActor::s_testPainterRecorder = [](const char* painter, cActor*, int32_t shape, int32_t) {
    if (std::string(painter) == "paintProjectedModel") seenShapes().push_back(shape);
  };
  // Threshold 1000 + 1000 * 50 / 100 = 1500.
  for (const auto& [depth, shape] : std::vector<std::pair<int32_t, int32_t>>{{1500, 0}, {1501, 1}}) {
    seenShapes().clear();
    cActor* a = carrier(4, depth);
    // The 1000 and 2000 behind the threshold are the view distances from SetUp. At exactly 1500
    // the actor's own shape is kept; one unit further takes the number in m_params.
    a->m_type = 14;
    a->m_params = params({1});
    cActor::paintType14(a, m_g);
    EXPECT_EQ(seenShapes(), (std::vector<int32_t>{shape})) << depth;
  }
  cActor::s_testPainterRecorder = nullptr;
}

}  // namespace
