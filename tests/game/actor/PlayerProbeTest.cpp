// The player's collision probes: what a point touches among the level boxes and the box slots, the
// reactions of contact, and the two flying forms' probes.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <functional>
#include <map>
#include <string>

using namespace actortest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

// Puts level boxes and actor-owned slots at known places, probes one point and compares the result
// bits, their static copy, the slot recorded on the player and what contact did to the slot's
// owner. slotActor() files each owner under a name, and the case tables use those names for the
// expected slot and the follow-up checks. Probing changes owners and can disable slots, so the
// table tests rebuild their world for every case. The flying forms reuse the same helpers with a
// world of their own, since they test boxes and slots at different positions.
constexpr int32_t BLOCKED = ProbeResult::BLOCKED;
constexpr int32_t STATUS = ProbeResult::AIRBORNE;  // a status bit every probe leaves alone
// The probe writes 0 or 1 here, so a 7 that survives proves that nothing was written.
constexpr int32_t UNTOUCHED_EDGE = 7;  // cActor_nearLeftEdge before a probe that must not write it

class PlayerProbeTest : public ActorCoreTest {
 protected:
  // A listed, active actor owning a slot 20 units wide and deep around (x, 0) from z1 to z2 (whole units).
  cActor* slotActor(const std::string& name, int32_t type, int32_t x, int32_t flags, int32_t state = 0,
                    int32_t levelIndex = -1, int32_t z1 = 0, int32_t z2 = 50) {
    cActor* a = listed(type, x * U, 0, 0);
    // The main form's probe passes over slots of inactive owners, so owners start active and a
    // case that wants a sleeping one clears this afterwards.
    a->m_active = 1;
    a->m_state = state;
    a->m_levelIndex = levelIndex;
    // The slot has to be allocated first: the extents and the flags below both go to the slot that
    // m_boxSlot names.
    a->m_boxSlot = a->allocBoxSlot();
    // An owner at x 1000 gets a box from 990 to 1010 across and -10 to 10 in depth.
    a->setBoxSlotExtents((x - 10) * U, -10 * U, z1 * U, (x + 10) * U, 10 * U, z2 * U);
    statics().cActor_slotFlags->data()[a->m_boxSlot] = static_cast<int16_t>(flags);
    owners[name] = a;
    return a;
  }
  // An empty world, as each case starts from.
  void freshWorld() {
    cGame::clearWorld();
    ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = drawList;
    // The names must go with the world, or they would still lead to actors of the previous case.
    owners.clear();
  }
  // Disabling is a bit of the slot, not of the actor, so an owner may change state while its slot
  // stays live.
  static bool disabled(cActor* owner) { return slotFlagsOf(owner) & BoxSlotFlags::DISABLED; }
  // The probing player at (x, y, z), having come from the same point.
  static cActor* playerAt(int32_t x, int32_t y, int32_t z, int32_t type = ActorType::PLAYER) {
    // Positions are raw units here, unlike in slotActor(), so that a case can stand one raw unit
    // inside or outside an edge.
    cActor* p = player(x, y, z);
    p->m_type = type;
    p->m_prevX = x;
    p->m_prevY = y;
    p->m_prevZ = z;
    // A stale slot number: a probe that finds nothing has to replace it with -1, not leave it.
    p->m_boxSlot = 5;
    return p;
  }

