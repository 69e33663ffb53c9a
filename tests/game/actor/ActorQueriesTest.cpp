// Small actor queries and routines: sub-modes by type, the visual centre, facing toward a point, the
// two-part enemy's lock-on cells, the action button's test, the life timers, the actor script's step,
// the end of a scripted event and the lock-on lookup.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <cmath>
#include <set>
#include <string>

using namespace actortest;

namespace {

// These tests share no helpers beyond ActorCoreTest. Each sets the statics its query reads, since
// the queries depend on those as much as on the actor.
class ActorQueriesTest : public ActorCoreTest {};

// Only some types keep a sub-mode, and the accepted numbers have gaps: 152 and 154 store it, 153
// does not.
TEST_F(ActorQueriesTest, SubModesByType) {
  struct Case {
    int32_t type;
    bool stored;
  } cases[] = {
      {20, true},  {112, true},  {7, true},   {13, true},   {24, true},   {25, true},   {102, true},
      {108, true}, {109, true},  {111, true}, {113, true},  {118, true},  {119, true},  {127, true},
      {128, true}, {150, true},  {151, true}, {152, true},  {154, true},  {160, true},  {0, false},
      {8, false},  {106, false}, {121, false}, {153, false}, {161, false}, {-1, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type, 0, 0, 0);
    // Starting from -1 tells a refused call, which must leave the field alone, from one that
    // stored 12.
    a->m_subMode = -1;
    cActor::setSubMode(a, 12);
    EXPECT_EQ(a->m_subMode, c.stored ? 12 : -1) << "type " << c.type;
  }
  // A null actor must be accepted and ignored; the test passes if the call returns.
  cActor::setSubMode(nullptr, 3);
}

// Offsets and heights are in raw units, so 3840 is 15 units and 23040 is 90. The listed types
// mostly give fixed values, some changed by state, flags, facing or parent. The fallback halves
// the frame height before scaling: a frame 21 high at scale 256 gives 10 * 256, not 10.5 * 256.
TEST_F(ActorQueriesTest, CentreOffsetsAndHeightsByType) {
  struct Case {
    const char* what;
    int32_t type;
    int32_t state = 0, flags = 0, objectFlags = 0, parentType = -1, facing = 0, probe = 0;
    std::vector<int32_t> rect = {0, -40, 10, 0};
    int32_t scale = 2;
    int32_t offset, height;
  } cases[] = {
      {.what = "player", .type = 20, .offset = 0, .height = 13568},
      {.what = "player at a ledge", .type = 25, .probe = 4, .offset = 0, .height = 9216},
      {.what = "type 3", .type = 3, .offset = 0, .height = 13568},
      {.what = "type 6", .type = 6, .offset = 0, .height = 0},
      {.what = "minion", .type = 113, .offset = 0, .height = 0},
      {.what = "block", .type = 8, .offset = 0, .height = 9216},
      {.what = "drone", .type = 102, .offset = 0, .height = 2560},
      {.what = "gun", .type = 117, .offset = 0, .height = 14336},
      {.what = "crouched enemy", .type = 106, .flags = 0x10000, .offset = 0, .height = 10240},
      {.what = "enemy", .type = 129, .offset = 0, .height = 16640},
      {.what = "vehicle", .type = 112, .offset = 0, .height = 40960},
      {.what = "rider on a standing holder", .type = 111, .objectFlags = 0x80, .parentType = 121, .facing = 1,
       .offset = 0, .height = 0},
      {.what = "rider on a walking holder", .type = 111, .objectFlags = 0x80, .parentType = 127, .facing = 1,
       .offset = 3840, .height = 36864},
      {.what = "rider without a holder, facing 0", .type = 111, .objectFlags = 0x80, .offset = -3840, .height = 23040},
      {.what = "rider without object flag 0x80: its frame", .type = 111, .facing = 1, .offset = 0, .height = 40},
      {.what = "walking holder facing 0", .type = 127, .offset = -3840, .height = 23040},
      {.what = "walking holder facing 2", .type = 127, .facing = 2, .offset = 3840, .height = 23040},
      {.what = "large enemy", .type = 118, .offset = 0, .height = 15360},
      {.what = "two-part enemy, state 2", .type = 119, .state = 2, .offset = -43520, .height = -38400},
      {.what = "two-part enemy, state 5", .type = 119, .state = 5, .offset = 43520, .height = -38400},
      {.what = "two-part enemy, state 0", .type = 119, .offset = 0, .height = -25600},
      {.what = "segment cluster", .type = 128, .offset = 0, .height = 20480},
      {.what = "part of the large enemy", .type = 161, .offset = 0, .height = 30720},
      {.what = "other types: half the frame times the scale", .type = 104, .rect = {-5, -21, 5, 0}, .scale = 256,
       .offset = 0, .height = 10 * 256},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type, 0, 0, 0);
    a->m_state = c.state;
    a->m_flags = c.flags;
    a->m_objectFlags = c.objectFlags;
    a->m_facing = c.facing;
    a->m_scale = c.scale;
    // A parentType of -1 leaves the rider without a holder, which is a case of its own: its height
    // is then 23040, against 36864 on a walking holder.
    if (c.parentType >= 0) a->m_parent = actor(c.parentType, 0, 0, 0);
    IntArray* rect = newArray<IntArray>(4);
    a->m_localRect = rect;
    // The rectangle is left, top, right, bottom. The default, 40 high at scale 2, gives 40 / 2 * 2
    // = 40, the height of the rider that falls back to its frame.
    for (int32_t k = 0; k < 4; ++k) a->m_localRect->data()[k] = c.rect[static_cast<size_t>(k)];
    // The probe result is a static shared by the rows, so it is written for every one. Otherwise
    // the 4 that lowers the player at a ledge to 9216 would carry over into later rows.
    statics().cActor_probeResult = c.probe;
    EXPECT_EQ(a->getCentreOffsetX(), c.offset) << c.what;
    EXPECT_EQ(a->getCentreHeight(), c.height) << c.what;
  }
}

