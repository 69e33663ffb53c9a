// The main form's state setter (animations, entry effects, the state stored last), its sub-mode setter,
// the move animation by facing, and the player's state as the game reads it.
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <functional>
#include <string>

using namespace actortest;

namespace {

// Calls the state, sub-mode and move-animation setters directly and compares the fields they leave
// behind, mostly through tables of cases. A helper puts the player into a chosen previous state by
// plain assignment, with recognisable values in its other fields, and then the setter under test
// runs once or twice. Any value still recognisable afterwards was left alone by the setter. The
// game's statics outlive a single case, so a table that depends on them has to write them again
// before each call.
class PlayerStatesTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    // The charge cases write entry 3 of this array, so it must be in place before a test body
    // runs.
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  // A main-form player in `state` showing animation 200 at frame 3.
  static cActor* playerIn(int32_t state) {
    cActor* p = player();
    // Assigned directly, not through setPlayerState, so no entry effect runs here and the setter
    // later sees this value as the state being left.
    p->m_state = state;
    // 200 is a marker: a test that still finds it knows the setter chose no animation.
    p->m_animation = 200;
    // Not 0, so that a restart of the animation can be told from one that runs on.
    p->m_frame = 3;
    p->m_frameTime = 1;
    p->m_health = 500;
    return p;
  }
};

TEST_F(PlayerStatesTest, EachStateShowsItsAnimation) {
  struct Case {
    const char* what;
    int32_t from, to;
    // May be null. It runs after the statics are reset and the player is built, so it can override
    // either of them, for example the facing.
    std::function<void(cActor*)> before;
    int32_t animation;
    int32_t weapon = 0;  // the weapon row it leaves: every change clears it, a few choose their own
  } cases[] = {
      {"standing", 1, 0, nullptr, 27},
      {"in depth after the turn back", 41, 1, nullptr, 10},
      {"in depth after a side step left", 45, 1, nullptr, 13},
      {"in depth after a side step right", 47, 1, nullptr, 17},
      {"in depth after standing keeps the animation", 0, 1, nullptr, 200},
      {"step up near the left edge", 0, 12, [](cActor*) { statics().cActor_nearLeftEdge = 1; }, 55},
      {"step up", 0, 12, nullptr, 54},
      {"dead in the air", 28, 15, nullptr, 90},
      {"dead on the ground", 0, 15, nullptr, 37},
      {"hit in the air", 97, 16, nullptr, 91},
      {"hit after an airborne dodge", 0, 16, [](cActor*) { statics().cActor_dodgeAirborne = 1; }, 91},
      {"hit on the ground", 0, 16, nullptr, 33},
      {"airborne after the left air turn facing left", 37, 28, [](cActor* p) { p->m_facing = 4; }, 103},
      {"airborne after the right air turn facing right", 39, 28, [](cActor* p) { p->m_facing = 0; }, 105},
      {"airborne after the left air turn facing right", 37, 28, [](cActor* p) { p->m_facing = 0; }, 87},
      {"charging, charge upgrade 2", 0, 33, [](cActor*) { statics().cGame_upgradeLevels->data()[3] = 2; }, 173},
      {"charging, alternate", 0, 33, [](cActor*) { statics().cGame_alternateMode = 1; }, 153},
      {"charging in the air, upgrade 1", 28, 97, [](cActor*) { statics().cGame_upgradeLevels->data()[3] = 1; },
       167},
      {"charging in the air, alternate", 28, 97, [](cActor*) { statics().cGame_alternateMode = 1; }, 163},
      {"release", 33, 35, nullptr, 41, 1},
      {"release, alternate", 33, 35, [](cActor*) { statics().cGame_alternateMode = 1; }, 154, 0},
      {"release in the air", 97, 98, nullptr, 161, 1},
      {"release in the air, alternate", 97, 98, [](cActor*) { statics().cGame_alternateMode = 1; }, 164, 0},
      {"special", 0, 36, nullptr, 36, 2},
      {"special, alternate", 0, 36, [](cActor*) { statics().cGame_alternateMode = 1; }, 155, 2},
      {"special in the air", 28, 99, nullptr, 170, 2},
      {"special in the air, alternate", 28, 99, [](cActor*) { statics().cGame_alternateMode = 1; }, 165, 2},
      {"dodge after an airborne start", 0, 68, [](cActor*) { statics().cActor_dodgeAirborne = 1; }, 87},
      {"dodge", 0, 68, nullptr, 27},
      {"dodge fire, airborne", 68, 69, [](cActor*) { statics().cActor_probeResult = ProbeResult::AIRBORNE; }, 94},
      {"dodge fire", 68, 69, nullptr, 61},
      {"dodge blow, airborne", 69, 70, [](cActor*) { statics().cActor_probeResult = ProbeResult::AIRBORNE; }, 93},
      {"dodge blow", 69, 70, nullptr, 62},
      {"a plain row: cover", 0, 5, nullptr, 42},
      {"a plain row: dash right", 0, 73, nullptr, 75},
      {"a plain row: air dash left", 28, 95, nullptr, 78},
      {"a plain row: pushing", 0, 81, nullptr, 139},
      {"no row below 100", 0, 2, nullptr, 200},
      {"above 99", 0, 1000, nullptr, 200},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    // A case's `before` may have changed these, and the next case would otherwise start with its
    // alternate mode, dodge flag or probe result.
    s.cGame_alternateMode = 0;
    s.cActor_dodgeAirborne = 0;
    s.cActor_nearLeftEdge = 0;
    s.cActor_probeResult = 0;
    cGame::resetButtonPrompt();
    s.cGame_upgradeLevels->data()[3] = 0;
    // Neither weapon value starts at 0, so a row expecting 0 passes only if the setter really
    // cleared it.
    s.cGame_weaponIndex = 2;
    s.cGame_weaponByte = 1;
    cActor* p = playerIn(c.from);
    if (c.before) c.before(p);
    cActor::setPlayerState(p, c.to);
    // An expected 200 means the state brings no animation along, as in the change from 0 to 1 or
    // to state 2.
    EXPECT_EQ(p->m_animation, c.animation) << c.what;
    // A changed animation starts at its first frame; state 1 restarts even a kept one.
    EXPECT_EQ(p->m_frame, c.animation != 200 || c.to == 1 ? 0 : 3) << c.what;
    // The state is stored even when it has no row of its own: 2 and 1000 both end up in m_state.
    EXPECT_EQ(p->m_state, c.to) << c.what;
    EXPECT_EQ(s.cGame_weaponIndex, c.weapon) << c.what;
    EXPECT_EQ(s.cGame_weaponByte, 0) << c.what;
  }
}

