// The link walkers over fixture graphs: the drone's damaged looks, its shots and its wreck, the
// artillery's shells at the target posts of each node it reaches, the walker's pauses, the scripted
// wait that holds all three, and the driving vehicle: its speed by the gap to the player, the run at the
// camera that kills, the distance watch, the collapse part by part and the box that goes with it.
// Random draws are scripted: without an answer a draw gives its minimum.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"
#include "classlib/util/java_util_Random.h"

#include <algorithm>
#include <vector>

using namespace actortest;
using namespace behaviourtest;
using worldtest::ScriptedRandom;

namespace {

constexpr int32_t DRONE_SPRITE = 5;
constexpr int32_t WALKER_SPRITE = 13;
constexpr int32_t ANIMATIONS = 27;
constexpr int32_t FRAME_WIDTH = 10;  // pixels of every frame

class LinkWalkersTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(34);
    statics().cGame_random = random;
    // Every animation runs two frames of two ticks: frame 0 comes round every fourth tick.
    putSprite(DRONE_SPRITE, sprite(cycleModel({2, 2})));
    putSprite(WALKER_SPRITE, sprite(cycleModel({2, 2})));
  }

  // ANIMATIONS animations, each running the one FRAME_WIDTH-wide frame for each of the given times.
  static datakit::SpriteModel cycleModel(const std::vector<int32_t>& times) {
    datakit::SpriteModel m = boxModel(FRAME_WIDTH, 8, 0, times);
    m.anims.clear();
    for (int32_t k = 0; k < ANIMATIONS; ++k) m.anims.push_back({0, static_cast<int32_t>(times.size())});
    return m;
  }

  // An actor of `type` built from level object `object` and listed.
  static cActor* built(int32_t type, int32_t object) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->init(-1, type, object, 0);
    EXPECT_GE(cGame::addActor(a), 0);
    return a;
  }
  static bool listedNow(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  // The projectiles of the secondary list of this kind.
  static std::vector<cActor*> shots(int32_t kind) {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        if (a->m_type == ActorType::PROJECTILE && a->m_projectileKind == kind) out.push_back(a);
    return out;
  }
  static int32_t effects() {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::EFFECT;
    return n;
  }
  // On screen, as the last paint left it: the drone may sense the player.
  static void onScreen(cActor* d) {
    d->m_screenX = 100;
    d->m_screenY = 100;
  }
  // The actor's frame as the actor pass runs it: its type's routine, then the common step.
  static void act(cActor* a) {
    switch (a->m_type) {
      case ActorType::DRONE: a->updateType102(); break;
      case ActorType::ARTILLERY: a->updateType109(); break;
      case ActorType::NODE_WALKER: a->updateType151(); break;
      default: a->updateType104(); break;
    }
    a->updateCommon();
  }
  static int32_t drawsOf(int32_t min, int32_t max) {
    return static_cast<int32_t>(std::count(ScriptedRandom::calls.begin(), ScriptedRandom::calls.end(),
                                           std::make_pair(min, max)));
  }
};

// ---- the drone ----

TEST_F(LinkWalkersTest, ADamagedDroneWalksAndShootsWithItsOwnAnimations) {
  struct Case {
    const char* what;
    int32_t health;
    bool freeLink;
    int32_t state, animation;
  } cases[] = {
      {"whole, a free link: walks", 50, true, 1, 1 + 3},
      {"whole, a dead end with the player in range: shoots", 50, false, 2, 1 + 8},
      {"at 25 health still whole", 25, true, 1, 1 + 3},
      {"below 25, a free link: the damaged walk", 24, true, 1, 1 + 3 + 12},
      {"below 25, a dead end: the damaged shooting", 24, false, 2, 1 + 8 + 12},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // Node 0 at the origin; node 1 200 units deeper (free or occupied).
    worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0, 0, 0, 0, {102}, {1}},
                                {4, -1, -1, 0, 200 * U, 0, c.freeLink ? 0 : ObjectFlags::OCCUPIED}});
    player(0, -300 * U, 0);
    cActor* d = built(ActorType::DRONE, 0);
    d->m_health = c.health;
    d->m_facing = 1;
    onScreen(d);
    d->updateType102();
    EXPECT_EQ(d->m_state, c.state) << c.what;
    EXPECT_EQ(d->m_animation, c.animation) << c.what;
  }
}

