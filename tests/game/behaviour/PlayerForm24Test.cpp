// The flying form's frame: fire and the charge, the special volley, hazards, obstacles and rammed
// enemies, death, the height limits, the scripted glide and the roll. The fire keys' hold counts
// advance before each frame, as the world tick does.
#include "game/GameStates.h"
#include "tests/game/behaviour/support/PlayerTestSupport.h"

#include <string>
#include <vector>

using namespace actortest;
using worldtest::setLevelObjects;

namespace {

// Runs the flying player's update one frame at a time and checks state, health, position and the
// statics it writes. Each test starts from the world built by fresh, sets keys, obstacles or a
// sub-mode, and then calls step, which advances the key hold counts, the player and the tick count
// in that order. Helpers wait for a state to end, jump near an animation's end, count projectiles
// and put a box slot around the player. Tests that loop over cases call fresh again, because the
// player and the statics carry over.
constexpr int32_t FRAMES = PLAYER_FRAMES;

class PlayerForm24Test : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    IntArray* holds = newArray<IntArray>(cGame::GAME_KEYS);
    statics().cGame_keyHoldFrames = holds;
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    fresh();
  }
  // An empty world with the flying player at (100, 100, 40) in state 4, standing still (no top speed),
  // health 200, with a target cursor to shoot at.
  void fresh() {
    emptyWorld();
    GameStatics& s = statics();
    s.cGame_damageFlash = 1;  // a flash already running: hits cost exactly what is asked
    s.cGame_checkpointId = -1;
    s.cGame_difficulty = 0;
    s.cGame_level = 2;
    s.cGame_weaponIndex = 0;
    s.cGame_tickCount = 0;
    s.cGame_form24SpeedCap = 0;
    s.cGame_form24AltSpeedCap = 0;
    s.cGame_form24AltMode = 0;
    s.cActor_probeResult = 0;
    s.cActor_gauge = 0;
    s.cActor_lockOnCount = 0;
    s.cActor_autoFire = 0;
    cActor* cursor = actor(1, 0, 0, 0);
    cursor->m_depth = 400;
    s.cGame_targetCursor = cursor;
    for (int32_t k = 0; k < cGame::GAME_KEYS; ++k) key(k, 0);
    p = listed(ActorType::PLAYER_FLIGHT, 100 * U, 100 * U, 40 * U);
    s.cActor_player = p;
    p->m_active = 1;
    p->m_spriteId = 0;
    p->m_subMode = -1;
    p->m_health = p->m_maxHealth = 200;
    p->m_facing = 1;
    p->m_state = 4;
  }
  // The tick count rises after the update, so the first step after fresh runs on tick 0 and the
  // tenth on tick 9. The hold counts must advance before the update, which reads them to decide
  // when a charge starts.
  void step() {
    cGame::updateKeyHoldCount(5);
    cGame::updateKeyHoldCount(11);
    cActor::updatePlayerForm24(p);
    ++statics().cGame_tickCount;
  }
  // Returns how many steps it took to leave the state, or -1 if the player is still in it at the
  // limit. Callers therefore test for more than 0, and a state that never ends fails instead of
  // hanging.
  int32_t stepWhileIn(int32_t state, int32_t limit = 4 * FRAMES) {
    for (int32_t n = 1; n <= limit; ++n) {
      step();
      if (p->m_state != state) return n;
    }
    return -1;
  }
  // Puts the animation just short of its end with no time spent on the frame, so a single further
  // step finishes it.
  void endingNext() {
    p->m_frame = FRAMES - 2;
    p->m_frameTime = 0;
  }
  static int32_t shots() {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::PROJECTILE;
    return n;
  }
  // A listed, active owner of a 40-unit box slot around the player, reaching 200 units up.
  cActor* slotAroundPlayer(int32_t type, int32_t flags) {
    // The box is centred on where the player is now, so the player must be in place before this
    // call. With z from 0 to 200 units it encloses the starting height of 40.
    cActor* a = listed(type, p->m_x, p->m_y, 0);
    a->m_active = 1;
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotExtents(p->m_x - 20 * U, p->m_y - 20 * U, 0, p->m_x + 20 * U, p->m_y + 20 * U, 200 * U);
    statics().cActor_slotFlags->data()[a->m_boxSlot] = static_cast<int16_t>(flags);
    return a;
  }

  cActor* p = nullptr;
};

