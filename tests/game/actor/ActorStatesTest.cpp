// The shared state setters (hazard, node, junction walker, target cursor), the player's side view, the
// two-part enemy's pools, the cursor's reset, and the tables the start-up builds.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <array>
#include <string>

using namespace actortest;
using worldtest::setLevelObjects;

namespace {

using Anim = std::array<int32_t, 3>;  // animation, frame, frame time

// Widens the three 16-bit fields to int32_t, so one EXPECT_EQ can compare animation, frame and
// frame time together and a failure prints all three.
Anim animOf(cActor* a) { return {a->m_animation, a->m_frame, a->m_frameTime}; }

// The inverse of animOf. The values are narrowed to the fields' 16 bits, so a test value has to
// fit int16_t to read back unchanged.
void setAnim(cActor* a, Anim v) {
  a->m_animation = static_cast<int16_t>(v[0]);
  a->m_frame = static_cast<int16_t>(v[1]);
  a->m_frameTime = static_cast<int16_t>(v[2]);
}

class ActorStatesTest : public ActorCoreTest {};

// Runs setObjectState on a hazard once per row and checks the animation, the timer and the box
// slot's flags together. A row names just the inputs that differ from the defaults. For example,
// state 5 with p0 = 4 goes from animation 5 to 0, loads the timer with 30 and adds ARMED, while p0
// = 9 leaves the animation alone.
TEST_F(ActorStatesTest, HazardStates) {
  // Both hazard bits are already set before the call, so a state that clears one is noticed: state
  // 8 must leave HAZARD_A alone. States that don't touch the flags must leave both.
  constexpr int32_t HAZARDS = BoxSlotFlags::HAZARD_A | BoxSlotFlags::HAZARD_B;
  struct Case {
    const char* what;
    // The starting timer of 7 matches no parameter, so an expected 7 means the state left the
    // timer alone. A starting timer of -2 is the waiting value, which states 5 and 10 must not
    // overwrite with parameter 2.
    int32_t state, p0 = 0, timerBefore = 7, animationBefore = 5;
    int32_t animation;
    // True when frame and frame time go back to 0. It is separate from the animation number
    // because states 7, 8 and 19 set animation -1 yet keep the frame.
    bool restarted;
    int32_t timer, slotFlags;
    bool released = false;
  } cases[] = {
      {.what = "2: animation 0", .state = 2, .animation = 0, .restarted = true, .timer = 7, .slotFlags = HAZARDS},
      {.what = "18: animation 0", .state = 18, .animation = 0, .restarted = true, .timer = 7, .slotFlags = HAZARDS},
      {.what = "4 on animation 0 already", .state = 4, .animationBefore = 0, .animation = 0, .restarted = false,
       .timer = 7, .slotFlags = HAZARDS},
      {.what = "5, variant 4: animation 0, armed", .state = 5, .p0 = 4, .animation = 0, .restarted = true, .timer = 30,
       .slotFlags = HAZARDS | BoxSlotFlags::ARMED},
      {.what = "5, variant 3: animation 1", .state = 5, .p0 = 3, .animation = 1, .restarted = true, .timer = 30,
       .slotFlags = HAZARDS | BoxSlotFlags::ARMED},
      {.what = "5, another variant keeps its animation", .state = 5, .p0 = 9, .animation = 5, .restarted = false,
       .timer = 30, .slotFlags = HAZARDS | BoxSlotFlags::ARMED},
      {.what = "5 waiting for the script keeps its timer", .state = 5, .p0 = 9, .timerBefore = -2, .animation = 5,
       .restarted = false, .timer = -2, .slotFlags = HAZARDS | BoxSlotFlags::ARMED},
      {.what = "7: no animation, frame kept", .state = 7, .animation = -1, .restarted = false, .timer = 7,
       .slotFlags = HAZARDS},
      {.what = "8: no animation, timer p3, second hazard off", .state = 8, .animation = -1, .restarted = false,
       .timer = 40, .slotFlags = BoxSlotFlags::HAZARD_A},
      {.what = "10: animation 0, timer p2", .state = 10, .animation = 0, .restarted = true, .timer = 30,
       .slotFlags = HAZARDS},
      {.what = "10 waiting for the script", .state = 10, .timerBefore = -2, .animation = 0, .restarted = true,
       .timer = -2, .slotFlags = HAZARDS},
      {.what = "19: the slot given up", .state = 19, .animation = -1, .restarted = false, .timer = 7,
       .slotFlags = HAZARDS | BoxSlotFlags::FREE, .released = true},
      {.what = "3: only stored", .state = 3, .animation = 5, .restarted = false, .timer = 7, .slotFlags = HAZARDS},
  };
  for (const Case& c : cases) {
    // The expectations below name slot 0 and a count of 0 or 1, so a slot left over from the
    // previous row would shift them.
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    cActor* hazard = listed(ActorType::HAZARD);
    // Parameter 0 picks the variant in state 5, parameter 2 (30) is the timer for states 5 and 10,
    // and parameter 3 (40) is the timer for state 8. The two timers differ, so reading the wrong
    // index shows.
    hazard->m_params = params({c.p0, 0, 30, 40});
    hazard->m_boxSlot = hazard->allocBoxSlot();
    // Has to come after allocBoxSlot, because a newly allocated slot starts with flags 0.
    ShortArray::set(statics().cActor_slotFlags, 0, HAZARDS);
    hazard->m_timer = c.timerBefore;
    // Frame 2 and frame time 1 are non-zero so that a restart can be told from a kept animation.
    setAnim(hazard, {c.animationBefore, 2, 1});
    hazard->setObjectState(c.state);
    EXPECT_EQ(hazard->m_state, c.state) << c.what;
    // State 2 turns {5, 2, 1} into {0, 0, 0}. State 4 starts on animation 0 already and must stay
    // at {0, 2, 1}, so asking for the running animation does not rewind it.
    EXPECT_EQ(animOf(hazard), (c.restarted ? Anim{c.animation, 0, 0} : Anim{c.animation, 2, 1})) << c.what;
    EXPECT_EQ(hazard->m_timer, c.timer) << c.what;
    // The expected flags are narrowed to 16 bits like the stored ones, so a flag in the sign bit
    // would still compare equal.
    EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 0), static_cast<int16_t>(c.slotFlags)) << c.what;
    // State 19 both clears the actor's own index and frees the slot, which takes the count from 1
    // to 0. In the other rows slot 0 stays with the hazard.
    EXPECT_EQ(hazard->m_boxSlot, c.released ? -1 : 0) << c.what;
    EXPECT_EQ(statics().cActor_slotCount, c.released ? 0 : 1) << c.what;
  }
}

