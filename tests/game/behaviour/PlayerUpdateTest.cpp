// The main form's frame: hazard contact, the end of the death animation, the state sequences, the
// scripted sub-modes and the walk to a goal. The player's sprite gives every animation twelve frames of
// one tick each, so an animation ends on its twelfth frame whichever state set it.
#include "game/GameStates.h"
#include "tests/game/behaviour/support/PlayerTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace actortest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

constexpr int32_t FRAMES = PLAYER_FRAMES;

class PlayerUpdateTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    fresh();
  }
  // An empty world with the player standing at (100, 100, 0) in state 0, health 200.
  void fresh() {
    emptyWorld();
    GameStatics& s = statics();
    // A flash already running: the hit costs exactly what the hazard asks.
    s.cGame_damageFlash = 1;
    s.cGame_checkpointId = -1;
    s.cGame_difficulty = 0;
    s.cGame_promptKind = -1;
    s.cGame_weaponIndex = 0;
    s.cActor_probeResult = 0;
    s.cActor_grabbedEnemy = nullptr;
    p = listed(ActorType::PLAYER, 100 * U, 100 * U, 0);
    s.cActor_player = p;
    p->m_active = 1;
    p->m_spriteId = 0;
    p->m_subMode = -1;
    p->m_health = p->m_maxHealth = 200;
    p->m_currentObject = -1;
    p->m_targetObject = -1;
    p->m_prevX = p->m_x;
    p->m_prevY = p->m_y;
  }
  void step() { cActor::updatePlayer(p); }
  // Steps until the state leaves `state` (at most `limit` frames); the frames taken.
  int32_t stepWhileIn(int32_t state, int32_t limit = 4 * FRAMES) {
    for (int32_t n = 1; n <= limit; ++n) {
      step();
      if (p->m_state != state) return n;
    }
    return -1;
  }
  void enter(int32_t state, int32_t animation = 0) {
    p->m_state = state;
    p->m_animation = static_cast<int16_t>(animation);
    p->m_frame = 0;
    p->m_frameTime = 0;
  }
  // The animation's last frame shows on the next step.
  void endingNext() {
    p->m_frame = FRAMES - 2;
    p->m_frameTime = 0;
  }
  // A listed, active owner of a 40-unit box slot around the player, with the slot flags given.
  cActor* slotAroundPlayer(int32_t type, int32_t flags, int32_t levelIndex = -1) {
    cActor* a = listed(type, p->m_x, p->m_y, 0);
    a->m_active = 1;
    a->m_levelIndex = levelIndex;
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotExtents(p->m_x - 20 * U, p->m_y - 20 * U, 0, p->m_x + 20 * U, p->m_y + 20 * U, 50 * U);
    statics().cActor_slotFlags->data()[a->m_boxSlot] = static_cast<int16_t>(flags);
    return a;
  }
  static int32_t shots() { return statics().cGame_secondaryActorCount; }
  static cActor* lastShot() {
    return static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, shots() - 1));
  }
  // Flat ground at height z under a wide area, as the player's support.
  cActor* groundAt(int32_t z) {
    cActor* g = listed(ActorType::SCENERY, 0, 4000 * U, z);
    g->m_shape = -1;
    g->m_halfDepth = 4000 * U;
    g->m_halfWidth = 4000 * U;
    p->m_support = g;
    return g;
  }

  cActor* p = nullptr;
};