// Ten steps run on ticks 0 to 9. With a direction held, the even ticks 0, 2, 4, 6 and 8 give the
// five shots; without one, only the press shoots and the ninth held frame, step 10, starts the
// charge.
TEST_F(PlayerForm24Test, FireInTheSecondModeShootsOnThePressThenChargesOnlyWithoutADirection) {
  const struct {
    const char* what;
    int32_t directionKey;  // 0 none
    int32_t shots;
    int32_t chargeFrame;  // -1 never
  } cases[] = {
      {"no direction: the press shoots, the hold waits for its ninth frame", 0, 1, 10},
      {"left held: every frame asks, even ticks shoot", 3, 5, -1},
  };
  for (const auto& c : cases) {
    fresh();
    if (c.directionKey) key(c.directionKey, 2);
    int32_t chargedAt = -1;
    for (int32_t n = 1; n <= 10; ++n) {
      key(5, n == 1 ? 1 : 2);
      step();
      if (p->m_state == 2097 && chargedAt < 0) chargedAt = n;
    }
    EXPECT_EQ(shots(), c.shots) << c.what;
    EXPECT_EQ(chargedAt, c.chargeFrame) << c.what;
  }
}

TEST_F(PlayerForm24Test, TheChargeReleasesOnLetGoOnANewPressOrOnAHitThenReturnsToTheSecondMode) {
  const struct {
    const char* what;
    int8_t fireKey;
    bool hit;
  } cases[] = {{"let go", 0, false}, {"pressed again", 1, false}, {"hit", 2, true}};
  for (const auto& c : cases) {
    fresh();
    cActor::setStatePlayerForm24(p, 2097);
    EXPECT_EQ(p->m_animation, 166) << c.what;
    key(5, 2);
    step();
    ASSERT_EQ(p->m_state, 2097) << c.what << ": a held key keeps charging";
    key(5, c.fireKey);
    // No step follows the hit, so takeDamage itself must switch to the release, even though the
    // fire key is still held.
    if (c.hit) cActor::takeDamage(p, 10, listed(113));
    else step();
    EXPECT_EQ(p->m_state, 2098) << c.what;
    EXPECT_EQ(p->m_animation, 161) << c.what;
    EXPECT_EQ(statics().cGame_weaponIndex, 1) << c.what;
    key(5, 0);
    EXPECT_GT(stepWhileIn(2098), 0) << c.what;
    EXPECT_EQ(p->m_state, 4) << c.what;
  }
}

TEST_F(PlayerForm24Test, TheSpecialNeedsTheGaugeAndStartsOnlyFromCruiseOrTheSecondMode) {
  const struct {
    int32_t state, gauge, next, animation;
  } cases[] = {
      {4, 3, 7, 170}, {0, 3, 11, 176}, {4, 0, 4, -1}, {0, 0, 0, -1}, {8, 3, 8, -1},
  };
  for (const auto& c : cases) {
    fresh();
    p->m_state = c.state;
    // A value that no case expects, so 170 or 176 can only come from entering the special's state.
    p->m_animation = 39;
    statics().cActor_gauge = c.gauge;
    key(17, 1);
    step();
    const std::string what = "state " + std::to_string(c.state) + " gauge " + std::to_string(c.gauge);
    EXPECT_EQ(p->m_state, c.next) << what;
    if (c.animation >= 0) {
      EXPECT_EQ(p->m_animation, c.animation) << what;
      EXPECT_EQ(statics().cGame_weaponIndex, 2) << what;
    }
  }
}

