// Pushable blocks and collapsing structures: the push and what stops it, the destruction (cover, slot,
// linked blocks, effect, script), the chained wreck's fall, and the structure's sinking. Actors are built
// by the constructor from level objects written into the tables; random draws give their minimum.
#include "tests/game/actor/support/ActorCoreSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

using namespace actortest;
using namespace behaviourtest;

namespace {

constexpr int32_t BOX_SHAPE = 0;  // 20 units across (x -10..10), 20 deep (y 0..20) and 20 high
constexpr int32_t FLOOR_SHAPE = 1;  // flat at height 0, 400 units square around its position
constexpr int32_t RUIN_SHAPE = 2;  // 40 units across, 10 deep and 10 high
constexpr int32_t MARK_SCRIPT = 0;  // sets the weapon index to 7
// No world built here contains this sprite at the start. A test that wants the effect to play
// installs it first, and one that leaves it out gets the case of a sprite that is not loaded.
constexpr int32_t EFFECT_SPRITE = 5;
constexpr int32_t STRUCTURE_SPRITE = 3;
// The bit looked for in the player's flags after a block in front of him is destroyed.
constexpr int32_t BLOWN_OUT = 0x400;

// Health, size, sprite, wreck animation, wreck shape, facing, effect sprite (-1 none), effect animation.
const std::vector<int32_t> BLOCK_PARAMS = {10, 256, 0, 0, BOX_SHAPE, 0, -1, 0};

// Tests lay out level objects with freshWorld, turn the ones they need into actors with build, and
// then call the update by hand, one call per frame. Setting the health to 0 makes the next update
// carry out the destruction. Afterwards the health serves as a state: -1 is a wreck whose
// destruction has been carried out, -2 one with nothing left to play.
class BlocksTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    freshWorld({});
  }
  // An empty world with the shapes, the marking script and these level objects.
  static void freshWorld(const std::vector<worldtest::LevelObject>& objects) {
    // Emptying the world comes first because it also drops the level's scripts and shapes set up
    // below. Tables of cases call this once per case, so no block, slot or explosion carries over
    // to the next.
    emptyWorld();
    statics().cActor_player = nullptr;
    ObjectArray* sets = newObjectArray(3);
    statics().cGame_levelSetRecords = sets;
    setShape(BOX_SHAPE, {-10, 0, 0, 10, 20, 20, 0, 0, 0});
    setShape(FLOOR_SHAPE, {-200, -200, 0, 200, 200, 0, 0, 0, 0});
    setShape(RUIN_SHAPE, {-20, 0, 0, 20, 10, 10, 0, 0, 0});
    // One record for each of the three shapes, matching the single face that setShape stores. A
    // shape given a second face needs its count raised here too.
    statics().cGame_levelSetRecordCount = params({1, 1, 1});
    installScripts({{{22, {7, 0}}}});
    // Back to 0, so that a 7 found later can only come from the marking script of this world.
    statics().cGame_weaponIndex = 0;
    worldtest::setLevelObjects(objects);
  }
  // One face through three corners (whole units).
  static void setShape(int32_t shape, const std::vector<int32_t>& corners) {
    // Three leading zeros, then the corners as x, y, z triples. The first two corners span the
    // shape and the third lies within them, so BOX_SHAPE's -10, 0, 0 and 10, 20, 20 alone give its
    // box. The record goes into the table freshWorld has just installed, so that table must exist
    // before this is called.
    std::vector<int32_t> record = {0, 0, 0};
    record.insert(record.end(), corners.begin(), corners.end());
    ObjectArray* records = newObjectArray(1);
    statics().cGame_levelSetRecords->data()[shape] = records;
    records->data()[0] = params(record);
  }
  // A level object of type 8 without a script. Positions are given in whole units and scaled here,
  // since these objects are written straight into the tables.
  static worldtest::LevelObject block(int32_t y, int32_t z = 0, int32_t flags = 0,
                                      std::vector<int32_t> p = BLOCK_PARAMS, std::vector<int32_t> links = {}) {
    return {8, -1, BOX_SHAPE, 0, y * U, z * U, flags, 0, 0, std::move(p), std::move(links)};
  }
  // The actor of level object `object`, built by the constructor and listed.
  static cActor* build(int32_t object) {
    // The type comes from the object tables, so freshWorld must have written them before. An
    // object that is never built stays in the tables without an actor, which the linked-block test
    // relies on.
    cActor* a = newDefault<cActor>(ID_cActor);
    a->init(0, ShortArray::get(statics().cActor_objectKinds, object), object, 0);
    EXPECT_GE(cGame::addActor(a), 0);
    return a;
  }
  // Drops the whole key table, so a key held in one case is not still down in the next.
  static void releaseKeys() { statics().cGame_keyStates = nullptr; }
  // Counts each effect actor in the second list, whatever its animation, and passes over empty
  // entries.
  static size_t explosions() {
    size_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::EFFECT;
    return n;
  }
  // The effect furthest along the second list, or null if there is none, so callers check the
  // count before they use it.
  static cActor* lastExplosion() {
    cActor* last = nullptr;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        if (a->m_type == ActorType::EFFECT) last = a;
    return last;
  }
  static bool scriptRan() { return statics().cGame_weaponIndex == 7; }
};

