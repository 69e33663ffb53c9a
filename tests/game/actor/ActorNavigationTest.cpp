// Walks over a fixture graph of linked nodes, straight moves toward a point, and the junction roads.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "classlib/util/java_util_Random.h"

using namespace actortest;

namespace {

class ActorNavigationTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(34);
    statics().cGame_random = random;
    loadCosTable();
    // 0 at the origin links to 1 (a dead end 10 units right, script 5), 2 (occupied, 10 units ahead)
    // and 3 (a child); 4 and 5 are junctions of kinds 203 and 201.
    setGraph();
  }
  static void setGraph() {
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 0, 0, 0, 0, 0, {}, {1, 2, 3}},
        {4, 5, -1, 10 * U, 0, 0},
        {4, -1, -1, 0, 10 * U, 0, ObjectFlags::OCCUPIED, 0, 0, {}, {0}},
        {4, -1, -1, 0, -10 * U, 0, ObjectFlags::CHILD},
        {4, -1, -1, 100 * U, 0, 0, 0, 0, 0, {203}},
        {4, -1, -1, -100 * U, 0, 0, 0, 0, 0, {201}},
    });
  }
  static int32_t flagsOf(int32_t o) { return ShortArray::get(statics().cActor_objectFlags, o); }
  cActor* walker(int32_t jitterWidth) {
    cActor* w = listed(ActorType::IDLE_WALKER);
    w->m_currentObject = -1;
    w->m_targetObject = 0;
    w->m_jitterWidth = jitterWidth;
    w->m_script = -1;
    return w;
  }
};

TEST_F(ActorNavigationTest, OccupiedNodesAndADeadEnd) {
  cActor* w = walker(0);
  EXPECT_EQ(w->followLevelObjectLinks(4 * U, 4), 1);
  EXPECT_EQ(w->m_currentObject, 0);
  EXPECT_EQ(w->m_targetObject, 1) << "the occupied node and the child are passed over";
  EXPECT_EQ(w->m_x, 4 * U) << "a step of the speed toward it";
  EXPECT_EQ(flagsOf(0) & ObjectFlags::OCCUPIED, ObjectFlags::OCCUPIED);
  EXPECT_EQ(w->m_facing, cGame::atan2(1, 0) * 4 / 256);
  EXPECT_EQ(w->followLevelObjectLinks(8 * U, 4), 0) << "the dead end";
  EXPECT_EQ(w->m_currentObject, 1);
  EXPECT_EQ(flagsOf(0) & ObjectFlags::OCCUPIED, 0);
  EXPECT_EQ(w->m_script, 5);
  EXPECT_EQ(w->m_scriptPos, -1);
  w->m_scriptPos = 3;
  EXPECT_EQ(w->followLevelObjectLinks(8 * U, 4), 0);
  EXPECT_EQ(w->m_scriptPos, -1) << "the arrival repeats";
  EXPECT_EQ(flagsOf(1) & ObjectFlags::OCCUPIED, ObjectFlags::OCCUPIED);
  EXPECT_FALSE(w->hasFreeNeighbourNode());
  w->m_speed = 0;
  EXPECT_EQ(walker(0)->followLevelObjectLinks(0, 4), 1) << "speed 0 with a target";
}

TEST_F(ActorNavigationTest, JitteredWalkersShareNodes) {
  bool tookOccupied = false;
  for (int32_t round = 0; round < 20 && !tookOccupied; ++round) {
    cActor* w = walker(U);
    EXPECT_TRUE(w->hasFreeNeighbourNode() || w->m_currentObject < 0);
    w->followLevelObjectLinks(4 * U, 4);
    tookOccupied = w->m_targetObject == 2;
    EXPECT_LE(w->m_jitterX, U / 2);
    EXPECT_GE(w->m_jitterX, -U / 2);
  }
  EXPECT_TRUE(tookOccupied) << "a jittered walker may pick the occupied node";
}

TEST_F(ActorNavigationTest, MovesTowardAPoint) {
  cActor* a = listed(ActorType::HEAVY_ENEMY);
  EXPECT_EQ(a->moveToPoint(10 * U, 0, 0, 10 * U, 4, false), 0) << "one step away";
  EXPECT_EQ(a->m_x, 10 * U);
  cActor* b = listed(ActorType::HEAVY_ENEMY);
  EXPECT_EQ(b->moveToPoint(20 * U, 0, 0, 10 * U, 4, false), 1) << "two steps away";
  EXPECT_EQ(b->m_x, 10 * U);
  cActor* c = listed(ActorType::HEAVY_ENEMY);
  EXPECT_EQ(c->moveToPoint(0, 0, 0, 0, 4, false), 1) << "speed 0";
  cActor* far = listed(ActorType::HEAVY_ENEMY, -4000000, 0, 0);
  far->moveToPoint(4000000, 0, 0, 100 * U, 4, false);
  EXPECT_GT(far->m_x, -4000000) << "a far target does not wrap";
}

