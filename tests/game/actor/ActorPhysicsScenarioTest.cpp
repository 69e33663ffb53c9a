// The physics on whole levels: each level is written by datakit, loaded by the game's loader, and
// stepped frame by frame the way the behaviours use the routines (the draw list sorted once a frame):
// falling objects come to rest on a ramp, a strip and a platform; an enemy senses the player only in
// range and on screen; a drone walks a chain of nodes to its end, and drones leave by an exit node;
// chasers close on the player around a wall or through it; roamers keep to the roaming range of the
// player's form.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "classlib/util/java_util_Random.h"

#include <iterator>
#include <vector>

using namespace actortest;
using datakit::GeometryModel;
using datakit::GeometryRecord;
using datakit::GeometrySet;
using datakit::LevelObjectSpec;

namespace {

// Bound on the frames a scenario may take; each one ends on its own event well before.
constexpr int32_t FRAME_LIMIT = 2000;

class ActorPhysicsScenarioTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
  }
  // After a load: the game's own generator, seeded, in place of the scripted answers.
  static void seededGenerator(int64_t seed) {
    cGame::s_testRandom = nullptr;
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(seed);
    statics().cGame_random = random;
  }
  static LevelObjectSpec object(int32_t kind, int32_t x, int32_t y, int32_t z, std::vector<int32_t> params = {},
                                std::vector<int32_t> links = {}, int32_t flags = 0, int32_t halfX = 0,
                                int32_t halfY = 0, int32_t shape = -1, int32_t script = 0xFF) {
    return {kind, script, shape, x, y, z, flags, halfX, halfY, std::move(params), std::move(links)};
  }
  // A wall across the level: a level box over the footprint x ± halfX, y ± halfY (whole units).
  static LevelObjectSpec wall(int32_t x, int32_t y, int32_t halfX, int32_t halfY) {
    return object(5, x, y, 0, {}, {}, 0, halfX, halfY);
  }
  // A walkable node: a kind-4 object whose actor is not present.
  static LevelObjectSpec node(int32_t x, int32_t y, std::vector<int32_t> links, int32_t flags = 0,
                              int32_t script = 0xFF) {
    return object(4, x, y, 0, {ActorType::MARKER}, std::move(links), flags, 0, 0, -1, script);
  }
  static void frame() { cGame::sortDrawList(); }
};

// ---- ground ----

// Set 0: one face rising from height 0 at 50 units nearer to 50 units at 50 units farther, 100 wide.
// Set 1: a flat face 40 units square.
GeometryModel groundShapes() {
  GeometrySet ramp;
  ramp.colours = {0x00010005u};
  ramp.records = {GeometryRecord::triangle(0, 0, {-50, -50, 0, 50, -50, 0, 50, 50, 50})};
  GeometrySet pad;
  pad.colours = {0x00010005u};
  pad.records = {GeometryRecord::triangle(0, 0, {-20, -20, 0, 20, -20, 0, 20, 20, 0})};
  GeometryModel g;
  g.sets = {ramp, pad};
  return g;
}