  // Level boxes 0..5 and 7 (object 6 is a plain object with flag 4, the owner of the trap and the
  // second-kind hazard), then one slot of each kind, 100 units apart from x 1000.
  void buildMainWorld() {
    // Everything lies 100 units apart, so a probed point meets one thing at a time, except at x
    // 2800, where two slots overlap on purpose.
    freshWorld();
    setLevelObjects({
        {.kind = 5, .x = 0, .y = 0, .flags = 32 | 8, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 100 * U, .flags = 16 | 2 | 64, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 200 * U, .flags = 2, .halfX = 10, .halfY = 10},
        {.kind = 5, .script = 7, .x = 300 * U, .flags = 0x80, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 400 * U, .z = 50 * U, .flags = 0x100 | 64, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 500 * U, .flags = 1, .halfX = 10, .halfY = 10},
        {.kind = 4, .flags = ObjectFlags::OCCUPIED},
        {.kind = 5, .script = -1, .x = 600 * U, .flags = 0x80, .halfX = 10, .halfY = 10},
    });
    // Object 6 is not a box and stays out. Object 5 is listed although its flag 1 makes it
    // inactive, so it is the flag that hides it, not its absence from the list.
    for (int32_t o : {0, 1, 2, 3, 4, 5, 7}) cActor::addActiveLevelBox(o);
    using F = BoxSlotFlags;
    slotActor("wall", ActorType::ENEMY_106, 1000, 0);
    // The last argument ties the trap to object 6, whose occupied flag is behind the
    // flagged-object bit expected on contact.
    slotActor("trap", ActorType::HAZARD, 1100, F::TRAP, 0, 6);
    slotActor("hazardA", ActorType::HAZARD, 1200, F::HAZARD_A | F::ARMED);
    slotActor("unarmedA", ActorType::HAZARD, 1300, F::HAZARD_A);
    slotActor("hazardB", ActorType::HAZARD, 1400, F::HAZARD_B | F::ARMED, 0, 6);
    slotActor("switch", ActorType::MODEL_VEHICLE, 1500, 0, 1)->m_flags = 0x400000;
    slotActor("liftable", ActorType::LIFTABLE_152, 1600, 0);
    slotActor("item1", ActorType::ITEM, 1700, 0, 1);
    slotActor("item9", ActorType::ITEM, 1800, 0, 9);
    slotActor("item5", ActorType::ITEM, 1900, 0, 5);
    slotActor("item7", ActorType::ITEM, 2000, 0, 7);
    slotActor("item3", ActorType::ITEM, 2100, 0, 3);
    slotActor("pushable", ActorType::BLOCK, 2200, F::PUSHABLE);
    // Two object flags are set so that a touch of the front strip can be seen to clear 0x1000 and
    // leave 0x10.
    slotActor("ledge", ActorType::BLOCK, 2300, F::LEDGE)->m_objectFlags = 0x1000 | 0x10;
    slotActor("ledge8", ActorType::BLOCK, 2400, F::LEDGE | F::LEDGE_OPEN_BEHIND);
    slotActor("climb", ActorType::ENEMY_106, 2500, F::CLIMB);
    slotActor("asleep", ActorType::ENEMY_106, 2600, 0)->m_active = 0;
    slotActor("block", ActorType::BLOCK, 2700, 0);
    slotActor("under", ActorType::ENEMY_106, 2800, 0);
    // Made after "under" at the same place: the later slot is the one recorded, while the block
    // reported by the earlier one remains in the result.
    slotActor("over", ActorType::HAZARD, 2800, F::HAZARD_A);
  }


 public:
  // Public because the check functions reach it through a reference to the fixture, which
  // protected access from a derived test class would not allow.
  std::map<std::string, cActor*> owners;  // all listed, so the collector keeps them
};