// A full turn is 256 angle steps. The expected sectors are worked out here separately from the
// code under test and compared for 4 and 2 directions.
TEST_F(ActorQueriesTest, FacingTowardAPointTakesTheNearestSector) {
  // The table is loaded before the first angle is computed.
  loadCosTable();
  // Four sectors of 64 steps are centred on 0, 64, 128 and 192, so sector 0 runs from 224 through
  // 255 and on to 31. The mask brings a negative angle into range first: -1 becomes 255.
  auto sector4 = [](int32_t angle) {
    angle &= 255;
    return angle >= 224 || angle < 32 ? 0 : angle < 96 ? 1 : angle < 160 ? 2 : 3;
  };
  // With two directions each sector is 128 steps wide: 192 through 63 is 0, and 64 through 191 is
  // 1.
  auto sector2 = [](int32_t angle) {
    angle &= 255;
    return angle >= 192 || angle < 64 ? 0 : 1;
  };
  std::set<int32_t> seen;
  cActor* a = actor(108, 0, 0, 0);
  // 1024 directions are about four for each angle step, and the radius of 100000 keeps the
  // rounding of dx and dy far below one step.
  for (int32_t i = 0; i < 1024; ++i) {
    const double t = 2 * M_PI * i / 1024;
    const auto dx = static_cast<int32_t>(std::lround(100000 * std::cos(t)));
    const auto dy = static_cast<int32_t>(std::lround(100000 * std::sin(t)));
    const int32_t angle = cGame::atan2(dx, dy);
    seen.insert(angle & 255);
    // The actor stands at the origin, so the vector given to atan2 is also the point it is asked
    // to face.
    a->setFacingToward(dx, dy, 4);
    EXPECT_EQ(a->m_facing, sector4(angle)) << "angle " << angle;
    a->setFacingToward(dx, dy, 2);
    EXPECT_EQ(a->m_facing, sector2(angle)) << "angle " << angle;
  }
  // Confirms that the sweep reached the angles on both sides of each four-way boundary. Without
  // this the loop could pass without having tested an edge.
  for (int32_t edge : {224, 255, 0, 31, 32, 95, 96, 159, 160, 223}) EXPECT_TRUE(seen.count(edge)) << edge;
}