TEST_F(ActorPhysicsScenarioTest, DroppedObjectsComeToRestOnTheGround) {
  // Objects 1..3: a ramp over depth 100..200, a strip over depth 250..350 rising 20 units toward its far
  // end, a platform at height 40 over depth 280..320. Objects 4..7: crates dropped from 200 units above
  // the ramp's middle, the strip's middle, the platform and open ground.
  ASSERT_TRUE(loadLevel({playerStart(20, 0, -100, 0),
                         object(0, 0, 150, 0, {}, {}, 0, 0, 0, 0),
                         object(0, -200, 300, 10, {0, 0, 20}, {}, 0, 30, 50),
                         object(10, 200, 300, 40, {0, 0}, {}, 0, 0, 0, 1),
                         spawned(154, {}, 0, 0, 150, 200),
                         spawned(154, {}, 0, -200, 300, 200),
                         spawned(154, {}, 0, 200, 300, 200),
                         spawned(154, {}, 0, 500, 150, 200)},
                        false, groundShapes()));
  cActor* ramp = cActor::findDrawnActorByLevelIndex(1);
  cActor* strip = cActor::findDrawnActorByLevelIndex(2);
  cActor* pad = cActor::findDrawnActorByLevelIndex(3);
  ASSERT_TRUE(ramp && strip && pad);
  ASSERT_EQ(ramp->m_type, ActorType::SCENERY);
  ASSERT_EQ(pad->m_type, ActorType::NODE_MODEL);
  // Each crate thrown with no speed of its own: the liftable's flight pulls it down 5 units a frame more
  // each frame (0, 5, 15, 30 ... units below 200) until it passes below the ground under it, where it
  // lands (state 1) on that ground. Passing below 25 units takes 9 frames, 20 units 10, 40 units 9.
  struct Case {
    const char* what;
    int32_t object;
    cActor* ground;
    int32_t height;
    int32_t landingFrame;  // 0: it never lands
  };
  const Case cases[] = {
      {"halfway up the ramp", 4, ramp, 25 * U, 9},
      {"the strip's middle, half its rise up", 5, strip, 20 * U, 10},
      {"one raw unit above the platform's box", 6, pad, 40 * U + 1, 9},
      {"open ground", 7, nullptr, cActor::NO_GROUND, 0},
  };
  constexpr size_t CRATES = std::size(cases);
  cActor* crates[CRATES] = {};  // on the stack, where the collector sees them
  for (size_t i = 0; i < CRATES; ++i) {
    crates[i] = builtFrom(cases[i].object);
    ASSERT_NE(crates[i], nullptr) << cases[i].what;
    ASSERT_EQ(crates[i]->m_z, 200 * U) << cases[i].what;
    crates[i]->m_state = 7;
    crates[i]->m_vy = 0;
    crates[i]->m_vz = 0;
  }
  constexpr int32_t THROWN = 7, LANDED = 1;
  int32_t landedAt[CRATES] = {};
  for (int32_t f = 1; f <= 60; ++f) {  // the fall from 200 units takes at most 10 frames
    frame();
    for (size_t i = 0; i < CRATES; ++i) {
      if (landedAt[i]) continue;
      crates[i]->updateLiftable();
      if (crates[i]->m_state != THROWN) landedAt[i] = f;
    }
  }
  for (size_t i = 0; i < CRATES; ++i) {
    const Case& c = cases[i];
    cActor* a = crates[i];
    EXPECT_EQ(landedAt[i], c.landingFrame) << c.what;
    EXPECT_EQ(a->m_support, c.ground) << c.what;
    if (c.ground) {
      EXPECT_EQ(a->m_state, LANDED) << c.what;
      EXPECT_EQ(a->m_z, c.height) << c.what;
      EXPECT_EQ(a->findGroundBelow(5120), c.height) << c.what << ": at rest it stays on it";
    } else {
      EXPECT_EQ(a->m_state, THROWN) << c.what;
      EXPECT_LT(a->m_z, 0) << c.what << ": it falls on";
    }
  }
}

// ---- sensing ----