TEST_F(ActorStatesTest, NodeStateZeroTakesTheTimerAndSpeedOfItsObject) {
  // Objects 0 and 1 have no parameters. Object 2 carries 45 for the timer and 3 for the speed.
  setLevelObjects({{}, {}, {.params = {45, 3}}});
  cActor* node = actor(ActorType::NODE_MODEL, 0, 0, 0);
  node->m_currentObject = 2;
  node->m_targetObject = 5;
  node->setNodeState(1);
  EXPECT_EQ(node->m_state, 1);
  // State 1 does not read the object's parameters: the timer is still 0 although object 2 offers
  // 45.
  EXPECT_EQ(node->m_timer, 0);
  node->setNodeState(0);
  EXPECT_EQ(node->m_state, 0);
  EXPECT_EQ(node->m_timer, 45);
  // The parameter is in whole units and the speed in 256ths, so 3 becomes 768.
  EXPECT_EQ(node->m_speed, 3 << 8);
  // The target index is saved as it is: 5 is kept even though the level has just objects 0 to 2.
  EXPECT_EQ(node->m_savedTargetObject, 5);
  // An object without parameters gives zeroes; one that does not exist is logged.
  node->m_currentObject = 0;
  // The timer and speed still hold 45 and 768 from the previous call, so the zeroes show that
  // missing parameters overwrite the old values instead of leaving them.
  node->setNodeState(0);
  EXPECT_EQ(node->m_timer, 0);
  EXPECT_EQ(node->m_speed, 0);
  node->m_currentObject = 9;
  node->setNodeState(0);
  EXPECT_TRUE(m_log.contains("no level object 9"));
}

