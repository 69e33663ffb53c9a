// The main-form player in cover: in a hiding zone (probe bit ZONE) outside its three exposed
// animations, and the owner of the box slot it hides at.
#include "tests/game/actor/support/ActorCoreSupport.h"

using namespace actortest;

namespace {

// Sets up a player, a probe result and a box slot, then asks two queries that take no arguments
// and read the shared statics. One tells whether the player is covered, the other which actor owns
// the slot the player hides at.
class PlayerCoverTest : public ActorCoreTest {};

// The exposed animations are not a range: 48 lies between 47 and 49 and still counts as cover.
// With no player at all the answer is false.
TEST_F(PlayerCoverTest, InAMarkedZone) {
  struct Case {
    const char* what;
    int32_t type, probe, animation;
    bool covered;
  } cases[] = {
      {"in a zone", 20, ProbeResult::ZONE, 0, true},
      {"in a zone, leaning out (47)", 20, ProbeResult::ZONE, 47, false},
      {"in a zone, leaning out (49)", 20, ProbeResult::ZONE, 49, false},
      {"in a zone, leaning out (50)", 20, ProbeResult::ZONE, 50, false},
      {"in a zone, animation 48", 20, ProbeResult::ZONE, 48, true},
      {"outside", 20, ProbeResult::CLIMB, 0, false},
      {"the flying form", 24, ProbeResult::ZONE, 0, false},
  };
  for (const Case& c : cases) {
    cActor* p = player();
    p->m_type = c.type;
    p->m_animation = static_cast<int16_t>(c.animation);
    statics().cActor_probeResult = c.probe;
    EXPECT_EQ(cActor::isPlayerInMarkedZone(), c.covered) << c.what;
  }
  statics().cActor_player = nullptr;
  EXPECT_FALSE(cActor::isPlayerInMarkedZone());
}

TEST_F(PlayerCoverTest, TheCoverIsTheOwnerOfThePlayersSlot) {
  cActor* cover = listed(ActorType::BLOCK);
  cover->m_boxSlot = cover->allocBoxSlot();
  ASSERT_GE(cover->m_boxSlot, 0);
  cActor* p = player();
  statics().cActor_probeResult = ProbeResult::ZONE;
  p->m_boxSlot = cover->m_boxSlot;
  // Leaning out does not matter here.
  p->m_animation = 47;
  EXPECT_EQ(cActor::getPlayerZoneActor(), cover);
  // From here one condition is broken at a time and restored before the next, so each nullptr has
  // a single cause: no slot, no zone, wrong form.
  p->m_boxSlot = -1;
  EXPECT_EQ(cActor::getPlayerZoneActor(), nullptr);
  p->m_boxSlot = cover->m_boxSlot;
  statics().cActor_probeResult = 0;
  EXPECT_EQ(cActor::getPlayerZoneActor(), nullptr);
  statics().cActor_probeResult = ProbeResult::ZONE;
  p->m_type = 25;
  EXPECT_EQ(cActor::getPlayerZoneActor(), nullptr);
}

}  // namespace