TEST_F(ActorPhysicsScenarioTest, AnEnemySensesThePlayerOnlyInRangeAndOnScreen) {
  // Two enemies of 400 units' range: one ahead of the player's walk; one beside it, within range of
  // the walk but off the right edge of the screen as the camera at the origin sees it. The player
  // walks 20 units a frame from depth 100 to 1500, past both.
  ASSERT_TRUE(loadLevel(
      {playerStart(20, 0, 100, 0), spawned(107, {}, 0, 40, 900, 0), spawned(107, {}, 0, 350, 380, 0)}));
  cActor* p = statics().cActor_player;
  cActor* ahead = builtFrom(1);
  cActor* aside = builtFrom(2);
  ASSERT_TRUE(p && ahead && aside);
  ASSERT_EQ(ahead->m_senseRange, 400 * U);
  viewFromOrigin();
  int32_t firstSensed = -1, lastSensed = -1, asideInReach = 0, sensedAside = 0;
  for (int32_t f = 0; p->m_y <= 1500 * U; ++f, p->m_y += 20 * U) {
    frame();
    const int32_t aim = ahead->m_aimY;
    for (cActor* e : {ahead, aside}) {
      e->project();
      e->acquireTarget();
    }
    const bool inReach = ahead->distanceTo(p) < ahead->m_senseRange && ahead->m_y > p->m_y;
    EXPECT_EQ(ahead->m_target == p, inReach) << "frame " << f << ", player at depth " << p->m_y / U;
    if (ahead->m_target == p) {
      if (firstSensed < 0) firstSensed = p->m_y;
      lastSensed = p->m_y;
      EXPECT_EQ(ahead->m_aimY, firstSensed == p->m_y ? p->m_y : (aim + p->m_y) >> 1)
          << "the aim moves halfway to the player each frame";
    } else {
      EXPECT_EQ(ahead->m_aimY, 0) << "no aim without a target";
    }
    asideInReach += aside->distanceTo(p) < aside->m_senseRange && aside->m_y > p->m_y;
    sensedAside += aside->m_target != nullptr;
    EXPECT_GE(aside->m_screenX, 800) << "the second enemy stays off screen";
  }
  EXPECT_EQ(firstSensed, 520 * U) << "the first depth within 400 units";
  EXPECT_EQ(lastSensed, 880 * U) << "the last depth nearer the camera than the enemy";
  EXPECT_GT(asideInReach, 0);
  EXPECT_EQ(sensedAside, 0) << "off screen: never sensed";
}

// ---- walking links ----

TEST_F(ActorPhysicsScenarioTest, ADroneWalksAChainOfNodesToItsEnd) {
  // The drone (object 1) stands on a node linked to 2; 2 leads to 3 and to the inactive 5; 3 leads to
  // 4, whose arrival script is 6 and whose only link is the inactive 5: the end of the walk.
  LevelObjectSpec drone = spawned(102, {}, 0, 0, 200, 0);
  drone.links = {2};
  ASSERT_TRUE(loadLevel({playerStart(20, 0, -500, 0), drone, node(0, 600, {3, 5}), node(300, 600, {4}),
                         node(300, 1000, {5}, 0, 6), node(-300, 600, {}, ObjectFlags::INACTIVE)}));
  cActor* d = builtFrom(1);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->m_type, ActorType::DRONE);
  seededGenerator(102);
  d->m_state = 1;
  d->m_script = -1;
  const int32_t speed = d->m_speed;
  std::vector<int32_t> reached = {d->m_currentObject};
  for (int32_t f = 0; f < FRAME_LIMIT && d->m_currentObject != 4; ++f) {
    frame();
    const int32_t before = d->m_currentObject;
    d->updateLinkWalker();
    if (d->m_currentObject != before) reached.push_back(d->m_currentObject);
  }
  EXPECT_EQ(reached, (std::vector<int32_t>{1, 2, 3, 4})) << "the inactive node is never taken";
  EXPECT_EQ(d->m_script, 6) << "the end's arrival script";
  EXPECT_LT(d->distanceToLevelObject(4), speed) << "it stops within its last step";
  EXPECT_EQ(d->m_facing, 3) << "it faces the camera at its end";
  EXPECT_EQ(d->m_animation, 3 + 3);
  ShortArray* flags = statics().cActor_objectFlags;
  EXPECT_TRUE(ShortArray::get(flags, 4) & ObjectFlags::OCCUPIED);
  for (int32_t node : {1, 2, 3}) EXPECT_FALSE(ShortArray::get(flags, node) & ObjectFlags::OCCUPIED) << node;
  // At its end it stays, its node held, and restarts the arrival every frame.
  const int32_t x = d->m_x, y = d->m_y;
  d->m_scriptPos = 7;
  frame();
  d->updateLinkWalker();
  EXPECT_EQ(std::vector<int32_t>({d->m_x, d->m_y, d->m_currentObject, d->m_scriptPos}),
            std::vector<int32_t>({x, y, 4, -1}));
}