// Walks setWalkerState through states 0 to 25. States 2, 3, 4 and 11 are tried with a target in
// some direction, since their animation depends on it; the other rows leave the target on the
// walker's spot. Facing 0, 1, 2 and 3 stand for +x, +y, -x and -y in states 2 and 3, whereas state
// 11 gives 0 for +x and 1 for -x.
TEST_F(ActorStatesTest, JunctionWalkerStates) {
  loadCosTable();
  // The values index dx and dy in the loop, so the order here and the order of those two arrays
  // must match.
  enum Toward { NONE, PLUS_X, PLUS_Y, MINUS_X, MINUS_Y };
  struct Case {
    int32_t state;
    Toward toward = NONE;
    // State 1 is the state tried with flag 0x2000: with it the timer becomes 0, without it 20.
    int32_t facingBefore = 1, flags = 0;
    int32_t animation;  // -1: unchanged
    // These defaults equal what the loop stores before the call (timer 7, speed 1, pause delay 1),
    // so a row that leaves one out expects it to be unchanged.
    int32_t facing = 1, timer = 7, speed = 1, pauseDelay = 1;
    bool released = false;
  } cases[] = {
      {.state = 0, .animation = 0},
      {.state = 1, .animation = 36, .timer = 20, .released = true},
      {.state = 1, .flags = 0x2000, .animation = 36, .timer = 0, .released = true},
      {.state = 2, .toward = PLUS_X, .animation = 11, .facing = 0},
      {.state = 2, .toward = PLUS_Y, .facingBefore = 0, .animation = 5, .facing = 1},
      {.state = 2, .toward = MINUS_X, .animation = 8, .facing = 2},
      {.state = 2, .toward = MINUS_Y, .animation = 2, .facing = 3},
      {.state = 3, .toward = PLUS_X, .animation = 10, .facing = 0},
      {.state = 3, .toward = MINUS_Y, .animation = 1, .facing = 3},
      {.state = 4, .toward = PLUS_X, .animation = 6, .facing = 1},
      {.state = 4, .facingBefore = -1, .animation = 3, .facing = -1},
      {.state = 5, .animation = 14},
      {.state = 6, .animation = 13, .facing = 3, .speed = 10240},
      {.state = 7, .animation = 15, .speed = 5120},
      {.state = 8, .animation = 16},
      {.state = 9, .animation = 17, .timer = 0, .pauseDelay = 70},
      {.state = 10, .animation = 18},
      {.state = 11, .toward = PLUS_X, .animation = 20, .facing = 0, .timer = 0},
      {.state = 11, .toward = MINUS_X, .facingBefore = 0, .animation = 23, .facing = 1, .timer = 0},
      {.state = 12, .animation = 25},
      {.state = 13, .animation = 28, .timer = 0},
      {.state = 14, .animation = 26, .timer = 0},
      {.state = 15, .animation = 27},
      {.state = 16, .animation = 29},
      {.state = 17, .animation = 32, .timer = 0},
      {.state = 18, .animation = 30, .timer = 0},
      {.state = 19, .animation = 31},
      {.state = 20, .animation = 33, .timer = 75},
      {.state = 21, .animation = 34},
      {.state = 22, .animation = -1},
      {.state = 23, .animation = -1},
      {.state = 24, .animation = 35},
      {.state = 25, .animation = -1},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    // The walker stands at (30, 20), placed (10, 20) off its spot; its target object lies 100 units from
    // that spot in the case's direction.
    const int32_t dx[] = {0, 100, 0, -100, 0}, dy[] = {0, 0, 100, 0, -100};
    // The walker's spot is its position plus its jitter, (30 + 10, 20 + 20) = (40, 40). PLUS_X
    // therefore puts the target at (140, 40) and MINUS_Y at (40, -60). With NONE the target lies
    // on the spot itself, at distance 0.
    setLevelObjects({{.x = (40 + dx[c.toward]) * U, .y = (40 + dy[c.toward]) * U}});
    cActor* walker = listed(ActorType::JUNCTION_WALKER, 30 * U, 20 * U, 0);
    walker->m_jitterX = 10 * U;
    walker->m_jitterY = 20 * U;
    walker->m_targetObject = 0;
    walker->m_facing = c.facingBefore;
    walker->m_flags = c.flags;
    walker->m_timer = 7;
    walker->m_speed = 1;
    walker->m_pauseDelay = 1;
    // The walker needs a slot of its own for state 1 to have one to give up.
    walker->m_boxSlot = walker->allocBoxSlot();
    // Animation 99 appears in no row, so finding it afterwards proves that the state set no
    // animation.
    setAnim(walker, {99, 3, 2});
    walker->setWalkerState(c.state);
    const std::string what = "state " + std::to_string(c.state) + " toward " + std::to_string(c.toward);
    EXPECT_EQ(walker->m_state, c.state) << what;
    // Where a state does set an animation, it also starts from frame 0 with frame time 0.
    EXPECT_EQ(animOf(walker), (c.animation < 0 ? Anim{99, 3, 2} : Anim{c.animation, 0, 0})) << what;
    // Without a direction the facing must stay as it was, for example -1 in the second state 4
    // row. State 6 is the exception: it turns the walker to facing 3 with no direction given.
    EXPECT_EQ(walker->m_facing, c.toward == NONE && c.state != 6 ? c.facingBefore : c.facing) << what;
    EXPECT_EQ(walker->m_timer, c.timer) << what;
    EXPECT_EQ(walker->m_speed, c.speed) << what;
    EXPECT_EQ(walker->m_pauseDelay, c.pauseDelay) << what;
    EXPECT_EQ(walker->m_boxSlot, c.released ? -1 : 0) << what;
    EXPECT_EQ(statics().cActor_slotCount, c.released ? 0 : 1) << what;
  }
}