// ---- the push ----

TEST_F(BlocksTest, APushStopsWhereAnotherBoxLiesWithinTwoUnitsOfTheStep) {
  struct Case {
    const char* what;
    int32_t gap;  // units from the block's far face after the step to the other box's near face
    bool ownerless;
    int32_t y;
  } cases[] = {
      {"2 units: stopped", 2, false, 0},
      {"3 units: moves on", 3, false, 4 * U},
      {"a slot without an owner is passed over", 2, true, 4 * U},
  };
  for (const Case& c : cases) {
    // The pushed block covers y 0 to 20 and a step is 4 units, so its far face would stand at 24.
    // With a gap of 2 the other block begins at 26 and stops the push, with a gap of 3 it begins
    // at 27 and the step is taken.
    freshWorld({block(0), block(24 + c.gap)});
    cActor* pushed = build(0);
    cActor* other = build(1);
    // The other block's box stays in place and only its owner is cleared, so the same gap of 2
    // that stopped the first case no longer does.
    if (c.ownerless) ObjectArray::set(statics().cActor_slotOwners, other->m_boxSlot, nullptr);
    cActor* p = player(0, -30 * U, 0);
    p->m_state = 81;
    pushed->m_moving = 1;
    pushed->updateCarrier();
    EXPECT_EQ(pushed->m_y, c.y) << c.what;
    EXPECT_EQ(ints(pushed->m_box), (std::vector<int32_t>{-10 * U, c.y, 0, 10 * U, c.y + 20 * U, 20 * U})) << c.what;
    // Compares the arrays themselves and not their numbers: the slot must hold the actor's own
    // box, so that moving the block moves what others collide with.
    EXPECT_EQ(slotBoxOf(pushed), pushed->m_box) << c.what;
    EXPECT_EQ(p->m_y, -30 * U + c.y) << c.what << ": the player is carried along";
  }
}

// The step of the current frame is taken in every case, and the state or key decides only whether
// m_moving survives it. Two updates therefore give 8 units when the push goes on and 4 when it
// does not.
TEST_F(BlocksTest, APushGoesOnInThePushingStateOrWithUp) {
  struct Case {
    const char* what;
    int32_t key, state;
    bool goesOn;
  } cases[] = {
      {"up held", 1, 0, true},
      {"the other up key", 8, 0, true},
      {"the pushing state alone", -1, 81, true},
      {"neither: this frame's step, then none", -1, 0, false},
  };
  for (const Case& c : cases) {
    freshWorld({block(0)});
    releaseKeys();
    cActor* pushed = build(0);
    player(0, -30 * U, 0)->m_state = c.state;
    if (c.key >= 0) holdKey(c.key);
    pushed->m_moving = 1;
    pushed->updateCarrier();
    EXPECT_EQ(pushed->m_moving != 0, c.goesOn) << c.what;
    pushed->updateCarrier();
    EXPECT_EQ(pushed->m_y, (c.goesOn ? 8 : 4) * U) << c.what;
  }
}

