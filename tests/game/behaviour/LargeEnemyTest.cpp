// The large enemy, its minions and its thrown part: the boss's decisions, the phase throw, summoning
// into free slots, the seizure's drain, the part destroyed held or in flight, death, the boss music,
// the dodge trail, the minions' attacks and exits, and the steps that meet missing data.
// Without a sprite every animation has ended, so each update hands a state on to the next.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

// Fixture that calls the update methods directly, one call per frame. The tables for summoning,
// the phase flags and the trail are statics, so a test with several cases starts each one with
// emptyWorld() and then builds player, slots and boss again.
class LargeEnemyTest : public ActorCoreTest {
 protected:
  // The base setup has to run first, because the arrays are stored in the statics it prepares. The
  // trail gets 20 entries, one for each dodge frame that records a position.
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    IntArray* trail = newArray<IntArray>(20);
    statics().cActor_bossTrailX = trail;
  }
  // The player standing on the ground 1000 units in.
  static cActor* groundPlayer(int32_t x = 0) {
    // x is raw, so callers multiply by U themselves. With 500 health the expected values in the
    // tables read as damage: 460 means a hit of 40.
    cActor* p = player(x, 1000 * U, 0);
    p->m_health = p->m_maxHealth = 500;
    p->m_boxSlot = -1;
    return p;
  }
  // The boss 1000 units beyond the player, away from its home depth (hits hurt it), in `state`.
  static cActor* boss(int32_t state, int32_t health = 5000) {
    // The state is written straight into the field, so nothing that setStateType118 does on
    // entering a state has happened. Tests that depend on the entry step call the setter after
    // this helper.
    cActor* b = listed(ActorType::LARGE_ENEMY, 0, 2000 * U, 0);
    b->m_health = b->m_maxHealth = health;
    b->m_homeY = 2500 * U;
    b->m_spriteId = 57;
    b->m_state = state;
    return b;
  }
  // n summon slots 100 units apart; `used` of them taken by listed minions.
  static void summonSlots(int32_t n, std::vector<int32_t> used = {}) {
    // Must run before any minion with a slot is made, since minion() writes into these arrays. The
    // live count is set to 0 ahead of the last loop because each minion made there adds one to it.
    GameStatics& s = statics();
    s.cActor_summonSlotCount = n;
    BoolArray* flags = newArray<BoolArray>(n);
    s.cActor_summonUsed = flags;
    ObjectArray* actors = newObjectArray(n);
    s.cActor_summonActors = actors;
    std::vector<int32_t> xs;
    for (int32_t k = 0; k < n; ++k) xs.push_back(k * 100 * U);
    s.cActor_summonX = intArray(xs);
    s.cActor_summonLive = 0;
    // The distances here are raw with 256 to the unit: 38400 puts the minion 150 units beyond the
    // player and 40960 puts it 160 units up.
    for (int32_t slot : used) minion(slot, 0, 1000 * U + 38400, 40960, 2);
  }
  // A minion in `state` at the point, holding summon slot `slot` (-1: placed by the level).
  static cActor* minion(int32_t slot, int32_t x, int32_t y, int32_t z, int32_t state) {
    cActor* m = listed(ActorType::MINION, x, y, z);
    m->m_health = 300;
    m->m_senseRange = 100 * U;
    m->m_sizeFactor = 256;
    m->m_summonSlot = slot;
    m->m_state = state;
    m->m_spriteId = 46;
    // A minion in a slot is known in three places that have to agree: the used flag, the actor
    // entry and the live count. With slot -1 none of them is touched, and the arrays need not
    // exist.
    if (slot >= 0) {
      GameStatics& s = statics();
      s.cActor_summonUsed->data()[slot] = true;
      s.cActor_summonActors->data()[slot] = m;
      s.cActor_summonLive += 1;
    }
    return m;
  }
  // Compares pointers within the list of the actor's own type. The type is read from the actor
  // even after it has left the list, so an actor must stay readable after its removal.
  static bool inMainList(cActor* a) {
    for (cActor* b : listedOfType(a->m_type))
      if (a == b) return true;
    return false;
  }
  static int32_t secondaryOfType(int32_t type) {
    int32_t n = 0;
    // Entries below the count can be null, so each one is tested before its type is read.
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == type;
    return n;
  }
  static std::vector<bool> usedSlots() {
    std::vector<bool> out;
    for (int32_t k = 0; k < statics().cActor_summonSlotCount; ++k)
      out.push_back(BoolArray::get(statics().cActor_summonUsed, k));
    return out;
  }
};