// The player's cell is x / width and y / depth. The left limb, state 2, needs column 1 and the
// right limb, state 5, column 3, in rows 0 to 2, with that limb's pool not empty. So x 150 is
// column 1 and fits state 2, while y 160 is row 3 and lies outside.
TEST_F(ActorQueriesTest, TheTwoPartEnemyIsALockOnCandidateByStateAndThePlayersCell) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t px, py;  // the player, in whole units; cells are 100 wide and 50 deep from (0, 0)
    // Rows that do not name these get full pools and a valid grid, so a false result comes from
    // the one value the row changes.
    int32_t left = 500, right = 500, width = 100, depth = 50;
    bool candidate;
  } cases[] = {
      {.what = "left limb, column 1", .state = 2, .px = 150, .py = 10, .candidate = true},
      {.what = "left limb, column 1 of row 2", .state = 2, .px = 150, .py = 120, .candidate = true},
      {.what = "left limb with its pool empty", .state = 2, .px = 150, .py = 10, .left = 0, .candidate = false},
      {.what = "left limb, column 2", .state = 2, .px = 250, .py = 10, .candidate = false},
      {.what = "left limb, behind the grid", .state = 2, .px = 150, .py = 160, .candidate = false},
      {.what = "left limb, before the grid", .state = 2, .px = 150, .py = -60, .candidate = false},
      {.what = "right limb, column 3", .state = 5, .px = 350, .py = 10, .candidate = true},
      {.what = "right limb with its pool empty", .state = 5, .px = 350, .py = 10, .right = 0, .candidate = false},
      {.what = "right limb, column 1", .state = 5, .px = 150, .py = 10, .candidate = false},
      {.what = "state 17: always", .state = 17, .px = 9999, .py = 9999, .candidate = true},
      {.what = "other states: never", .state = 0, .px = 150, .py = 10, .candidate = false},
      {.what = "a grid without width", .state = 2, .px = 150, .py = 10, .width = 0, .candidate = false},
      {.what = "a grid without depth", .state = 5, .px = 350, .py = 10, .depth = 0, .candidate = false},
      {.what = "left limb, past the grid's right edge", .state = 2, .px = 650, .py = 10, .candidate = false},
      {.what = "right limb, left of the grid", .state = 5, .px = -250, .py = 60, .candidate = false},
      {.what = "a grid of negative width", .state = 2, .px = -150, .py = 10, .width = -100, .candidate = false},
  };
  // The rows past the grid's sides check that the column has its own bounds. If cells were
  // numbered row by row with five columns, x 650 would be index 6, the same as column 1 of row 1,
  // and would wrongly match. With a negative width, -150 / -100 is also 1, yet it must be refused.
  for (const Case& c : cases) {
    player(c.px * U, c.py * U, 0);
    GameStatics& s = statics();
    s.cActor_partPoolLeft = c.left;
    s.cActor_partPoolRight = c.right;
    s.cActor_partCellWidth = c.width * U;
    s.cActor_partCellDepth = c.depth * U;
    cActor* boss = actor(119, 0, 0, 0);
    boss->m_state = c.state;
    EXPECT_EQ(boss->isLockOnCandidate(), c.candidate) << c.what;
    // A width or depth of 0 must be caught before the division; a division by zero would show up
    // as a pending exception even if the returned value were right.
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
  }
}

// The object must be less than 110 units to the side, and more than 0 but less than 200 ahead; the
// limits themselves are refused. It must also be of a liftable type and in state 0, and player
// states 6, 13 and 39 refuse it.
TEST_F(ActorQueriesTest, ThePlayerCanActOnALiftableObjectJustAheadOrOnAnEnemyToGrab) {
  struct Case {
    const char* what;
    int32_t across, ahead;  // whole units from the player
    int32_t type = 152, state = 0, playerState = 0;
    bool grab = false;
    bool expected;
  } cases[] = {
      {.what = "60 ahead, 100 to the side", .across = 100, .ahead = 60, .expected = true},
      {.what = "100 to the other side", .across = -100, .ahead = 60, .expected = true},
      {.what = "120 to the side", .across = 120, .ahead = 60, .expected = false},
      {.what = "120 to the side with an enemy to grab", .across = 120, .ahead = 60, .grab = true, .expected = true},
      {.what = "110 to the side", .across = 110, .ahead = 60, .expected = false},
      {.what = "level with the player", .across = 0, .ahead = 0, .expected = false},
      {.what = "199 ahead", .across = 0, .ahead = 199, .expected = true},
      {.what = "200 ahead", .across = 0, .ahead = 200, .expected = false},
      {.what = "type 153", .across = 0, .ahead = 60, .type = 153, .expected = true},
      {.what = "type 155", .across = 0, .ahead = 60, .type = 155, .expected = true},
      {.what = "type 160", .across = 0, .ahead = 60, .type = 160, .expected = true},
      {.what = "an item", .across = 0, .ahead = 60, .type = 7, .expected = false},
      {.what = "already lifted", .across = 0, .ahead = 60, .state = 1, .expected = false},
      {.what = "the player in state 6", .across = 0, .ahead = 60, .playerState = 6, .expected = false},
      {.what = "the player in state 13", .across = 0, .ahead = 60, .playerState = 13, .expected = false},
      {.what = "the player in state 39", .across = 0, .ahead = 60, .playerState = 39, .expected = false},
      {.what = "the player in state 14", .across = 0, .ahead = 60, .playerState = 14, .expected = true},
  };
  for (const Case& c : cases) {
    // The player stands away from the origin, so a test on absolute positions instead of the
    // difference would fail.
    cActor* p = player(1000 * U, 500 * U, 0);
    p->m_state = c.playerState;
    cActor* lift = actor(c.type, p->m_x + c.across * U, p->m_y + c.ahead * U, 0);
    lift->m_state = c.state;
    statics().cActor_liftCandidate = lift;
    // The enemy to grab is at the origin, far from the player, and still makes the 120-unit row
    // pass, so its position is not looked at here. It is set back to null for the other rows,
    // which would otherwise pass through it.
    statics().cActor_grabCandidate = c.grab ? actor(106, 0, 0, 0) : nullptr;
    EXPECT_EQ(cActor::canPlayerAct(p), c.expected) << c.what;
  }
  // With neither candidate there is nothing to act on, and the null pointers must simply give
  // false.
  statics().cActor_liftCandidate = nullptr;
  statics().cActor_grabCandidate = nullptr;
  EXPECT_FALSE(cActor::canPlayerAct(player()));
}