TEST_F(ActorPhysicsScenarioTest, DronesSharingARoadAllLeaveAtItsExit) {
  // Two drones (objects 1 and 2) on nodes linked to 3, which leads to the exit node 4; the second
  // comes from far away, after the first has left.
  LevelObjectSpec first = spawned(102, {}, 0, 0, 200, 0);
  first.links = {3};
  LevelObjectSpec second = spawned(102, {}, 0, 300, -1000, 0);
  second.links = {3};
  ASSERT_TRUE(loadLevel({playerStart(20, 0, -1500, 0), first, second, node(0, 600, {4}), node(0, 1000, {}, 0x40)}));
  // On the stack, where the collector sees them once they have left the world's lists.
  cActor* drones[] = {builtFrom(1), builtFrom(2)};
  for (cActor* d : drones) {
    ASSERT_NE(d, nullptr);
    d->m_state = 1;
  }
  for (int32_t f = 0; f < FRAME_LIMIT && (drones[0]->m_state != 4 || drones[1]->m_state != 4); ++f) {
    frame();
    for (cActor* d : drones)
      if (d->m_state != 4) d->updateLinkWalker();
  }
  for (cActor* d : drones) {
    EXPECT_EQ(d->m_state, 4) << "it left the world";
    EXPECT_FALSE(inDrawList(d));
  }
  EXPECT_FALSE(ShortArray::get(statics().cActor_objectFlags, 4) & ObjectFlags::OCCUPIED)
      << "a drone that left holds no node";
}

// ---- chasing ----

TEST_F(ActorPhysicsScenarioTest, AChaserClosesOnThePlayerAroundAWall) {
  // A wall 200 units wide stands between an enemy at depth 200 and the player at depth 1000.
  ASSERT_TRUE(loadLevel({playerStart(20, 0, 1000, 0), spawned(107, {}, 0, 0, 200, 0), wall(0, 400, 100, 10)}));
  cActor* p = statics().cActor_player;
  cActor* e = builtFrom(1);
  ASSERT_TRUE(p && e);
  const int32_t speed = e->m_speed;
  ASSERT_GT(speed, 0);
  bool arrived = false;
  int32_t widest = 0;
  for (int32_t f = 0; f < FRAME_LIMIT && !arrived; ++f) {
    frame();
    arrived = e->moveToPoint(p->m_x, p->m_y, p->m_z, speed, 4, true) == 0;
    const bool inWall = e->m_x >= -100 * U && e->m_x <= 100 * U && e->m_y >= 390 * U && e->m_y <= 410 * U;
    ASSERT_FALSE(inWall) << "frame " << f << " at " << e->m_x / U << ", " << e->m_y / U;
    if (e->m_x > widest) widest = e->m_x;
  }
  EXPECT_TRUE(arrived);
  EXPECT_LE(e->distanceTo(p), speed);
  EXPECT_GT(widest, 100 * U) << "it went round the wall's right end";
}