TEST_F(LargeEnemyTest, Decisions) {
  struct Case {
    const char* what;
    int32_t playerState;
    std::vector<int32_t> taken;  // of two slots
    bool phase;
    int32_t draw;  // the 0..99 draw of the attack choice
    int32_t attack, afterRecovery;
  } cases[] = {
      {"a seized player is drained", 83, {}, true, 0, 22, 22},
      {"an airborne player with a slot free: summon", 28, {0}, true, 0, 17, 17},
      {"airborne, every slot taken: a phase waits", 28, {0, 1}, true, 0, 4, 18},
      {"airborne, every slot taken, no phase: home", 44, {0, 1}, false, 0, 4, 26},
      {"grounded with minions alive: attack A", 0, {1}, false, 0, 4, 26},
      {"grounded, no minion, draw 50: attack B", 0, {}, false, 50, 9, 26},
      {"grounded, no minion, draw 51: attack A", 0, {}, false, 51, 4, 26},
  };
  // Each case checks two choices in a row, and the second starts from the state the first one
  // left. With every slot taken, the attack choice gives 4, then the recovery choice gives 18 if a
  // phase waits and 26 if not. States 22 and 17 come out the same from both calls.
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer()->m_state = c.playerState;
    summonSlots(2, c.taken);
    statics().cActor_bossPhase2 = c.phase;
    cActor* b = boss(3);
    // The scripted draw makes the choice repeatable. Without a minion 50 still gives state 9 and
    // 51 gives 4, which pins the boundary; in the grounded case with a minion alive, a draw of 0
    // gives 4 as well.
    ScriptedRandom::answers = {c.draw};
    b->chooseAttackType118();
    EXPECT_EQ(b->m_state, c.attack) << c.what;
    b->choosePhaseType118();
    EXPECT_EQ(b->m_state, c.afterRecovery) << c.what;
  }
}

TEST_F(LargeEnemyTest, IdleFor15FramesThenSummonOrTurn) {
  struct Case {
    const char* what;
    int32_t playerState;
    std::vector<int32_t> taken;  // of one slot
    int32_t next;
  } cases[] = {
      {"an airborne player, a slot free: summon", 28, {}, 1},
      {"an airborne player, no slot free: turn", 28, {0}, 2},
      {"a grounded player: turn", 0, {}, 2},
  };
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer()->m_state = c.playerState;
    summonSlots(1, c.taken);
    cActor* b = boss(0);
    // Enters the state through the setter, so that the idle time is counted from a proper start
    // and not from whatever boss() left in the fields.
    cActor::setStateType118(b, 0);
    // Runs 14 updates, after which the boss must still be idle. The next call is the fifteenth and
    // has to leave the state.
    for (int32_t frame = 1; frame < 15; ++frame) b->updateType118();
    EXPECT_EQ(b->m_state, 0) << c.what;
    b->updateType118();
    EXPECT_EQ(b->m_state, c.next) << c.what;
  }
}

TEST_F(LargeEnemyTest, OneHitAcrossEveryThresholdThrowsOnePartAfterTheRecovery) {
  cActor* p = groundPlayer(30 * U);
  summonSlots(1);
  cActor* b = boss(8);
  // One hit takes 4000 of 5000 health. However many thresholds that crosses, a single flag may be
  // set, so one throw follows and not three.
  cActor::takeDamage(b, 4000, nullptr);
  GameStatics& s = statics();
  EXPECT_EQ(std::vector<int>({s.cActor_bossPhase1, s.cActor_bossPhase2, s.cActor_bossPhase3}),
            std::vector<int>({1, 0, 0}));
  b->updateType118();
  EXPECT_EQ(b->m_state, 18);
  b->updateType118();
  ASSERT_EQ(b->m_state, 19);
  cActor* part = b->m_part;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(listedOfType(ActorType::LARGE_ENEMY_PART), std::vector<cActor*>{part});
  // The boss has moved to the player's x of 30 units and to its home depth of 2500, and the part
  // starts at that same point.
  EXPECT_EQ(std::vector<int32_t>({b->m_x, b->m_y, part->m_x, part->m_y, part->m_state, part->m_animation}),
            std::vector<int32_t>({30 * U, 2500 * U, 30 * U, 2500 * U, 0, 7}));
  EXPECT_EQ(part->m_target, b);
  b->updateType118();
  EXPECT_EQ(std::vector<int32_t>({b->m_state, part->m_state, part->m_animation}), std::vector<int32_t>({20, 1, 10}));
  // The player steps aside while the part is held. The part must then fly to x 60 and not to 30,
  // which shows that the aim is taken at the throw and not when the part appears.
  p->m_x = 60 * U;
  b->updateType118();
  EXPECT_EQ(std::vector<int32_t>({b->m_state, part->m_state, part->m_animation, part->m_targetX, part->m_targetY}),
            std::vector<int32_t>({21, 2, 8, 60 * U, 1000 * U}));
  b->updateType118();
  EXPECT_EQ(b->m_state, 0);
  // The flag has to be down once the boss is back at idle, otherwise the next recovery would
  // choose the throw again.
  EXPECT_FALSE(s.cActor_bossPhase1);
}