TEST_F(PlayerStatesTest, TheSameAnimationRunsOnAndReenteredAttacksRunOn) {
  cActor* p = playerIn(PlayerState::STANDING);
  cActor::setPlayerState(p, PlayerState::TAKING_COVER);
  // The first entry left another frame than this one, so finding 4 after the second call shows
  // that the same animation was not restarted.
  p->m_frame = 4;
  cActor::setPlayerState(p, PlayerState::TAKING_COVER);
  EXPECT_EQ(p->m_frame, 4);
  for (int32_t state : {29, 36, 99}) {
    cActor::setPlayerState(p, state);
    // Written after the first entry, as are the three fields below, so only the second call can
    // alter them. State 29 then clears the 2 to 0, while 36 and 99 still end with 2.
    statics().cGame_weaponIndex = 2;
    p->m_side = 1;
    p->m_timer = 7;
    p->m_frame = 2;
    cActor::setPlayerState(p, state);
    // The special attacks keep the special's row; the aimed fire has none of its own.
    EXPECT_EQ(statics().cGame_weaponIndex, state == 29 ? 0 : 2) << state;
    EXPECT_EQ(p->m_side, 1) << state;
    EXPECT_EQ(p->m_timer, 7) << state;
    EXPECT_EQ(p->m_frame, 2) << state;
  }
}