TEST_F(PlayerForm24Test, AHazardCostsByDifficultyAndBouncesThePlayerHalfATurn) {
  for (const int32_t difficulty : {0, 2}) {
    fresh();
    statics().cGame_difficulty = static_cast<int8_t>(difficulty);
    slotAroundPlayer(ActorType::HAZARD, BoxSlotFlags::HAZARD_A | BoxSlotFlags::ARMED);
    const int32_t y = p->m_y;
    step();
    EXPECT_EQ(200 - p->m_health, difficulty == 0 ? 50 : 60) << difficulty;
    EXPECT_EQ(y - p->m_y, 50 * U) << difficulty;
    EXPECT_EQ(p->m_state, 8) << difficulty;
    EXPECT_GT(stepWhileIn(8), 0) << difficulty;
    EXPECT_EQ(p->m_state, 4) << difficulty;
    // Facing runs in eight directions, so half a turn adds 4: 1 becomes 5.
    EXPECT_EQ(p->m_facing, 5) << difficulty;
    // The bounce carries the player 50 units back while the box reaches only 20 units from its
    // centre, so no second hit may follow.
    EXPECT_EQ(200 - p->m_health, difficulty == 0 ? 50 : 60) << difficulty << ": out of the hazard";
  }
}

// The alternate mode selects the state after the crash: 0 leads to state 1, 1 leads to state 5. An
// obstacle is disarmed by setting its maximum health to 0, whereas a rammed enemy loses its health
// and keeps the maximum.
TEST_F(PlayerForm24Test, RammingALiveObstacleOrAnEnemyRestartsTheFlight) {
  const struct {
    const char* what;
    int32_t type, flags, altMode;
    int32_t cost, next;
    bool disarmed, killed;
  } cases[] = {
      {"live obstacle", 113, 0, 0, 20, 1, true, false},
      {"hazard obstacle, second mode", ActorType::HAZARD, 0, 1, 50, 5, true, false},
      {"soldier", ActorType::ENEMY_106, ActorFlags::TARGETABLE, 0, 5, 1, false, true},
      {"drone", ActorType::DRONE, ActorFlags::TARGETABLE, 0, 20, 1, false, true},
      {"turning gun", ActorType::TURNING_GUN, ActorFlags::TARGETABLE, 0, 20, 1, false, true},
      {"another targetable enemy only blocks", 113, ActorFlags::TARGETABLE, 0, 0, 4, false, false},
  };
  for (const auto& c : cases) {
    fresh();
    statics().cGame_form24AltMode = static_cast<int8_t>(c.altMode);
    // The slot flags stay 0, so the HAZARD case's cost of 50 does not depend on the slot bits used
    // in the hazard test.
    cActor* o = slotAroundPlayer(c.type, 0);
    o->m_flags |= c.flags;
    o->m_health = o->m_maxHealth = 30;
    step();
    EXPECT_EQ(200 - p->m_health, c.cost) << c.what;
    EXPECT_EQ(p->m_state, c.next) << c.what;
    EXPECT_EQ(o->m_maxHealth == 0, c.disarmed) << c.what;
    EXPECT_EQ(o->m_health <= 0, c.killed) << c.what;
  }
}

TEST_F(PlayerForm24Test, DeathEndsInTheRetryPromptWithACheckpointElseInTheMenu) {
  const struct {
    int32_t checkpoint;
    bool retry;
  } cases[] = {{-1, false}, {0, true}};
  for (const auto& c : cases) {
    fresh();
    GameStatics& s = statics();
    s.cGame_checkpointId = static_cast<int8_t>(c.checkpoint);
    // The menu case leaves a state change pending, so both results must be cleared before the next
    // case. Checkpoint 0 is a valid one; only -1 stands for none here.
    s.cGame_stateChangePending = 0;
    s.cGame_levelFailed = 0;
    p->m_health = 0;
    step();
    EXPECT_EQ(p->m_state, 15);
    EXPECT_NE(s.cActor_probeResult & ProbeResult::DYING, 0);
    EXPECT_EQ(s.cGame_levelFailed, 0) << "the dying animation still runs";
    EXPECT_EQ(s.cGame_stateChangePending, 0);
    endingNext();
    step();
    const std::string what = "checkpoint " + std::to_string(c.checkpoint);
    EXPECT_EQ(s.cGame_levelFailed, c.retry ? 1 : 0) << what;
    EXPECT_EQ(s.cGame_stateChangePending, c.retry ? 0 : 1) << what;
    if (c.retry) continue;
    EXPECT_EQ(s.cGame_nextState, GameState::LOADING) << what;
    EXPECT_EQ(s.cGame_loadingType, 2) << what;
    EXPECT_EQ(s.cGame_stateAfterLoading, 7) << what;
    EXPECT_EQ(s.cGame_checkpointId, -1) << what;
  }
}

