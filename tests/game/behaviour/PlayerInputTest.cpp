// The main form's input: keys injected as the window thread would, one frame at a time in the world
// tick's order (frame states, fire hold counts, the input, then the tap gaps), on a player placed by hand
// in an empty world.
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <set>
#include <vector>

using namespace actortest;

namespace {

// Each test drives the player through frame(), which turns a set of keys into press and release
// events by comparing it with the set of the frame before.
class PlayerInputTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    GameStatics& s = statics();
    s.cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_pendingKeyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_keyHoldFrames = newArray<IntArray>(cGame::GAME_KEYS + 1);
    // One entry more than the key count, because the loop below also writes index GAME_KEYS.
    s.cGame_keyTapGap = newArray<IntArray>(cGame::GAME_KEYS + 1);
    // A fresh gap reads as "long ago", not as a double tap.
    for (int32_t k = 0; k <= cGame::GAME_KEYS; ++k) s.cGame_keyTapGap->data()[k] = 100;
    // Health at its maximum keeps the player clear of both the death check at 0 and the cut to the
    // maximum, unless a test sets those up.
    p = player();
    p->m_health = p->m_maxHealth = 100;
  }

  // One frame with exactly `down` held: presses and releases queued, the frame's states taken, then the
  // player's input.
  void frame(std::set<int32_t> down = {}) {
    // Just the changes are queued: argument 1 releases a key, 0 presses it. A key in both sets
    // gets no event and so stays held. Going from {3} to {3, 1} queues one press, of key 1.
    for (int32_t k : held)
      if (!down.count(k)) cGame::pressVirtualKey(k, 1);
    for (int32_t k : down)
      if (!held.count(k)) cGame::pressVirtualKey(k, 0);
    // This has to follow both loops, since they compare `down` with the keys of the frame before.
    held = down;
    cGame::updateKeyStates();
    cGame::updateKeyHoldCount(5);
    cGame::updateKeyHoldCount(11);
    p->handlePlayerInput();
    // The gaps are counted after the input has run, so a second press is judged by the gap left by
    // earlier frames.
    for (int32_t k : {1, 8, 3, 10, 4, 12}) cGame::updateKeyTapGap(k);
  }
  static bool fired() { return statics().cActor_fireRequest != 0; }
  // `a` first in the lock-on list, and chosen.
  static void lockOn(cActor* a) {
    // The lock-on list holds a slot of the actor list, not a pointer. The actor must therefore
    // already be in that list (made with listed()), or the slot stays -1.
    GameStatics& s = statics();
    int32_t slot = -1;
    for (int32_t i = 0; i < s.cGame_actorList->m_length; ++i)
      if (s.cGame_actorList->data()[i] == a) slot = i;
    s.cActor_lockOnList = params({slot});
    s.cActor_lockOnCount = 1;
    s.cActor_lockOnChoice = 0;
  }

  cActor* p = nullptr;
  // The keys down after the last frame(). A key pressed without going through frame() would be
  // missing here and so never be released.
  std::set<int32_t> held;
};

// The charge climbs by one a frame to 7, then swings between 6 and 7 while the key stays down. The
// shot belongs to the press alone, so nine held frames add none.
TEST_F(PlayerInputTest, StandingFireShootsOnThePressThenCharges) {
  std::vector<int32_t> charges, shots, states;
  for (int i = 0; i < 10; ++i) {
    frame({5});
    charges.push_back(statics().cActor_charge);
    shots.push_back(fired());
    states.push_back(p->m_state);
  }
  EXPECT_EQ(charges, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 6, 7, 6}));
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(statics().cActor_fireTimer, 11);
  // Nine held frames after the press start the charge.
  EXPECT_EQ(states, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 33}));
  frame({5});
  EXPECT_EQ(p->m_state, PlayerState::GROUND_CHARGE);
  // Letting go empties the charge and moves the player on to the release within the same frame.
  frame();
  EXPECT_EQ(statics().cActor_charge, 0);
  EXPECT_EQ(p->m_state, PlayerState::GROUND_RELEASE);
}