TEST_F(PlayerStatesTest, CameraRows) {
  struct Case {
    int32_t state;
    bool sideView;
    // A shift of 9 and a lean of 7 are the values set up before the call, so they mean "not
    // touched". State 5 in the side view expects both, and state 5 otherwise moves the shift to 50
    // units but still leaves the lean.
    int32_t shiftY, lean;
  } cases[] = {{5, false, 50 * U, 7}, {5, true, 9, 7}, {6, false, 0, 0}, {14, false, 0, 0}, {64, false, -50 * U, -10 * U},
               {66, false, 0, 0}};
  for (const Case& c : cases) {
    GameStatics& s = statics();
    cActor* p = playerIn(PlayerState::COVER_IDLE);
    cActor* elsewhere = actor(ActorType::ENEMY_106, 0, 0, 0);
    // Points the camera at another actor first, so a row that takes the camera over is seen to
    // switch the target to the player.
    cGame::setCameraFollow(elsewhere, 0, 0, 9, 0);
    s.cGame_cameraLeanTarget = 7;
    s.cActor_viewMode = c.sideView ? 1 : 0;
    // State 14 has to drop 0x400 and 0x2 but keep 0x1, so all three bits are set beforehand.
    p->m_flags = 0x400 | 0x2 | 0x1;
    cActor::setPlayerState(p, c.state);
    EXPECT_EQ(s.cGame_cameraShiftY, c.shiftY) << c.state;
    EXPECT_EQ(s.cGame_cameraLeanTarget, c.lean) << c.state;
    // Target and shift change together: where the shift kept its 9, the camera must still follow
    // the other actor.
    EXPECT_EQ(s.cGame_cameraTarget, c.shiftY == 9 ? elsewhere : p) << c.state;
    if (c.state == 14) {
      // Blown out of cover: hurt by 100, the two flags dropped.
      EXPECT_EQ(p->m_health, 400);
      EXPECT_EQ(p->m_flags, 0x1);
    }
  }
}

TEST_F(PlayerStatesTest, PromptRows) {
  struct Case {
    int32_t state;
    // A key or y of -1 is not a value to expect but a sign that the row is checked differently or
    // not at all.
    int32_t kind, key, y;
  } cases[] = {{50, 5, 5, 160}, {65, 7, 5, 160}, {68, 1, -1, -1}, {85, 5, 5, 100}};
  for (const Case& c : cases) {
    GameStatics& s = statics();
    // Without this the prompt opened by the previous case would still be active and could hide a
    // state that opens none.
    cGame::resetButtonPrompt();
    // A key value that no row expects from the setter, so a key left alone is recognisable.
    s.cGame_promptKey = -7;
    cActor* p = playerIn(PlayerState::STANDING);
    cActor::setPlayerState(p, c.state);
    EXPECT_TRUE(cGame::isButtonPromptActive()) << c.state;
    EXPECT_EQ(s.cGame_promptKind, c.kind) << c.state;
    // The timed press of the dodge takes any key and places itself.
    EXPECT_EQ(s.cGame_promptKey, c.key == -1 ? -7 : c.key) << c.state;
    // State 68 gives no fixed height here, so its position is not compared.
    if (c.y >= 0) {
      EXPECT_EQ(s.cGame_promptY, c.y) << c.state;
    }
  }
}

TEST_F(PlayerStatesTest, SoundsAndCharge) {
  BraeLibPlayer::initSound(30);
  GameStatics& s = statics();
  s.cGame_effectsOn = 1;
  struct Case {
    int32_t from, to;
    bool alternate;
    std::vector<std::string> sounds;
    // The call starts from counter 9 and flash 5, so that pair means both were left alone.
    // Charging at upgrade 2 gives 20 and 8, and an ordinary release clears both to 0, while an
    // alternate release sets 20 and 8 instead.
    int32_t counter, flash;
  } cases[] = {
      {0, 27, false, {"play 12@2"}, 9, 5},
      {0, 93, false, {"play 12@2"}, 9, 5},
      {0, 33, false, {}, 20, 8},  // charge upgrade 2: 20 frames
      {0, 33, true, {}, 9, 5},
      {28, 97, false, {}, 20, 8},
      {33, 34, false, {}, 0, 0},
      {33, 35, false, {"play 14@1"}, 0, 0},
      {33, 35, true, {"play 14@1"}, 20, 8},
      {0, 36, false, {"play 15@1"}, 9, 5},
      {28, 99, false, {"play 15@1"}, 9, 5},
      {0, 88, false, {}, 9, 5},
      {88, 89, false, {"play 17@1"}, 9, 5},
      {90, 91, false, {"play 17@1"}, 9, 5},
  };
  for (const Case& c : cases) {
    s.cGame_upgradeLevels->data()[3] = 2;
    s.cGame_alternateMode = c.alternate ? 1 : 0;
    s.cGame_playerFlashPalette = 5;
    cActor* p = playerIn(c.from);
    p->m_counter = 9;
    p->m_timer = 30;
    cActor::setPlayerState(p, c.to);
    // The whole list is compared, so an extra sound fails as much as a missing one, and an empty
    // list demands silence.
    EXPECT_EQ(queuedSounds(), c.sounds) << c.to;
    EXPECT_EQ(p->m_counter, c.counter) << c.to;
    EXPECT_EQ(s.cGame_playerFlashPalette, c.flash) << c.to;
  }
  // The release rates the charge before it lets go of it.
  cActor* p = playerIn(PlayerState::GROUND_CHARGE);
  // A timer of 20 must come out as gauge level 80 and then be 0, so the setter has to read it
  // before clearing it. The upgrade level 2 and the normal mode written for the last table row
  // still apply here.
  p->m_timer = 20;
  cActor::setPlayerState(p, PlayerState::GROUND_RELEASE);
  EXPECT_EQ(s.cActor_gaugeLevel, 80);
  EXPECT_EQ(p->m_side, -1);
  EXPECT_EQ(p->m_timer, 0);
}