// Checks setTargetCursorState, where locking (state 1) may fall back to state 0 by itself. That
// fallback is not the same as asking for state 0: it keeps the choice, the scale of 100 and the
// non-idle flag, and leaves palette 3. A direct call with 0 resets the scale to 256, the palette
// to 0 and the choice to -1, and marks the cursor idle.
TEST_F(ActorStatesTest, TargetCursorStates) {
  GameStatics& s = statics();
  // The camera sits at y = 0 and z = 0, so a target's y is its depth and its z is its height
  // relative to the camera.
  s.cGame_cameraY = s.cGame_cameraZ = 0;
  s.cGame_horizonY = 180;
  s.cGame_focalLength = 450;
  struct Case {
    const char* what;
    int32_t state;
    bool target;
    // With targetZ = -200 the centre is at -200 + 65 = -135, below the line. With targetZ = 0 it
    // is at 65, above it.
    int32_t targetY, targetZ;  // whole units; a type-106 target's centre is 65 units up
    // The state after the call can differ from the state asked for: two of the locking rows end in
    // 0.
    int32_t stateAfter, palette, choice, scale;
    bool idle;
  } cases[] = {
      {"idle", 0, false, 0, 0, 0, 0, -1, 256, true},
      {"locking without a target keeps state 1 and its palette", 1, false, 0, 0, 1, 2, 1, 100, false},
      {"locking onto a target above the line", 1, true, 100, 0, 1, 3, 0, 100, false},
      {"a target whose centre is below the line", 1, true, 100, -200, 0, 3, 0, 100, false},
      {"a target at the camera's depth", 1, true, 0, 0, 0, 3, 0, 100, false},
      {"locked: only stored", 2, true, 100, 0, 2, 2, 0, 100, false},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    cActor* cursor = actor(-1, 0, 0, 0);
    // Palette 2 and scale 100 differ from the idle values 0 and 256, and palette 2 from the
    // locking palette 3, so each outcome can be told apart.
    cursor->m_palette = 2;
    cursor->m_scale = 100;
    GameStatics& t = statics();
    // The list has one entry, so choice 0 names the target and choice 1 points past the end, which
    // stands for having no target.
    t.cActor_lockOnChoice = c.target ? 0 : 1;
    t.cActor_lockOnCount = 1;
    t.cActor_cursorIdle = 0;
    t.cActor_lockOnTimer = 5;
    if (c.target) {
      cActor* target = listed(106, 0, c.targetY * U, c.targetZ * U);
      // List entry 0 refers to the target by index 0, the place it takes as the first listed
      // actor. The assertion confirms this link before the cursor relies on it.
      ShortArray::set(statics().cActor_lockOnList, 0, 0);
      ASSERT_EQ(cActor::getLockOnTarget(0), target);
    }
    cursor->setTargetCursorState(c.state);
    EXPECT_EQ(cursor->m_state, c.stateAfter) << c.what;
    EXPECT_EQ(cursor->m_palette, c.palette) << c.what;
    EXPECT_EQ(statics().cActor_lockOnChoice, c.choice) << c.what;
    EXPECT_EQ(cursor->m_scale, c.scale) << c.what;
    EXPECT_EQ(statics().cActor_cursorIdle != 0, c.idle) << c.what;
    // Entering the locking state restarts the lock-on timer, even when the lock falls back to 0 or
    // has no target. States 0 and 2 leave it at 5.
    EXPECT_EQ(statics().cActor_lockOnTimer, c.state == 1 ? 0 : 5) << c.what;
    // Matters most for the target at y = 0, whose depth from the camera is zero: that row must end
    // in state 0 without raising an exception.
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
  }
}