TEST_F(LinkWalkersTest, ADroneShootsOnceACycleOfItsShootingAnimationWhileThePlayerIsInRange) {
  struct Case {
    const char* what;
    int32_t playerDepth;  // units from the drone toward the camera
    std::vector<int32_t> firingFrames;
  } cases[] = {
      {"in range: on frame 0 of each cycle", 300, {4, 8}},
      {"beyond its 1200 units: no target, no shot", 1300, {}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0, 0, 0, 0, {102}, {}}});
    cActor* p = player(0, -c.playerDepth * U, 0);
    cActor* d = built(ActorType::DRONE, 0);
    // Facing as the dead end leaves it: the link walk keeps the shooting animation running.
    d->m_facing = 3;
    onScreen(d);
    d->updateType102();
    std::vector<int32_t> fired;
    for (int32_t frame = 1; frame <= 9; ++frame) {
      const size_t before = shots(17).size();
      onScreen(d);
      d->updateType102();
      if (shots(17).size() > before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, c.firingFrames) << c.what;
    if (fired.empty()) continue;
    EXPECT_EQ(d->m_state, 2) << "the shooting lasts its 10 frames less the first";
    cActor* shot = shots(17).front();
    EXPECT_EQ(shot->m_target, p);
    EXPECT_EQ(shot->m_damage, 20);
    EXPECT_EQ(shot->m_projectileArg, 192);
    EXPECT_EQ(shot->m_projectileFlag, 1);
    EXPECT_EQ(drawsOf(-2560, 2560), 4) << "each shot's aim is spread across and in height";
    // The drone's box: half its frame's width each side, 20 units deep, 40 below to 20 above it.
    EXPECT_EQ(ints(slotBoxOf(d)), (std::vector<int32_t>{-5 * U, 0, -40 * U, 5 * U, 20 * U, 20 * U}));
  }
}

TEST_F(LinkWalkersTest, ADestroyedDroneLeavesAPickupAndABlastUnlessTold) {
  for (int32_t flags : {0, 0x40}) {
    emptyWorld();
    worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0, 0, 0, 0, {102}, {}}});
    player(0, -300 * U, 0);
    cActor* d = built(ActorType::DRONE, 0);
    d->m_flags |= flags;
    d->m_health = 0;
    d->updateType102();
    EXPECT_EQ(d->m_state, 3);
    EXPECT_EQ(d->m_animation, 26);
    EXPECT_EQ(d->m_boxSlot, -1);
    EXPECT_EQ(statics().cActor_slotCount, 0) << "its slot is free";
    int32_t frames = 1;
    for (; listedNow(d) && frames < 10; ++frames) d->updateType102();
    EXPECT_FALSE(listedNow(d)) << "gone at the end of the wreck animation";
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(effects(), flags ? 0 : 1) << "flags " << flags;
    const auto left = actorList();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].first, ActorType::ITEM) << "one pickup in its place";
  }
}

// ---- the artillery piece ----

TEST_F(LinkWalkersTest, AnArtilleryPieceShellsEachActivePostOfTheNodeItReaches) {
  for (bool vanishes : {false, true}) {
    emptyWorld();
    // 0 -> 1, 100 units right; node 1 links the posts 2 (active), 3 (inactive), 4 (active), node 5
    // (not a post) and 99 (outside the level).
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 0, 0, 0, 0, 0, {109}, {1}},
        {4, -1, -1, 100 * U, 0, 0, vanishes ? 0x40 : 0, 0, 0, {}, {2, 3, 4, 5, 99}},
        {6, -1, -1, 100 * U, 500 * U, 0},
        {6, -1, -1, 200 * U, 500 * U, 0, ObjectFlags::INACTIVE},
        {6, -1, -1, 300 * U, 600 * U, 10 * U},
        {4, -1, -1, 400 * U, 600 * U, 0, ObjectFlags::OCCUPIED},
    });
    cActor* a = built(ActorType::ARTILLERY, 0);
    for (int32_t frame = 0; frame < 10; ++frame)
      if (listedNow(a)) a->updateType109();
    const std::vector<cActor*> shells = shots(18);
    ASSERT_EQ(shells.size(), 2u) << "once, at node 1 only";
    EXPECT_EQ(std::vector<int32_t>({shells[0]->m_targetX, shells[1]->m_targetX}),
              std::vector<int32_t>({100 * U, 300 * U}));
    for (cActor* s : shells) {
      EXPECT_EQ(s->m_damage, 250);
      EXPECT_EQ(s->m_projectileArg, 256);
      EXPECT_EQ(s->m_target, nullptr);
    }
    EXPECT_EQ(listedNow(a), !vanishes) << "a vanish node takes it out of the world";
  }
}

// ---- the walker ----