TEST_F(LargeEnemyTest, AJumpSummonsIntoTheFreeSlotsOnly) {
  cActor* p = groundPlayer();
  p->m_state = 28;
  p->m_z = 40 * U;
  // Slot 1 holds a minion that struck: it keeps its slot and its count.
  summonSlots(3, {1});
  // Remembered before the boss acts, so the loop below can leave this minion out and collect just
  // the slots of the new ones.
  cActor* struck = listedOfType(ActorType::MINION)[0];
  cActor* b = boss(16);
  // The first update leads from 16 to the summoning state 17, and the second does the summoning.
  // It fills slots 0 and 2, so the live count goes from 1 to 3, and with the table full the boss
  // goes on to 26.
  b->updateType118();
  ASSERT_EQ(b->m_state, 17);
  b->updateType118();
  std::vector<int32_t> slots;
  for (cActor* m : listedOfType(ActorType::MINION))
    if (m != struck) slots.push_back(m->m_summonSlot);
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(statics().cActor_summonLive, 3);
  EXPECT_EQ(usedSlots(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(b->m_state, 26) << "no slot left to summon into";
}

TEST_F(LargeEnemyTest, TheLungesHitAGroundedPlayerWithinReach) {
  struct Case {
    const char* what;
    int32_t state, across, playerState, height;
    int32_t health, stateAfter;
  } cases[] = {
      {"lunge A within 40 units", 5, 39, 0, 0, 460, 16},
      {"lunge A beyond", 5, 41, 0, 0, 500, 0},
      {"a dodging player", 5, 0, 27, 0, 500, 27},
      {"a player above the ground", 5, 0, 0, 10, 500, 0},
      {"lunge B within 105 units", 11, 104, 0, 0, 480, 16},
      {"lunge B beyond", 11, 106, 0, 0, 500, 0},
  };
  // One update decides each case. Lunge A costs 40 health and lunge B 20, and both put the player
  // into state 16. A miss leaves health and state alone, so the dodging player is still in 27. The
  // cases lie one unit either side of the reach, 39 and 41 or 104 and 106, and leave the exact
  // limit open.
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = groundPlayer(c.across * U);
    p->m_state = c.playerState;
    p->m_z = c.height * U;
    summonSlots(1);
    boss(c.state)->updateType118();
    EXPECT_EQ(std::vector<int32_t>({p->m_health, p->m_state}), std::vector<int32_t>({c.health, c.stateAfter}))
        << c.what;
  }
}

TEST_F(LargeEnemyTest, ASeizedPlayerLosesFivePerFrameWhileThePromptRuns) {
  cActor* p = groundPlayer();
  summonSlots(1);
  cActor* b = boss(22);
  // The frame that starts the seizure already drains: health is 495 after it, and the prompt is
  // running.
  b->updateType118();
  EXPECT_EQ(b->m_state, 23);
  EXPECT_EQ(p->m_state, 85);
  ASSERT_TRUE(cGame::isButtonPromptActive());
  EXPECT_EQ(p->m_health, 495);
  for (int32_t frame = 1; frame <= 3; ++frame) {
    b->updateType118();
    EXPECT_EQ(p->m_health, 495 - 5 * frame);
    EXPECT_EQ(b->m_state, 23);
  }
  // Ends the prompt from outside. The next update still takes its five, from 480 to 475, before
  // the boss leaves for state 24, and from then on the health stays put.
  cGame::resetButtonPrompt();
  b->updateType118();
  EXPECT_EQ(p->m_health, 475);
  EXPECT_EQ(b->m_state, 24);
  b->updateType118();
  EXPECT_EQ(p->m_health, 475);
}

TEST_F(LargeEnemyTest, APartDestroyedWhileHeldCostsItsOwner) {
  struct Case {
    const char* what;
    int32_t partState;
    bool owned;
    int32_t ownerState, ownerHealth;
  } cases[] = {
      {"held", 1, true, 28, 4900},
      {"in flight", 3, true, 20, 5000},
      {"held without an owner", 1, false, 20, 5000},
  };
  // The part's state decides who pays. Destroyed in state 1 it takes 100 health from the boss and
  // sends it to 28; destroyed in state 3 it leaves the boss as it was. In each case the part
  // itself leaves the main list with one explosion.
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer();
    summonSlots(1);
    cActor* b = boss(20);
    b->spawnPart(b->m_x, b->m_y, 0, ActorType::LARGE_ENEMY_PART);
    cActor* part = b->m_part;
    ASSERT_NE(part, nullptr) << c.what;
    part->m_state = c.partState;
    part->m_health = 0;
    // The part finds its owner through m_target, which spawnPart sets. A held part without one
    // must still be removed, with nobody to charge for it.
    if (!c.owned) part->m_target = nullptr;
    part->updateType161();
    EXPECT_EQ(std::vector<int32_t>({b->m_state, b->m_health}), std::vector<int32_t>({c.ownerState, c.ownerHealth}))
        << c.what;
    EXPECT_FALSE(inMainList(part)) << c.what;
    EXPECT_EQ(secondaryOfType(ActorType::EFFECT), 1) << c.what << ": its explosion";
  }
}