// The three routines count different fields but share one rule: an actor with life n survives n
// calls and is removed by the next. A life of 0 is removed by the first call.
TEST_F(ActorQueriesTest, LifeTimersOfTheShortLivedActors) {
  enum Routine { LIFE, FOLLOW, TIMER };
  struct Case {
    const char* what;
    int32_t type;
    Routine routine;
    int32_t life;
    int32_t framesListed;  // frames after which it is still listed
  } cases[] = {
      {"quads with one frame of life", 67, LIFE, 1, 1},
      {"quads without life", 67, LIFE, 0, 0},
      {"lines with one frame of life follow once more", 68, FOLLOW, 1, 1},
      {"lines with three", 68, FOLLOW, 3, 3},
      {"polyline with two", 69, TIMER, 2, 2},
  };
  for (const Case& c : cases) {
    cActor* p = player(0, 0, 0);
    cActor* a = secondary(c.type);
    // The polyline's routine counts m_timer, the other two m_health, so the life goes into the
    // field that the tested routine reads.
    if (c.routine == TIMER)
      a->m_timer = c.life;
    else
      a->m_health = c.life;
    int32_t frames = 0;
    // The limit of 10 ends the loop if the actor is not removed, and the count then fails the
    // comparison below.
    for (; frames < 10; ++frames) {
      // The player moves one unit before each call, so a follower that skips a frame falls visibly
      // behind.
      p->m_x = (frames + 1) * U;
      if (c.routine == LIFE) a->decrementLifeAndExpire();
      if (c.routine == FOLLOW) a->followPlayerForLife();
      if (c.routine == TIMER) a->decrementTimerAndExpire();
      // Leaving before the increment makes frames the number of calls the actor survived, not
      // counting the one that removed it.
      if (!inSecondaryList(a)) break;
      if (c.routine == FOLLOW) {
        EXPECT_EQ(a->m_x, p->m_x) << c.what;
      }
    }
    EXPECT_EQ(frames, c.framesListed) << c.what;
    EXPECT_FALSE(inDrawList(a)) << c.what;
    if (c.routine == FOLLOW) {
      // The removing call comes after the player has moved on. With life 1 the player is at 2
      // units by then, and the actor must still be at 1 * U.
      EXPECT_EQ(a->m_x, frames * U) << c.what << ": not moved in its last frame";
    }
  }
}