TEST_F(PlayerInputTest, WalkingFireShootsEveryFrameButNotWhileDucking) {
  p->m_state = PlayerState::MOVING_IN_DEPTH;
  for (int i = 0; i < 4; ++i) {
    // Key 4 is held along with fire to keep him walking. Unlike standing fire, held frames shoot
    // too.
    frame({5, 4});
    EXPECT_TRUE(fired()) << "frame " << i;
  }
  frame();
  EXPECT_FALSE(fired());
  p->m_state = PlayerState::STANDING;
  // Down goes in a frame ahead of fire, so that he is already ducking when key 11 arrives. The
  // press and the frame held after it are both checked.
  frame({2});
  frame({2, 11});
  EXPECT_FALSE(fired());
  frame({2, 11});
  EXPECT_FALSE(fired());
}

TEST_F(PlayerInputTest, AutoFireNeitherFiresNorChargesButTheSpecialWorks) {
  statics().cActor_autoFire = 1;
  statics().cActor_gauge = 1;
  // Ten frames is as long as standing fire needs to reach its charge state, so an unchanged state
  // here means something.
  for (int i = 0; i < 10; ++i) {
    frame({5});
    EXPECT_FALSE(fired());
    EXPECT_EQ(statics().cActor_charge, 0);
  }
  EXPECT_EQ(p->m_state, PlayerState::STANDING);
  // Key 5 is still held from the loop, so 17 is the one new press: held fire must not block the
  // special.
  frame({5, 17});
  EXPECT_EQ(p->m_state, PlayerState::GROUND_SPECIAL);
  // With a target, slow enough and no event running, it fires by itself.
  p->m_state = PlayerState::STANDING;
  cActor* enemy = listed(ActorType::ENEMY_106, 0, 100 * U, 0);
  lockOn(enemy);
  // This frame releases 5 and 17, so the shot cannot come from a key.
  frame();
  EXPECT_EQ(p->m_target, enemy);
  EXPECT_TRUE(fired());
  // The target and the speeds are left as they were; the running event alone must stop the shot.
  statics().cGame_scriptedEventRunning = 1;
  frame();
  EXPECT_FALSE(fired());
}

TEST_F(PlayerInputTest, TheSpecialNeedsAGaugeUnitAndAState) {
  // The first two rows have both a gauge and a state that allows the special. The third lacks the
  // gauge, and the last two keep their state in spite of a gauge of 5.
  struct Case {
    int32_t state, gauge, expected;
  } cases[] = {{0, 1, 36}, {28, 3, 99}, {0, 0, 0}, {1, 5, 1}, {92, 5, 92}};
  for (const Case& c : cases) {
    p->m_state = c.state;
    statics().cActor_gauge = c.gauge;
    frame({17});
    // Releases 17 so that the next row gets a fresh press. The expected state must also outlast
    // this frame without keys.
    frame();
    EXPECT_EQ(p->m_state, c.expected) << c.state << " gauge " << c.gauge;
  }
}

TEST_F(PlayerInputTest, ReversalStopsBothSpeedsForOneFrame) {
  p->m_state = PlayerState::MOVING_IN_DEPTH;
  p->m_vx = 20000;
  p->m_vy = 3000;
  // Both stopped by the left key; then up steps from 0.
  frame({3, 1});
  EXPECT_EQ(p->m_vx, 0);
  EXPECT_EQ(p->m_vy, 512);
  frame({3, 1});
  // From rest the walk steps by 768 sideways and 512 in depth: 0 - 768 = -768 and 512 + 512 =
  // 1024.
  EXPECT_EQ(p->m_vx, -768);
  EXPECT_EQ(p->m_vy, 1024);
  p->m_state = PlayerState::STANDING;
  // From standing the speeds are set whole, not stepped. Right against -768 first stops him, then
  // gives 5120 at once, while down gives -4096 in both frames.
  frame({4, 2});
  EXPECT_EQ(p->m_vx, 0);
  EXPECT_EQ(p->m_vy, -4096);
  frame({4, 2});
  EXPECT_EQ(p->m_vx, 5120);
  EXPECT_EQ(p->m_vy, -4096);
}

