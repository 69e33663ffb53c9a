// A player walking a level built by the loader, frame by frame as its update would move it: along a
// block it slides past, against a moving ledge that carries it, and through four items it collects.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

using namespace actortest;

namespace {

constexpr int32_t RIGHT = 8;
constexpr int32_t STEP = 10 * U;

class PlayerMovementScenarioTest : public ActorCoreTest {
 protected:
  // Shape 0: a face from (-10, 0, 0) to (30, 10, 40); the main form's blocks widen it to
  // x -25..45, y 0..60, z -20..60 around their position.
  static datakit::GeometryModel blockShape() {
    datakit::GeometrySet face;
    face.colours = {0x00010005u};
    face.records = {datakit::GeometryRecord::triangle(0, 0, {-10, 0, 0, 30, 0, 0, 30, 10, 40})};
    datakit::GeometryModel g;
    g.sets = {face};
    return g;
  }
  static datakit::LevelObjectSpec block(int32_t x, int32_t y, int32_t flags) {
    return {8, 0xFF, 0, x, y, 0, flags, 0, 0, {1, 0, 0, 0, 0, 0, -1, 0}, {}};
  }
  // An item of the shared item sprite; the animation picks its state (0: 1, 4: 9, 1: 5, 3: 7).
  static datakit::LevelObjectSpec item(int32_t x, int32_t animation) {
    return {7, 0xFF, -1, x, 0, 0, 0, 0, 0, {29, animation, 0, 0}, {}};
  }
  // One frame of the player's update: the velocity from the input, the free move, then the level.
  static void frame(cActor* p, int32_t vx, int32_t vy, int32_t input) {
    statics().cActor_inputMask = input;
    p->m_vx = vx;
    p->m_vy = vy;
    p->m_prevX = p->m_x;
    p->m_prevY = p->m_y;
    p->m_prevZ = p->m_z;
    p->m_x += p->m_vx;
    p->m_y += p->m_vy;
    p->moveWithCollision();
  }
  // An owner's own frame: it moves, and its box (which its slot shares) with it.
  static void drift(cActor* owner) {
    owner->m_x += owner->m_vx;
    owner->m_box->data()[0] += owner->m_vx;
    owner->m_box->data()[3] += owner->m_vx;
  }
};

TEST_F(PlayerMovementScenarioTest, WalksSlidesRidesAndCollects) {
  ASSERT_TRUE(loadLevel({playerStart(20, 0, 0, 0), block(100, 0, 0), block(400, 300, ObjectFlags::OPTION_16),
                         item(700, 0), item(800, 4), item(900, 1), item(1000, 3)},
                        false, blockShape()));
  cActor* p = statics().cActor_player;
  ASSERT_NE(p, nullptr);
  cActor* wall = builtFrom(1);
  cActor* ledge = builtFrom(2);
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(ledge, nullptr);
  ASSERT_EQ(ints(slotBoxOf(wall)), (std::vector<int32_t>{75 * U, 0, -20 * U, 145 * U, 60 * U, 60 * U}));
  ASSERT_EQ(slotFlagsOf(ledge), BoxSlotFlags::LEDGE);

  // Walking right into the block's side: each frame is undone in x and slides 15 units deeper until
  // the block's far face is passed, then the walk goes on.
  std::vector<int32_t> depths;
  for (int32_t i = 0; i < 30 && p->m_x < 200 * U; ++i) {
    frame(p, STEP, 0, RIGHT);
    depths.push_back(p->m_y / U);
    EXPECT_FALSE(cActor::pointInBox(p->m_x, p->m_y, p->m_z, wall->m_box)) << i;
  }
  EXPECT_EQ(p->m_x, 200 * U);
  // Seven free steps to x 70, four slides along the side (the far face at 60 still blocks), the fifth
  // clears it, and 13 steps more to x 200.
  std::vector<int32_t> expected(7, 0);
  for (int32_t y : {15, 30, 45, 60}) expected.push_back(y);
  expected.insert(expected.end(), 14, 75);
  EXPECT_EQ(depths, expected);

  // Against the moving ledge from its front strip (5 units before its near face at 300): blocked in
  // depth, the player stays in the strip and is carried along by the block.
  p->m_x = 410 * U;
  p->m_y = 295 * U;
  ledge->m_vx = 4 * U;
  for (int32_t i = 0; i < 10; ++i) {
    drift(ledge);
    frame(p, 0, 5 * U, 0);
    EXPECT_EQ(p->m_boxSlot, ledge->m_boxSlot) << i;
    EXPECT_EQ(statics().cActor_probeResult & ProbeResult::ZONE, ProbeResult::ZONE) << i;
  }
  EXPECT_EQ(p->m_x, 450 * U);
  EXPECT_EQ(p->m_y, 295 * U);

  // Through the four items: each is collected on first touch and none holds the player up.
  p->m_x = 650 * U;
  p->m_y = 0;
  std::vector<cActor*> items;
  for (int32_t o = 3; o <= 6; ++o) items.push_back(builtFrom(o));
  for (cActor* it : items) ASSERT_NE(it, nullptr);
  EXPECT_EQ(items[0]->m_state, 1);
  EXPECT_EQ(items[1]->m_state, 9);
  EXPECT_EQ(items[2]->m_state, 5);
  EXPECT_EQ(items[3]->m_state, 7);
  for (int32_t i = 0; i < 40; ++i) {
    frame(p, STEP, 0, RIGHT);
    EXPECT_EQ(p->m_x, (660 + 10 * i) * U);
  }
  const int32_t collected[] = {21, 25, 6, 8};
  for (size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(items[k]->m_state, collected[k]) << k;
    EXPECT_TRUE(slotFlagsOf(items[k]) & BoxSlotFlags::DISABLED) << k;
  }
}

}  // namespace