// resetTargetCursor takes no argument and works on cGame_targetCursor. Every field is first given
// a value other than its idle one, so the fields that change show what the idle state covers.
TEST_F(ActorStatesTest, TheCursorsResetGoesThroughItsIdleState) {
  cActor* cursor = actor(-1, 0, 0, 0);
  statics().cGame_targetCursor = cursor;
  cursor->m_state = 2;
  cursor->m_scale = 100;
  cursor->m_palette = 2;
  cursor->m_sizeFactor = 300;
  cursor->m_subMode = 4;
  statics().cActor_lockOnChoice = 3;
  statics().cActor_cursorIdle = 0;
  cGame::resetTargetCursor();
  EXPECT_EQ(cursor->m_state, 0);
  EXPECT_EQ(cursor->m_scale, 256);
  EXPECT_EQ(cursor->m_palette, 0);
  EXPECT_EQ(cursor->m_sizeFactor, 300) << "the painted size is not the cursor's scale";
  EXPECT_EQ(cursor->m_subMode, 4);
  EXPECT_EQ(statics().cActor_lockOnChoice, -1);
  EXPECT_EQ(statics().cActor_cursorIdle, 1);
  // Without a cursor the choice is still let go.
  statics().cGame_targetCursor = nullptr;
  // The two statics are dirtied again, because the first reset already left them at -1 and 0 would
  // otherwise go untested.
  statics().cActor_lockOnChoice = 3;
  statics().cActor_cursorIdle = 0;
  cGame::resetTargetCursor();
  EXPECT_EQ(statics().cActor_lockOnChoice, -1);
  EXPECT_EQ(statics().cActor_cursorIdle, 1);
}

TEST_F(ActorStatesTest, TheSideViewTurnsOnOnceAndSetsThePlayersSide) {
  // Indexed by facing. Facings 7, 0 and 1 give side 0, facings 3, 4 and 5 give side 1, and 2 and 6
  // between them give -1.
  const int32_t sides[] = {0, 0, -1, 1, 1, 1, -1, 0};
  for (int32_t facing = 0; facing < 8; ++facing) {
    GameStatics& s = statics();
    // The view must be off here, since turning it on while it is already on does nothing.
    s.cActor_viewMode = 0;
    cActor* p = player(5 * U, 6 * U, 7 * U);
    p->m_facing = facing;
    // Side 9 is outside the table's range of -1 to 1, so it shows whether the call wrote the side.
    p->m_side = 9;
    p->m_vx = p->m_vy = 3;
    cActor::setPlayerViewMode(true);
    EXPECT_EQ(p->m_side, sides[facing]) << facing;
    EXPECT_EQ(s.cActor_viewMode, 1);
    EXPECT_EQ(s.cGame_cameraOffsetX, 13312);
    EXPECT_EQ(s.cGame_cameraOffsetY, -68864);
    EXPECT_EQ(s.cGame_cameraOffsetZ, 25600);
    EXPECT_EQ(s.cGame_cameraTarget, p);
    EXPECT_EQ(s.cGame_cameraApproachSteps, 5);
    EXPECT_EQ(p->m_vx, 3) << "turning on keeps the speed";
    // Again: nothing changes.
    s.cGame_cameraOffsetX = 1;
    // The sentinels 1 and 9 must survive the second call. The side is taken from the facing just
    // when the view changes from off to on, so later turns of the player need an off and on to be
    // picked up.
    p->m_side = 9;
    cActor::setPlayerViewMode(true);
    EXPECT_EQ(s.cGame_cameraOffsetX, 1);
    EXPECT_EQ(p->m_side, 9);
    // Turning the view off also stops the player: both speeds go from 3 to 0, unlike turning it
    // on.
    cActor::setPlayerViewMode(false);
    EXPECT_EQ(s.cActor_viewMode, 0);
    EXPECT_EQ(s.cGame_cameraOffsetX, 0);
    EXPECT_EQ(s.cGame_cameraOffsetY, -61440);
    EXPECT_EQ(s.cGame_cameraOffsetZ, 39680);
    EXPECT_EQ(p->m_vx, 0);
    EXPECT_EQ(p->m_vy, 0);
    EXPECT_EQ(p->m_side, 9) << "turning off keeps the side";
  }
}