TEST_F(LinkWalkersTest, AWalkerPausesAtRandomWhereItCannotGoOn) {
  for (bool slow : {false, true}) {
    emptyWorld();
    // 0 -> 1, 400 units right; 1 -> 2, which another walker holds.
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 0, 0, slow ? ObjectFlags::OPTION_8 : 0, 0, 0, {151}, {1}},
        {4, -1, -1, 400 * U, 0, 0, 0, 0, 0, {}, {2}},
        {4, -1, -1, 500 * U, 0, 0, ObjectFlags::OCCUPIED},
    });
    cActor* w = built(ActorType::NODE_WALKER, 0);
    w->m_speed = 40 * U;
    w->m_step = U;
    w->m_stepCount = 2;
    ScriptedRandom::answers = {13};
    w->updateType151();
    ASSERT_EQ(w->m_state, 1);
    EXPECT_EQ(w->m_speed, 41 * U) << "the speed ramps first";
    w->updateType151();
    w->updateType151();
    EXPECT_EQ(w->m_animation, w->m_facing + (slow ? 12 : 7)) << "then it strides";
    int32_t frames = 3;
    for (; w->m_state == 1 && frames < 20; ++frames) w->updateType151();
    ASSERT_EQ(w->m_state, 0) << "it pauses at node 1";
    EXPECT_EQ(w->m_currentObject, 1);
    EXPECT_EQ(w->m_animation, w->m_facing + 3);
    EXPECT_EQ(ScriptedRandom::calls.back(), std::make_pair(10, 20));
    // The way on comes free: the pause still runs its 13 frames.
    ShortArray::set(statics().cActor_objectFlags, 2, 0);
    int32_t paused = 0;
    for (; w->m_state == 0 && paused < 30; ++paused) w->updateType151();
    EXPECT_EQ(paused, 14) << "13 frames of pause, then on in the 14th";
    EXPECT_EQ(w->m_targetObject, 2);
  }
}

// ---- the scripted wait ----

TEST_F(LinkWalkersTest, AnActorScriptHoldsEachWalkerUntilItsAnimationHasRunItsCount) {
  for (int32_t type : {ActorType::DRONE, ActorType::ARTILLERY, ActorType::NODE_WALKER}) {
    emptyWorld();
    installScripts({{{34, {5, 2}}, {35, {1}}}});
    worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0, 0, 0, 0, {type}, {1}}, {4, -1, -1, 100 * U, 0, 0}});
    player(0, -300 * U, 0);
    cActor* a = built(type, 0);
    a->m_health = 50;
    startScript(a, 0);
    a->updateCommon();
    ASSERT_EQ(a->m_subMode, 10) << type;
    a->m_vx = U;
    // Two runs of animation 5 (four ticks each), then the script goes on at the next common step.
    int32_t frames = 0;
    for (; a->m_subMode >= 0 && frames < 20; ++frames) act(a);
    EXPECT_EQ(frames, 8) << type;
    EXPECT_EQ(a->m_x, 0) << type << ": held, it neither walks nor drifts";
    EXPECT_EQ(a->m_flags & 0x1000, 0x1000) << type << ": the script went on";
  }
}

// ---- the driving vehicle ----

TEST_F(LinkWalkersTest, TheVehicleTakesItsSpeedFromItsLeadOverThePlayer) {
  struct Case {
    int32_t gap, speed;
  } cases[] = {{300000, 10240}, {256001, 10240}, {256000, 12800}, {64000, 12800}, {63999, 16640}, {-5000, 16640}};
  for (const Case& c : cases) {
    emptyWorld();
    worldtest::setLevelObjects({{104}});
    player(0, 0, 0)->m_health = 100;
    cActor* v = built(ActorType::MODEL_VEHICLE, 0);
    v->m_y = c.gap;
    v->updateType104();
    EXPECT_EQ(v->m_state, 1);
    EXPECT_EQ(v->m_timer, 3000);
    v->updateType104();
    EXPECT_EQ(v->m_speed, c.speed) << "gap " << c.gap;
  }
}

TEST_F(LinkWalkersTest, AVehicleDrivingAtTheCameraKillsThePlayerOnce400UnitsPastIt) {
  for (bool drives : {false, true}) {
    emptyWorld();
    worldtest::setLevelObjects({{104, -1, -1, 0, 0, 0, drives ? ObjectFlags::OPTION_8 : 0}});
    cActor* p = player(0, 1000 * U, 0);
    p->m_health = 100;
    cActor* v = built(ActorType::MODEL_VEHICLE, 0);
    v->m_state = 1;
    // 50 units short of the line 400 units before the player.
    v->m_y = p->m_y - 350 * U;
    std::vector<int32_t> health;
    for (int32_t frame = 0; frame < 3; ++frame) {
      v->updateType104();
      health.push_back(p->m_health);
    }
    EXPECT_EQ(health, drives ? std::vector<int32_t>({100, 100, 0}) : std::vector<int32_t>({100, 100, 100}));
    EXPECT_EQ(v->m_y, p->m_y - (drives ? 500 : 350) * U) << "50 units a frame toward the camera";
  }
}