TEST_F(ActorPhysicsScenarioTest, ASlidingChaserPassesAWallOnlyOnTheCamerasSide) {
  // A wall across the level at depth 480..520, the player beyond it at depth 800. One enemy nearer the
  // camera at depth 300 chases the player; one behind the player at depth 1300 runs toward a point at
  // depth 300, beyond the wall as seen from it.
  ASSERT_TRUE(loadLevel({playerStart(20, 0, 800, 0), spawned(107, {}, 0, 0, 300, 0), spawned(107, {}, 0, 200, 1300, 0),
                         wall(0, 500, 300, 20)}));
  cActor* p = statics().cActor_player;
  cActor* nearer = builtFrom(1);
  cActor* behind = builtFrom(2);
  ASSERT_TRUE(p && nearer && behind);
  const int32_t speed = nearer->m_speed;
  auto inWall = [](int32_t x, int32_t y) { return x >= -300 * U && x <= 300 * U && y >= 480 * U && y <= 520 * U; };
  bool reached = false, halted = false;
  int32_t framesInWall = 0;
  for (int32_t f = 0; f < FRAME_LIMIT && !(reached && halted); ++f) {
    frame();
    if (!reached) {
      reached = nearer->moveToPointSliding(p->m_x, p->m_y, p->m_z, speed, 4, true) == 0;
      framesInWall += inWall(nearer->m_x, nearer->m_y);
    }
    if (!halted) {
      const int32_t y = behind->m_y;
      halted = behind->moveToPointSliding(200 * U, 300 * U, 0, speed, 4, true) == 0;
      if (halted) {
        EXPECT_EQ(behind->m_y, y) << "a refused step moves nothing";
      }
    }
  }
  EXPECT_TRUE(reached);
  EXPECT_LE(nearer->distanceTo(p), speed);
  EXPECT_GT(framesInWall, 0) << "nearer the camera it went through the wall";
  EXPECT_TRUE(halted);
  EXPECT_FALSE(inWall(behind->m_x, behind->m_y));
  EXPECT_TRUE(inWall(behind->m_x, behind->m_y - speed)) << "it stopped at the wall";
}

// ---- roaming ----

TEST_F(ActorPhysicsScenarioTest, RoamersKeepToTheRoamingRangeOfThePlayersForm) {
  struct Case {
    int32_t form;
    int32_t xLo, xHi;  // lateral offsets from the player, whole units
  };
  const Case cases[] = {{ActorType::PLAYER, -450, 450}, {ActorType::PLAYER_SIDE_FLIGHT, -330, 570}};
  for (const Case& c : cases) {
    // A wall close on the roamer's left blocks some of its first steps.
    ASSERT_TRUE(loadLevel({playerStart(c.form, 0, 0, 0), spawned(107, {}, 0, 0, 600, 0), wall(-20, 600, 5, 200)}));
    seededGenerator(c.form);
    cActor* p = statics().cActor_player;
    cActor* e = builtFrom(1);
    ASSERT_TRUE(p && e);
    const int32_t speed = e->m_speed;
    e->pickRoamTarget();
    int32_t arrivals = 0;
    for (int32_t f = 0; f < FRAME_LIMIT && arrivals < 8; ++f) {
      frame();
      if (e->moveToPointSliding(p->m_x + e->m_prevX, p->m_y + e->m_prevY, e->m_z + e->m_prevZ, speed, 4, true) != 0)
        continue;
      ++arrivals;
      // Where it stands: the offset it was sent to, within a step, unless a wall stopped it short.
      const int32_t dx = e->m_x - p->m_x, dy = e->m_y - p->m_y;
      EXPECT_GE(dx, c.xLo * U - speed) << c.form;
      EXPECT_LE(dx, c.xHi * U + speed) << c.form;
      EXPECT_GE(dy, 250 * U - speed) << c.form;
      EXPECT_LE(dy, 1000 * U + speed) << c.form;
      e->pickRoamTarget();
      EXPECT_GE(e->m_prevX, c.xLo * U) << c.form;
      EXPECT_LE(e->m_prevX, c.xHi * U) << c.form;
      EXPECT_GE(e->m_prevY, 250 * U) << c.form;
      EXPECT_LE(e->m_prevY, 1000 * U) << c.form;
      EXPECT_EQ(e->m_prevZ, 0);
    }
    EXPECT_EQ(arrivals, 8) << c.form << ": it keeps reaching its roaming points";
    EXPECT_EQ(e->m_z, 0) << "it roams at its own height";
  }
}

}  // namespace
