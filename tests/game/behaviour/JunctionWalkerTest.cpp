// The junction walker: its steps along the roads and the blocks it crushes, the start of a run, the
// twin volley, the gun salvo, the cannon and the wreck. Random draws give their minimum.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <climits>

using namespace actortest;

namespace {

constexpr int32_t WALKER_SPRITE = 14;
// With this flag a wreck's count starts at 0, so it never runs out and the wreck stays.
constexpr int32_t NO_WAIT = 0x2000;
// With this flag the walker dies without an explosion.
constexpr int32_t NO_BLAST = 0x40;

// Tests make a walker in the state under test with walker() and step it by calling its routine, so
// the player, the camera and the other actors do not act between frames. What those would change,
// such as the seen timer, a test changes by hand. Shots and effects are looked for in the
// secondary list, blocks and wrecks in the main one.
class JunctionWalkerTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    // A new array holds zeros, so the six upgrade levels are all 0.
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    cActor::staticInit();
    freshWorld();
  }
  // The world emptied; the walker's sprite and the roads: 0, a 200 junction at the origin with an
  // aim post (3); 1, a 201 junction 100 units right; 2, a 200 junction 100 units left; 3, the post,
  // 300 units deep.
  static void freshWorld() {
    // Emptying comes first, and the sprite and the level objects are then put back, so each call
    // gives the same starting point.
    emptyWorld();
    putSprite(WALKER_SPRITE, sprite(walkerModel()));
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 0, 0, 0, 0, 0, {200}, {3}},
        {4, -1, -1, 100 * U, 0, 0, 0, 0, 0, {201}},
        {4, -1, -1, -100 * U, 0, 0, 0, 0, 0, {200}},
        {6, -1, -1, 0, 300 * U, 0},
    });
  }
  static size_t explosions() {
    size_t n = 0;
    // The comparison adds 1 for each effect shown with sprite 28, so effects with other sprites
    // are left out of the count.
    for (cActor* a : secondaries(ActorType::EFFECT)) n += a->m_spriteId == 28;
    return n;
  }
  // Every animation one frame of one tick, except the volley (17: 2 frames), the salvo (26: 16) and
  // the cannon (30: 8).
  static datakit::SpriteModel walkerModel() {
    // The box model supplies the frame and its size; its own animations are thrown away and
    // replaced by the table below.
    datakit::SpriteModel m = boxModel(40, 100);
    m.anims.clear();
    m.animFrames.clear();
    for (int32_t a = 0; a <= 36; ++a) {
      const int32_t frames = a == 17 ? 2 : a == 26 ? 16 : a == 30 ? 8 : 1;
      // An animation is stored as its first entry in animFrames and its number of frames, so the
      // entry must be made before its frames are added. Animation 17 starts at 17 and has two
      // frames, which puts 18 at 19; 26 starts at 27 and has sixteen, which puts 27 at 43.
      m.anims.push_back({static_cast<int32_t>(m.animFrames.size()), frames});
      for (int32_t k = 0; k < frames; ++k) m.animFrames.push_back({0, 1});
    }
    return m;
  }
  // A walker at the origin standing at junction 0, heading for junction 1, with its roads linked.
  static cActor* walker(int32_t state) {
    cActor* w = listed(ActorType::JUNCTION_WALKER);
    w->m_spriteId = WALKER_SPRITE;
    w->m_health = w->m_maxHealth = 2000;
    w->m_speed = 10 * U;
    w->m_route = 200;
    // The number of blocks still to crush before the walker turns to the cannon; each crushed
    // block takes one off.
    w->m_timer2 = 8;
    w->m_subMode = -1;
    w->m_script = -1;
    w->m_aimState = -1;
    // Junction 0 is the one with the aim post, so a walker made here can aim even when it does not
    // sense the player.
    w->m_currentObject = 0;
    w->m_targetObject = 1;
    w->m_links = params({0, 1, 2});
    w->m_screenX = 400;
    w->m_screenY = 100;
    // The state is entered last, because entering it may set fields of its own: the charge, for
    // one, brings its own speed and facing, which the assignments above would overwrite.
    w->setWalkerState(state);
    return w;
  }
  // A block whose slot box spans x from x1 to x2 (whole units) at every depth and height.
  static cActor* block(int32_t x1, int32_t x2) {
    // The block stands at the middle of its span, 20 for 15 to 25, and off zero in depth and
    // height, so that a blast placed at height 0 can be told from one at the block's own height.
    cActor* b = listed(ActorType::BLOCK, (x1 + x2) / 2 * U, 7 * U, 3 * U);
    b->m_health = 1;
    b->m_boxSlot = b->allocBoxSlot();
    b->setBoxSlotExtents(x1 * U, -1000 * U, -1000 * U, x2 * U, 1000 * U, 1000 * U);
    return b;
  }
  static bool inMainList(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  // The secondary actors of a type (projectiles: of a kind too), oldest first.
  static std::vector<cActor*> secondaries(int32_t type, int32_t kind = -1) {
    // A negative kind takes projectiles of every kind. Empty entries of the list are skipped.
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        if (a->m_type == type && (kind < 0 || a->m_projectileKind == kind)) out.push_back(a);
    return out;
  }
  // Only the count is reset; what is left in the array lies past it and is not looked at.
  static void clearSecondaries() { statics().cGame_secondaryActorCount = 0; }
  // A visible player 50 units nearer the camera than the origin, sensed by a walker with this range.
  static cActor* nearPlayer() { return player(0, -50 * U, 0); }
};