// Strips lie before and behind a slot's box in depth. The box's near face is at -10, and y -30
// still counts as the ledge's front strip, but z 51 does not, as the strip keeps the box's height.
// A stomping player touching a block is set to y -11, one unit before that face.
TEST_F(PlayerProbeTest, MainFormProbeTable) {
  struct Case {
    const char* what;
    int32_t x, y, z;
    int32_t expected;  // besides the status bits of `start`
    const char* slot = nullptr;  // the owner of the slot recorded; none
    int32_t start = 0;
    int32_t state = 0, facing = 0;
    int32_t prevY = INT32_MIN;  // INT32_MIN: came from the point itself
    std::function<void(PlayerProbeTest&, cActor*)> check = nullptr;
  };
  // at() fails on a misspelt name, where operator[] would quietly add a null owner.
  auto owner = [](PlayerProbeTest& t, const char* n) { return t.owners.at(n); };
  const Case cases[] = {
      // Level boxes.
      {"a footprint edge is inside", 10 * U, 10 * U, 0, BLOCKED | 8 | 32},
      {"one raw unit outside", 10 * U + 1, 0, 0, 0},
      {"16 with 2 is a target spot only, 64 copied", 100 * U, 5 * U, 0, 0x10 | 64, nullptr, 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor* p) {
         // The box has both 16 and 2, and 16 wins: the object becomes the target, and the zone's
         // left or right half is not worked out.
         EXPECT_EQ(p->m_targetObject, 1);
         EXPECT_EQ(statics().cActor_nearLeftEdge, UNTOUCHED_EDGE);
       }},
      {"zone, left half", 195 * U, 0, 0, 2, nullptr, 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor*) { EXPECT_EQ(statics().cActor_nearLeftEdge, 1); }},
      {"zone, centre: a tie is not left", 200 * U, 0, 0, 2, nullptr, 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor*) { EXPECT_EQ(statics().cActor_nearLeftEdge, 0); }},
      {"script spot", 300 * U, 0, 0, 0x800, nullptr, 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor* p) {
         EXPECT_EQ(p->m_targetObject, 3);
         EXPECT_EQ(p->m_arrivalScript, 7);
       }},
      {"script spot without a script", 600 * U, 0, 0, 0x800, nullptr, 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor* p) {
         EXPECT_EQ(p->m_targetObject, 7);
         // The missing script is copied as it is: -1 replaces the -5 set before the probe.
         EXPECT_EQ(p->m_arrivalScript, -1);
       }},
      {"step, one raw unit below its top", 400 * U, 0, 50 * U - 1, BLOCKED | 64},
      {"step, at its top: not there at all", 400 * U, 0, 50 * U, 0},
      {"inactive box", 500 * U, 0, 0, 0},
      {"scripted jump: no level box", 0, 0, 0, 0, nullptr, ProbeResult::SCRIPTED_JUMP},
      {"scripted jump: slots still", 1000 * U, 0, 10 * U, BLOCKED, "wall", ProbeResult::SCRIPTED_JUMP},
      // Slots.
      {"a slot blocks", 1000 * U, 0, 10 * U, BLOCKED, "wall"},
      {"above a slot's box", 1000 * U, 0, 50 * U + 1, 0},
      {"a trap springs", 1100 * U, 0, 10 * U, ProbeResult::FLAGGED_OBJECT, "trap", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         EXPECT_EQ(owner(t, "trap")->m_state, 1);
         EXPECT_TRUE(disabled(owner(t, "trap")));
       }},
      {"no trap in state 22", 1100 * U, 0, 10 * U, 0, "trap", 0, 22, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         // In player state 22 the trap's slot is still recorded, but the touch has no effect on
         // its owner.
         EXPECT_EQ(owner(t, "trap")->m_state, 0);
         EXPECT_FALSE(disabled(owner(t, "trap")));
       }},
      {"armed hazard", 1200 * U, 0, 10 * U, ProbeResult::HAZARD_A, "hazardA"},
      {"armed hazard crossed between frames", 1205 * U, 30 * U, 10 * U, ProbeResult::HAZARD_A, "hazardA", 0, 0, 0,
       -30 * U},
      {"unarmed hazard: recorded, no harm, no block", 1300 * U, 0, 10 * U, 0, "unarmedA"},
      {"unarmed hazard crossed: nothing", 1305 * U, 30 * U, 10 * U, 0, nullptr, 0, 0, 0, -30 * U},
      {"second-kind hazard of a flagged object", 1400 * U, 0, 10 * U,
       ProbeResult::HAZARD_B | ProbeResult::FLAGGED_OBJECT, "hazardB"},
      {"the switch", 1500 * U, 0, 10 * U, 0, "switch", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor* p) {
         // The contact changes both sides: the player goes to state 49, and the owner goes from
         // state 1 to 6 with its timer set and is remembered as the activated object.
         EXPECT_EQ(p->m_state, 49);
         EXPECT_EQ(statics().cActor_activatedObject, owner(t, "switch"));
         EXPECT_EQ(owner(t, "switch")->m_timer, 7);
         EXPECT_EQ(owner(t, "switch")->m_state, 6);
       }},
      {"a liftable", 1600 * U, 0, 10 * U, BLOCKED, "liftable"},
      {"item state 1", 1700 * U, 0, 10 * U, 0, "item1", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         // The new state depends on the old one: 1 leads to 21, 9 to 25, 5 to 6 and 7 to 8. State
         // 3 is no pickup and blocks like a wall.
         EXPECT_EQ(owner(t, "item1")->m_state, 21);
         EXPECT_TRUE(disabled(owner(t, "item1")));
       }},
      {"item state 9", 1800 * U, 0, 10 * U, 0, "item9", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         EXPECT_EQ(owner(t, "item9")->m_state, 25);
         EXPECT_TRUE(disabled(owner(t, "item9")));
       }},
      {"item state 5", 1900 * U, 0, 10 * U, 0, "item5", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) { EXPECT_EQ(owner(t, "item5")->m_state, 6); }},
      {"item state 7", 2000 * U, 0, 10 * U, 0, "item7", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) { EXPECT_EQ(owner(t, "item7")->m_state, 8); }},
      {"item state 3 blocks", 2100 * U, 0, 10 * U, BLOCKED, "item3", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         EXPECT_EQ(owner(t, "item3")->m_state, 3);
         EXPECT_FALSE(disabled(owner(t, "item3")));
       }},
      {"push facing away", 2200 * U, 0, 10 * U, BLOCKED | ProbeResult::PUSHING, "pushable", 0, 0, 2, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) { EXPECT_EQ(owner(t, "pushable")->m_moving, 1); }},
      {"push facing 0", 2200 * U, 0, 10 * U, BLOCKED, "pushable", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) { EXPECT_EQ(owner(t, "pushable")->m_moving, 0); }},
      {"push facing 3", 2200 * U, 0, 10 * U, BLOCKED, "pushable", 0, 0, 3},
      {"push off the ground passes", 2200 * U, 0, 10 * U, 0, "pushable", 0, 28, 2, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) { EXPECT_EQ(owner(t, "pushable")->m_moving, 0); }},
      // Strips.
      {"ledge, front strip", 2295 * U, -15 * U, 10 * U, 2, "ledge", 0, 0, 0, INT32_MIN,
       [owner](PlayerProbeTest& t, cActor*) {
         // x 2295 is left of the box's centre at 2300, hence 1; the next case, at 2305, gives 0.
         EXPECT_EQ(statics().cActor_nearLeftEdge, 1);
         EXPECT_EQ(owner(t, "ledge")->m_objectFlags, 0x10);
       }},
      {"ledge, front strip right half", 2305 * U, -30 * U, 10 * U, 2, "ledge", 0, 0, 0, INT32_MIN,
       [](PlayerProbeTest&, cActor*) { EXPECT_EQ(statics().cActor_nearLeftEdge, 0); }},
      {"ledge, front strip keeps the box's height", 2300 * U, -15 * U, 51 * U, 0},
      {"ledge, back strip", 2300 * U, 30 * U, 10 * U, ProbeResult::BEHIND_LEDGE, "ledge"},
      {"ledge with 8, front", 2400 * U, -15 * U, 10 * U, 2 | 8, "ledge8"},
      {"ledge with 8, back: recorded only", 2400 * U, 20 * U, 10 * U, 0, "ledge8"},
      {"climb, front strip", 2500 * U, -15 * U, 10 * U, 4, "climb"},
      {"climb, back strip", 2500 * U, 15 * U, 10 * U, ProbeResult::BEHIND_LEDGE, "climb"},
      {"an inactive owner's slot", 2600 * U, 0, 10 * U, 0},
      {"stomping, a block puts the player before its face", 2700 * U, 5 * U, 10 * U, BLOCKED, "block", 0, 30, 0,
       INT32_MIN, [](PlayerProbeTest&, cActor* p) { EXPECT_EQ(p->m_y, -11 * U); }},
      {"two slots: the last one is recorded", 2800 * U, 0, 10 * U, BLOCKED, "over"},
      {"nothing at all", 3000 * U, 0, 10 * U, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buildMainWorld();
    cActor* p = playerAt(c.x, c.y, c.z);
    p->m_state = c.state;
    p->m_facing = c.facing;
    // -5 is a value no case expects, so both a real -1 and an untouched field can be told apart.
    p->m_targetObject = p->m_arrivalScript = -5;
    // Going from y -30 to 30 jumps right over a slot of -10 to 10. The end point is outside it, so
    // only the previous position lets the armed hazard be found; the unarmed one on the same path
    // is not even recorded.
    if (c.prevY != INT32_MIN) p->m_prevY = c.prevY;
    statics().cActor_nearLeftEdge = UNTOUCHED_EDGE;
    // Every bit the probe owns is stale; the status bits stay.
    statics().cActor_probeResult = ProbeResult::MAIN_FORM_BITS | STATUS | c.start;
    const int32_t r = p->probeLevelCollision(c.x, c.y, c.z);
    // The start bits are expected back as well, so a scripted jump has to outlast the probe that
    // it alters.
    EXPECT_EQ(r, c.expected | STATUS | c.start);
    EXPECT_EQ(statics().cActor_probeResult, r);
    // A recorded slot does not imply an effect: an unarmed hazard gives no bits, yet its slot is
    // stored.
    EXPECT_EQ(p->m_boxSlot, c.slot ? owners.at(c.slot)->m_boxSlot : -1);
    if (c.check) c.check(*this, p);
  }
}

