// Distances and the enemies' sensing step: the saturated formula, level objects measured from the
// anchor, the strict range, depth and screen rules, the halfway aim, and the hidden player.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <climits>

using namespace actortest;

namespace {

// Fixture for the sensing step. Its scene lets the enemy sense the player, and a test then changes
// one condition to see what that does to the target and the aim.
class ActorSensingTest : public ActorCoreTest {
 protected:
  // The player 100 units deep, an enemy of `type` 100 units behind it, on screen, sensing 16 more than
  // the distance between them.
  cActor* scene(int32_t type = ActorType::HEAVY_ENEMY) {
    cActor* p = player(0, 100 * U, 0);
    // Without a slot the player has no cover whose owner could become the target instead; the
    // hidden-player test sets one itself.
    p->m_boxSlot = -1;
    cActor* e = listed(type, 0, 200 * U, 0);
    e->m_screenX = 400;
    e->m_screenY = 100;
    e->m_aimState = -1;
    // With no current level object there are no links to follow, so acquireTarget returns -1 in
    // tests that leave this alone.
    e->m_currentObject = -1;
    // The range must exceed the distance strictly. Distances come in steps of 16, so 16 more is
    // the smallest range that still senses. Both actors must be in place before this line measures
    // them.
    e->m_senseRange = e->distanceTo(p) + 16;
    return e;
  }
  static void hidePlayer() {
    // Probe result 2 hides the player only while its animation is not an exposed one, so both are
    // set. The player must exist by now, hence the call after scene().
    statics().cActor_probeResult = 2;
    statics().cActor_player->m_animation = 0;
  }
};

// Checks the distance helpers on 3-4-5 triangles, so the expected root is exact.
TEST_F(ActorSensingTest, Distances) {
  worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0}, {4, -1, -1, 3 * U, 4 * U, 0}});
  cActor* a = listed(105);
  cActor* far = listed(105, 5000 * U, 0, 0);
  EXPECT_EQ(a->distanceTo(far), 1048560) << "saturated";
  // The square is 1280000 * 1280000 >> 8 = 6400000000, which does not fit in 32 bits and must be
  // clamped, not wrapped.
  EXPECT_EQ(a->distanceSquaredXY(far), INT_MAX) << "clamped";
  // The offset is added to the other actor: 5000 - 4997 leaves 3 units across and 4 deep, so 5.
  EXPECT_EQ(a->distanceToOffset(far, -4997 * U, 4 * U, 0), 5 * U);
  EXPECT_EQ(a->distanceToPoint(0, -3 * U, 4 * U), 5 * U);
  EXPECT_EQ(cActor::levelObjectDistance(0, 1), 5 * U);
  a->m_jitterX = 7 * U;
  a->m_jitterY = -2 * U;
  a->m_jitterZ = 1;
  // The actor is put at object 1's position plus its own jitter. A distance of 0 then shows that
  // the jitter is taken out before measuring.
  a->m_x = 3 * U + a->m_jitterX;
  a->m_y = 4 * U + a->m_jitterY;
  a->m_z = a->m_jitterZ;
  EXPECT_EQ(a->distanceToLevelObject(1), 0) << "at the node plus the jitter";
  // The two are 16 units apart on x and level on y. Their heights differ by 1, which the squared
  // distance on x and y leaves out.
  EXPECT_EQ(a->distanceSquaredXY(listed(105, 3 * U + 7 * U + 16 * U, 2 * U, 0)), (16 * U * 16 * U) >> 8);
  EXPECT_FALSE(a->isNearPlayer()) << "no player";
  player(a->m_x, a->m_y + 49 * U, 0);
  EXPECT_TRUE(a->isNearPlayer());
}

// The player is sensed only from strictly behind, strictly within range, and with the screen point
// strictly inside the limits. Types 108 and 111 are let off the x limits, but type 111 still fails
// at screen y 0.
TEST_F(ActorSensingTest, WhoSensesThePlayer) {
  struct Case {
    const char* what;
    int32_t type;
    void (*change)(cActor* e);
    bool senses;
  };
  // Each change alters one thing in a scene that senses. Moving the enemy to 50 or 100 units
  // brings it closer to the player, so those rows fail on the depth rule and not on range.
  const Case cases[] = {
      {"within range", ActorType::HEAVY_ENEMY, [](cActor*) {}, true},
      {"range equal to the distance", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_senseRange -= 16; }, false},
      {"nearer the camera than the player", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_y = 50 * U; }, false},
      {"nearer the camera, type 108", ActorType::JUNCTION_WALKER, [](cActor* e) { e->m_y = 50 * U; }, false},
      {"at the player's depth", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_y = 100 * U; }, false},
      {"at screen x 0", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_screenX = 0; }, false},
      {"at screen x 800", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_screenX = 800; }, false},
      {"type 108 at screen x 0", ActorType::JUNCTION_WALKER, [](cActor* e) { e->m_screenX = 0; }, true},
      {"type 111 at screen x 800", ActorType::RIDER, [](cActor* e) { e->m_screenX = 800; }, true},
      {"at screen y 0", ActorType::RIDER, [](cActor* e) { e->m_screenY = 0; }, false},
      {"sensing off by flag 0x400", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_flags |= 0x400; }, false},
      {"sensing off by flag 0x800", ActorType::HEAVY_ENEMY, [](cActor* e) { e->m_flags |= 0x800; }, false},
  };
  for (const Case& c : cases) {
    cActor* e = scene(c.type);
    // A nonzero aim makes its clearing visible when the player is not sensed.
    e->m_aimX = 5;
    c.change(e);
    EXPECT_EQ(e->acquireTarget(), -1) << c.what;
    EXPECT_EQ(e->m_target, c.senses ? statics().cActor_player : nullptr) << c.what;
    if (!c.senses) {
      EXPECT_EQ(e->m_aimX, 0) << c.what << ": the aim is cleared";
    }
  }
}

