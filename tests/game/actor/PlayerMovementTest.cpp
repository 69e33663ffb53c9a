// The main player form's move against the level: undoing the blocked axis, sliding along walls, riding
// a moving slot owner and the scrolling camera's screen edges.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <string>

using namespace actortest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

constexpr int32_t KEPT = 7 * U;  // the velocity each case starts with

// A wall level box over x1..x2, y1..y2 (whole units, even spans).
LevelObject wall(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags = 0) {
  return {.kind = 5, .x = (x1 + x2) * U / 2, .y = (y1 + y2) * U / 2, .flags = flags, .halfX = (x2 - x1) / 2,
          .halfY = (y2 - y1) / 2};
}

class PlayerMovementTest : public ActorCoreTest {
 protected:
  // A listed, active owner of a slot over the given box (whole units) with the slot flags.
  static cActor* slotOwner(int32_t type, std::vector<int32_t> b, int32_t flags, int32_t state = 0) {
    cActor* a = listed(type);
    a->m_active = 1;
    a->m_state = state;
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotExtents(b[0] * U, b[1] * U, b[2] * U, b[3] * U, b[4] * U, b[5] * U);
    statics().cActor_slotFlags->data()[a->m_boxSlot] = static_cast<int16_t>(flags);
    return a;
  }
};

