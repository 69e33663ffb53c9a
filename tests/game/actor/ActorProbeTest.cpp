// The walking enemies' probes of a point: level-box footprints and their flags, other actors' slots
// and, for the second probe, what each kind of slot owner does to the blocked bit.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <string>

using namespace actortest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

// The one bit both probes share. Expected results are built from it by adding the box or beam
// flags a case should also raise.
constexpr int32_t BLOCKED = ActorFlags::PROBE_BLOCKED;

// Fixture for tests that place actors with box slots around a probed point. A separate listed
// actor does the probing, so the slot owners are other actors from its point of view.
class ActorProbeTest : public ActorCoreTest {
 protected:
  // A listed actor of the type owning a slot whose box is {x1, y1, z1, x2, y2, z2}.
  static cActor* slotOwner(int32_t type, std::vector<int32_t> box, int32_t flags = 0, int32_t param0 = 0) {
    cActor* a = listed(type);
    a->m_flags = flags;
    a->m_params = params({param0});
    // The slot has to be taken before its box is set, because the extents call names no slot and
    // can only work through the actor's own.
    a->m_boxSlot = a->allocBoxSlot();
    a->setBoxSlotExtents(box[0], box[1], box[2], box[3], box[4], box[5]);
    return a;
  }
};

// Both probes must agree on level boxes. Box 0 spans 90 to 110 units on x and y with its edges
// included: raw x 90 * U hits, and one raw unit less misses.
TEST_F(ActorProbeTest, LevelBoxFootprintsIncludeTheirEdges) {
  // Object 0: a box at (100, 100) reaching 10 units each way, flag 32; 1: inactive; 2: flag 64.
  setLevelObjects({{.kind = 5, .x = 100 * U, .y = 100 * U, .flags = 32, .halfX = 10, .halfY = 10},
                   {.kind = 5, .x = 200 * U, .y = 100 * U, .flags = 1 | 64, .halfX = 10, .halfY = 10},
                   {.kind = 5, .x = 300 * U, .y = 100 * U, .flags = 64, .halfX = 10, .halfY = 10}});
  // The inactive object 1 is added like the others, so its expected 0 comes from its flag 1 and
  // not from being left out here.
  for (int32_t i = 0; i < 3; ++i) cActor::addActiveLevelBox(i);
  struct Case {
    const char* what;
    int32_t x, y;
    int32_t flags;
  } cases[] = {
      {"left edge", 90 * U, 100 * U, BLOCKED | ActorFlags::PROBE_BOX_32},
      {"far corner", 110 * U, 110 * U, BLOCKED | ActorFlags::PROBE_BOX_32},
      {"just outside", 90 * U - 1, 100 * U, 0},
      {"just behind", 100 * U, 110 * U + 1, 0},
      {"an inactive box is ignored", 200 * U, 100 * U, 0},
      {"flag 64", 300 * U, 95 * U, BLOCKED | ActorFlags::PROBE_BOX_64},
  };
  cActor* walker = listed(106);
  for (const Case& c : cases) {
    for (bool rect : {false, true}) {
      // Old probe bits go; other bits stay.
      walker->m_flags = ActorFlags::PROBE_BOX_64 | ActorFlags::PROBE_BLOCKED | ActorFlags::TARGETABLE;
      // The walker starts with stale blocked and flag-64 bits. At the left edge of box 0 only the
      // blocked and flag-32 bits may come back, so a probe that merely added bits would fail here.
      const int32_t result = rect ? walker->probeActorRect(c.x, c.y, 0) : walker->probeActorBoxes(c.x, c.y, 0);
      EXPECT_EQ(result, c.flags | ActorFlags::TARGETABLE) << c.what << (rect ? " (rect)" : "");
      // The returned value is the actor's whole flag word after the update, not just the probe
      // bits.
      EXPECT_EQ(walker->m_flags, result) << c.what;
    }
  }
}