// The same probe runs first with another player type, then twice with the main form, so the type
// and the disabled slot are each shown to stop the trap.
TEST_F(PlayerProbeTest, ATrapSpringsOnceAndOnlyForTheMainForm) {
  buildMainWorld();
  cActor* trap = owners.at("trap");
  cActor* p = playerAt(1100 * U, 0, 10 * U, ActorType::PLAYER_FLIGHT);
  EXPECT_EQ(p->probeLevelCollision(p->m_x, p->m_y, p->m_z), 0);
  // The flying type still records the slot; only the reaction is withheld.
  EXPECT_EQ(p->m_boxSlot, trap->m_boxSlot);
  EXPECT_EQ(trap->m_state, 0);

  p->m_type = ActorType::PLAYER;
  EXPECT_EQ(p->probeLevelCollision(p->m_x, p->m_y, p->m_z), ProbeResult::FLAGGED_OBJECT);
  EXPECT_EQ(trap->m_state, 1);
  // The state is put back by hand, so a second spring would show; only the disabled slot can
  // prevent it.
  trap->m_state = 0;
  // Its slot is disabled: the second touch finds nothing.
  EXPECT_EQ(p->probeLevelCollision(p->m_x, p->m_y, p->m_z), 0);
  EXPECT_EQ(p->m_boxSlot, -1);
  EXPECT_EQ(trap->m_state, 0);
}