// The difficulty's share is counted once, whether the hit starts the HUD's damage flash or comes while
// one runs.
TEST_F(PlayerUpdateTest, HazardsCostByKindAndDifficultyAndOnlyTheFirstKindThrowsBack) {
  using F = BoxSlotFlags;
  const struct {
    int32_t flags;
    bool flagged;
    int32_t costs[3];
    bool pushed;
  } cases[] = {
      {F::HAZARD_A | F::ARMED, false, {50, 55, 60}, true},
      {F::HAZARD_B | F::ARMED, false, {100, 110, 120}, false},
      {F::HAZARD_B | F::ARMED, true, {200, 200, 200}, false},  // a flagged object's hazard kills
  };
  for (const auto& c : cases)
    for (int32_t difficulty = 0; difficulty < 3; ++difficulty)
      for (int32_t flash : {0, 5}) {
        fresh();
        setLevelObjects({{.kind = 4, .flags = ObjectFlags::OCCUPIED}});
        statics().cGame_difficulty = static_cast<int8_t>(difficulty);
        statics().cGame_damageFlash = flash;
        slotAroundPlayer(ActorType::HAZARD, c.flags, c.flagged ? 0 : -1);
        const int32_t y = p->m_y;
        step();
        const std::string what = "flags " + std::to_string(c.flags) + (c.flagged ? " flagged" : "") +
                                 ", difficulty " + std::to_string(difficulty) + (flash ? ", during the flash" : "");
        EXPECT_EQ(200 - p->m_health, c.costs[difficulty]) << what;
        EXPECT_EQ(y - p->m_y, c.pushed ? 25600 : 0) << what;
        EXPECT_EQ(p->m_state, PlayerState::HIT_BY_HAZARD) << what;
      }
}

TEST_F(PlayerUpdateTest, HazardsDoNothingWhileHitOrDying) {
  for (int32_t state : {26, 15}) {
    fresh();
    slotAroundPlayer(ActorType::HAZARD, BoxSlotFlags::HAZARD_B | BoxSlotFlags::ARMED);
    enter(state);
    step();
    EXPECT_EQ(p->m_health, 200) << state;
    EXPECT_EQ(p->m_state, state) << state;
  }
}

TEST_F(PlayerUpdateTest, DeathEndsInTheMenuWithoutACheckpointElseInTheRetryPrompt) {
  const struct {
    int32_t level, checkpoint;
    bool retry;
  } cases[] = {{2, -1, false}, {7, -1, true}, {2, 0, true}};
  for (const auto& c : cases) {
    fresh();
    GameStatics& s = statics();
    s.cGame_level = c.level;
    s.cGame_checkpointId = static_cast<int8_t>(c.checkpoint);
    s.cGame_stateChangePending = 0;
    enter(PlayerState::DEAD);
    step();
    EXPECT_EQ(s.cGame_stateChangePending, 0) << "the death animation still runs";
    endingNext();
    step();
    const std::string what = "level " + std::to_string(c.level) + " checkpoint " + std::to_string(c.checkpoint);
    EXPECT_EQ(s.cGame_levelFailed, c.retry ? 1 : 0) << what;
    if (c.retry) continue;
    EXPECT_EQ(s.cGame_stateChangePending, 1) << what;
    EXPECT_EQ(s.cGame_nextState, GameState::LOADING) << what;
    EXPECT_EQ(s.cGame_loadingType, 2) << what;
    EXPECT_EQ(s.cGame_stateAfterLoading, 7) << what;
    EXPECT_EQ(s.cGame_checkpointId, -1) << what;
  }
}

TEST_F(PlayerUpdateTest, TakeOffLiftsThePlayerFromFrameSixThenFlies) {
  enter(PlayerState::TAKE_OFF);
  // Frame by frame: the frame shown, whether the player is off the ground, the vertical speed. Frame 6
  // lifts at 7680; off the ground the speed then dies away by 1024 a frame, with no gravity.
  struct Row {
    int32_t frame;
    bool lifted;
    int32_t vz;
  };
  const std::vector<Row> expected = {
      {1, false, 0},     {2, false, 0},     {3, false, 0},     {4, false, 0},     {5, false, 0},    {6, true, 7680},
      {7, true, 6656},   {8, true, 5632},   {9, true, 4608},   {10, true, 3584},
      {0, true, 2560},  // the animation ends: flight (28), its own animation at its first frame
  };
  std::vector<Row> seen;
  for (int32_t n = 0; n < FRAMES && p->m_state == PlayerState::TAKE_OFF; ++n) {
    step();
    seen.push_back({p->m_frame, (statics().cActor_probeResult & ProbeResult::AIRBORNE) != 0, p->m_vz});
  }
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k].frame, expected[k].frame) << "step " << k;
    EXPECT_EQ(seen[k].lifted, expected[k].lifted) << "step " << k;
    EXPECT_EQ(seen[k].vz, expected[k].vz) << "step " << k;
  }
  EXPECT_EQ(p->m_state, PlayerState::AIRBORNE);
}