// A step clears the wait and advances the position, then ends the script if the new position has
// reached its length. With length 3, position 1 becomes 2 and goes on; position 2 becomes 3, which
// sets the script to -1 and returns true.
TEST_F(ActorQueriesTest, TheActorScriptStepsToItsEnd) {
  ObjectArray* scripts = newObjectArray(2);
  statics().cGame_scriptOpcodes = scripts;
  ShortArray* three = newArray<ShortArray>(3);
  // Only entry 0 is filled. Entry 1 stays empty and index 5 lies outside the table of 2; both must
  // end the script as if its length were 0.
  statics().cGame_scriptOpcodes->data()[0] = three;
  struct Case {
    const char* what;
    int32_t script, pos;
    bool result;
    int32_t scriptAfter, posAfter;
    bool waitAfter;
  } cases[] = {
      {"first instruction", 0, 0, false, 0, 1, false},
      {"last instruction", 0, 1, false, 0, 2, false},
      {"past the end", 0, 2, true, -1, 3, false},
      {"not started", 0, -1, true, 0, -1, true},
      {"none running", -1, 0, true, -1, 0, true},
      {"an empty entry", 1, 0, true, -1, 1, false},
      {"past the table", 5, 0, true, -1, 1, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(106, 0, 0, 0);
    a->m_script = c.script;
    a->m_scriptPos = c.pos;
    // The wait starts set, to show which calls clear it. With no script running or a position of
    // -1, the step returns true and changes nothing.
    a->m_scriptWait = 1;
    EXPECT_EQ(a->stepScript(), c.result) << c.what;
    EXPECT_EQ(a->m_script, c.scriptAfter) << c.what;
    EXPECT_EQ(a->m_scriptPos, c.posAfter) << c.what;
    EXPECT_EQ(a->m_scriptWait != 0, c.waitAfter) << c.what;
  }
}

// Event 1 has four step flags but a condition count of 2, so {3, 3, 3, 3} must become {0, 0, 3,
// 3}. The remaining flags belong to the event's later entries and must survive.
TEST_F(ActorQueriesTest, TheEndOfAnEventClearsItsConditionsOnly) {
  // The event is ended once without a message and once with 5 frames of message left, which
  // decides whether the running and skipping flags are cleared.
  for (int32_t messageTime : {0, 5}) {
    cActor* p = player(3 * U, 4 * U, 0);
    GameStatics& s = statics();
    ObjectArray* flags = newObjectArray(2);
    s.cGame_eventStepFlags = flags;
    ShortArray* steps = params({3, 3, 3, 3});
    s.cGame_eventStepFlags->data()[1] = steps;
    // The event id indexes this array too: entry 1 holds the count 2, while entry 0 would clear
    // nothing.
    ShortArray* conditions = params({0, 2});
    s.cGame_eventConditionCount = conditions;
    ObjectArray* cast = newObjectArray(2);
    s.cGame_eventCast = cast;
    s.cGame_eventCast->data()[0] = p;
    s.cGame_eventCast->data()[1] = actor(106, 0, 0, 0);
    s.cGame_eventId = 1;
    s.cGame_scriptedEventRunning = s.cGame_skippingCutscene = 1;
    s.cGame_messageTime = messageTime;
    // Starting without a target shows that ending the event sets the camera to the player, even
    // though the player is also removed from the cast.
    s.cGame_cameraTarget = nullptr;
    cActor::endScriptedEvent();
    std::vector<int32_t> after;
    for (int32_t j = 0; j < 4; ++j) after.push_back(ShortArray::get(steps, j));
    EXPECT_EQ(after, (std::vector<int32_t>{0, 0, 3, 3})) << messageTime;
    EXPECT_EQ(ObjectArray::get(s.cGame_eventCast, 0), nullptr);
    EXPECT_EQ(ObjectArray::get(s.cGame_eventCast, 1), nullptr);
    EXPECT_EQ(s.cGame_eventId, -1);
    EXPECT_EQ(s.cGame_cameraTarget, p) << "the camera is back on the player";
    // A message still on screen keeps the cut-scene running.
    EXPECT_EQ(s.cGame_scriptedEventRunning, messageTime > 0 ? 1 : 0);
    EXPECT_EQ(s.cGame_skippingCutscene, messageTime > 0 ? 1 : 0);
  }
}

// The lookup has two steps: the lock-on list gives a slot number, and the actor list gives the
// actor in that slot. Either step may come up empty, and the result is then null.
TEST_F(ActorQueriesTest, TheLockOnTargetIsTheListedSlotsActor) {
  cActor* first = listed(106);
  cActor* second = listed(106);
  cActor* third = listed(106);
  GameStatics& s = statics();
  // The list becomes {2, 0, 7}: entries 0 and 1 name the third and first actors out of order, and
  // 7 names a slot nobody holds.
  for (int32_t k : {0, 1, 2}) ShortArray::set(s.cActor_lockOnList, k, k == 0 ? 2 : k == 1 ? 0 : 7);
  s.cActor_lockOnCount = 3;
  EXPECT_EQ(cActor::getLockOnTarget(0), third);
  EXPECT_EQ(cActor::getLockOnTarget(1), first);
  EXPECT_EQ(cActor::getLockOnTarget(2), nullptr) << "slot 7 is empty";
  EXPECT_EQ(cActor::getLockOnTarget(3), nullptr) << "past the list's count";
  EXPECT_EQ(cActor::getLockOnTarget(-1), nullptr);
  EXPECT_EQ(cActor::getLockOnTarget(50), nullptr);
  // Removal empties the slot without moving the others up, so slot numbers held elsewhere stay
  // valid: the second actor is still in slot 1, and entry 0 now finds nothing.
  cGame::removeActor(third);
  EXPECT_EQ(cActor::getLockOnTarget(0), nullptr) << "the slot was emptied";
  EXPECT_EQ(ObjectArray::get(s.cGame_actorList, 1), second);
}

}  // namespace