class FlightProbeTest : public PlayerProbeTest {
 protected:
  // Level boxes: a wall without flag 8 at x 0 (flag 32), one with 8 at 100 (flag 64), a target spot at
  // 200, an inactive wall at 300. Slots from z 60 to 100 units, 100 units apart from x 1000.
  void buildFlightWorld() {
    // Slots hang from 60 to 100 because the flying probes look 55 units above the given point: z
    // 10 looks at 65 and hits, z 4 looks at 59 and passes below, z 46 looks at 101 and passes
    // above.
    freshWorld();
    setLevelObjects({
        {.kind = 5, .x = 0, .flags = 32, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 100 * U, .flags = 8 | 64, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 200 * U, .flags = 16 | 2 | 0x80 | 0x100, .halfX = 10, .halfY = 10},
        {.kind = 5, .x = 300 * U, .flags = 1, .halfX = 10, .halfY = 10},
    });
    // The inactive wall is listed too, so that its flag is what makes the probe ignore it.
    for (int32_t o = 0; o < 4; ++o) cActor::addActiveLevelBox(o);
    using F = BoxSlotFlags;
    slotActor("wall", ActorType::ENEMY_106, 1000, 0, 0, -1, 60, 100);
    slotActor("item5", ActorType::ITEM, 1100, 0, 5, -1, 60, 100);
    slotActor("item9", ActorType::ITEM, 1200, 0, 9, -1, 60, 100);
    slotActor("item7", ActorType::ITEM, 1300, 0, 7, -1, 60, 100);
    slotActor("item3", ActorType::ITEM, 1400, 0, 3, -1, 60, 100);
    slotActor("hazard", ActorType::HAZARD, 1500, F::HAZARD_A | F::ARMED, 0, -1, 60, 100);
    slotActor("asleep", ActorType::ENEMY_106, 1600, 0, 0, -1, 60, 100)->m_active = 0;
    // A partner to "asleep": the flying probes skip a disabled slot but, unlike the main form's,
    // still count one whose owner is inactive.
    slotActor("off", ActorType::ENEMY_106, 1700, F::DISABLED, 0, -1, 60, 100);
  }
  // The flying player standing at standX (and depth 0) with the outline {-5, -30, 5, 0}: its level-box
  // rectangle spans standX -15..+15 units across and -10..0 in depth.
  static cActor* flyer(int32_t standX, int32_t x, int32_t z) {
    cActor* p = playerAt(x, 0, z, ActorType::PLAYER_FLIGHT);
    // The stand and the probed point are kept apart on purpose: level boxes are tested against the
    // outline at m_x and m_y, slots against the point passed to the probe.
    p->m_x = standX;
    IntArray* rect = intArray({-5, -30, 5, 0});
    p->m_localRect = rect;
    return p;
  }
};