TEST_F(PlayerUpdateTest, FinishingMovesGoOnByFireReleases) {
  const struct {
    int32_t state, timer, releases, next;
  } cases[] = {
      {88, -1, 1, 0}, {88, -1, 2, 89}, {89, 0, 0, 0}, {89, 0, 1, 90}, {90, 0, 1, 91},
  };
  for (const auto& c : cases) {
    fresh();
    cActor* held = listed(ActorType::ENEMY_106, p->m_x, p->m_y + 30 * U, 0);
    statics().cActor_grabbedEnemy = held;
    const int32_t heldY = held->m_y;
    enter(c.state);
    p->m_timer = c.timer;
    for (int32_t r = 0; r < c.releases; ++r) {
      key(5, -2);
      step();
      key(5, 0);
    }
    const int32_t frames = stepWhileIn(c.state) + c.releases;
    const std::string what = std::to_string(c.state) + " with " + std::to_string(c.releases) + " releases";
    EXPECT_EQ(p->m_state, c.next) << what;
    EXPECT_EQ(held->m_y - heldY, frames * 1280) << what << ": the held enemy is carried along";
  }
}

TEST_F(PlayerUpdateTest, TheLastFinishingMoveShootsTheHeldEnemyOnceAndPutsTheWeaponBack) {
  cActor* held = listed(ActorType::ENEMY_106, p->m_x, p->m_y + 30 * U, 0);
  statics().cActor_grabbedEnemy = held;
  statics().cGame_weaponIndex = 1;
  enter(PlayerState::FINISH_4);
  EXPECT_GT(stepWhileIn(91), 0);
  EXPECT_EQ(p->m_state, PlayerState::STANDING);
  ASSERT_EQ(shots(), 1);
  EXPECT_EQ(lastShot()->m_target, held);
  EXPECT_EQ(lastShot()->m_startZ, p->m_z + 6656);
  EXPECT_EQ(statics().cGame_weaponIndex, 0);
}

TEST_F(PlayerUpdateTest, TheStepDownMovesExactly5119AFrameWhileBlocked) {
  cActor* wall = slotAroundPlayer(ActorType::ENEMY_106, 0);
  wall->setBoxSlotExtents(0, 0, 0, 200 * U, 200 * U, 50 * U);
  enter(PlayerState::STEP_DOWN, 60);
  statics().cActor_probeResult = ProbeResult::BLOCKED;  // as the last probe left it
  for (int32_t n = 1; n <= 3; ++n) {
    step();
    ASSERT_NE(statics().cActor_probeResult & ProbeResult::BLOCKED, 0);
    EXPECT_EQ(p->m_y, 100 * U - n * 5119);
    EXPECT_EQ(p->m_state, PlayerState::STEP_DOWN);
  }
}