TEST_F(LargeEnemyTest, AThrownPartHurtsOnlyWithin250Units) {
  struct Case {
    int32_t moved;  // how far the player steps aside after the throw, whole units
    int32_t health;
  } cases[] = {{0, 400}, {240, 400}, {260, 500}};
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = groundPlayer();
    summonSlots(1);
    cActor* b = boss(20);
    b->spawnPart(0, 1500 * U, 0, ActorType::LARGE_ENEMY_PART);
    cActor* part = b->m_part;
    // Entering state 21 launches the part at the place where the player stands now. The step aside
    // comes after it, so the distance between the player and the point of impact is exactly
    // c.moved.
    cActor::setStateType118(b, 21);
    p->m_x += c.moved * U;
    // The limit of 200 frames keeps a part that never leaves the list from hanging the test, and
    // the check after the loop turns that case into a failure. The boss is not updated here, so
    // the part flies on its own.
    int32_t frames = 0;
    while (inMainList(part) && ++frames < 200) part->updateType161();
    EXPECT_LT(frames, 200) << c.moved;
    EXPECT_EQ(p->m_health, c.health) << c.moved;
  }
}

TEST_F(LargeEnemyTest, DeathTakesThePartAndTheMinionsAndDropsTenPickups) {
  struct Case {
    const char* what;
    int32_t flags, blasts;
    bool withPart;
  } cases[] = {
      {"with its part", 0, 1, true},
      {"no death blast with flag 0x40, no part", 0x40, 0, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer();
    // Slot 1 is empty: a minion that died gave it back.
    summonSlots(3, {0, 2});
    // Zero health in an ordinary attack state: the single update below has to notice it and do the
    // whole clean-up, from the minions and the part to the box slot and the active flag.
    cActor* b = boss(4, 0);
    b->m_flags |= c.flags;
    if (c.withPart) b->spawnPart(0, 0, 0, ActorType::LARGE_ENEMY_PART);
    statics().cActor_bossActive = 1;
    b->updateType118();
    EXPECT_TRUE(listedOfType(ActorType::MINION).empty()) << c.what;
    EXPECT_TRUE(listedOfType(ActorType::LARGE_ENEMY_PART).empty()) << c.what;
    EXPECT_FALSE(inMainList(b)) << c.what;
    EXPECT_EQ(b->m_boxSlot, -1) << c.what;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), 10u) << c.what;
    EXPECT_EQ(secondaryOfType(ActorType::EFFECT), c.blasts) << c.what;
    EXPECT_FALSE(statics().cActor_bossActive) << c.what;
  }
}