TEST_F(PlayerInputTest, GroundSpeedsStepUpToTheirLimits) {
  p->m_state = PlayerState::MOVING_IN_DEPTH;
  std::vector<int32_t> vx, vy;
  // Forty frames pass both limits: 30 steps of 768 make 23040, and 15 steps of 512 make 7680.
  for (int i = 0; i < 40; ++i) {
    frame({4, 2});
    vx.push_back(p->m_vx);
    vy.push_back(p->m_vy);
  }
  EXPECT_EQ(vx.front(), 768);
  EXPECT_EQ(vx.back(), 23040);
  EXPECT_EQ(vy.front(), -512);
  EXPECT_EQ(vy.back(), -7680);
  // Up while coming toward the viewer stops first.
  frame({1});
  EXPECT_EQ(p->m_vy, 0);
  // Up has a higher limit than down: 45 steps of 512 reach 23040, so 60 frames are enough. With no
  // side key held, the sideways speed is 0.
  for (int i = 0; i < 60; ++i) frame({1});
  EXPECT_EQ(p->m_vy, 23040);
  EXPECT_EQ(p->m_vx, 0);
  frame();
  EXPECT_EQ(p->m_vy, 0);
}

TEST_F(PlayerInputTest, OverTheLargeEnemyUpRisesAndDownLands) {
  statics().cActor_bossActive = 1;
  // The first frame just takes him off the ground; the climb is measured from the next one.
  frame({1});
  EXPECT_EQ(p->m_state, PlayerState::AIRBORNE);
  std::vector<int32_t> heights;
  for (int i = 0; i < 4; ++i) {
    frame({1});
    heights.push_back(p->m_z);
  }
  // It rises while below 50 units, then stays.
  EXPECT_EQ(heights, (std::vector<int32_t>{7680, 15360, 15360, 15360}));
  heights.clear();
  // Two frames down undo the two steps up, 15360 to 7680 to 0, and reaching 0 puts him back on his
  // feet.
  for (int i = 0; i < 2; ++i) {
    frame({2});
    heights.push_back(p->m_z);
  }
  EXPECT_EQ(heights, (std::vector<int32_t>{7680, 0}));
  EXPECT_EQ(p->m_state, PlayerState::STANDING);
  EXPECT_EQ(p->m_vz, 0);
}

TEST_F(PlayerInputTest, Dashes) {
  // `frames` lists the keys held in successive frames. A double tap is a press, an empty frame and
  // a second press; four empty frames between the presses are too many.
  struct Case {
    const char* what;
    int32_t state;
    std::vector<std::set<int32_t>> frames;
    int32_t expected;
  } cases[] = {
      {"double tap left", 0, {{3}, {}, {3}}, 72},
      {"double tap pad right while walking", 1, {{12}, {}, {12}}, 73},
      {"down-left held", 45, {{13}}, 72},
      {"down-right held", 47, {{15}}, 73},
      {"air dash left", 28, {{10}, {}, {10}}, 95},
      {"air dash right", 39, {{15}}, 96},
      {"taps too far apart", 1, {{3}, {}, {}, {}, {}, {3}}, 1},
      {"not in a dashing state", 26, {{13}}, 26},
  };
  for (const Case& c : cases) {
    p->m_state = c.state;
    for (const auto& keys : c.frames) frame(keys);
    EXPECT_EQ(p->m_state, c.expected) << c.what;
    // Releases the keys for the next row. The tap gaps are not reset, so two neighbouring rows
    // tapping the same key would be spaced like a double tap.
    frame();
  }
}