TEST_F(PlayerUpdateTest, RiseHangFallAndLand) {
  setLevelObjects({{.kind = 4, .x = 300 * U, .y = 400 * U}});
  groundAt(0);
  p->m_subMode = 12;
  p->m_timer = 4;
  p->m_targetObject = 0;
  for (int32_t n = 1; n <= 3; ++n) {
    step();
    EXPECT_EQ(p->m_z, n * 25600) << "rises 100 units a frame";
  }
  step();
  EXPECT_EQ(p->m_subMode, -1);
  EXPECT_EQ(p->m_state, PlayerState::HANG);
  EXPECT_EQ(p->m_x, 300 * U);
  EXPECT_EQ(p->m_y, 400 * U);
  p->m_timer = 3;
  EXPECT_EQ(stepWhileIn(80), 3) << "hangs for its timer";
  EXPECT_EQ(p->m_state, PlayerState::LONG_FALL);
  step();
  EXPECT_EQ(p->m_state, PlayerState::LONG_FALL) << "still above the ground";
  EXPECT_EQ(p->m_vz, -12800);
  p->m_z = -256;  // the fall the input's vertical step applies
  statics().cActor_probeResult |= ProbeResult::AIRBORNE | ProbeResult::FALLING;
  step();
  EXPECT_EQ(p->m_state, PlayerState::LANDING);
  EXPECT_EQ(p->m_z, 0);
  EXPECT_EQ(p->m_vz, 0);
  EXPECT_EQ(statics().cActor_probeResult & (ProbeResult::AIRBORNE | ProbeResult::FALLING), 0);
}

TEST_F(PlayerUpdateTest, WalkToAGoalArrivesOnTheGroundPlane) {
  const struct {
    const char* what;
    int32_t dx, dz, frames;
  } cases[] = {
      {"straight above", 0, 100, 1},
      {"100 units across", 100, 0, 5},  // four steps of 25 units, then the arrival
  };
  for (const auto& c : cases) {
    fresh();
    setLevelObjects({{.kind = 4, .x = p->m_x + c.dx * U, .y = p->m_y, .z = c.dz * U}});
    statics().cGame_playerGoalObject = 0;
    enter(PlayerState::WALK_TO_OBJECT);
    EXPECT_EQ(stepWhileIn(67, 10), c.frames) << c.what;
    EXPECT_EQ(p->m_state, PlayerState::STANDING) << c.what;
    EXPECT_EQ(p->m_x, 100 * U + c.dx * U) << c.what;
  }
}

TEST_F(PlayerUpdateTest, SubModesArriveOnATimerAtOrBelowZeroAndEndInPlaceOutsideTheLevel) {
  for (int32_t mode : {11, 12, 13}) {
    fresh();
    setLevelObjects({{.kind = 4, .x = 300 * U, .y = 400 * U, .z = 10 * U}, {.kind = 4, .flags = ObjectFlags::OCCUPIED}});
    p->m_currentObject = 1;
    p->m_subMode = mode;
    p->m_timer = 0;
    p->m_targetObject = 0;
    step();
    EXPECT_EQ(p->m_subMode, -1) << mode;
    EXPECT_EQ(p->m_state, mode == 12 ? PlayerState::HANG : PlayerState::STANDING) << mode;
    // The glide moves only on its way; the rise and the jump end on the object.
    EXPECT_EQ(p->m_x, mode == 11 ? 100 * U : 300 * U) << mode;
    if (mode == 12) continue;
    EXPECT_EQ(p->m_currentObject, 0) << mode;
    EXPECT_EQ(ShortArray::get(statics().cActor_objectFlags, 0) & ObjectFlags::OCCUPIED, ObjectFlags::OCCUPIED);
    EXPECT_EQ(ShortArray::get(statics().cActor_objectFlags, 1) & ObjectFlags::OCCUPIED, 0);

    fresh();
    p->m_subMode = mode;
    p->m_timer = 5;
    p->m_targetObject = 7;  // past the level's objects
    step();
    EXPECT_EQ(p->m_subMode, -1) << mode;
    EXPECT_EQ(p->m_state, PlayerState::STANDING) << mode;
    EXPECT_EQ(p->m_x, 100 * U) << mode;
  }
}

