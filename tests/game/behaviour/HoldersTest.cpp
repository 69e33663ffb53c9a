// Holders and riders over a fixture graph in an empty world: a walking holder built from its level object
// with two riders (one riding on the holder, one following it one unit nearer), a standing holder with
// a rider. The riders' fire cycle, the holder's turn to its own attack cycle when it loses a rider, its
// shots, its walk over flagged nodes and exits, its death's blast and its wreck.
// Random draws are scripted: without an answer a draw gives its minimum.
#include "tests/game/behaviour/support/LinkWalkerSupport.h"
#include "classlib/util/java_util_Random.h"

#include <algorithm>
#include <vector>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

constexpr int32_t WALKING_SPRITE = 20;
constexpr int32_t STANDING_SPRITE = 19;
// The count has to cover the highest animation index the tests reach: a rider of a walking holder
// goes to 38 past the facing, so with facing 1 index 39 must exist.
constexpr int32_t ANIMATIONS = 42;
constexpr int32_t FRAME_WIDTH = 10;  // pixels of every frame

// Level-object flags of the fixture.
constexpr int32_t RIDES = 128;
constexpr int32_t FOLLOWS = 8;
constexpr int32_t HALT_NODE = 32;
constexpr int32_t EXIT_NODE = 64;
// Set beside HALT_NODE it takes the halt away, and the walk crosses the node with one ordinary
// step.
constexpr int32_t PASS_NODE = 0x100;

// Objects: 0 the holder's node, 1 and 2 the nodes of its walk, 3 and 4 its riders.
constexpr int32_t HOLDER_OBJECT = 0;
constexpr int32_t RIDER_ON = 3;
constexpr int32_t RIDER_FOLLOWING = 4;
// A unit is 256 (the 58 units of the blast height further down are written 14848), so the holder
// stands at y 51200.
constexpr int32_t DEPTH = 200 * U;  // the holder's depth, the player at 0

// Each test first lays out the level objects, then builds the actors from them with holder(),
// because the build reads the objects. A test that loops over cases calls fresh() first, so that
// no actor, shot or pickup of the previous case is counted in the next. The tests call the update
// routine of one actor directly, so a change seen in another actor was made by that routine.
class HoldersTest : public LinkWalkerTest {
 protected:
  void SetUp() override {
    LinkWalkerTest::SetUp();
    // The game draws through this static, so an object must be there before any actor is built or
    // updated. The seed decides no expected value, since the draws are answered by the script.
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(43);
    statics().cGame_random = random;
    fresh();
    // Every animation runs three frames of three ticks: the last, frame 2, is shown for three frames.
    putWalkerSprite(WALKING_SPRITE, ANIMATIONS, 3, 3, FRAME_WIDTH);
    // Tests call fresh() again without putting the sprites again, so they rely on both sprites
    // outlasting an emptied world.
    putWalkerSprite(STANDING_SPRITE, ANIMATIONS, 3, 3, FRAME_WIDTH);
  }

  // An empty world with the player at the origin.
  void fresh() {
    emptyWorld();
    // The player is made anew with each emptied world, so a copy of this pointer taken before
    // fresh() no longer names the current player.
    p = player();
    p->m_health = p->m_maxHealth = 100;
  }