TEST_F(PlayerInputTest, LiftGrabAndFinishReach) {
  // A liftType of 0 means no lift candidate; the row then gets a held enemy at heldDx, heldDz
  // instead.
  struct Case {
    const char* what;
    int32_t liftType, liftDx, liftDy, liftState;
    bool grab;
    int32_t heldDx, heldDz;
    int32_t expected;
  } cases[] = {
      {"lift", 152, 109 * U, 199 * U, 0, true, 0, 0, 92},
      {"lift 160", 160, -109 * U, 1, 0, false, 0, 0, 92},
      {"lift too far aside", 154, 110 * U, 10 * U, 0, false, 0, 0, 0},
      {"lift too deep", 154, 0, 200 * U, 0, false, 0, 0, 0},
      {"lift behind", 154, 0, 0, 0, false, 0, 0, 0},
      {"lift busy", 152, 0, 10 * U, 1, true, 0, 0, 78},
      {"not liftable, grab", 153, 0, 10 * U, 0, true, 0, 0, 78},
      {"finish", 0, 0, 0, 0, false, 14 * U, -14 * U, 88},
      {"finish too far in x", 0, 0, 0, 0, false, 15 * U, 0, 0},
      {"finish too far in z", 0, 0, 0, 0, false, 0, 15 * U, 0},
  };
  // The distances sit on both sides of the limits. A lift works at 109 units aside but not 110,
  // and at a depth of 1 up to 199 units but not at 0 or 200. A finish works at 14 units but not
  // 15. Where a lift is refused and a grab candidate exists, the grab (78) follows.
  for (const Case& c : cases) {
    GameStatics& s = statics();
    p->m_state = PlayerState::STANDING;
    // Any value other than -1 will do, so that the finish is seen to write the timer.
    p->m_timer = 5;
    s.cActor_liftCandidate = c.liftType ? actor(c.liftType, c.liftDx, c.liftDy, 0) : nullptr;
    if (s.cActor_liftCandidate) s.cActor_liftCandidate->m_state = c.liftState;
    s.cActor_grabCandidate = c.grab ? actor(ActorType::ENEMY_106, 0, 0, 0) : nullptr;
    s.cActor_grabbedEnemy = c.liftType ? nullptr : actor(ActorType::ENEMY_106, c.heldDx, 0, c.heldDz);
    frame({5});
    EXPECT_EQ(p->m_state, c.expected) << c.what;
    if (c.expected == 88) {
      EXPECT_EQ(p->m_timer, -1);
    }
    frame();
  }
}

TEST_F(PlayerInputTest, GrabbingTheAmbusherPutsItInFront) {
  // Different x and y, so that mixed-up axes would show. The enemy starts at 0, 0 and must end 256
  // beyond the player on both: 1256 and 2256.
  p->m_x = 1000;
  p->m_y = 2000;
  cActor* e = actor(ActorType::AMBUSHER, 0, 0, 0);
  e->m_state = 3;
  statics().cActor_grabCandidate = e;
  frame({11});
  EXPECT_EQ(p->m_state, PlayerState::GRAB);
  EXPECT_EQ(e->m_x, 1256);
  EXPECT_EQ(e->m_y, 2256);
  EXPECT_EQ(e->m_animation, 118);
  EXPECT_EQ(e->m_state, 8);
}

TEST_F(PlayerInputTest, DeathAndTheForcedState) {
  struct Case {
    const char* what;
    int32_t state, health, flags, expected;
  } cases[] = {
      {"health 0 standing", 0, 0, 0, 15},
      {"health 0 charging", 33, 0, 0, 15},
      {"health 0 finishing", 88, -5, 0, 15},
      // Blown back costs 100 health: enough is left to live through it.
      {"flag 0x400", 1, 500, 0x400, 14},
      {"already dead", 15, 0, 0x400, 15},
  };
  // With the fixture's maximum of 100, the row with 500 health would be cut down before the blow;
  // with 1000 it keeps enough to survive the loss of 100.
  p->m_maxHealth = 1000;
  for (const Case& c : cases) {
    p->m_state = c.state;
    p->m_health = c.health;
    p->m_flags = c.flags;
    frame();
    EXPECT_EQ(p->m_state, c.expected) << c.what;
  }
  // Dead, the keys move nothing.
  p->m_vx = 0;
  // This relies on the last row leaving him in state 15. Standing, the same key would give him a
  // speed of 5120.
  frame({4});
  frame({4});
  EXPECT_EQ(p->m_vx, 0);
}