TEST_F(PlayerStatesTest, FlagsTrailsAndLandings) {
  GameStatics& s = statics();
  cActor* p = playerIn(PlayerState::STANDING);
  // Both flags start at 1, so the sum of 0 below shows that standing clears the two of them.
  s.cActor_dodgeAirborne = s.cActor_hitAirborne = 1;
  cActor::setPlayerState(p, PlayerState::STANDING);
  EXPECT_EQ(s.cActor_dodgeAirborne + s.cActor_hitAirborne, 0);
  p = playerIn(PlayerState::AIRBORNE);
  cActor::setPlayerState(p, PlayerState::HIT_BY_HAZARD);
  EXPECT_EQ(s.cActor_hitAirborne, 1);
  s.cActor_probeResult = 0;
  cActor::setPlayerState(playerIn(PlayerState::STANDING), PlayerState::GROUND_STOMP);
  // Compared as a whole, not as one bit: from 0 the stomp must leave FALLING and nothing else.
  EXPECT_EQ(s.cActor_probeResult, ProbeResult::FALLING);
  p = playerIn(PlayerState::HANG);
  p->m_timer2 = 5;
  cActor::setPlayerState(p, PlayerState::LONG_FALL);
  EXPECT_EQ(p->m_timer2, 0);
  // A sum of 2 stands for both switches being on after the long fall begins.
  EXPECT_EQ(s.cGame_alternateSky + s.cGame_groundAlternate, 2);
  s.cActor_probeResult = 0;
  cActor::setPlayerState(p = playerIn(PlayerState::STANDING), PlayerState::HANG);
  EXPECT_EQ(p->m_timer, 20);
  EXPECT_EQ(s.cActor_probeResult, ProbeResult::AIRBORNE);
  cActor::setPlayerState(playerIn(PlayerState::STANDING), PlayerState::DEAD);
  // Only the DYING bit is tested, because the probe result still carries bits from the steps
  // above.
  EXPECT_NE(s.cActor_probeResult & ProbeResult::DYING, 0);
  for (int32_t from : {28, 0}) {
    // 5 is neither expected result, so both paths must write the field: 28 when knocked down out
    // of the air, 0 from standing.
    s.cActor_landingState = 5;
    cActor::setPlayerState(playerIn(from), PlayerState::KNOCKED_DOWN);
    EXPECT_EQ(s.cActor_landingState, from == 28 ? 28 : 0);
  }
  // Every dash starts a fresh trail of 20 positions.
  for (int32_t dash : {72, 73, 95, 96}) {
    // Kept to show that the dash allocates a new array and does not refill the one already there.
    IntArray* before = s.cActor_trailX;
    cActor::setPlayerState(playerIn(PlayerState::STANDING), dash);
    // Stops the test here on null, since the length check below reads through the pointer.
    ASSERT_NE(s.cActor_trailX, nullptr);
    EXPECT_NE(s.cActor_trailX, before) << dash;
    EXPECT_EQ(s.cActor_trailX->m_length, 20) << dash;
  }
}