  // The graph: the holder's node at the origin's depth, node 1 100 units to the right with `node1Flags`,
  // node 2 200 units beyond it (linked from node 1 when `wayOn`); the riders' objects.
  static void graph(int32_t node1Flags = 0, bool wayOn = true, int32_t holderType = 127) {
    // An empty list makes node 1 a dead end. Node 2 has no links in either case.
    std::vector<int32_t> onward = wayOn ? std::vector<int32_t>{2} : std::vector<int32_t>{};
    // In a row the fourth to sixth values are the position and the seventh the flags; the first
    // list holds the parameters, here the actor type, and the second the links. Object 0 links to
    // its way on and to its riders in the same list, so the holder has to tell nodes from riders.
    // The rows' order fixes the indices that HOLDER_OBJECT and the RIDER constants name.
    worldtest::setLevelObjects({
        {4, -1, -1, 0, DEPTH, 0, 0, 0, 0, {holderType}, {1, RIDER_ON, RIDER_FOLLOWING}},
        {4, -1, -1, 100 * U, DEPTH, 0, node1Flags, 0, 0, {}, onward},
        {4, -1, -1, 300 * U, DEPTH, 0},
        {4, -1, -1, 0, DEPTH, 0, ObjectFlags::CHILD | RIDES, 0, 0, {111}},
        {4, -1, -1, 0, DEPTH, 0, ObjectFlags::CHILD | RIDES | FOLLOWS, 0, 0, {111}},
    });
  }
  // The holder built from object 0 as the level loader builds it (its riders listed first), on screen.
  // Tests keep the three in locals: the collector sees the stack, not the fixture, and a rider that has
  // left the lists lives only there.
  struct Built {
    cActor* holder;
    cActor* riderOn;
    cActor* riderFollowing;
  };
  // The type must be the one given to graph(), since the object and the built actor have to agree.
  // The riders are looked up at once by their level index, while they are still listed; a
  // destroyed holder, for one, can no longer be found that way.
  static Built holder(int32_t type = 127) {
    cActor* h = build(type, HOLDER_OBJECT);
    onScreen(h);
    cActor* on = cActor::findActorByLevelIndex(RIDER_ON);
    cActor* following = cActor::findActorByLevelIndex(RIDER_FOLLOWING);
    // A graph without object 4 has no following rider, so a null here is normal and is passed on
    // to the caller in Built.
    for (cActor* r : {on, following})
      if (r) onScreen(r);
    return {h, on, following};
  }
  static void onScreen(cActor* a) { a->m_screenX = a->m_screenY = 100; }