TEST_F(PlayerInputTest, SoundsOfDeathAndOfTheChargeRelease) {
  BraeLibPlayer::initSound(30);
  statics().cGame_effectsOn = 1;
  // The charge let go stops its sound on channel 2.
  frame({5});
  // Key 5 went down a frame earlier, so the charge state meets a held key and not a new press.
  p->m_state = PlayerState::GROUND_CHARGE;
  frame({5});
  EXPECT_EQ(p->m_state, PlayerState::GROUND_CHARGE);
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{}));
  frame();
  EXPECT_EQ(p->m_state, PlayerState::GROUND_RELEASE);
  // The release itself sounds on channel 1.
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{"play 14@1", "stop@2"}));
  // Death plays sound 5 once, on the music channel and only with music on.
  p->m_health = 0;
  frame();
  EXPECT_EQ(p->m_state, PlayerState::DEAD);
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{}));
  statics().cGame_musicOn = 1;
  // Health is still 0, so standing him up makes him die again, this time with music on. The second
  // frame finds him already dead and must not repeat the sound.
  p->m_state = PlayerState::STANDING;
  frame();
  frame();
  EXPECT_EQ(queuedSounds(), (std::vector<std::string>{"play 5@0"}));
}

TEST_F(PlayerInputTest, HealthAboveItsMaximumIsCutWithoutATarget) {
  p->m_health = 150;
  p->m_maxHealth = 100;
  frame();
  EXPECT_EQ(p->m_health, 100);
}

TEST_F(PlayerInputTest, StandingOnTheGroundOrDriftingOffIt) {
  // A ramp from 0 at depth 100 units up to 50 units at depth 200; the player halfway along it.
  cActor* ramp = listed(ActorType::SCENERY, 0, 200 * U, 0);
  ramp->m_shape = 0;
  // Lowest x, y, z, then highest x, y, z. At depth 150, halfway from 100 to 200, the ramp is 25
  // units high.
  ramp->m_box = intArray({-10 * U, 100 * U, 0, 10 * U, 200 * U, 50 * U});
  struct Case {
    const char* what;
    int32_t state, probe, z, vz;
    int32_t z2, vz2;
  } cases[] = {
      {"standing", 0, 0, 3 * U, 2000, 25 * U, 2000},
      {"airborne bit", 0, ProbeResult::AIRBORNE, 3 * U, 2500, 3 * U + 2500, 1476},
      {"off-ground state, sinking", 28, 0, 40 * U, -500, 40 * U - 500, 0},
      {"state 30 below the ground rises to it", 30, ProbeResult::AIRBORNE, 20 * U, 0, 25 * U, 0},
      {"state 30 above the ground stays", 30, ProbeResult::AIRBORNE, 30 * U, 0, 30 * U, 0},
  };
  // Standing snaps him to the ramp and leaves his vertical speed alone. The airborne bit moves him
  // by his speed and then takes off 1024: 2500 becomes 1476. In state 28 a sinking speed is
  // applied once, then cleared. State 30 is lifted to the ramp from below but not pulled down to
  // it.
  for (const Case& c : cases) {
    p->m_state = c.state;
    p->m_x = 0;
    p->m_y = 150 * U;
    p->m_z = c.z;
    p->m_vz = c.vz;
    p->m_support = ramp;
    statics().cActor_probeResult = c.probe;
    frame();
    EXPECT_EQ(p->m_z, c.z2) << c.what;
    EXPECT_EQ(p->m_vz, c.vz2) << c.what;
  }
  EXPECT_EQ(statics().cActor_supportHeight, 25 * U);
  // Riding: the support's speed carries the player.
  ramp->m_vx = 300;
  ramp->m_vy = -200;
  p->m_state = PlayerState::AIRBORNE;
  p->m_x = 0;
  p->m_y = 150 * U;
  p->m_z = 40 * U;
  p->m_vz = 0;
  ramp->m_vz = 100;
  frame();
  EXPECT_EQ(p->m_x, 300);
  EXPECT_EQ(p->m_y, 150 * U - 200);
  EXPECT_EQ(p->m_z, 40 * U + 100);
}