TEST_F(ActorNavigationTest, ABlockedStepMovesAQuarterInDepth) {
  // A wall across x from 5 to 15 units, at every depth.
  cActor* wall = listed(ActorType::BLOCK);
  wall->m_boxSlot = wall->allocBoxSlot();
  wall->setBoxSlotExtents(5 * U, -1000 * U, -1000 * U, 15 * U, 1000 * U, 1000 * U);
  cActor* a = listed(ActorType::HEAVY_ENEMY, 0, -10 * U, 0);
  a->moveToPoint(40 * U, 20 * U, 5 * U, 16 * U, 4, true);
  EXPECT_EQ(a->m_x, 0);
  EXPECT_EQ(a->m_y, -10 * U + 4 * U) << "a quarter of the speed toward the target depth";
  EXPECT_EQ(a->m_z, 0) << "no move in height";
}

TEST_F(ActorNavigationTest, SlidingThroughABlockNearerThePlayer) {
  cActor* wall = listed(ActorType::SCENERY);
  wall->m_boxSlot = wall->allocBoxSlot();
  wall->setBoxSlotExtents(5 * U, -1000 * U, -1000 * U, 15 * U, 1000 * U, 1000 * U);
  player(40 * U, 100 * U, 0);
  cActor* a = listed(ActorType::HEAVY_ENEMY, 0, 0, 0);
  EXPECT_EQ(a->moveToPointSliding(40 * U, 0, 0, 10 * U, 4, true), 1);
  EXPECT_EQ(a->m_x, 10 * U) << "nearer the camera than the player: it passes";
  cActor* behind = listed(ActorType::HEAVY_ENEMY, 0, 200 * U, 0);
  EXPECT_EQ(behind->moveToPointSliding(40 * U, 200 * U, 0, 10 * U, 4, true), 0);
  EXPECT_EQ(behind->m_x, 0) << "farther than the player: it stays";
}