// The push is refused even though the player is in the pushing state: neither block nor player
// moves, and the request is cleared so that it does not wait for a later frame.
TEST_F(BlocksTest, ABlockWithoutASlotDoesNotPush) {
  freshWorld({block(0, 0, ObjectFlags::NO_SLOT_OR_BONUS)});
  cActor* pushed = build(0);
  cActor* p = player(0, -30 * U, 0);
  p->m_state = 81;
  ASSERT_EQ(pushed->m_boxSlot, -1);
  pushed->m_moving = 1;
  pushed->updateCarrier();
  EXPECT_EQ(pushed->m_y, 0);
  EXPECT_EQ(p->m_y, -30 * U);
  EXPECT_EQ(pushed->m_moving, 0);
}

// ---- destruction ----

TEST_F(BlocksTest, DestructionBlowsOutOnlyThePlayerHidingBehindTheBlock) {
  // The player is blown out only if the block has a slot, he stands at that slot and the probe
  // reports a zone. In the last case both slots are -1, and two missing slots must not count as a
  // match.
  struct Case {
    const char* what;
    int32_t objectFlags;
    bool atTheBlocksSlot, inZone, blown;
  } cases[] = {
      {"in cover behind it", 0, true, true, true},
      {"at its slot, not in a zone", 0, true, false, false},
      {"in a zone of another slot", 0, false, true, false},
      {"a block without a slot and a player hiding in a level box's zone", ObjectFlags::NO_SLOT_OR_BONUS, true, true,
       false},
  };
  for (const Case& c : cases) {
    freshWorld({block(0, 0, c.objectFlags)});
    cActor* b = build(0);
    cActor* p = player(0, -30 * U, 0);
    p->m_boxSlot = c.atTheBlocksSlot ? b->m_boxSlot : b->m_boxSlot + 1;
    statics().cActor_probeResult = c.inZone ? ProbeResult::ZONE : 0;
    b->m_health = 0;
    b->updateCarrier();
    EXPECT_EQ((p->m_flags & BLOWN_OUT) != 0, c.blown) << c.what;
  }
}

TEST_F(BlocksTest, TheWreckLosesItsCoverOrItsSlotAndRunsItsScript) {
  std::vector<int32_t> wreck = BLOCK_PARAMS;
  wreck[4] = RUIN_SHAPE;
  struct Case {
    const char* what;
    int32_t objectFlags, actorFlags;
    int32_t slotFlags;  // -1: the slot is given up
  } cases[] = {
      {"cover lost, a ledge to climb", 0x10, 0, 0x800 | 8},
      {"a linked block keeps its slot's flags", 0x10 | ObjectFlags::CHILD, 0, 2},
      {"the actor script's flag gives the slot up", 0x10, 0x800, -1},
  };
  for (const Case& c : cases) {
    freshWorld({block(0, 0, c.objectFlags, wreck)});
    statics().cActor_objectScripts->data()[0] = MARK_SCRIPT;
    cActor* b = build(0);
    b->m_flags |= c.actorFlags;
    // Kept from before the update, because in the last case the actor's own slot number is -1
    // afterwards and the freed slot could not be looked up.
    const int32_t slot = b->m_boxSlot;
    b->m_health = 0;
    b->updateCarrier();
    EXPECT_EQ(b->m_health, -1) << c.what;
    EXPECT_EQ(b->m_shape, RUIN_SHAPE) << c.what;
    EXPECT_EQ(b->m_groundZ, cActor::NO_GROUND) << c.what;
    EXPECT_TRUE(scriptRan()) << c.what;
    if (c.slotFlags < 0) {
      EXPECT_EQ(b->m_boxSlot, -1) << c.what;
      EXPECT_TRUE(ShortArray::get(statics().cActor_slotFlags, slot) & BoxSlotFlags::FREE) << c.what;
    } else {
      EXPECT_EQ(slotFlagsOf(b), c.slotFlags) << c.what;
      EXPECT_EQ(ints(slotBoxOf(b)), (std::vector<int32_t>{-20 * U, 0, b->m_z, 20 * U, 10 * U, b->m_z + 10 * U}))
          << c.what << ": the wreck's box";
    }
  }
}