TEST_F(PlayerMovementTest, MovementTable) {
  const LevelObject faceX = wall(100, -50, 200, 50);  // its face at x 100
  const LevelObject faceY = wall(-50, 100, 50, 200);  // its face at y 100
  struct Case {
    const char* what;
    std::vector<LevelObject> boxes;
    int32_t fromX, fromY, toX, toY;  // whole units
    int32_t endX, endY, endVx, endVy;  // 24.8
    int32_t input = 0;
    bool boss = false, airborne = false;
    int32_t rideVx = 0;  // a moving ledge whose front strip holds the start (its vz one unit), 0 none
    int32_t cameraMode = 0, screenX = 400;
    int32_t endZ = 0;
  };
  const Case cases[] = {
      {"a free move", {faceX}, 0, 0, 10, 0, 10 * U, 0, KEPT, KEPT},
      {"a diagonal move into a face blocking x keeps its depth", {faceX}, 90, 0, 101, 5, 90 * U, 5 * U, 0, KEPT},
      {"right held: slides away from the camera", {faceX}, 90, 0, 101, 0, 90 * U, 15 * U, 0, KEPT, 8},
      {"flag 32: toward the camera", {wall(100, -50, 200, 50, 32)}, 90, 0, 101, 0, 90 * U, -15 * U, 0, KEPT, 4},
      {"a boss holds the depth", {faceX}, 90, 0, 101, 0, 90 * U, 0, 0, KEPT, 8, true},
      {"airborne: no slide", {faceX}, 90, 0, 101, 0, 90 * U, 0, 0, KEPT, 8, false, true},
      {"a diagonal move does not slide", {faceX}, 90, 0, 101, 1, 90 * U, 1 * U, 0, KEPT, 8},
      {"up held against a face in depth: slides right", {faceY}, 0, 90, 0, 101, 15 * U, 90 * U, KEPT, 0, 1},
      {"flag 64: slides left", {wall(-50, 100, 50, 200, 64)}, 0, 90, 0, 101, -15 * U, 90 * U, KEPT, 0, 2},
      {"no direction held: no slide", {faceY}, 0, 90, 0, 101, 0, 90 * U, KEPT, 0},
      {"a boss does not hold the sideways slide", {faceY}, 0, 90, 0, 101, 15 * U, 90 * U, KEPT, 0, 1, true},
      {"both single undos blocked: back to the start", {wall(100, -200, 200, 200), wall(-200, 100, 200, 200)}, 90,
       90, 101, 101, 90 * U, 90 * U, 0, 0, 15},
      {"the start blocked too: back, velocity kept", {wall(-200, -200, 200, 200)}, 0, 0, 10, 10, 0, 0, KEPT, KEPT, 15},
      {"a moving ledge carries the blocked player", {faceX}, 90, 0, 101, 0, 94 * U, 0, 0, KEPT, 0, false, false, 4 * U,
       0, 400, U},
      {"carried into the wall: set back, height kept", {faceX}, 90, 0, 101, 0, 90 * U, 0, 0, KEPT, 0, false, false,
       20 * U, 0, 400, U},
      {"screen x 29 moving left is pushed back", {}, 10, 0, 9, 0, 13 * U, 0, KEPT, KEPT, 0, false, false, 0, 2, 29},
      {"screen x 30 moving left is not", {}, 10, 0, 9, 0, 9 * U, 0, KEPT, KEPT, 0, false, false, 0, 2, 30},
      {"screen x 770 moving right is pushed back", {}, 10, 0, 11, 0, 13 * U, 0, KEPT, KEPT, 0, false, false, 0, 2, 770},
      {"screen x 769 moving right is not", {}, 10, 0, 11, 0, 11 * U, 0, KEPT, KEPT, 0, false, false, 0, 2, 769},
      {"no screen edge outside the scrolling camera", {}, 10, 0, 9, 0, 9 * U, 0, KEPT, KEPT, 0, false, false, 0, 1, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::clearWorld();
    ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = drawList;
    setLevelObjects(c.boxes);
    for (int32_t o = 0; o < static_cast<int32_t>(c.boxes.size()); ++o) cActor::addActiveLevelBox(o);
    if (c.rideVx) {
      cActor* ledge = slotOwner(ActorType::NODE_MODEL, {60, 10, 0, 140, 40, 50}, BoxSlotFlags::LEDGE);
      ledge->m_vx = c.rideVx;
      ledge->m_vz = U;
    }
    statics().cActor_inputMask = c.input;
    statics().cActor_bossActive = c.boss;
    statics().cGame_cameraMode = c.cameraMode;
    statics().cGame_cameraVelX = 3 * U;
    cActor* p = player(c.toX * U, c.toY * U, 0);
    p->m_prevX = c.fromX * U;
    p->m_prevY = c.fromY * U;
    p->m_vx = p->m_vy = KEPT;
    p->m_screenX = c.screenX;
    statics().cActor_probeResult = (c.airborne ? ProbeResult::AIRBORNE : 0) | ProbeResult::SCREEN_EDGE_CLEARED;
    p->moveWithCollision();
    EXPECT_EQ(p->m_x, c.endX);
    EXPECT_EQ(p->m_y, c.endY);
    EXPECT_EQ(p->m_z, c.endZ);
    EXPECT_EQ(p->m_vx, c.endVx);
    EXPECT_EQ(p->m_vy, c.endVy);
    // Outside the scrolling camera the edge bits are left as they were.
    const int32_t edgeBits = statics().cActor_probeResult & ProbeResult::SCREEN_EDGE_CLEARED;
    if (c.cameraMode != 2)
      EXPECT_EQ(edgeBits, ProbeResult::SCREEN_EDGE_CLEARED);
    else
      EXPECT_EQ(edgeBits, p->m_x != c.toX * U ? ProbeResult::SCREEN_EDGE : 0);
  }
}

TEST_F(PlayerMovementTest, OnlyTheTrialPositionsProbedReact) {
  // Items where the player starts and where undoing x would put it: a free move touches neither, a
  // move blocked in x collects the second on the trial probe even though the move ends elsewhere.
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "free");
    cGame::clearWorld();
    ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = drawList;
    setLevelObjects({wall(100, -50, 200, 50)});
    cActor::addActiveLevelBox(0);
    cActor* atStart = slotOwner(ActorType::ITEM, {88, -22, 0, 92, -18, 50}, 0, 1);
    cActor* atTrial = slotOwner(ActorType::ITEM, {88, -2, 0, 92, 2, 50}, 0, 1);
    statics().cActor_inputMask = 8;
    cActor* p = player(blocked ? 101 * U : 95 * U, 0, 0);
    p->m_prevX = 90 * U;
    p->m_prevY = -20 * U;
    p->moveWithCollision();
    EXPECT_EQ(atStart->m_state, 1);
    EXPECT_EQ(atTrial->m_state, blocked ? 21 : 1);
    EXPECT_EQ(p->m_x, blocked ? 90 * U : 95 * U);
    EXPECT_EQ(p->m_y, 0);
  }
}

}  // namespace