// The result is 1 when the walker moved and 0 when it did not. A junction nearer than one step
// also gives 0 and leaves the walker where it is, so the step never overshoots.
TEST_F(JunctionWalkerTest, StepsTowardTheTargetJunction) {
  struct Case {
    const char* what;
    int32_t target, speed, jitterX;
    int32_t moved, x;
  };
  const Case cases[] = {
      {"a step of the speed", 1, 10 * U, 0, 1, 10 * U},
      {"toward the junction plus the jitter offset", 1, 10 * U, -50 * U, 1, 10 * U - 50 * U},
      {"within a step of the junction", 1, 101 * U, 0, 0, 0},
      {"speed 0", 1, 0, 0, 0, 0},
      {"a negative speed", 1, -10 * U, 0, 0, 0},
      {"no target", -1, 10 * U, 0, 0, 0},
      {"a target outside the level", 4, 10 * U, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cActor* w = walker(2);
    w->m_targetObject = c.target;
    w->m_jitterX = c.jitterX;
    // The walker starts at the jitter offset and heads for the junction plus the same offset, so
    // the way is a straight 100 units along x. In the second case it goes from -50 towards 50 and
    // is at -40 after one step.
    w->m_x = c.jitterX;
    EXPECT_EQ(w->stepTowardTargetObject(c.speed), c.moved) << c.what;
    EXPECT_EQ(w->m_x, c.x) << c.what;
    EXPECT_EQ(w->m_y, 0) << c.what;
  }
}

TEST_F(JunctionWalkerTest, ABlockOnThePathIsCrushedOnTheFirstStepIntoIt) {
  nearPlayer();
  cActor* b = block(15, 25);
  // Kept aside because crushing the block sets its slot index to -1, and the slot's flags are
  // checked afterwards.
  const int32_t blockSlot = b->m_boxSlot;
  cActor* w = walker(2);
  EXPECT_EQ(w->stepTowardTargetObject(10 * U), 1) << "the first step ends short of the block";
  EXPECT_EQ(w->m_x, 10 * U);
  // The step would end at 20, inside the block's 15 to 25. Crushing uses up that frame, so the
  // caller sees the same 0 as for an arrival.
  EXPECT_EQ(w->stepTowardTargetObject(10 * U), 0) << "the second would enter it";
  EXPECT_EQ(w->m_x, 10 * U) << "no move that frame";
  EXPECT_FALSE(inMainList(b));
  EXPECT_EQ(b->m_health, 0);
  EXPECT_EQ(b->m_boxSlot, -1);
  EXPECT_TRUE(ShortArray::get(statics().cActor_slotFlags, blockSlot) & BoxSlotFlags::FREE);
  EXPECT_EQ(w->m_timer2, 7);
  const std::vector<cActor*> blasts = secondaries(ActorType::EFFECT);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(explosions(), 1u);
  EXPECT_EQ(blasts[0]->m_x, b->m_x);
  EXPECT_EQ(blasts[0]->m_y, b->m_y);
  EXPECT_EQ(blasts[0]->m_z, 0) << "at height 0";
  EXPECT_EQ(w->stepTowardTargetObject(10 * U), 1) << "the way is free";
  EXPECT_EQ(w->m_x, 20 * U);
}

TEST_F(JunctionWalkerTest, OnlyBlocksInOtherSlotsAreCrushed) {
  struct Case {
    const char* what;
    int32_t ownerType;  // -1: the slot's owner is cleared
    int32_t slotFlags;
    bool ownSlot, crushed;
  };
  const Case cases[] = {
      {"a block", ActorType::BLOCK, 0, false, true},
      {"a slot without an owner", -1, 0, false, false},
      {"another type's slot", ActorType::SCENERY, 0, false, false},
      {"a disabled block slot", ActorType::BLOCK, BoxSlotFlags::DISABLED, false, false},
      {"the walker's own slot", ActorType::BLOCK, 0, true, false},
  };
  for (const Case& c : cases) {
    freshWorld();
    cActor* b = block(-5, 5);
    // The type is changed on the actor and not in the slot, so the walker must look at the slot's
    // owner to know what it has met.
    b->m_type = c.ownerType < 0 ? ActorType::BLOCK : c.ownerType;
    if (c.ownerType < 0) statics().cActor_slotOwners->data()[b->m_boxSlot] = nullptr;
    // The flag is added to those the slot already has, so the slot otherwise stays as it was
    // allocated.
    statics().cActor_slotFlags->data()[b->m_boxSlot] |= static_cast<int16_t>(c.slotFlags);
    cActor* w = walker(2);
    // The slot's owner is still a block, so comparing the slot index is the only thing that can
    // spare it.
    if (c.ownSlot) w->m_boxSlot = b->m_boxSlot;
    EXPECT_EQ(w->explodeBoxesAt(0, 0, 0), c.crushed ? 1 : 0) << c.what;
    EXPECT_EQ(inMainList(b), !c.crushed) << c.what;
    EXPECT_EQ(w->m_timer2, c.crushed ? 7 : 8) << c.what;
  }
}

TEST_F(JunctionWalkerTest, EightCrushedBlocksTurnEveryRunToTheCannon) {
  nearPlayer();
  cActor* w = walker(0);
  w->m_targetObject = 2;
  for (int32_t k = 0; k < 8; ++k) {
    // The spans leave gaps of 5 units, 0 to 5, 10 to 15 and so on, so that each point, 2 units
    // into its span, hits one block.
    block(10 * k, 10 * k + 5);
    EXPECT_EQ(w->explodeBoxesAt((10 * k + 2) * U, 0, 0), 1) << k;
  }
  EXPECT_EQ(w->m_timer2, 0);
  w->updateType108();
  // Junction 2 is a 200 junction, so route 203 comes from the used-up count and not from the
  // junction.
  EXPECT_EQ(w->m_route, 203);
  EXPECT_EQ(w->m_currentObject, 2) << "the target junction becomes current";
  EXPECT_EQ(w->m_state, 3);

  cActor* fresh = walker(0);
  fresh->m_targetObject = 2;
  fresh->updateType108();
  EXPECT_EQ(fresh->m_route, 200) << "with blocks still to crush";
}

// A timer of 0 starts a run only to another junction. A timer of -1, left after a wait, also lets
// the walker start again from where it stands, but not without a valid target. The level has
// objects 0 to 3, so 4 is outside it.
TEST_F(JunctionWalkerTest, StartOfARun) {
  struct Case {
    const char* what;
    int32_t target, timer;
    int32_t state, timerAfter;
  };
  const Case cases[] = {
      {"a new junction", 1, 0, 3, 0},
      {"the current junction", 0, 0, 0, 0},
      {"the current junction after a wait", 0, -1, 3, -1},
      {"no junction", -1, 0, 0, 0},
      {"no junction after a wait", -1, -1, 0, -1},
      {"a junction outside the level after a wait", 4, -1, 0, -1},
      {"a timer still running", 1, 2, 0, 1},
  };
  nearPlayer();
  for (const Case& c : cases) {
    cActor* w = walker(0);
    w->m_targetObject = c.target;
    w->m_timer = c.timer;
    w->updateType108();
    EXPECT_EQ(w->m_state, c.state) << c.what;
    EXPECT_EQ(w->m_timer, c.timerAfter) << c.what;
  }
}

// The route picks the attack at the end of a road, from state 4 and from 7 alike, except on 202:
// state 4 begins the charge there, and state 7 is its end and goes on to a new run.
TEST_F(JunctionWalkerTest, TheRoadsEndInTheirAttacks) {
  struct Case {
    int32_t state, route;
    int32_t next, animation;
  };
  const Case cases[] = {
      {4, 200, 8, 16}, {4, 201, 12, 25}, {4, 202, 6, 13}, {4, 203, 16, 29},
      {7, 200, 8, 16}, {7, 201, 12, 25}, {7, 202, 3, -1}, {7, 203, 16, 29},
  };
  nearPlayer();
  for (const Case& c : cases) {
    cActor* w = walker(c.state);
    w->m_route = c.route;
    w->updateType108();
    EXPECT_EQ(w->m_state, c.next) << c.state << " on " << c.route;
    // An animation of -1 in the table is not checked.
    if (c.animation >= 0) {
      EXPECT_EQ(w->m_animation, c.animation) << c.state << " on " << c.route;
    }
    if (c.next == 6) {
      EXPECT_EQ(w->m_facing, 3);
      // 40 units a frame, four times the speed walker() gives.
      EXPECT_EQ(w->m_speed, 10240);
    }
    if (c.state == 7 && c.route == 202) {
      EXPECT_EQ(w->m_route, 203) << "the charge's end takes the cannon road";
    }
  }
}

TEST_F(JunctionWalkerTest, TheTwinVolleyEndsAfterFiveUnseenFrames) {
  nearPlayer();
  cActor* w = walker(9);
  // With no range the player cannot be sensed, and the post at junction 0, object 3, is what the
  // aim falls back on.
  w->m_senseRange = 0;  // the player is not sensed: the walker aims at its post
  int32_t frames = 0;
  size_t shots = 0;
  for (; w->m_state == 9 && frames < 20; ++frames) {
    w->updateType108();
    // The update reads the count before it is raised here, so after five frames it stands at 5 and
    // the sixth update ends the volley.
    ++statics().cActor_seenTimer;  // as the player's frame counts it
    if (w->m_state == 9) {
      EXPECT_EQ(w->m_aimState, 3);
      const std::vector<cActor*> volley = secondaries(ActorType::PROJECTILE, 16);
      // Animation 17 has two frames of one tick, and the shots leave on frame 0 only, so not every
      // update adds a pair.
      if (volley.size() > shots) {
        EXPECT_EQ(w->m_frame, 0);
        EXPECT_EQ(volley.size(), shots + 2) << "two shots at once";
        EXPECT_EQ(volley[shots]->m_damage, 20);
        shots = volley.size();
      }
    }
  }
  EXPECT_EQ(frames, 6) << "five frames of volley, then the frame that sees the count";
  EXPECT_EQ(w->m_state, 10);
  EXPECT_EQ(w->m_animation, 18);
  // The frames already counted are taken off the pause, which leaves 65.
  EXPECT_EQ(w->m_pauseDelay, 70 - 5);
  EXPECT_GT(shots, 0u);
  EXPECT_EQ(static_cast<size_t>(w->m_timer) * 2, shots) << "each volley counted";
}

TEST_F(JunctionWalkerTest, WithoutAimTheVolleyTurnsToBacking) {
  nearPlayer();
  cActor* w = walker(9);
  w->m_senseRange = 0;
  // Junction 1 has no links, so with the player out of range there is nothing at all to aim at.
  w->m_currentObject = 1;  // no post at junction 1
  w->m_targetObject = 1;
  w->updateType108();
  EXPECT_EQ(w->m_state, 11);
  // The walker stands at the origin, on junction 0; the other 200 junction is 100 units away.
  EXPECT_EQ(w->m_targetObject, 0) << "the 200 junction nearest";
  EXPECT_TRUE(secondaries(ActorType::PROJECTILE).empty());
}

TEST_F(JunctionWalkerTest, TheGunSalvoFiresOnFramesThreeAndElevenOnly) {
  cActor* p = nearPlayer();
  cActor* w = walker(14);
  w->m_senseRange = 2000 * U;
  std::vector<int32_t> firingFrames;
  for (int32_t frames = 0; w->m_state == 14 && frames < 40; ++frames) {
    // Emptied before each update, so the shots found after it were fired on that frame.
    clearSecondaries();
    w->updateType108();
    const std::vector<cActor*> shots = secondaries(ActorType::PROJECTILE, 9);
    if (shots.empty()) continue;
    // The frame is read after the update, as the shots are fired for the frame then shown.
    firingFrames.push_back(w->m_frame);
    ASSERT_EQ(shots.size(), 2u) << "frame " << w->m_frame;
    for (cActor* s : shots) {
      EXPECT_EQ(s->m_damage, 100);
      EXPECT_EQ(s->m_target, p);
    }
  }
  EXPECT_EQ(firingFrames, (std::vector<int32_t>{3, 11}));
  EXPECT_EQ(w->m_state, 15);
}

TEST_F(JunctionWalkerTest, TheCannonHoldsItsShotWithoutAim) {
  struct Case {
    const char* what;
    int32_t senseRange, junction;  // the junction it stands at: 0 has the post
    size_t shells;
  };
  const Case cases[] = {
      {"at the sensed player", 2000 * U, 0, 1},
      {"at the post", 0, 0, 1},
      {"no target, no post", 0, 1, 0},
  };
  for (const Case& c : cases) {
    freshWorld();
    // The two statics are set back by hand so that a shell fired in one case cannot pass for one
    // in the next.
    statics().cActor_holder = nullptr;
    statics().cActor_holdValue = 0;
    nearPlayer();
    cActor* w = walker(18);
    w->m_senseRange = c.senseRange;
    w->m_currentObject = c.junction;
    while (w->m_state == 18) w->updateType108();
    // The state ends with its animation whether or not a shell was fired, which is also what ends
    // the loop above in the case without aim.
    EXPECT_EQ(secondaries(ActorType::PROJECTILE, 15).size(), c.shells) << c.what;
    EXPECT_EQ(statics().cActor_holder, c.shells ? w : nullptr) << c.what;
    EXPECT_EQ(statics().cActor_holdValue, c.shells ? 200 : 0) << c.what;
  }
}

TEST_F(JunctionWalkerTest, WaitingForATargetEndsWithAim) {
  nearPlayer();
  cActor* w = walker(13);
  w->m_senseRange = 0;
  w->m_currentObject = 1;
  w->updateType108();
  EXPECT_EQ(w->m_state, 13);
  // The timer counts the frames spent waiting.
  EXPECT_EQ(w->m_timer, 1);
  w->m_currentObject = 0;
  w->updateType108();
  EXPECT_EQ(w->m_state, 14) << "the post gives aim";
}

// The wreck counts 20 animation cycles, then drops ten pickups and leaves. One whose timer starts at 0
// (flag 0x2000) has nothing to count: it stays in the world for good, drops nothing, and adds nothing
// to either list while it lies there.
TEST_F(JunctionWalkerTest, TheWreckLeavesTheWorldWhenItsCountRunsOut) {
  constexpr int32_t FRAMES_WATCHED = 300;
  struct Case {
    const char* what;
    int32_t flags;
    size_t blasts;
    int32_t framesToLeave;  // -1 never
    size_t pickups;
  };
  // The wreck's animation ends on every frame.
  const Case cases[] = {
      {"a timer of 20 animation cycles", 0, 1, 20, 10},
      {"a wreck whose timer starts at 0 stays", NO_WAIT, 1, -1, 0},
      {"no blast, and it stays", NO_BLAST | NO_WAIT, 0, -1, 0},
  };
  for (const Case& c : cases) {
    freshWorld();
    nearPlayer();
    cActor* w = walker(2);
    // walker() allocates no slot, so one is given here to show that the death frees it.
    w->m_boxSlot = w->allocBoxSlot();
    w->m_flags |= c.flags;
    w->m_health = 0;
    w->updateType108();
    EXPECT_EQ(explosions(), c.blasts) << c.what;
    EXPECT_EQ(w->m_boxSlot, -1) << c.what;
    // Taken after the death frame, so that its explosion is already in the counts and only later
    // growth would show.
    const int32_t listed = statics().cGame_actorCount, secondary = statics().cGame_secondaryActorCount;
    // The update that killed the walker is the first frame, so the 20 of the table includes it.
    int32_t frames = 1;
    // A wreck that stays would keep the loop going for good; 300 frames are far more than the 20 a
    // counting wreck needs.
    while (inMainList(w) && frames < FRAMES_WATCHED) {
      w->updateType108();
      ++frames;
    }
    EXPECT_EQ(inMainList(w) ? -1 : frames, c.framesToLeave) << c.what;
    EXPECT_EQ(w->m_state, 1) << c.what;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), c.pickups) << c.what;
    if (c.framesToLeave < 0) {
      EXPECT_EQ(w->m_timer, 0) << c.what;
      EXPECT_EQ(explosions(), c.blasts) << c.what << ": no later blast";
      EXPECT_EQ(statics().cGame_actorCount, listed) << c.what << ": the main list does not grow";
      EXPECT_EQ(statics().cGame_secondaryActorCount, secondary) << c.what << ": nor the second list";
    }
  }
}

}  // namespace
