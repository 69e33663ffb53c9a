// Box slots: allocation, release and the count, a fresh box per owner, writes and releases only by
// the owner, and the limit of 800 slots.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <string>

using namespace actortest;

namespace {

// Exposes the slot tables, which run in parallel: flags, box and owner of a slot share one index.
// The tests read them directly, so they check what is stored and not what an actor believes it
// owns.
class BoxSlotTest : public ActorCoreTest {
 protected:
  static int32_t flagsOf(int32_t slot) { return ShortArray::get(statics().cActor_slotFlags, slot); }
  static int32_t count() { return statics().cActor_slotCount; }
  static IntArray* boxOf(int32_t slot) { return static_cast<IntArray*>(ObjectArray::get(statics().cActor_slotBoxes, slot)); }
  static cActor* ownerOf(int32_t slot) { return static_cast<cActor*>(ObjectArray::get(statics().cActor_slotOwners, slot)); }
  // A listed actor that owns a new slot.
  static cActor* withSlot(int32_t type = 104) {
    cActor* a = listed(type);
    a->m_boxSlot = a->allocBoxSlot();
    return a;
  }
};

// The count is one past the highest slot in use, not the number of owned slots. After slot 2 of
// five is released four are owned, yet the count stays 5; releasing slot 4 then lowers it to 4.
TEST_F(BoxSlotTest, AllocationTakesTheLowestFreeSlotAndReleasesTrimTheCount) {
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(withSlot()->m_boxSlot, i);
  struct Step {
    const char* what;
    int32_t release;  // the slot released, or kAllocate
    int32_t allocated;
    int32_t count;
  };
  // Cannot be -1, because releasing slot -1 is one of the steps.
  constexpr int32_t kAllocate = -100;
  const Step steps[] = {
      {"slot 2 released below the top: the count stays", 2, -1, 5},
      {"slot 2 is free: allocated again, the count stays", kAllocate, 2, 5},
      {"slot 4 released: the count drops", 4, -1, 4},
      {"slot 3 released with 4 free: the count drops again", 3, -1, 3},
      {"slot -1: nothing", -1, -1, 3},
      {"no slot free below the count: the slot at the count", kAllocate, 3, 4},
  };
  for (const Step& s : steps) {
    if (s.release == kAllocate) {
      cActor* a = listed(104);
      EXPECT_EQ(a->allocBoxSlot(), s.allocated) << s.what;
      EXPECT_EQ(ownerOf(s.allocated), a) << s.what;
      // Allocation clears the FREE flag that slot 2 was left with.
      EXPECT_EQ(flagsOf(s.allocated), 0) << s.what;
    } else {
      cActor::releaseBoxSlot(s.release);
      if (s.release >= 0) {
        // A plain release leaves FREE as the sole flag.
        EXPECT_EQ(flagsOf(s.release), BoxSlotFlags::FREE) << s.what;
      }
    }
    EXPECT_EQ(count(), s.count) << s.what;
  }
}

TEST_F(BoxSlotTest, AReusedSlotGetsAFreshBoxAndThePreviousOwnerKeepsItsOwn) {
  cActor* first = withSlot();
  // Replacing m_box does not by itself change the box the slot refers to, so the new box is handed
  // over again two lines below.
  first->setBoxSlotBox(first->m_box);
  first->m_box = newArray<IntArray>(6);
  first->setBoxSlotBox(first->m_box);
  EXPECT_EQ(boxOf(0), first->m_box) << "the slot shares the owner's box";
  // The extents go through the shared box, so they appear in m_box too.
  first->setBoxSlotExtents(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(IntArray::get(first->m_box, 5), 6);
  first->releaseOwnBoxSlot();

  cActor* second = withSlot();
  ASSERT_EQ(second->m_boxSlot, 0);
  ASSERT_NE(boxOf(0), nullptr);
  // Were the old box reused, the second owner's extents would overwrite those of the first actor,
  // which still holds it.
  EXPECT_NE(boxOf(0), first->m_box);
  EXPECT_EQ(ints(boxOf(0)), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
  second->setBoxSlotExtents(10, 20, 30, 40, 50, 60);
  EXPECT_EQ(ints(boxOf(0)), (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(ints(first->m_box), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // The previous owner's writes no longer reach the slot.
  first->setBoxSlotExtents(7, 7, 7, 7, 7, 7);
  EXPECT_EQ(IntArray::get(boxOf(0), 0), 10);
}

TEST_F(BoxSlotTest, OnlyTheOwnerReleasesItsSlot) {
  cActor* first = withSlot();
  first->releaseOwnBoxSlot();
  EXPECT_EQ(count(), 0);
  cActor* second = withSlot();
  // releaseOwnBoxSlot leaves the old index in m_boxSlot, so both actors now name slot 0 and just
  // the recorded owner tells them apart.
  ASSERT_EQ(second->m_boxSlot, first->m_boxSlot);
  // Going by the index alone, this would free the slot of the second actor.
  first->releaseOwnBoxSlot();
  first->setObjectState(10);  // would mark its own slot a hazard
  EXPECT_EQ(flagsOf(0), 0);
  cGame::removeActor(first);
  EXPECT_EQ(flagsOf(0), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(ownerOf(0), second);
  // Removing the actor that does own the slot releases it, with no separate call.
  cGame::removeActor(second);
  EXPECT_EQ(flagsOf(0), BoxSlotFlags::FREE);
  EXPECT_EQ(count(), 0);
}

TEST_F(BoxSlotTest, AHazardGivingUpItsSlotLeavesTheNextOwnerAlone) {
  cActor* hazard = withSlot(ActorType::HAZARD);
  hazard->m_params = params({5, 0, 30, 0});
  hazard->setObjectState(19);
  EXPECT_EQ(hazard->m_boxSlot, -1);
  // The FREE bit is masked out because state 19 adds it to the flags already there.
  EXPECT_EQ(flagsOf(0) & BoxSlotFlags::FREE, BoxSlotFlags::FREE);
  cActor* next = withSlot();
  ASSERT_EQ(next->m_boxSlot, 0);
  // State 5 arms its slot, state 10 marks it a hazard: neither reaches the slot it gave up.
  hazard->setObjectState(5);
  hazard->setObjectState(10);
  EXPECT_EQ(flagsOf(0), 0);
  cGame::removeActor(hazard);
  EXPECT_EQ(flagsOf(0), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(ownerOf(0), next);
}

TEST_F(BoxSlotTest, WritesWithoutASlotDoNothing) {
  cActor* a = listed(104);
  ASSERT_EQ(a->m_boxSlot, -1);
  a->setBoxSlotExtents(1, 2, 3, 4, 5, 6);
  a->setBoxSlotBox(a->m_box);
  a->setObjectState(5);
  a->releaseOwnBoxSlot();
  EXPECT_EQ(count(), 0);
  // A slot has no box until it is first allocated.
  EXPECT_EQ(boxOf(0), nullptr);
  // A slot not yet used has flags 0, not FREE, so flags alone don't tell whether it is taken.
  EXPECT_EQ(flagsOf(0), 0);
}

TEST_F(BoxSlotTest, PastTheLastSlotNothingIsStored) {
  cActor* a = listed(104);
  // One actor may take many slots; here it takes all 800, numbered 0 to 799.
  for (int32_t i = 0; i < cActor::BOX_SLOTS; ++i) ASSERT_EQ(a->allocBoxSlot(), i);
  cActor* late = listed(104);
  EXPECT_EQ(late->allocBoxSlot(), -1);
  EXPECT_EQ(count(), cActor::BOX_SLOTS);
  // The failed allocation must not have replaced the owner of slot 799.
  EXPECT_EQ(ownerOf(cActor::BOX_SLOTS - 1), a);
  EXPECT_TRUE(m_log.contains("all 800 box slots in use"));
  // Index 800 is one past the end, and releasing it is ignored just as -1 is.
  cActor::releaseBoxSlot(cActor::BOX_SLOTS);
  EXPECT_EQ(count(), cActor::BOX_SLOTS);
}

}  // namespace