TEST_F(PlayerUpdateTest, AJumpWithoutATotalLengthStillLands) {
  setLevelObjects({{.kind = 4, .x = 160 * U, .y = 100 * U, .z = 30 * U}});
  p->m_subMode = 13;
  p->m_timer = 4;
  p->m_timer2 = 0;
  p->m_halfDepth = 40;
  p->m_vz = 30 * U / 4;
  p->m_targetObject = 0;
  for (int32_t n = 0; n < 4; ++n) step();
  EXPECT_EQ(p->m_subMode, -1);
  EXPECT_EQ(p->m_state, PlayerState::STANDING);
  EXPECT_EQ(std::vector<int32_t>({p->m_x, p->m_y, p->m_z, p->m_halfDepth}),
            std::vector<int32_t>({160 * U, 100 * U, 30 * U, 0}));
}

TEST_F(PlayerUpdateTest, StatesWithoutTheirObjectRunThePlayersPartAlone) {
  statics().cGame_promptActive = 0;
  statics().cGame_promptSucceeded = 0;
  enter(PlayerState::DUEL_PROMPT);
  step();
  EXPECT_EQ(p->m_health, 0) << "a lost prompt costs the whole health";

  fresh();
  enter(PlayerState::DUEL_BLOW);
  p->m_frame = 6;
  p->m_frameTime = 0;
  EXPECT_EQ(stepWhileIn(51), FRAMES - 7);
  EXPECT_EQ(p->m_state, PlayerState::STANDING);

  fresh();
  enter(PlayerState::DODGE_FIRE);
  endingNext();
  step();
  EXPECT_EQ(shots(), 0) << "no holder to shoot back at";
  EXPECT_EQ(p->m_state, PlayerState::STANDING);

  fresh();
  enter(PlayerState::STEP_TO_LIFTABLE);
  step();
  EXPECT_EQ(p->m_state, PlayerState::STANDING) << "no liftable to walk to";
}

// In flight a direction can turn the player (37 left, 39 right) and key 0 starts the stomp (30): a fire
// key pressed in that frame still shoots, and the new state shows its own animation.
TEST_F(PlayerUpdateTest, AShotInTheFrameOfAnAirTurnOrAStompLeaves) {
  const struct {
    const char* what;
    int32_t key, state, animation;
  } cases[] = {
      {"turn left", 3, 37, 101},
      {"turn right", 4, 39, 4},
      {"stomp", 6, 30, 19},
  };
  for (const auto& c : cases) {
    fresh();
    statics().cGame_targetCursor = actor(ActorType::SCENERY, 0, 0, 0);
    statics().cGame_tickCount = 0;  // a moving player's shot leaves on even frames
    statics().cActor_probeResult = ProbeResult::AIRBORNE;
    p->m_z = 50 * U;
    enter(PlayerState::AIRBORNE, 87);
    key(c.key, 2);
    key(5, 1);
    step();
    EXPECT_EQ(p->m_state, c.state) << c.what;
    EXPECT_EQ(p->m_animation, c.animation) << c.what;
    EXPECT_EQ(shots(), 1) << c.what;
    key(c.key, 0);
    key(5, 0);
  }
}

// A level script may put the player into the special attack it is already in: the attack runs on and
// its volley still leaves from the special's weapon row (kind 14, the guided missile).
TEST_F(PlayerUpdateTest, ASpecialAttackEnteredAgainFiresItsOwnVolley) {
  for (int32_t state : {36, 99}) {
    fresh();
    statics().cGame_targetCursor = actor(ActorType::SCENERY, 0, 0, 0);
    statics().cActor_gauge = 1;
    cActor::setPlayerState(p, state);
    cActor::setPlayerState(p, state);
    step();
    ASSERT_EQ(shots(), 1) << state;
    EXPECT_EQ(lastShot()->m_projectileKind, 14) << state;
  }
}