TEST_F(PlayerStatesTest, LiftingNeedsALiftableCandidate) {
  struct Case {
    const char* what;
    int32_t type;  // of the candidate; 0 none
    // The animation once HOLDING is entered. 200 doubles as "nothing was lifted"; 70 means the
    // lift worked, and then LIFTING must have shown 69 before it.
    int32_t playerAnimation, objectAnimation;
  } cases[] = {
      {"none", 0, 200, 0},
      {"an enemy", ActorType::ENEMY_106, 200, 9},
      {"type 152", ActorType::LIFTABLE_152, 70, 5},
      {"type 154", ActorType::LIFTABLE_154, 70, 4},
      {"type 160 keeps its animation", ActorType::LIFTABLE_160, 70, 9},
  };
  BraeLibPlayer::initSound(30);
  statics().cGame_effectsOn = 1;
  for (const Case& c : cases) {
    cActor* object = c.type ? listed(c.type, 0, 10 * U, 2 * U) : nullptr;
    // A marker again: the enemy and type 160 must keep 9, whereas types 152 and 154 change to 5
    // and 4.
    if (object) object->m_animation = 9;
    statics().cActor_liftCandidate = object;
    cActor* p = playerIn(PlayerState::STEP_TO_LIFTABLE);
    cActor::setPlayerState(p, PlayerState::LIFTING);
    EXPECT_EQ(p->m_animation, c.playerAnimation == 200 ? 200 : 69) << c.what;
    EXPECT_EQ(queuedSounds(), c.playerAnimation == 200 ? std::vector<std::string>{} : std::vector<std::string>{"play 16@1"})
        << c.what;
    cActor::setPlayerState(p, PlayerState::HOLDING);
    // The state is taken even with no candidate or an unsuitable one; only the animation, the
    // sound and the object's changes depend on the candidate.
    EXPECT_EQ(p->m_state, PlayerState::HOLDING) << c.what;
    EXPECT_EQ(p->m_animation, c.playerAnimation) << c.what;
    if (!object) continue;
    const bool lifted = c.playerAnimation == 70;
    // A lifted object rises by 16640, which is 65 units of 256: from 512 to 17152. The enemy stays
    // at 512.
    EXPECT_EQ(object->m_z, lifted ? 2 * U + 16640 : 2 * U) << c.what;
    EXPECT_EQ(object->m_animation, c.objectAnimation) << c.what;
    EXPECT_EQ(object->m_state, lifted ? 6 : 0) << c.what;
  }
}

TEST_F(PlayerStatesTest, FinishingMovesMoveTheHeldEnemy) {
  cActor* enemy = listed(ActorType::AMBUSHER);
  // The second pass has no held enemy, and the player's own part must work without one. The cast
  // gives both list elements the same type, which a bare nullptr would not.
  for (cActor* held : {enemy, static_cast<cActor*>(nullptr)}) {
    statics().cActor_grabbedEnemy = held;
    cActor* p = playerIn(PlayerState::GRAB);
    for (int32_t k = 0; k < 4; ++k) {
      p->m_timer = 9;
      // The four moves have consecutive numbers, and each is entered from the one before. With k =
      // 2 the player shows 135, and the enemy shows 172 in state 27.
      cActor::setPlayerState(p, PlayerState::FINISH_1 + k);
      EXPECT_EQ(p->m_animation, 133 + k);
      EXPECT_EQ(p->m_timer, 0);
      // Only the fourth move chooses weapon row 1; the first three leave the row at 0.
      EXPECT_EQ(statics().cGame_weaponIndex, k == 3 ? 1 : 0);
      if (!held) continue;
      EXPECT_EQ(enemy->m_animation, 170 + k);
      EXPECT_EQ(enemy->m_state, 25 + k);
    }
  }
}