// The first aim is the player's position itself; later ones go half the way to the new position.
// From (0, 100) to (10, 110) units that is (5, 105), and the height (0 + 3) / 2 truncates to 1.
TEST_F(ActorSensingTest, TheAimMovesHalfwayOnTheSecondFrame) {
  cActor* e = scene();
  cActor* p = statics().cActor_player;
  // A nonzero timer shows that sensing the player resets it.
  statics().cActor_seenTimer = 9;
  e->acquireTarget();
  EXPECT_EQ(e->m_aimX, 0);
  EXPECT_EQ(e->m_aimY, 100 * U);
  EXPECT_EQ(statics().cActor_seenTimer, 0);
  p->m_x = 10 * U;
  p->m_y = 110 * U;
  p->m_z = 3;
  e->acquireTarget();
  EXPECT_EQ(e->m_aimX, 5 * U);
  EXPECT_EQ(e->m_aimY, 105 * U);
  EXPECT_EQ(e->m_aimZ, 1);
}

// A hidden player can still be targeted, but the outcome depends on its slot and on a link kept
// from the previous frame. Each block builds its own scene so that neither carries over.
TEST_F(ActorSensingTest, AHiddenPlayer) {
  // Level object 0 links to an inactive kind-6 object (1) and an active one (2).
  worldtest::setLevelObjects({{4, -1, -1, 0, 0, 0, 0, 0, 0, {}, {1, 2}}, {6, -1, -1, 0, 0, 0, 1}, {6}});
  {
    cActor* e = scene();
    hidePlayer();
    EXPECT_FALSE(cActor::isPlayerVisible());
    // With the player hidden and no slot to aim at, these values must survive: the player becomes
    // the target but the aim is not moved.
    e->m_aimX = 1, e->m_aimY = 2, e->m_aimZ = 3;
    e->acquireTarget();
    EXPECT_EQ(e->m_target, statics().cActor_player) << "no slot: the player itself";
    EXPECT_EQ(std::vector<int32_t>({e->m_aimX, e->m_aimY, e->m_aimZ}), std::vector<int32_t>({1, 2, 3}));
  }
  {
    cActor* e = scene();
    hidePlayer();
    cActor* cover = listed(ActorType::BLOCK);
    cover->m_boxSlot = cover->allocBoxSlot();
    // Sharing the block's slot number is what marks the block as the player's cover. The target
    // becomes the block, while the aim depth is still the player's 100 units.
    statics().cActor_player->m_boxSlot = cover->m_boxSlot;
    e->acquireTarget();
    EXPECT_EQ(e->m_target, cover) << "with a slot: the slot's owner";
    EXPECT_EQ(e->m_aimY, 100 * U);
    EXPECT_EQ(e->m_aimX, 0) << "the new aim depth is not 0";
  }
  {
    cActor* e = scene();
    hidePlayer();
    // Object 0 links to 1 and 2. Object 1 is inactive, so the step must return 2.
    e->m_currentObject = 0;
    EXPECT_EQ(e->acquireTarget(), 2) << "sensed, then the active kind-6 link";
    EXPECT_EQ(e->m_target, statics().cActor_player);
    e->m_aimX = 1;
    // The first call had no link yet and sensed the player; it left link 2 behind, and with that
    // in place the second call drops the hidden player and clears the aim.
    EXPECT_EQ(e->acquireTarget(), 2);
    EXPECT_EQ(e->m_target, nullptr) << "a link from the last frame: a hidden player goes unseen";
    EXPECT_EQ(e->m_aimX, 0);
    // Animation 47 exposes the player although the probe result is still 2, so the next call finds
    // it again in spite of the link.
    statics().cActor_player->m_animation = 47;
    EXPECT_TRUE(cActor::isPlayerVisible()) << "an exposed animation";
    e->acquireTarget();
    EXPECT_EQ(e->m_target, statics().cActor_player);
  }
}

}  // namespace