TEST_F(PlayerInputTest, TheMaskFromTheKeys) {
  struct Case {
    const char* what;
    std::set<int32_t> keys;
    bool sideView;
    int32_t probe, mask;
  } cases[] = {
      {"up", {1}, false, 0, 1},
      {"pad down and pad right", {14, 12}, false, 0, 10},
      {"up-left", {7}, false, 0, 5},
      {"up with down-left", {1, 13}, false, 0, 7},
      {"up-right in side view", {9}, true, 0, 0},
      {"down-right in side view, in cover", {15}, true, ProbeResult::ZONE, 10},
      {"left in side view", {10}, true, 0, 4},
  };
  // The bits are 1 up, 2 down, 4 left and 8 right, and diagonal keys set two: down-left with up
  // gives 2 + 4 + 1 = 7. In side view up-right gives nothing, while down-right still counts in
  // cover.
  for (const Case& c : cases) {
    p->m_state = PlayerState::STEP_TO_LIFTABLE;  // no movement, no dash
    statics().cActor_viewMode = c.sideView;
    statics().cActor_probeResult = c.probe;
    frame(c.keys);
    EXPECT_EQ(statics().cActor_inputMask, c.mask) << c.what;
    frame();
  }
}

TEST_F(PlayerInputTest, MovingAlongTheMask) {
  struct Case {
    int32_t mask, dx, dy, side, facing;
  } cases[] = {
      {1, 0, 30, -1, 2}, {2, 0, 30, -1, 6}, {4, 20, 0, 1, 4}, {5, 20, 30, 1, 3}, {6, 20, 30, 1, 5},
      {8, 20, 0, 0, 0},  {9, 20, 30, 0, 1}, {10, 20, 30, 0, 7}, {7, 0, 0, 9, -1}, {0, 0, 0, 9, -1},
  };
  // The mask picks the axes and the speed is added with its own sign, so left with a speed of +20
  // still moves to +20. Facing counts eighths of a turn from right (0) through up (2) and left (4)
  // to down (6). Masks 0 and 7 match no direction: no movement, and facing becomes -1.
  for (const Case& c : cases) {
    p->m_x = p->m_y = 0;
    p->m_vx = 20;
    p->m_vy = 30;
    // No direction yields 9, so finding it afterwards shows that the side was left alone.
    p->m_side = 9;
    statics().cActor_inputMask = c.mask;
    // Called directly, since frame() would work the mask out again from the keys.
    p->applyPlayerMoveInput();
    EXPECT_EQ(p->m_x, c.dx) << c.mask;
    EXPECT_EQ(p->m_y, c.dy) << c.mask;
    EXPECT_EQ(p->m_side, c.side) << c.mask;
    EXPECT_EQ(p->m_facing, c.facing) << c.mask;
  }
}

TEST_F(PlayerInputTest, InSideViewASingleSideKeyFirstTurns) {
  statics().cActor_viewMode = 1;
  // Side 0 faces right, so the left key (mask 4) asks for a turn. The first call spends itself on
  // turning; the second, already on side 1, moves him by his speed.
  p->m_side = 0;
  p->m_vx = -5120;
  statics().cActor_inputMask = 4;
  p->applyPlayerMoveInput();
  EXPECT_EQ(p->m_x, 0);
  EXPECT_EQ(p->m_side, 1);
  EXPECT_EQ(p->m_facing, 4);
  p->applyPlayerMoveInput();
  EXPECT_EQ(p->m_x, -5120);
}

TEST_F(PlayerInputTest, AccelerateForwardStopsAtTheCap) {
  statics().cGame_form24AltSpeedCap = 2000;
  p->m_vy = 1000;
  p->accelerateForward();
  EXPECT_EQ(p->m_vy, 1768);
  // 1768 + 768 would be 2536, so the cap cuts it to 2000.
  p->accelerateForward();
  EXPECT_EQ(p->m_vy, 2000);
}

}  // namespace