TEST_F(PlayerStatesTest, SubModes) {
  // The level has a single object, index 0, so the case that asks for object 5 points past the
  // end.
  worldtest::setLevelObjects({{4, -1, -1, 0, 100 * U, 30 * U}});
  struct Case {
    int32_t mode, timer, object;
    // Facing 9 and speed 7 are the values set before the call and mean "unchanged". A jump divides
    // the height of 30 units by its timer: 10 frames give 3 units a frame, and a timer of 0 counts
    // as 1 and gives all 30.
    int32_t animation, facing, vz, state;
  } cases[] = {
      {1, 0, 0, 64, 9, 7, 64},
      {12, 0, 0, 80, 9, 7, 0},
      {13, 10, 0, 34, 1, 3 * U, 0},  // object ahead: facing into the screen (quarter 1)
      {13, 0, 0, 34, 1, 30 * U, 0},  // a jump of no length takes one frame
      {13, 10, 5, 34, 9, 0, 0},  // no such object: the jump stays where it is
      {5, 0, 0, 200, 9, 7, 0},
  };
  for (const Case& c : cases) {
    cActor* p = playerIn(PlayerState::STANDING);
    p->m_facing = 9;
    p->m_vz = 7;
    p->m_jitterZ = 3;
    p->m_timer = c.timer;
    p->m_targetObject = c.object;
    cActor::setSubMode(p, c.mode);
    EXPECT_EQ(p->m_subMode, c.mode) << c.mode;
    EXPECT_EQ(p->m_animation, c.animation) << c.mode;
    EXPECT_EQ(p->m_facing, c.facing) << c.mode;
    EXPECT_EQ(p->m_state, c.state) << c.mode;
    EXPECT_EQ(p->m_vz, c.vz) << c.mode << ": " << c.timer << " " << c.object;
    // Mode 13 clears the jitter even when its target object does not exist.
    EXPECT_EQ(p->m_jitterZ, c.mode == 13 ? 0 : 3) << c.mode;
    // Mode 12 sets its own timer of 100. A jump leaves the timer as it was, so the one frame
    // assumed for a timer of 0 is not written back.
    EXPECT_EQ(p->m_timer, c.mode == 12 ? 100 : c.timer) << c.mode;
  }
}

TEST_F(PlayerStatesTest, MoveAnimationByFacing) {
  // Animation 100 runs two frames.
  datakit::SpriteModel m = boxModel(4, 4, 100, {1, 1});
  // Stored as sprite 0, the id given to each player below; the setter needs it to know how long
  // animation 100 is.
  putSprite(0, sprite(m));
  struct Case {
    int32_t state, facing, vy, frame;
    // Facing 6 in state 1 is the one row that also changes the state, to 41. The last two rows lie
    // on either side of a vy of 7680: exactly 7680 expects animation 126, one more expects 1.
    int32_t animation, endState, endFrame;
  } cases[] = {
      {0, 6, 0, 1, 100, 0, 0},  // a new animation starts at frame 0
      {28, 4, 0, 0, 103, 28, 0},
      {28, 0, 0, 0, 105, 28, 0},
      {28, 2, 0, 0, 114, 28, 0},
      {28, 3, 0, 0, 87, 28, 0},
      {1, 6, 0, 0, 9, 41, 0},
      {1, 4, 0, 0, 13, 1, 0},
      {1, 0, 0, 0, 17, 1, 0},
      {1, 2, 7680, 0, 126, 1, 0},
      {1, 1, 7681, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    cActor* p = playerIn(c.state);
    p->m_spriteId = 0;
    p->m_facing = c.facing;
    p->m_vy = c.vy;
    p->choosePlayerMoveAnimation();
    EXPECT_EQ(p->m_animation, c.animation) << c.state << "/" << c.facing;
    EXPECT_EQ(p->m_state, c.endState) << c.state << "/" << c.facing;
    EXPECT_EQ(p->m_frame, c.endFrame) << c.state << "/" << c.facing;
  }
  // Already turning back: nothing changes. The same animation keeps its frame within its length.
  cActor* p = playerIn(PlayerState::MOVING_IN_DEPTH);
  p->m_spriteId = 0;
  // Animation 10 is what state 1 shows after the turn back, so facing 6 must not start the turn,
  // state 41, a second time.
  p->m_animation = 10;
  p->m_facing = 6;
  p->choosePlayerMoveAnimation();
  EXPECT_EQ(p->m_state, PlayerState::MOVING_IN_DEPTH);
  for (int32_t frame : {1, 2, 5}) {
    p = playerIn(PlayerState::STANDING);
    p->m_spriteId = 0;
    p->m_animation = 100;
    p->m_facing = 6;
    p->m_frame = static_cast<int16_t>(frame);
    p->choosePlayerMoveAnimation();
    // With two frames the valid ones are 0 and 1: frame 1 is kept, while 2 and 5 lie past the end
    // and go back to 0.
    EXPECT_EQ(p->m_frame, frame < 2 ? frame : 0) << frame;
  }
}

TEST_F(PlayerStatesTest, TheGameReadsThePlayersState) {
  // Has to come before playerIn: with no player yet, the game reports -1.
  EXPECT_EQ(cGame::getPlayerState(), -1);
  cActor::setPlayerState(playerIn(PlayerState::STANDING), PlayerState::HANG);
  EXPECT_EQ(cGame::getPlayerState(), 80);
}

}  // namespace