TEST_F(LinkWalkersTest, TheDistanceWatchRunsItsScriptOnceForTheFirstVehicleFarEnough) {
  struct Case {
    int32_t units;
    bool runs;
  } cases[] = {{150, false}, {200, false}, {201, true}};
  for (const Case& c : cases) {
    emptyWorld();
    installScripts({{{45, {7}}}});
    player(0, 0, 0)->m_health = 100;
    worldtest::setLevelObjects({{104, -1, -1, 0, c.units * U, 0}});
    cActor* first = built(ActorType::MODEL_VEHICLE, 0);
    cActor* second = built(ActorType::MODEL_VEHICLE, 0);
    GameStatics& s = statics();
    s.cGame_distanceWatchOn = 1;
    s.cGame_distanceWatchScript = 0;
    s.cGame_scriptStoredValue = -5;
    first->updateType104();
    EXPECT_EQ(s.cGame_scriptStoredValue, c.runs ? 7 : -5) << c.units;
    EXPECT_EQ(s.cGame_distanceWatchOn, c.runs ? 0 : 1) << c.units;
    s.cGame_scriptStoredValue = -5;
    second->updateType104();
    first->updateType104();
    EXPECT_EQ(s.cGame_scriptStoredValue, -5) << c.units << ": once was all";
  }
}

TEST_F(LinkWalkersTest, ACollapseWithoutPartsEndsAtOnce) {
  for (bool emptyLinks : {false, true}) {
    emptyWorld();
    worldtest::setLevelObjects({{104}});
    cActor* v = built(ActorType::MODEL_VEHICLE, 0);
    v->m_links = emptyLinks ? params({}) : nullptr;
    v->m_state = 4;
    const std::vector<int32_t> box = ints(v->m_box);
    v->updateType104();
    EXPECT_EQ(v->m_state, 5);
    EXPECT_EQ(ints(v->m_box), (std::vector<int32_t>{box[0], box[1] - 150 * U, box[2], box[3], box[4] - 150 * U, box[5]}))
        << "lowered 150 units";
  }
}

TEST_F(LinkWalkersTest, ACollapseShowsEachPartsShapesAndKeepsOneItCannotFind) {
  // The vehicle's collapse part 1 has three shapes of six; 99 is no object of the level.
  worldtest::setLevelObjects({{104, -1, -1, 0, 0, 0, 0, 0, 0, {}, {1, 99}}, {4, -1, -1, 0, 0, 0, 0, 0, 0, {10, 11, 12}}});
  cActor* v = built(ActorType::MODEL_VEHICLE, 0);
  v->m_state = 4;
  v->m_vy = 3000;
  v->m_step = 2742;
  std::vector<int32_t> shapes;
  while (v->m_state == 4 && shapes.size() < 20) {
    v->updateType104();
    shapes.push_back(v->m_shape);
  }
  EXPECT_EQ(shapes, (std::vector<int32_t>{10, 11, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}));
  EXPECT_EQ(v->m_state, 5);
  EXPECT_EQ(v->m_timer, 13);
  EXPECT_EQ(v->m_vy, 0) << "the sinking speed stops at 0";
  EXPECT_EQ(v->m_y, 3000 - 2742) << "it sank one frame";
}

TEST_F(LinkWalkersTest, TheVehiclesBoxGoesWhereverTheVehicleWent) {
  struct Case {
    const char* what;
    int32_t state, y;
  } cases[] = {
      {"a link step deeper", 1, 0},
      {"toward the camera", 3, 0},
      {"held in front of the player", 6, -100 * U},
  };
  for (const Case& c : cases) {
    emptyWorld();
    worldtest::setLevelObjects({{104, -1, -1, 0, 0, 0, 0, 0, 0, {}, {1}}, {4, -1, -1, 30 * U, 100 * U, 20 * U}});
    player(0, -2000 * U, 0)->m_health = 100;
    cActor* v = built(ActorType::MODEL_VEHICLE, 0);
    v->m_state = c.state;
    v->m_timer = 5;
    v->m_y = c.y;
    statics().cActor_player->m_y = c.state == 6 ? 0 : -2000 * U;
    const std::vector<int32_t> box = ints(slotBoxOf(v));
    const int32_t x = v->m_x, y = v->m_y, z = v->m_z;
    v->updateType104();
    const int32_t dx = v->m_x - x, dy = v->m_y - y, dz = v->m_z - z;
    EXPECT_NE(dx | dy | dz, 0) << c.what << ": it moved";
    EXPECT_EQ(ints(slotBoxOf(v)), (std::vector<int32_t>{box[0] + dx, box[1] + dy, box[2] + dz, box[3] + dx, box[4] + dy,
                                                         box[5] + dz}))
        << c.what;
  }
}

}  // namespace