TEST_F(FlightProbeTest, FlyingFormsProbeTable) {
  // This bit is present unless the outline meets an active level box without flag 8, so a plain
  // wall gives BLOCKED without it. Blocking slots leave it set.
  constexpr int32_t M8 = ProbeResult::MARK_8;
  struct Case {
    const char* what;
    int32_t standX, x, z;
    // The forms differ on items and hazards: the first passes through items in states 5, 7 and 9
    // and reports an armed hazard, while the second is simply blocked by the slot.
    int32_t form24, form25;  // besides the status bit
    const char* slot;
    std::function<void(FlightProbeTest&)> check = nullptr;
    // With a wall reaching to depth 10 and an outline reaching 10 units toward it, a stand at 20
    // just touches and one raw unit more misses. Across, the reach is 15, so the limit is 25.
    int32_t standY = 0;
  };
  auto owner = [](FlightProbeTest& t, const char* n) { return t.owners.at(n); };
  const Case cases[] = {
      {"nothing", 3000 * U, 3000 * U, 10 * U, M8, M8, nullptr},
      {"the outline where it stands reaches a wall", 25 * U, 3000 * U, 10 * U, BLOCKED | 32, BLOCKED | 32, nullptr},
      {"one raw unit short of it", 25 * U + 1, 3000 * U, 10 * U, M8, M8, nullptr},
      {"the outline reaches a third of its height deeper", 0, 3000 * U, 10 * U, BLOCKED | 32, BLOCKED | 32, nullptr,
       nullptr, 20 * U},
      {"one raw unit beyond that", 0, 3000 * U, 10 * U, M8, M8, nullptr, nullptr, 20 * U + 1},
      {"the probed point does not count for boxes", 3000 * U, 0, 10 * U, M8, M8, nullptr},
      {"a wall with 8", 100 * U, 3000 * U, 10 * U, BLOCKED | M8 | 64, BLOCKED | M8 | 64, nullptr},
      {"spot, zone and step flags are walls here", 200 * U, 3000 * U, 10 * U, BLOCKED, BLOCKED, nullptr},
      {"inactive box", 300 * U, 3000 * U, 10 * U, M8, M8, nullptr},
      {"a slot 55 units up blocks", 3000 * U, 1000 * U, 10 * U, M8 | BLOCKED, M8 | BLOCKED, "wall"},
      {"below the slot at z + 55", 3000 * U, 1000 * U, 4 * U, M8, M8, nullptr},
      {"above it", 3000 * U, 1000 * U, 46 * U, M8, M8, nullptr},
      {"item state 9", 3000 * U, 1200 * U, 10 * U, M8, M8 | BLOCKED, "item9",
       [owner](FlightProbeTest& t) {
         EXPECT_EQ(owner(t, "item9")->m_state, 25);
         EXPECT_TRUE(disabled(owner(t, "item9")));
       }},
      {"item state 7", 3000 * U, 1300 * U, 10 * U, M8, M8 | BLOCKED, "item7",
       [owner](FlightProbeTest& t) {
         EXPECT_EQ(owner(t, "item7")->m_state, 8);
         // Unlike the item in state 9, this one changes state and keeps its slot enabled; the
         // touch also sets the shield hits to 4.
         EXPECT_FALSE(disabled(owner(t, "item7")));
         EXPECT_EQ(statics().cActor_shieldHits, 4);
       }},
      {"item state 3 blocks", 3000 * U, 1400 * U, 10 * U, M8 | BLOCKED, M8 | BLOCKED, "item3",
       [owner](FlightProbeTest& t) { EXPECT_EQ(owner(t, "item3")->m_state, 3); }},
      {"armed hazard", 3000 * U, 1500 * U, 10 * U, M8 | BLOCKED | ProbeResult::HAZARD_A, M8 | BLOCKED, "hazard"},
      {"an inactive owner still counts", 3000 * U, 1600 * U, 10 * U, M8 | BLOCKED, M8 | BLOCKED, "asleep"},
      {"a disabled slot does not", 3000 * U, 1700 * U, 10 * U, M8, M8, nullptr},
  };
  for (const Case& c : cases) {
    for (bool side : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (side ? " (side form)" : " (flying form)"));
      buildFlightWorld();
      statics().cActor_shieldHits = 0;
      cActor* p = flyer(c.standX, c.x, c.z);
      // Set after flyer(), which leaves the stand at depth 0; the probe call below still passes
      // depth 0 for the slots.
      p->m_y = c.standY;
      statics().cActor_probeResult = ProbeResult::FLIGHT_FORM_BITS | STATUS;
      const int32_t r = side ? p->probeBoxesSimple(c.x, 0, c.z) : p->probeCollisionsForm24(c.x, 0, c.z);
      EXPECT_EQ(r, (side ? c.form25 : c.form24) | STATUS);
      EXPECT_EQ(statics().cActor_probeResult, r);
      EXPECT_EQ(p->m_boxSlot, c.slot ? owners.at(c.slot)->m_boxSlot : -1);
      // The checks describe the first form's reactions, so they would fail after the side form's
      // probe, which leaves items alone.
      if (c.check && !side) c.check(*this);
      // The side form's probe only blocks: items keep their state.
      if (side)
        for (auto& [name, a] : owners) {
          if (a->m_type != ActorType::ITEM) continue;
          // An item's name ends in its starting state, a single digit, so "item7" must still be in
          // state 7.
          EXPECT_EQ(a->m_state, name.back() - '0') << name;
        }
    }
  }
}