// The first probe reports blocked for another actor's enabled slot whatever its owner is. The
// second lets owners set, clear or keep the bit in slot order: {OTHER, BLOCK} sets it and then
// clears it, giving 0, while {BLOCK, OTHER} ends blocked.
TEST_F(ActorProbeTest, SlotOwnersDecideTheSecondProbeInSlotOrder) {
  enum Owner { OTHER, TARGETABLE, BLOCK, HAZARD_OPEN, HAZARD_BEAM, DISABLED, OWN };
  struct Case {
    const char* what;
    std::vector<Owner> owners;  // in slot order, each with a box around the probed point
    int32_t boxes, rect;        // the two probes' results
  } cases[] = {
      {"another actor blocks", {OTHER}, BLOCKED, BLOCKED},
      {"an actor that can be hit does not change the bit", {TARGETABLE}, BLOCKED, 0},
      {"a block lets through", {BLOCK}, BLOCKED, 0},
      {"a later block clears an earlier block", {OTHER, BLOCK}, BLOCKED, 0},
      {"a later actor blocks after a block", {BLOCK, OTHER}, BLOCKED, BLOCKED},
      {"an open hazard lets through", {OTHER, HAZARD_OPEN}, BLOCKED, 0},
      {"a beam hazard marks the beam only", {HAZARD_BEAM}, BLOCKED, ActorFlags::IN_BEAM},
      {"a beam hazard keeps an earlier block", {OTHER, HAZARD_BEAM}, BLOCKED, BLOCKED | ActorFlags::IN_BEAM},
      {"one that can be hit keeps an earlier block", {OTHER, TARGETABLE}, BLOCKED, BLOCKED},
      {"a disabled slot is skipped", {DISABLED}, 0, 0},
      {"the probing actor's own slot is skipped", {OWN}, 0, 0},
  };
  const std::vector<int32_t> around = {-U, -U, -U, U, U, U};
  for (const Case& c : cases) {
    // The world is emptied and given a new draw list before actors are listed, so slots from the
    // previous case cannot affect this one.
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    cActor* walker = listed(106);
    // Owners are created in the order of the case's list, which is what gives them their slot
    // order.
    for (Owner o : c.owners) {
      switch (o) {
        case OTHER: slotOwner(104, around); break;
        case TARGETABLE: slotOwner(106, around, ActorFlags::TARGETABLE); break;
        case BLOCK: slotOwner(ActorType::BLOCK, around); break;
        // The first parameter picks the kind of hazard: 8 is the open one, which clears the bit,
        // and 9 the beam, which adds IN_BEAM and leaves the bit alone.
        case HAZARD_OPEN: slotOwner(ActorType::HAZARD, around, 0, 8); break;
        case HAZARD_BEAM: slotOwner(ActorType::HAZARD, around, 0, 9); break;
        case DISABLED: {
          cActor* a = slotOwner(104, around);
          // Type 104 would block if its slot were enabled, as in the first case, so the expected 0
          // shows that the flag alone takes it out.
          ShortArray::set(statics().cActor_slotFlags, a->m_boxSlot, BoxSlotFlags::DISABLED);
          break;
        }
        case OWN:
          // The walker takes the slot itself here; slotOwner would list a second actor, which
          // would then block.
          walker->m_boxSlot = walker->allocBoxSlot();
          walker->setBoxSlotExtents(-U, -U, -U, U, U, U);
          break;
      }
    }
    walker->m_flags = 0;
    EXPECT_EQ(walker->probeActorBoxes(0, 0, 0), c.boxes) << c.what;
    // Probes hand back unrelated flags unchanged, so the word is zeroed again to keep the exact
    // comparison limited to what this probe sets.
    walker->m_flags = 0;
    EXPECT_EQ(walker->probeActorRect(0, 0, 0), c.rect) << c.what;
  }
}

// Covers height, which the earlier tests leave aside. Faces count as inside: z 20 * U is blocked
// and 20 * U + 1 is not.
TEST_F(ActorProbeTest, SlotBoxesTestHeightUnlessFlatAndFreeSlotsAreSkipped) {
  cActor* walker = listed(106);
  slotOwner(104, {0, 0, 0, 10 * U, 10 * U, 20 * U});
  // Both z values are 5 * U, which makes the box flat. Height is then ignored, so a point at 900
  // units still hits it.
  slotOwner(104, {20 * U, 0, 5 * U, 30 * U, 10 * U, 5 * U});
  cActor* freed = slotOwner(104, {40 * U, 0, 0, 50 * U, 10 * U, 20 * U});
  // The last case probes inside the box this slot had, so releasing the slot must be enough to
  // stop it from blocking.
  freed->releaseOwnBoxSlot();
  struct Case {
    const char* what;
    int32_t x, y, z;
    bool blocked;
  } cases[] = {
      {"on a face of the tall box", 10 * U, 10 * U, 20 * U, true},
      {"above the tall box", 5 * U, 5 * U, 20 * U + 1, false},
      {"below the tall box", 5 * U, 5 * U, -1, false},
      {"over a flat box, any height", 25 * U, 5 * U, 900 * U, true},
      {"in a freed slot's box", 45 * U, 5 * U, 10 * U, false},
  };
  for (const Case& c : cases) {
    walker->m_flags = 0;
    EXPECT_EQ(walker->probeActorBoxes(c.x, c.y, c.z) == BLOCKED, c.blocked) << c.what;
  }
  // A missing box contains no point, so callers may pass null.
  EXPECT_FALSE(cActor::pointInBox(0, 0, 0, nullptr));
}

}  // namespace