TEST_F(ActorNavigationTest, JunctionExits) {
  cActor* w = listed(ActorType::JUNCTION_WALKER);
  // Links: 4 (kind 203, right), 5 (kind 201, left); the player on the right.
  w->m_links = params({4, 5});
  player(200 * U, 0, 0);
  struct Case {
    int32_t node, travel, exit;
  };
  // Node 4 is a 203 junction, node 5 a 201 junction; a node without a junction kind (0) stays.
  const Case cases[] = {
      {4, 200, 5}, {4, 201, 5}, {4, 202, 4}, {4, 203, 4},  // 203 column: 201 / 201 / 202 (none) / 203 to player
      {5, 200, 5}, {5, 201, 5}, {5, 202, 4}, {5, 203, 4},  // 201 column: 200 none / 201 to player / 203 / 203
      {0, 200, 0}, {4, 199, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(w->chooseJunctionExit(c.node, c.travel), c.exit) << "node " << c.node << " travel " << c.travel;
  EXPECT_EQ(w->nearestJunctionFrom(4, 203), -1) << "the node itself is left out";
  EXPECT_EQ(w->nearestJunctionToPlayer(201), 5);
}

TEST_F(ActorNavigationTest, AWalkerTravelling202EndsAtA203Junction) {
  cActor* w = listed(ActorType::JUNCTION_WALKER);
  w->m_links = params({4, 5});
  w->m_route = 202;
  w->m_targetObject = 4;
  player(200 * U, 0, 0);
  w->arriveAtJunction(2);
  EXPECT_EQ(w->m_currentObject, 4);
  EXPECT_EQ(w->m_state, 4) << "the road ends";
  w->m_targetObject = 5;
  w->arriveAtJunction(5);
  EXPECT_EQ(w->m_currentObject, 5);
  EXPECT_EQ(w->m_targetObject, 4) << "on to the nearest 203";
  EXPECT_EQ(w->m_state, 5);
}

}  // namespace

namespace {

TEST_F(ActorNavigationTest, RoamRangesPerForm) {
  struct Case {
    int32_t form;
    int32_t xLo, xHi, yLo, yHi;
  };
  // The flying form moves 2 units a tick in depth: 14 units of lead.
  const Case cases[] = {
      {ActorType::PLAYER, -450 * U, 450 * U, 250 * U, 1000 * U},
      {ActorType::PLAYER_SIDE_FLIGHT, -330 * U, 570 * U, 250 * U, 1000 * U},
      {ActorType::PLAYER_FLIGHT, -450 * U, 450 * U, 264 * U, 1014 * U},
  };
  for (const Case& c : cases) {
    cActor* p = player();
    p->m_type = c.form;
    p->m_vy = 2 * U;
    cActor* e = listed(ActorType::HEAVY_ENEMY);
    e->m_prevX = -5000 * U;
    e->m_prevY = 5000 * U;
    for (int32_t round = 0; round < 30; ++round) {
      e->pickRoamTarget();
      EXPECT_GE(e->m_prevX, c.xLo) << c.form;
      EXPECT_LE(e->m_prevX, c.xHi) << c.form;
      EXPECT_GE(e->m_prevY, c.yLo) << c.form;
      EXPECT_LE(e->m_prevY, c.yHi) << c.form;
      EXPECT_EQ(e->m_prevZ, 0);
    }
  }
}

TEST_F(ActorNavigationTest, AWalkerLeavesAtAnExitNode) {
  ShortArray* flags = statics().cActor_objectFlags;
  flags->data()[1] = 0x40;
  cActor* w = walker(0);
  w->m_currentObject = 0;
  w->m_targetObject = 1;
  w->m_boxSlot = w->allocBoxSlot();
  w->m_speed = 11 * U;
  w->stepWalkerLink();
  EXPECT_EQ(w->m_state, 2);
  EXPECT_EQ(w->m_boxSlot, -1);
  EXPECT_EQ(w->m_timer, 1);
}

// At an exit node both link walks give up the walker's own slot only: a slot number it still holds
// after the slot went to another actor leaves that actor's box in place.
TEST_F(ActorNavigationTest, AtAnExitOnlyTheWalkersOwnSlotIsReleased) {
  struct Case {
    const char* what;
    bool drone;  // the drone's walk (it also leaves the world), else the plain walk step
    bool own;    // the walker owns the slot it names
  } cases[] = {
      {"the walk step, its own slot", false, true},
      {"the walk step, a slot now another's", false, false},
      {"the drone's walk, its own slot", true, true},
      {"the drone's walk, a slot now another's", true, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    setGraph();
    statics().cActor_objectFlags->data()[1] |= 0x40;
    cActor* w = c.drone ? listed(ActorType::DRONE) : walker(0);
    w->m_currentObject = 0;
    w->m_targetObject = 1;
    w->m_speed = 11 * U;
    cActor* other = listed(ActorType::BLOCK);
    const int32_t slot = (c.own ? w : other)->allocBoxSlot();
    other->m_boxSlot = c.own ? -1 : slot;
    w->m_boxSlot = slot;
    if (c.drone)
      w->updateLinkWalker();
    else
      w->stepWalkerLink();
    EXPECT_EQ(w->m_boxSlot, -1) << c.what;
    EXPECT_EQ((ShortArray::get(statics().cActor_slotFlags, slot) & BoxSlotFlags::FREE) != 0, c.own)
        << c.what << (c.own ? ": released" : ": the other actor keeps its slot");
  }
}

TEST_F(ActorNavigationTest, EveryJunctionCell) {
  // Nodes 0..3: one junction of each kind 200..203 far on the left, the nodes the exits are measured
  // from. The walker's links: 4..7 one junction of each kind near the left, 8..11 the same kinds near
  // the right; the player far on the right. So an exit nearest the player is one of 8..11, an exit
  // nearest the node one of 4..7.
  std::vector<worldtest::LevelObject> objects;
  for (int32_t k = 0; k < 4; ++k) objects.push_back({4, -1, -1, -1000 * U, 0, 0, 0, 0, 0, {200 + k}});
  for (int32_t x : {-100 * U, 100 * U})
    for (int32_t k = 0; k < 4; ++k) objects.push_back({4, -1, -1, x, k * 10 * U, 0, 0, 0, 0, {200 + k}});
  worldtest::setLevelObjects(objects);
  cActor* w = listed(ActorType::JUNCTION_WALKER);
  w->m_links = params({4, 5, 6, 7, 8, 9, 10, 11});
  player(1000 * U, 0, 0);
  auto fromNode = [](int32_t kind) { return 4 + kind - 200; };
  auto toPlayer = [](int32_t kind) { return 8 + kind - 200; };
  // Rows: travel 200..203; columns: the node's junction kind 200..203.
  const int32_t exits[4][4] = {
      {toPlayer(200), fromNode(200), fromNode(203), toPlayer(201)},
      {fromNode(201), toPlayer(201), fromNode(203), toPlayer(201)},
      {fromNode(201), toPlayer(203), fromNode(203), fromNode(202)},
      {fromNode(201), toPlayer(203), fromNode(203), toPlayer(203)},
  };
  for (int32_t travel = 0; travel < 4; ++travel)
    for (int32_t j = 0; j < 4; ++j)
      EXPECT_EQ(w->chooseJunctionExit(j, 200 + travel), exits[travel][j])
          << "travel " << 200 + travel << ", kind " << 200 + j;
}

TEST_F(ActorNavigationTest, TheDronesLinkWalk) {
  constexpr int32_t HIDDEN = 0x10, EXIT = 0x40;
  // Node 1 lies straight along +x from node 0: of four directions that is facing 0, whose walks are
  // animations 3 (walking), 8 (shooting) and 15 (hurt, 12 higher).
  struct Case {
    const char* what;
    int32_t current, target, x;  // nodes, and the drone's x (it stands at depth 0)
    int32_t state, health;
    int32_t targetFlags;  // added to the target node's flags
    // expected
    int32_t endX, endCurrent, endTarget, facing, animation, walkerState;
    bool unhurt, listed;
  };
  const Case cases[] = {
      {"a step along the link", 0, 1, 2 * U, 1, 50, 0, 6 * U, 0, 1, -1, 0, 1, false, true},
      {"at a node it turns to the next one and steps", -1, 0, 0, 1, 50, 0, 4 * U, 0, 1, 0, 3, 1, false, true},
      {"shooting turns take the shooting walk", -1, 0, 0, 2, 50, 0, 4 * U, 0, 1, 0, 8, 2, false, true},
      {"hurt, the walk is 12 higher", -1, 0, 0, 1, 24, 0, 4 * U, 0, 1, 0, 15, 1, false, true},
      {"other states set no walk", -1, 0, 0, 0, 50, 0, 4 * U, 0, 1, 0, 0, 0, false, true},
      {"a dead end: it stays, facing the camera", 0, 1, 8 * U, 1, 50, 0, 8 * U, 1, 1, 3, 6, 1, false, true},
      {"walking to a hidden node it cannot be hurt", 0, 1, 2 * U, 1, 50, HIDDEN, 6 * U, 0, 1, -1, 0, 1, true, true},
      {"at an exit node it leaves the world, holding no node", 0, 1, 8 * U, 1, 50, EXIT,
       8 * U, 0, 1, -1, 0, 4, false, false},
  };
  for (const Case& c : cases) {
    setGraph();
    statics().cActor_objectFlags->data()[c.target] |= static_cast<int16_t>(c.targetFlags);
    cActor* d = listed(ActorType::DRONE, c.x, 0, 0);
    d->m_boxSlot = d->allocBoxSlot();
    d->m_currentObject = c.current;
    d->m_targetObject = c.target;
    d->m_speed = 4 * U;
    d->m_state = c.state;
    d->m_health = c.health;
    d->m_facing = -1;
    d->m_flags = ActorFlags::UNHURT;
    d->updateLinkWalker();
    EXPECT_EQ(std::vector<int32_t>({d->m_x, d->m_y, d->m_currentObject, d->m_targetObject}),
              std::vector<int32_t>({c.endX, 0, c.endCurrent, c.endTarget}))
        << c.what;
    EXPECT_EQ(d->m_facing, c.facing) << c.what;
    EXPECT_EQ(d->m_animation, c.animation) << c.what;
    EXPECT_EQ(d->m_state, c.walkerState) << c.what;
    EXPECT_EQ((d->m_flags & ActorFlags::UNHURT) != 0, c.unhurt) << c.what;
    EXPECT_EQ(inDrawList(d), c.listed) << c.what;
    EXPECT_EQ(d->m_boxSlot >= 0, c.listed) << c.what << ": the slot goes with the drone";
    if (!c.listed) {
      EXPECT_EQ((flagsOf(0) | flagsOf(1)) & ObjectFlags::OCCUPIED, 0) << c.what;
    }
  }
}

}  // namespace