TEST_F(PlayerUpdateTest, AShotAtTheCursorWithoutAFocalLengthGoesStraightAheadOfTheCamera) {
  GameStatics& s = statics();
  cActor* cursor = actor(ActorType::SCENERY, 0, 0, 0);
  s.cGame_targetCursor = cursor;
  cursor->m_depth = 300;
  cursor->m_screenX = 500;
  cursor->m_screenY = 100;
  s.cGame_cameraX = 40 * U;
  s.cGame_cameraY = -100 * U;
  s.cGame_cameraZ = 70 * U;
  for (int32_t focal : {0, -5}) {
    s.cGame_focalLength = focal;
    s.cGame_secondaryActorCount = 0;
    enter(PlayerState::AIMED_FIRE);
    p->m_frame = FRAMES - 1;  // the aimed shot leaves on frame 0, the next one shown
    step();
    ASSERT_EQ(shots(), 1) << focal;
    cActor* shot = lastShot();
    EXPECT_EQ(std::vector<int32_t>({shot->m_targetX, shot->m_targetY, shot->m_targetZ}),
              std::vector<int32_t>({40 * U, -100 * U + (300 << 8), 70 * U}))
        << focal;
    EXPECT_EQ(shot->m_target, cursor);
  }
}

}  // namespace

namespace {

// A small level run by the frame alone, the walks standing in for the script's walk orders and the
// death for the input's: the player walks into a hiding zone and takes cover, walks on into the hazard
// of a flagged object and dies, and the death ends the level.
TEST_F(PlayerUpdateTest, WalksCoversTakesAHazardAndDies) {
  GameStatics& s = statics();
  s.cGame_level = 2;
  setLevelObjects({
      {.kind = 5, .x = 100 * U, .y = 300 * U, .flags = LevelBoxFlags::ZONE, .halfX = 30, .halfY = 30},
      {.kind = 4, .x = 100 * U, .y = 300 * U},
      {.kind = 4, .x = 100 * U, .y = 700 * U},
      {.kind = 4, .flags = ObjectFlags::OCCUPIED},
  });
  cActor::addActiveLevelBox(0);
  cActor* hazard = listed(ActorType::HAZARD, 100 * U, 500 * U, 0);
  hazard->m_active = 1;
  hazard->m_levelIndex = 3;
  hazard->m_boxSlot = hazard->allocBoxSlot();
  hazard->setBoxSlotExtents(80 * U, 480 * U, 0, 120 * U, 520 * U, 50 * U);
  s.cActor_slotFlags->data()[hazard->m_boxSlot] = BoxSlotFlags::HAZARD_B | BoxSlotFlags::ARMED;

  s.cGame_playerGoalObject = 1;
  enter(PlayerState::WALK_TO_OBJECT);
  EXPECT_EQ(stepWhileIn(67), 9) << "200 units at 25 a frame, then the arrival";
  EXPECT_EQ(p->m_y, 300 * U);
  step();
  EXPECT_EQ(p->m_state, PlayerState::TAKING_COVER) << "standing in the zone takes cover";
  stepWhileIn(5);
  EXPECT_EQ(p->m_state, PlayerState::COVER_IDLE);
  step();
  EXPECT_EQ(p->m_state, PlayerState::COVER_IDLE) << "stays in cover";

  s.cGame_playerGoalObject = 2;
  enter(PlayerState::WALK_TO_OBJECT);
  EXPECT_EQ(stepWhileIn(67), 8) << "the hazard 200 units on stops the walk";
  EXPECT_EQ(p->m_state, PlayerState::HIT_BY_HAZARD);
  EXPECT_EQ(p->m_health, 0);

  enter(PlayerState::DEAD);  // what the input does once the health is gone
  s.cGame_stateChangePending = 0;
  for (int32_t n = 0; n < 2 * FRAMES && !s.cGame_stateChangePending; ++n) step();
  EXPECT_EQ(s.cGame_stateChangePending, 1) << "the death animation ended";
  EXPECT_EQ(s.cGame_nextState, GameState::LOADING) << "back to the menu through the loading state";
  EXPECT_EQ(s.cGame_stateAfterLoading, 7);
  EXPECT_EQ(s.cGame_levelFailed, 0);
}

}  // namespace