TEST_F(FlightProbeTest, AFlyingItemCostsTheItemsHeatAndTheProbesAsMuchAgainNotBelowZero) {
  // The item's own state change takes 210 and the probe 210 more, each stopping at 0.
  const struct {
    int32_t heat, left;
  } cases[] = {{1000, 580}, {420, 0}, {421, 1}, {300, 0}, {100, 0}};
  // From 1000 both costs come off in full and leave 580. From 300 the first leaves 90 and the
  // second stops at 0; from 100 the first already reaches 0 and the second must not go below it.
  for (const auto& [heat, left] : cases) {
    SCOPED_TRACE(heat);
    buildFlightWorld();
    cActor* p = flyer(3000 * U, 1100 * U, 10 * U);
    statics().cGame_playerGauge = heat;
    statics().cGame_playerFlashPalette = 0;
    p->m_counter = 0;
    // flyer() moved m_x to the stand, but m_prevX still holds the probed x of 1100 units, where
    // the item hangs.
    EXPECT_EQ(p->probeCollisionsForm24(p->m_prevX, 0, 10 * U), ProbeResult::MARK_8);
    EXPECT_EQ(statics().cGame_playerGauge, left);
    EXPECT_EQ(owners.at("item5")->m_state, 6);
    // The item has reacted but its slot stays enabled, so its state, not the slot, tells that it
    // was touched.
    EXPECT_FALSE(disabled(owners.at("item5")));
    EXPECT_EQ(p->m_counter, 20);
    EXPECT_EQ(statics().cGame_playerFlashPalette, 4);
    EXPECT_EQ(p->m_boxSlot, owners.at("item5")->m_boxSlot);
  }
}

// An edge counts only while moving toward it: at 29 leftward and at 770 rightward, but not at 30,
// at 769, standing still or moving back inward.
TEST_F(PlayerProbeTest, ScreenEdgeInTheScrollingCameraOnly) {
  struct Case {
    int32_t mode, screenX, dx;
    bool edge;
  } cases[] = {{2, 29, -1, true},  {2, 30, -1, false}, {2, 29, 0, false},  {2, 770, 1, true},
               {2, 769, 1, false}, {2, 770, -1, false}, {0, 29, -1, false}, {1, 800, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.screenX << " " << c.dx);
    statics().cGame_cameraMode = c.mode;
    // All three bits start out stale and are expected to be gone in every mode, even where no edge
    // can be reported. A caller that wants them kept outside the scrolling camera must therefore
    // not make this call there.
    statics().cActor_probeResult = 0x80 | 0x100 | 0x200 | STATUS;
    EXPECT_EQ(cActor::checkScreenEdge(c.screenX, c.dx), STATUS | (c.edge ? 0x80 : 0));
  }
}

}  // namespace