// The block stands at height 40, so an explosion at height 0 shows that its own height is not
// used. The maximum comes from the first parameter, as the current health is 0 in every case.
TEST_F(BlocksTest, ExplosionAtHeightZeroOnlyWithoutAnEffectAndWithAMaximumHealth) {
  struct Case {
    const char* what;
    int32_t health, effectSprite, objectFlags;
    size_t explosions;
    int32_t animation;
  } cases[] = {
      {"a block that had health", 10, -1, 0, 1, 0},
      {"flag 128: the other blast", 10, -1, 0x80, 1, 6},
      {"maximum health 0", 0, -1, 0, 0, 0},
      {"with a destruction effect", 10, EFFECT_SPRITE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> p = BLOCK_PARAMS;
    p[0] = c.health;
    p[6] = c.effectSprite;
    freshWorld({block(0, 40, c.objectFlags, p)});
    cActor* b = build(0);
    b->m_health = 0;
    b->updateCarrier();
    ASSERT_EQ(explosions(), c.explosions) << c.what;
    if (c.explosions == 0) continue;
    EXPECT_EQ(lastExplosion()->m_z, 0) << c.what;
    EXPECT_EQ(lastExplosion()->m_animation, c.animation) << c.what;
  }
}

// The animation has three frames of one tick each. The destroying update already steps it to frame
// 1, the second update reaches the last frame, 2, and turns the health from -1 to -2, and the
// third must not start it over.
TEST_F(BlocksTest, TheDestructionEffectPlaysOnceThenTheWreckEnds) {
  std::vector<int32_t> p = BLOCK_PARAMS;
  p[6] = EFFECT_SPRITE;
  p[7] = 1;
  freshWorld({block(0, 0, 0, p)});
  install(statics().cGame_sharedSprites, EFFECT_SPRITE, sprite(boxModel(2, 2, 1, {1, 1, 1})));
  cActor* b = build(0);
  b->m_health = 0;
  b->updateCarrier();
  EXPECT_EQ(b->m_spriteId, EFFECT_SPRITE);
  EXPECT_EQ(b->m_animation, 1);
  EXPECT_EQ(b->m_frame, 1);
  EXPECT_EQ(b->m_health, -1);
  b->updateCarrier();
  EXPECT_EQ(b->m_frame, 2);
  EXPECT_EQ(b->m_health, -2) << "the last frame ends it";
  b->updateCarrier();
  EXPECT_EQ(b->m_frame, 2) << "played once";
}

// With no frames to play, a wreck left at -1 would wait for a last frame that never comes, so a
// single update goes straight to -2.
TEST_F(BlocksTest, AnEffectSpriteThatIsNotLoadedEndsTheWreck) {
  std::vector<int32_t> p = BLOCK_PARAMS;
  p[6] = EFFECT_SPRITE;
  freshWorld({block(0, 0, 0, p)});
  cActor* b = build(0);
  b->m_health = 0;
  b->updateCarrier();
  EXPECT_EQ(b->m_health, -2);
}

TEST_F(BlocksTest, LinkedBlocksShareTheDestruction) {
  const int32_t targetableChild = ObjectFlags::CHILD | ObjectFlags::OPTION_64;
  // 0 carries 1..3; 4 is no child; 5 is a child never built; 6 (a targetable child) names a carrier
  // that was never built.
  freshWorld({block(0, 0, ObjectFlags::OPTION_64, BLOCK_PARAMS, {1, 2, 3, 4, 5, 99}), block(100, 0, targetableChild),
              block(200, 0, ObjectFlags::CHILD), block(300, 0, targetableChild), block(400),
              block(500, 0, ObjectFlags::CHILD), block(600, 0, targetableChild)});
  cActor* carrier = build(0);
  cActor* children[] = {build(1), build(2), build(3)};
  cActor* other = build(4);
  cActor* orphan = build(6);
  // Linking works on actors, so it follows the builds. The link to 99 names no object of this
  // seven-object level and must be passed over, like 5, which has no actor.
  cActor::linkCarrierChildren();
  // Set by hand, because no carrier lists object 6.
  orphan->m_carrierObject = 5;
  ASSERT_EQ(carrier->m_flags & ActorFlags::OWNS_CHILDREN, ActorFlags::OWNS_CHILDREN);

  children[0]->m_health = 0;
  children[0]->updateCarrier();
  EXPECT_EQ(carrier->m_health, 9) << "a targetable child takes one from its carrier";
  children[1]->m_health = 0;
  children[1]->updateCarrier();
  EXPECT_EQ(carrier->m_health, 9) << "an untargetable one does not";
  orphan->m_health = 0;
  orphan->updateCarrier();
  EXPECT_EQ(orphan->m_health, -1) << "a carrier that is not there is passed over";

  // The first two children are already wrecks, so the third is the one that shows the carrier's
  // end being passed on.
  carrier->m_health = 0;
  carrier->updateCarrier();
  EXPECT_EQ(children[2]->m_health, 0) << "destroyed at its own next update";
  EXPECT_EQ(other->m_health, 10) << "a linked block that is no child";
}

// The wreck drops 50 units an update, starting with the one that destroys it: 120, 70, 20, and
// then 0, where the floor cuts the last step short. It can crush only what its box meets on the
// way and what is targetable.
TEST_F(BlocksTest, AChainedWreckFallsToTheGroundCrushingWhatItMeets) {
  std::vector<int32_t> p = BLOCK_PARAMS;
  p[0] = 0;  // destroyed at its first update, without an explosion
  freshWorld({{0, -1, FLOOR_SHAPE, 0, 0, 0}, block(0, 120, ObjectFlags::CHILD, p)});
  // The floor gets its bounds before the wreck's first update, which already begins the fall.
  build(0)->computeBounds();
  cActor* wreck = build(1);
  // Centres 10 units above their feet: inside the wreck's box on its second step (heights 20..40).
  cActor* crushed = listed(ActorType::DRONE, 0, 10 * U, 15 * U);
  cActor* untargetable = listed(ActorType::DRONE, 0, 10 * U, 15 * U);
  cActor* below = listed(ActorType::DRONE, 0, 10 * U, -60 * U);
  for (cActor* a : {crushed, untargetable, below}) a->m_health = 40;
  crushed->m_flags = below->m_flags = ActorFlags::TARGETABLE;

  const int32_t heights[] = {70 * U, 20 * U, 0, 0};
  for (int32_t frame = 0; frame < 4; ++frame) {
    wreck->updateCarrier();
    EXPECT_EQ(wreck->m_z, heights[frame]) << "frame " << frame;
    if (frame == 1) {
      EXPECT_EQ(crushed->m_health, 0) << "its whole health";
      EXPECT_EQ(untargetable->m_health, 40);
    }
    if (frame == 2) {
      EXPECT_EQ(statics().cGame_shakeTimer, 30) << "landing";
      EXPECT_EQ(statics().cGame_shakeStrength, 5 << 8);
      // Cleared after the landing, so that a second landing on the last frame would show up as a
      // running timer.
      statics().cGame_shakeTimer = 0;
    }
  }
  EXPECT_EQ(statics().cGame_shakeTimer, 0) << "resting: no more fall";
  EXPECT_EQ(below->m_health, 40) << "the ground stopped it above";
}

// ---- the sinking structure ----

class SinkingStructureTest : public BlocksTest {
 protected:
  // Health, sprite, sink animation, speed and depth (units), ruin shape.
  static cActor* structure(int32_t speed, int32_t depth) {
    // Each call starts a new world, so a caller must set statics such as the shake after it. The
    // sprite's animation 1 has two frames of one tick, and the health of 0 makes the first
    // updateType12 begin the sinking.
    freshWorld(
        {{12, MARK_SCRIPT, BOX_SHAPE, 0, 100 * U, 30 * U, 0, 0, 0, {10, STRUCTURE_SPRITE, 1, speed, depth, RUIN_SHAPE}}});
    putSprite(STRUCTURE_SPRITE, sprite(boxModel(2, 2, 1, {1, 1})));
    cActor* s = build(0);
    s->m_health = 0;
    return s;
  }
};

// At 10 units an update, nine updates take the height from 30 down to -60. The tenth completes the
// depth of 100 and in the same call restores the height, swaps the shape and runs the script.
TEST_F(SinkingStructureTest, SinksItsDepthThenStandsAsItsRuin) {
  cActor* s = structure(10, 100);
  int32_t frames = 0;
  size_t blasts = 0;
  for (; frames < 20 && s->m_health != -2; ++frames) {
    s->updateType12();
    if (s->m_health == -2) break;
    EXPECT_EQ(s->m_z, 30 * U - (frames + 1) * 10 * U);
    EXPECT_FALSE(scriptRan());
    // Every other frame shows frame 0 of the two-frame animation.
    blasts += s->m_frame == 0;
    EXPECT_EQ(explosions(), blasts) << "frame " << frames;
  }
  // The loop breaks before counting the finishing update, hence the added one.
  EXPECT_EQ(frames + 1, 10);
  EXPECT_EQ(s->m_z, 30 * U) << "back at its height";
  EXPECT_EQ(s->m_shape, RUIN_SHAPE);
  EXPECT_TRUE(scriptRan());
  EXPECT_EQ(ints(slotBoxOf(s)), (std::vector<int32_t>{-20 * U, 100 * U, 30 * U, 20 * U, 110 * U, 40 * U}));
  s->updateType12();
  EXPECT_EQ(s->m_z, 30 * U) << "done";
}

// The first update shows frame 1 and the second frame 0, so the shake under test is set between
// them. Strength 1280 replaces 1279 but not 3840, unless that one's timer has run out: strength
// alone does not protect it.
TEST_F(SinkingStructureTest, ExplosionsOnFrameZeroShakeTheViewUnlessAStrongerShakeRuns) {
  struct Case {
    const char* what;
    int32_t strength, timer;
    int32_t wantStrength, wantTimer;
  } cases[] = {
      {"no shake", 0, 0, 1280, 30},
      {"a weaker one", 1279, 8, 1280, 30},
      {"a stronger one", 3840, 8, 3840, 8},
      {"a stronger one that has ended", 3840, 0, 1280, 30},
  };
  for (const Case& c : cases) {
    cActor* s = structure(10, 100);
    s->updateType12();
    ASSERT_EQ(explosions(), 0u) << c.what << ": frame 1 first";
    statics().cGame_shakeStrength = c.strength;
    statics().cGame_shakeTimer = c.timer;
    s->updateType12();
    ASSERT_EQ(explosions(), 1u) << c.what;
    // The lowest draws: the box's left edge, its near face, the structure's own height.
    cActor* e = lastExplosion();
    // After two updates the structure has sunk from 30 to 10, yet the blast is still placed from
    // height 30.
    EXPECT_EQ(std::vector<int32_t>({e->m_x, e->m_y, e->m_z, e->m_animation}),
              std::vector<int32_t>({-10 * U, 100 * U, 30 * U, 7}))
        << c.what;
    EXPECT_EQ(statics().cGame_shakeStrength, c.wantStrength) << c.what;
    EXPECT_EQ(statics().cGame_shakeTimer, c.wantTimer) << c.what;
  }
}

// Neither speed would ever bring the structure down to its depth, so the first update must finish
// it, script included, without a blast.
TEST_F(SinkingStructureTest, AStructureThatCannotSinkIsSunkAtOnce) {
  for (int32_t speed : {0, -5}) {
    cActor* s = structure(speed, 100);
    s->updateType12();
    EXPECT_EQ(s->m_health, -2) << speed;
    EXPECT_EQ(s->m_z, 30 * U) << speed;
    EXPECT_EQ(s->m_shape, RUIN_SHAPE) << speed;
    EXPECT_TRUE(scriptRan()) << speed;
    EXPECT_EQ(explosions(), 0u) << speed;
  }
}

TEST_F(SinkingStructureTest, ALoadedStructureSinksInTheActorPass) {
  // Sinking 50 units a frame, 100 deep.
  ASSERT_TRUE(loadLevel({playerStart(), {12, 0xFF, 0, 0, 100, 20, 0, 0, 0, {10, STRUCTURE_SPRITE, 0, 50, 100, 0}, {}}}));
  cActor* s = builtFrom(1);
  ASSERT_NE(s, nullptr);
  // The pass skips actors beyond the activation depth. With the camera at 0 and a depth of 1000,
  // the structure at y 100 gets its updates.
  statics().cGame_cameraY = 0;
  statics().cGame_updateDistance = 1000;
  s->m_health = 0;
  int32_t frames = 0;
  for (; frames < 10 && s->m_health != -2; ++frames) cGame::updateActors();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(s->m_z, 20 * U);
}

}  // namespace