TEST_F(LargeEnemyTest, BossMusicStartsOnlyWhenChannel0DoesNotHoldIt) {
  // Sets up the sound player before the loop, because each case writes into its channel table.
  BraeLibPlayer::initSound(30);
  struct Case {
    const char* what;
    int32_t onChannel0;
    bool musicOn;
    std::vector<std::string> sounds;
  } cases[] = {
      {"the level's music playing", 3, true, {"play 8@0"}},
      {"already the boss music", 8, true, {}},
      {"music off", 3, false, {}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer();
    summonSlots(1);
    statics().cGame_musicOn = c.musicOn;
    // Effects stay on in all three cases, so the silence of the last one comes from the music flag
    // alone.
    statics().cGame_effectsOn = 1;
    statics().BraeLibPlayer_channelSound->data()[0] = c.onChannel0;
    cActor* b = boss(4);
    // The result is dropped on purpose. It clears what the setup may have queued, so the later
    // call returns the sounds of this update alone.
    queuedSounds();
    b->updateType118();
    EXPECT_EQ(queuedSounds(), c.sounds) << c.what;
  }
}

TEST_F(LargeEnemyTest, MissingDataSkipsItsStep) {
  struct Case {
    const char* what;
    int32_t state;
    std::function<void(cActor*)> setUp;
    int32_t speed;
  } cases[] = {
      // The lunges and the return cover their distance in the animation's frames, at least one.
      // To 100 units short of the player, who stands 1000 units nearer.
      {"lunge A without the animation", 5, nullptr, 900 * U},
      {"lunge A over four frames", 5, [](cActor*) { putSprite(57, sprite(boxModel(10, 10, 11, {1, 1, 1, 1}))); },
       900 * U / 4},
      {"lunge B without an attack time", 10, [](cActor*) { statics().cActor_bossAttackTime = 0; }, 900 * U},
      {"lunge B over its attack time", 10, [](cActor*) { statics().cActor_bossAttackTime = 5; }, 900 * U / 5},
      {"the return without the animation", 26, nullptr, 500 * U},
      {"holding no part", 20, nullptr, 0},
      {"throwing no part", 21, nullptr, 0},
      {"dying without a part, summon entries empty", 29, nullptr, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // Starts each case without sprites, so the sprite that one case puts in cannot give the next
    // one an animation length.
    statics().cActor_sprites = nullptr;
    groundPlayer();
    summonSlots(2);
    cActor* b = boss(0);
    // Has to come before the state is entered, since the speed is worked out on entry. The
    // distance of 900 units over four frames gives 225 a frame, over an attack time of 5 it gives
    // 180, and with no length to divide by it is covered in one frame.
    if (c.setUp) c.setUp(b);
    cActor::setStateType118(b, c.state);
    // Missing sprites, parts or summon entries must neither raise an exception nor push the boss
    // out of the state it was given.
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
    EXPECT_EQ(b->m_state, c.state) << c.what;
    EXPECT_EQ(b->m_speed, c.speed) << c.what;
  }
}

TEST_F(LargeEnemyTest, TheDodgeStepsAsideAndRecordsTwentyPositions) {
  struct Case {
    int32_t timer, facing;
    int32_t x;  // after the frame
    int32_t recorded;  // trail index written, -1 none
  } cases[] = {
      {0, 0, 0, 0}, {2, 0, 5120, 2}, {7, 2, -5120, 7}, {8, 0, 0, 8}, {19, 0, 0, 19}, {20, 0, 0, -1}, {25, 0, 0, -1},
  };
  for (const Case& c : cases) {
    emptyWorld();
    groundPlayer();
    summonSlots(1);
    IntArray* trail = newArray<IntArray>(20);
    // Filled with -1 because the boss stands at x 0: a recorded position is then a 0 that differs
    // from an untouched entry.
    std::fill(trail->data(), trail->data() + 20, -1);
    statics().cActor_bossTrailX = trail;
    cActor* b = boss(27);
    // Setting the timer picks one frame of the dodge without running those before it. The timer
    // doubles as the trail index, so 19 writes the last entry and 20 must write nothing.
    b->m_timer = c.timer;
    b->m_facing = c.facing;
    b->m_health = 5000;
    ScriptedRandom::answers = {0};
    b->updateType118();
    std::vector<int32_t> expected(20, -1);
    // The recorded value is the x from before the step. With timer 2 entry 2 holds 0, although the
    // boss ends the frame at 5120, which is 20 units aside.
    if (c.recorded >= 0) expected[c.recorded] = 0;
    EXPECT_EQ(ints(statics().cActor_bossTrailX), expected) << c.timer;
    EXPECT_EQ(b->m_x, c.x) << c.timer;
    EXPECT_EQ(b->m_timer, c.timer + 1) << c.timer;
  }
}

TEST_F(LargeEnemyTest, MinionAttacksAndExits) {
  struct Case {
    const char* what;
    int32_t slot, state;
    std::function<void(cActor* p, cActor* m)> setUp;
    int32_t minionState, playerHealth, playerState;
    std::vector<bool> used;
    int32_t live;
  } cases[] = {
      {"a strike keeps the slot", 0, 0, nullptr, 4, 440, 6, {true}, 1},
      {"a catch frees it", 0, 2, [](cActor* p, cActor*) { p->m_state = 28; }, 4, 490, 82, {false}, 0},
      {"a grounded player is not caught", 0, 2, nullptr, 2, 500, 0, {true}, 1},
      {"death frees it", 0, 2, [](cActor*, cActor* m) { m->m_health = 0; }, 7, 500, 0, {false}, 0},
      {"400 units behind keeps it", 0, 2, [](cActor*, cActor* m) { m->m_y = 1000 * U - 102401; }, 7, 500, 0,
       {true}, 1},
      {"a placed minion dies outside the table", -1, 0, [](cActor*, cActor* m) { m->m_health = 0; }, 7, 500, 0,
       {false}, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = groundPlayer();
    // Starts away from 0 so that the reset made by a strike can be seen.
    statics().cGame_weaponIndex = 3;
    // The table has to exist before the minion takes its slot. A minion with slot -1 leaves flag
    // and count at rest, and its death must not take the count below 0.
    summonSlots(1);
    // The minion stands 10 units across and 20 beyond the player, close enough to strike or catch.
    // From 500 health a strike leaves 440 and a catch 490.
    cActor* m = minion(c.slot, 10 * U, 1000 * U + 20 * U, 0, c.state);
    if (c.setUp) c.setUp(p, m);
    m->updateMinion();
    EXPECT_EQ(std::vector<int32_t>({m->m_state, p->m_health, p->m_state}),
              std::vector<int32_t>({c.minionState, c.playerHealth, c.playerState}))
        << c.what;
    EXPECT_EQ(usedSlots(), c.used) << c.what;
    EXPECT_EQ(statics().cActor_summonLive, c.live) << c.what;
    // State 6 marks the strike case. The player gets a speed of 5120, which is 20 units a frame,
    // and animation 5, and the weapon index goes back to 0.
    if (c.playerState == 6) {
      EXPECT_EQ(std::vector<int32_t>({p->m_vy, p->m_animation, statics().cGame_weaponIndex}),
                std::vector<int32_t>({5120, 5, 0}));
    }
  }
}

TEST_F(LargeEnemyTest, AStruckMinionSinksToHeightZeroFromEitherSide) {
  // The two starting heights mirror each other, so the sign must not change the size of the steps.
  for (int32_t z : {10000, -10000}) {
    emptyWorld();
    groundPlayer();
    summonSlots(1);
    cActor* m = minion(-1, 0, 1500 * U, z, 4);
    m->updateMinion();
    ASSERT_EQ(m->m_state, 5);
    std::vector<int32_t> heights;
    // The height changes by 3840, or 15 units, a frame: 10000, 6160, 2320. Another full step would
    // cross zero, so the third frame keeps 2320 and hands on to state 6. The limit of ten ends the
    // loop if that never happens.
    while (m->m_state == 5 && heights.size() < 10) {
      m->updateMinion();
      heights.push_back(m->m_z);
    }
    const int32_t s = z > 0 ? 1 : -1;
    EXPECT_EQ(heights, (std::vector<int32_t>{s * 6160, s * 2320, s * 2320})) << z;
    EXPECT_EQ(m->m_state, 6) << z;
  }
}

}  // namespace