  // Compares pointers over the counted part of the main list, so it also answers for an actor that
  // has left the list and is held only by the test.
  static bool listedNow(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  // Kind 17 is what the holder fires and kind 9 what its riders fire, so the two can be counted
  // apart while both are in the world.
  static std::vector<cActor*> shots(int32_t kind) {
    std::vector<cActor*> out;
    for (cActor* a : projectiles())
      if (a->m_projectileKind == kind) out.push_back(a);
    return out;
  }
  static size_t pickups() { return listedOfType(ActorType::ITEM).size(); }
  // The flags are stored as signed shorts. The mask undoes the sign extension, so that a stored
  // 0x8000 reads as 32768 and not as -32768.
  static int32_t objectFlags(int32_t i) { return ShortArray::get(statics().cActor_objectFlags, i) & 0xFFFF; }

  cActor* p = nullptr;
};

// One update of the holder is enough to settle both: it picks its own state from its links and
// passes the matching order on to the rider, whose own routine is not called here.
TEST_F(HoldersTest, AHolderStartsWalkingOrHaltsAndItsRidersFollowSuit) {
  struct Case {
    const char* what;
    bool wayOn;
    int32_t state, animation, riderState, riderAnimation;  // animations past the facing
  } cases[] = {
      {"a link to walk: walking, riders walking", true, 1, 2, 1, 24},
      {"no link: halted, riders drawing", false, 6, 4, 4, 26},
  };
  for (const Case& c : cases) {
    fresh();
    // The rider has to stay at index 3 for holder() to find it, so node 2 is kept as a filler row
    // even though nothing links to it. There is no object 4, which leaves riderFollowing null.
    worldtest::setLevelObjects({
        {4, -1, -1, 0, DEPTH, 0, 0, 0, 0, {127}, c.wayOn ? std::vector<int32_t>{1, RIDER_ON} : std::vector<int32_t>{RIDER_ON}},
        {4, -1, -1, 100 * U, DEPTH, 0},
        {4, -1, -1, 0, 0, 0},
        {4, -1, -1, 0, DEPTH, 0, ObjectFlags::CHILD | RIDES, 0, 0, {111}},
    });
    auto [h, riderOn, riderFollowing] = holder();
    ASSERT_NE(riderOn, nullptr);
    // A facing other than 0 makes an animation chosen without the facing show up as a wrong
    // number.
    h->m_facing = 1;
    h->updateType127();
    EXPECT_EQ(h->m_state, c.state) << c.what;
    // The facing is read after the update, so the check holds whether or not the holder turned:
    // with facing 1 a walking holder shows animation 3 and its rider 25.
    EXPECT_EQ(h->m_animation, h->m_facing + c.animation) << c.what;
    EXPECT_EQ(riderOn->m_state, c.riderState) << c.what;
    EXPECT_EQ(riderOn->m_facing, h->m_facing) << c.what;
    EXPECT_EQ(riderOn->m_animation, h->m_facing + c.riderAnimation) << c.what;
  }
}

// Only the rider's routine runs, so the holder's new state comes from the dying rider and not from
// the holder's own update.
TEST_F(HoldersTest, LosingARiderTurnsTheHolderToItsAttackCycleByWhatItWasDoing) {
  struct Case {
    int32_t holderState, expected, animation;
  } cases[] = {
      {6, 18, 8},  {0, 18, 8},  // halted or idle
      {1, 19, 10}, {15, 19, 10},  // walking
      {20, 18, 8}, {21, 18, 8}, {22, 18, 8}, {23, 18, 8},  // already attacking: back to the standing start
  };
  for (const Case& c : cases) {
    fresh();
    graph();
    auto [h, riderOn, riderFollowing] = holder();
    h->m_facing = 0;
    // Written straight to the field, because entering the state through setStateType127 would also
    // give orders to the riders.
    h->m_state = c.holderState;
    riderOn->m_health = 0;
    riderOn->updateType111();
    EXPECT_EQ(h->m_state, c.expected) << "from " << c.holderState;
    EXPECT_EQ(h->m_animation, c.animation) << "from " << c.holderState;
    EXPECT_FALSE(listedNow(riderOn)) << "the dead rider leaves";
    // The rider is out of the lists by now; the local variable is what keeps it readable.
    EXPECT_EQ(riderOn->m_state, 3);
    EXPECT_EQ(pickups(), 2u) << "it drops two pickups";
    EXPECT_EQ(countOf(ActorType::EFFECT), 1) << "one explosion";
    EXPECT_TRUE(listedNow(riderFollowing)) << "the other rider stays";
    EXPECT_TRUE(listedNow(h));
  }
}

// States 20 and 21 are the waits and 22 and 23 the bursts. Both cycles are followed until they
// come back to their wait, which shows that they go round and do not stop after one burst.
TEST_F(HoldersTest, TheAttackCycleAlternatesWaitsAndFireAndMakesTheHolderVulnerable) {
  struct Case {
    int32_t start;
    std::vector<int32_t> states;
  } cases[] = {
      {18, {20, 22, 20}},  // standing
      {19, {21, 23, 21}},  // walking
  };
  for (const Case& c : cases) {
    fresh();
    graph(0, true);
    auto [h, riderOn, riderFollowing] = holder();
    // The flag is set on a newly built holder and must be gone once the attack cycle runs, or
    // shots could not harm it.
    EXPECT_TRUE(h->m_flags & ActorFlags::UNHURT);
    h->m_facing = 0;
    // The walking cycle needs a node to leave and one to head for. They are given by hand because
    // the test enters the state directly.
    h->m_currentObject = 0;
    h->m_targetObject = 1;
    h->setStateType127(c.start);
    std::vector<int32_t> seen;
    // The limit of 40 only stops a cycle that hangs: with the least waits, 8 or 10 frames, and
    // animations of about nine frames the expected changes fit well within it.
    for (int32_t frame = 0; frame < 40 && seen.size() < c.states.size(); ++frame) {
      const int32_t before = h->m_state;
      h->updateType127();
      // Only changes are recorded, so a state that lasts many frames appears once in the list.
      if (h->m_state != before) seen.push_back(h->m_state);
      if (h->m_state == 20 || h->m_state == 21) {
        EXPECT_EQ(h->m_animation, h->m_state == 20 ? 12 : 14);
      }
    }
    EXPECT_EQ(seen, c.states) << "from " << c.start;
    EXPECT_FALSE(h->m_flags & ActorFlags::UNHURT) << "from " << c.start;
    // The wait is entered twice in each list of states, hence two draws. The standing and the
    // walking wait draw from different ranges, so the draws of one case cannot be mistaken for
    // those of the other.
    EXPECT_EQ(std::count(ScriptedRandom::calls.begin(), ScriptedRandom::calls.end(),
                         c.start == 18 ? std::make_pair(8, 13) : std::make_pair(10, 15)),
              2)
        << "a new wait each time";
  }
}

// The shot hangs on the frame shown and not on the frame changing, so a frame that is held for
// three updates gives three shots.
TEST_F(HoldersTest, TheHolderFiresOnEveryFrameItsAnimationShowsFrameTwo) {
  graph();
  auto [h, riderOn, riderFollowing] = holder();
  h->m_facing = 1;
  // Entering the state through its method starts the animation afresh, and the frame numbers
  // expected below are counted from there.
  h->setStateType127(22);
  std::vector<int32_t> firedOn;
  for (int32_t frame = 1; frame <= 8; ++frame) {
    // Comparing the count before and after each update gives the very frame of a shot, where a
    // total alone would also fit three shots fired at once.
    const size_t before = shots(17).size();
    h->updateType127();
    if (shots(17).size() > before) firedOn.push_back(frame);
  }
  EXPECT_EQ(firedOn, (std::vector<int32_t>{6, 7, 8})) << "frame 2 is shown on the 6th to 8th frame";
  EXPECT_EQ(h->m_state, 20) << "the burst's animation over";
  const cActor* shot = shots(17).front();
  EXPECT_EQ(shot->m_target, p);
  EXPECT_EQ(shot->m_damage, 20);
  EXPECT_EQ(shot->m_projectileArg, 192);
  EXPECT_EQ(shot->m_projectileFlag, 1);

  // Without a target, no shot.
  statics().cActor_player = nullptr;
  // The first burst ended in state 20, so the holder has to be put back into the burst before it
  // can show that it holds its fire.
  h->setStateType127(22);
  for (int32_t frame = 1; frame <= 8; ++frame) h->updateType127();
  // The three shots are those of the first burst, still in the world.
  EXPECT_EQ(shots(17).size(), 3u);
}

// State 5 is the wait, 6 the shot and 7 the recovery. Under a halted holder the rider goes 5, 6, 7
// and back to 5; under a walking one it skips 7 and uses a second set of animations, 8 higher: 36
// and 38 in place of 28 and 30.
TEST_F(HoldersTest, RidersOfAHaltedHolderRecoverBetweenShotsThoseOfAWalkingOneDoNot) {
  struct Case {
    int32_t holderState;
    std::vector<int32_t> states, animations;  // animations past the facing
  } cases[] = {
      {6, {5, 6, 7, 5}, {28, 30, 32, 28}},
      {15, {5, 6, 5}, {36, 38, 36}},
  };
  for (const Case& c : cases) {
    fresh();
    graph();
    auto [h, riderOn, riderFollowing] = holder();
    h->m_facing = 1;
    // The holder's facing must be set before this call, because the call also starts the riders,
    // whose animation includes it: 1 + 26 for state 6.
    h->setStateType127(c.holderState);
    ASSERT_EQ(riderOn->m_state, 4);
    EXPECT_EQ(riderOn->m_animation, 1 + (c.holderState == 6 ? 26 : 34));
    std::vector<int32_t> states, animations;
    for (int32_t frame = 0; frame < 80 && states.size() < c.states.size(); ++frame) {
      const int32_t before = riderOn->m_state;
      riderOn->updateType111();
      if (riderOn->m_state == before) continue;
      states.push_back(riderOn->m_state);
      // Taking off the facing of 1 leaves the numbers of the table.
      animations.push_back(riderOn->m_animation - 1);
    }
    EXPECT_EQ(states, c.states) << "holder state " << c.holderState;
    EXPECT_EQ(animations, c.animations) << "holder state " << c.holderState;
    const auto fired = shots(9);
    // The loop stops as the rider enters its wait for the second time, so it has passed through
    // the firing state once and one shot is due.
    ASSERT_EQ(fired.size(), 1u) << "holder state " << c.holderState;
    EXPECT_EQ(fired[0]->m_damage, 50);
    EXPECT_EQ(fired[0]->m_target, p);
  }
}

// The holder is moved by hand and its own update is not run, so the rider must fetch the position
// itself.
TEST_F(HoldersTest, ARiderFollowingTheHolderSitsOneUnitNearerOthersStayOrDrift) {
  struct Case {
    const char* what;
    int32_t flags;
    int32_t x, y, z;  // where it ends, the holder having moved to (50, DEPTH + 20, 5) units
  } cases[] = {
      {"rides and follows: at the holder, one unit nearer", RIDES | FOLLOWS, 50 * U, DEPTH + 20 * U - U, 5 * U},
      {"rides only: stays", RIDES, 0, DEPTH, 0},
      {"rides nothing: drifts by its velocity", 0, 3 * U, DEPTH + 4 * U, 0},
  };
  for (const Case& c : cases) {
    fresh();
    graph();
    auto [h, riderOn, riderFollowing] = holder();
    // The flags are changed after the build and still take effect, so the rider's routine has to
    // read them from the level data on each update and not keep a copy from the build.
    statics().cActor_objectFlags->data()[RIDER_ON] = static_cast<int16_t>(ObjectFlags::CHILD | c.flags);
    h->m_x = 50 * U;
    h->m_y = DEPTH + 20 * U;
    h->m_z = 5 * U;
    // The velocity is set in all three cases; in the first two it must have no effect, as a riding
    // actor does not drift.
    riderOn->m_vx = 3 * U;
    riderOn->m_vy = 4 * U;
    riderOn->updateType111();
    EXPECT_EQ(riderOn->m_x, c.x) << c.what;
    EXPECT_EQ(riderOn->m_y, c.y) << c.what;
    EXPECT_EQ(riderOn->m_z, c.z) << c.what;
  }
}

TEST_F(HoldersTest, AtAHaltNodeTheWalkStepsTwiceUnlessTheNodeLetsItPass) {
  struct Case {
    const char* what;
    int32_t flags;
    bool wayOn;
    int32_t state, x;  // x in units after the frame, from 95
  } cases[] = {
      {"halt node with a way on: walks on, riders firing; two steps", HALT_NODE, true, 15, 115},
      {"halt node, dead end: halted", HALT_NODE, false, 6, 95},
      {"halt node that lets it pass: one step", HALT_NODE | PASS_NODE, true, 1, 105},
      {"plain node: one step", 0, true, 1, 105},
  };
  for (const Case& c : cases) {
    fresh();
    graph(c.flags, c.wayOn);
    auto [h, riderOn, riderFollowing] = holder();
    h->m_facing = 0;
    h->setStateType127(1);
    // Node 1 is at 100 units, so the 5 units left are less than the 10-unit step and this update
    // reaches the node. One step ends at 105, two at 115, and a halt leaves the holder at 95.
    h->m_x = 95 * U;
    h->m_currentObject = 0;
    h->m_targetObject = 1;
    h->updateType127();
    EXPECT_EQ(h->m_state, c.state) << c.what;
    EXPECT_EQ(h->m_x, c.x * U) << c.what;
    // Both results of a halt node, 15 and 6, set the riders drawing, while a holder that merely
    // walks on gives no such order.
    if (c.state != 1) {
      EXPECT_EQ(riderOn->m_state, 4) << c.what;
    }
  }
}

TEST_F(HoldersTest, AtAnExitTheHolderLeavesWithItsRidersAndLeavesTheExitFree) {
  graph(EXIT_NODE);
  auto [h, riderOn, riderFollowing] = holder();
  h->m_facing = 0;
  h->setStateType127(1);
  const int32_t slot = h->m_boxSlot;
  // Without a slot at the start the later check for -1 would hold for nothing.
  ASSERT_GE(slot, 0);
  h->m_x = 95 * U;
  h->m_currentObject = 0;
  h->m_targetObject = 1;
  h->updateType127();
  EXPECT_EQ(h->m_state, 9);
  EXPECT_EQ(h->m_boxSlot, -1);
  // The holder's own index being -1 does not show that the slot table has let go of it, so the
  // owners are searched as well.
  for (int32_t i = 0; i < statics().cActor_slotCount; ++i)
    EXPECT_NE(ObjectArray::get(statics().cActor_slotOwners, i), h) << "its slot is free";
  for (cActor* a : {h, riderOn, riderFollowing}) EXPECT_FALSE(listedNow(a));
  EXPECT_EQ(riderOn->m_state, 3);
  EXPECT_EQ(riderFollowing->m_state, 3);
  EXPECT_EQ(h->m_x, 95 * U) << "no step onto the exit";
  EXPECT_FALSE(objectFlags(1) & ObjectFlags::OCCUPIED) << "a later walker may still use the exit";
}

TEST_F(HoldersTest, TheHolderBoxFollowsItAndTheWreckLeavesTheFreedSlotAlone) {
  graph();
  auto [h, riderOn, riderFollowing] = holder();
  // A halted holder does not move, so the expected box can be given around its starting point.
  h->m_state = 6;
  h->updateType127();
  // Half the frame's 10 pixels, times three; 60 units deep; 10 below to 96 above.
  EXPECT_EQ(ints(slotBoxOf(h)), (std::vector<int32_t>{-15 * U, DEPTH, -10 * U, 15 * U, DEPTH + 60 * U, 96 * U}));

  h->m_health = 0;
  h->updateType127();
  ASSERT_EQ(h->m_state, 8);
  EXPECT_EQ(h->m_boxSlot, -1);
  // The freed slot goes to another actor; the wreck's later frames leave it alone.
  cActor* other = listed(ActorType::DRONE);
  other->m_boxSlot = other->allocBoxSlot();
  // Six different small values, so that a single extent written by the wreck would show.
  other->setBoxSlotExtents(1, 2, 3, 4, 5, 6);
  for (int32_t frame = 0; frame < 8; ++frame) h->updateType127();
  EXPECT_EQ(ints(slotBoxOf(other)), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

// The distance limit is strict: 99 units kills and 100 does not. The victims stand at the blast's
// own depth and height, so their distance is the x offset alone.
TEST_F(HoldersTest, TheHolderDeathKillsEveryBlastSensitiveActorWithHealthWithin100Units) {
  // The blast point: one unit nearer than the holder and 58 units above it.
  const int32_t bx = 0, by = DEPTH - U, bz = 14848;
  struct Case {
    const char* what;
    int32_t type, flags, dx;
    bool killed;
  } cases[] = {
      {"a drone 99 units away", ActorType::DRONE, ActorFlags::TARGETABLE, 99 * U, true},
      {"a drone 100 units away", ActorType::DRONE, ActorFlags::TARGETABLE, 100 * U, false},
      {"a segment 50 units away", ActorType::SEGMENT_CLUSTER, ActorFlags::TARGETABLE, 50 * U, true},
      {"a block 50 units away", ActorType::BLOCK, ActorFlags::TARGETABLE, -50 * U, true},
      {"not blast-sensitive, 10 units away", ActorType::DRONE, 0, 10 * U, false},
  };
  for (const Case& c : cases) {
    fresh();
    graph();
    auto [h, riderOn, riderFollowing] = holder();
    cActor* b = listed(c.type, bx + c.dx, by, bz);
    // The flags are replaced, not added to, so that TARGETABLE is decided by the case alone.
    b->m_flags = c.flags;
    b->m_health = b->m_maxHealth = 40;
    h->m_health = 0;
    h->updateType127();
    EXPECT_EQ(b->m_health == 0, c.killed) << c.what;
    EXPECT_EQ(h->m_state, 8) << c.what;
  }
}

TEST_F(HoldersTest, ADestroyedHolderTakesItsRidersAndStaysAsAWreck) {
  graph();
  auto [h, riderOn, riderFollowing] = holder();
  h->m_facing = 1;
  h->setStateType127(1);
  h->m_health = 0;
  h->updateType127();
  // Losing a rider while walking turns a holder to 19, so the wreck's state has to win over what
  // the dying riders set.
  EXPECT_EQ(h->m_state, 8) << "though each rider asked for 19";
  EXPECT_EQ(h->m_animation, 20);
  EXPECT_EQ(h->m_y, DEPTH + 30 * U) << "sunk 30 units";
  EXPECT_FALSE(listedNow(riderOn));
  EXPECT_FALSE(listedNow(riderFollowing));
  EXPECT_EQ(pickups(), 4u) << "two from each rider";
  // A rider killed alone leaves an explosion of its own; here two effects are all there are for
  // three deaths.
  EXPECT_EQ(countOf(ActorType::EFFECT), 2) << "the explosion and its effect";

  int32_t frames = 0;
  // The wreck's first animation has to run out before the pickups fall; the limit of 20 ends the
  // loop if it never does.
  for (; h->m_animation == 20 && frames < 20; ++frames) h->updateType127();
  EXPECT_EQ(h->m_animation, 21);
  EXPECT_EQ(pickups(), 7u) << "three more from the wreck";
  for (int32_t frame = 0; frame < 10; ++frame) h->updateType127();
  EXPECT_EQ(pickups(), 7u) << "once";
  EXPECT_EQ(h->m_state, 8);
  EXPECT_TRUE(listedNow(h)) << "the wreck stays";
  EXPECT_EQ(cActor::findActorByLevelIndex(HOLDER_OBJECT), nullptr) << "but is no longer found";
}

TEST_F(HoldersTest, TheHolderOrdersMapToRiderStates) {
  struct Case {
    int32_t order, state;  // -1: unchanged
  } cases[] = {{0, 0}, {1, 4}, {2, 3}, {3, 1}, {4, -1}, {-1, -1}};
  using Order = void (cActor::*)(int32_t);
  // Both methods must obey the same table, so they are run through it by pointer to member.
  for (Order order : {&cActor::setRiderStates, &cActor::setRiderStatesAlt}) {
    for (const Case& c : cases) {
      fresh();
      graph();
      auto [h, riderOn, riderFollowing] = holder();
      // No order leads to state 7, so a rider still in 7 was left alone by the order.
      riderOn->m_state = riderFollowing->m_state = 7;
      (h->*order)(c.order);
      const int32_t expected = c.state < 0 ? 7 : c.state;
      EXPECT_EQ(riderOn->m_state, expected) << "order " << c.order;
      EXPECT_EQ(riderFollowing->m_state, expected) << "order " << c.order;
    }
  }
  // One rider alone.
  fresh();
  graph();
  auto [h, riderOn, riderFollowing] = holder();
  riderOn->setRiderOrder(1);
  EXPECT_EQ(riderOn->m_state, 4);
  // The neighbour keeps the idle state it was built with, so this order reaches a single rider.
  EXPECT_EQ(riderFollowing->m_state, 0);
}

TEST_F(HoldersTest, AStandingHoldersRiderIdlesAndDiesOnce) {
  graph(0, true, 121);
  auto [h, riderOn, riderFollowing] = holder(121);
  ASSERT_NE(riderOn, nullptr);
  EXPECT_EQ(riderOn->m_spriteId, STANDING_SPRITE);
  for (int32_t frame = 0; frame < 10; ++frame) riderOn->updateType111();
  EXPECT_EQ(riderOn->m_state, 0) << "nothing takes it out of its idle state";
  EXPECT_TRUE(projectiles().empty());

  riderOn->m_health = 0;
  riderOn->updateType111();
  // The second update comes after the death and must add neither an explosion nor pickups; the
  // counts below are taken after both.
  riderOn->updateType111();
  EXPECT_EQ(countOf(ActorType::EFFECT), 1) << "one explosion";
  EXPECT_EQ(pickups(), 2u);
  EXPECT_EQ(riderOn->m_state, 3);
  EXPECT_FALSE(listedNow(riderOn));
  EXPECT_EQ(h->m_state, 0) << "the standing holder is left as it was";
  EXPECT_TRUE(listedNow(riderFollowing));
}

TEST_F(HoldersTest, AScriptedWaitHoldsTheHolderUntilTheScriptEnds) {
  graph();
  auto [h, riderOn, riderFollowing] = holder();
  // Sub-mode 10 with a script index of 0 or more means that a script holds the actor; -1 marks the
  // script as ended.
  h->m_subMode = 10;
  h->m_timer = 2;
  h->m_script = 0;
  h->updateType127();
  EXPECT_EQ(h->m_state, 0) << "held";
  EXPECT_EQ(h->m_subMode, 10);
  h->m_script = -1;
  h->updateType127();
  EXPECT_EQ(h->m_subMode, -1) << "released with the script's end";
  // The update that releases the holder does nothing more, so the walk starts one frame later.
  EXPECT_EQ(h->m_state, 0);
  h->updateType127();
  EXPECT_EQ(h->m_state, 1) << "and walks";
}

}  // namespace