// The reset stores 500 and does not add to what is left, so a pool at 3 and an overdrawn one at
// -40 end up equal.
TEST_F(ActorStatesTest, PartPoolsStartFullAndAreFilledAgain) {
  EXPECT_EQ(statics().cActor_partPoolLeft, 500);
  EXPECT_EQ(statics().cActor_partPoolRight, 500);
  statics().cActor_partPoolLeft = 3;
  statics().cActor_partPoolRight = -40;
  cActor::resetPartCounters();
  EXPECT_EQ(statics().cActor_partPoolLeft, 500);
  EXPECT_EQ(statics().cActor_partPoolRight, 500);
}

TEST_F(ActorStatesTest, TheStartUpBuildsTheBehavioursTables) {
  GameStatics& s = statics();
  ASSERT_NE(s.cActor_weaponTable, nullptr);
  ASSERT_EQ(s.cActor_weaponTable->m_length, 3);
  // The three rows differ in their first and last columns alone.
  const std::vector<int32_t> rows[] = {{60, 600, 10, 9, 8, 12}, {200, 600, 10, 9, 8, 13}, {200, 600, 10, 9, 8, 14}};
  for (int32_t k = 0; k < 3; ++k) {
    auto* row = static_cast<ShortArray*>(ObjectArray::get(s.cActor_weaponTable, k));
    ASSERT_NE(row, nullptr);
    // The row's 16-bit values are widened into a vector so that a mismatch prints the whole row.
    EXPECT_EQ(std::vector<int32_t>(row->data(), row->data() + row->m_length), rows[k]) << k;
  }
  // The lengths are asserted before single entries are read, so a table that is too short stops
  // the test here.
  ASSERT_EQ(s.cActor_beamColoursUp->m_length, 16);
  ASSERT_EQ(s.cActor_beamColoursSide->m_length, 16);
  EXPECT_EQ(IntArray::get(s.cActor_beamColoursUp, 6), 0xA1F3F7);
  EXPECT_EQ(IntArray::get(s.cActor_beamColoursSide, 15), 0xDB4A5B);
  EXPECT_EQ(ints(s.cActor_salvoFrames), (std::vector<int32_t>{3, 7, 11, 15}));
  ASSERT_EQ(s.cActor_salvoOffsets->m_length, 4);
  // Entry 1 of the four is itself an IntArray holding a pair, hence the cast before reading it.
  EXPECT_EQ(ints(static_cast<IntArray*>(ObjectArray::get(s.cActor_salvoOffsets, 1))), (std::vector<int32_t>{14080, 25600}));
  EXPECT_EQ(s.cActor_trailX->m_length, 20);
  EXPECT_EQ(s.cActor_bossTrailX->m_length, 20);
  // Values the statics start from.
  EXPECT_EQ(s.cActor_enemyDamageScale, 256);
  EXPECT_EQ(s.cGame_enemyHealthScale, 256);
  EXPECT_EQ(s.cGame_form24SpeedCap, 15360);
  EXPECT_EQ(s.cGame_form25DriftX, 2048);
  EXPECT_EQ(s.cGame_eventId, -1);
}

}  // namespace