TEST_F(PlayerForm24Test, CruiseHeightsStayBetween20And160UnitsOr600OverTheOpenFirstLevels) {
  const struct {
    int32_t level, key, height;
  } cases[] = {{2, 1, 160 * U}, {0, 1, 600 * U}, {1, 1, 600 * U}, {2, 2, 20 * U}};
  for (const auto& c : cases) {
    fresh();
    statics().cGame_level = c.level;
    p->m_state = 0;
    key(c.key, 2);
    // The longest way is from 40 to 600 units, which fits in 150 frames only at about 3.74 units a
    // frame or more. The exact comparison also catches overshooting the limit.
    for (int32_t n = 0; n < 150; ++n) step();
    const std::string what = "level " + std::to_string(c.level) + " key " + std::to_string(c.key);
    EXPECT_EQ(p->m_z, c.height) << what;
  }
}

// The x distance is 201 * U + 7, which leaves a remainder of 1 when split into three equal steps,
// so the last frame has to land on the target itself rather than add one more equal step.
TEST_F(PlayerForm24Test, TheGlideLandsOnItsTargetTheFrameItsTimerRunsOut) {
  for (const int32_t frames : {1, 3}) {
    fresh();
    setLevelObjects({{.kind = 4, .x = 301 * U + 7, .y = 400 * U + 3, .z = 80 * U}});
    p->m_subMode = 11;
    p->m_targetObject = 0;
    p->m_timer = frames;
    for (int32_t n = 0; n < frames; ++n) step();
    EXPECT_EQ(p->m_x, 301 * U + 7) << frames;
    EXPECT_EQ(p->m_y, 400 * U + 3) << frames;
    EXPECT_EQ(p->m_z, 80 * U) << frames;
    EXPECT_EQ(p->m_subMode, 11) << frames;
    // Arriving and finishing are separate frames: the sub-mode is still 11 on the target, and this
    // extra step returns control to cruise with no vertical speed.
    step();
    EXPECT_EQ(p->m_subMode, -1) << frames;
    EXPECT_EQ(p->m_state, 0) << frames;
    EXPECT_EQ(p->m_vz, 0) << frames;
  }
}

TEST_F(PlayerForm24Test, AGlideToAnObjectOutsideTheLevelEndsWhereThePlayerIs) {
  setLevelObjects({{.kind = 4, .x = 300 * U}});
  p->m_subMode = 11;
  // The level holds one object, so index 5 is out of range; the glide must end on the first step
  // although its timer still has 4 frames.
  p->m_targetObject = 5;
  p->m_timer = 4;
  step();
  EXPECT_EQ(p->m_subMode, -1);
  EXPECT_EQ(p->m_state, 0);
  EXPECT_EQ(p->m_x, 100 * U);
  EXPECT_EQ(p->m_y, 100 * U);
}

TEST_F(PlayerForm24Test, TheRollMovesFourStepsAndRecordsNoMoreThanItsTrailHolds) {
  p->m_state = 0;
  key(13, 1);
  step();
  key(13, 0);
  ASSERT_EQ(p->m_state, 9);
  // A roll held longer than its trail: the recording stops at the trail's end.
  p->m_frameTime = -1000;
  for (int32_t n = 0; n < 30; ++n) step();
  EXPECT_EQ(p->m_x, 100 * U - 4 * 50 * U);
  IntArray* trail = statics().cActor_trailX;
  ASSERT_NE(trail, nullptr);
  ASSERT_EQ(trail->m_length, 20);
  // The first entry is the x before the roll moved and the last is the final x, 200 units lower,
  // so all four moves fall within the trail.
  EXPECT_EQ(trail->data()[0], 100 * U);
  EXPECT_EQ(trail->data()[19], 100 * U - 4 * 50 * U);
}

}  // namespace
