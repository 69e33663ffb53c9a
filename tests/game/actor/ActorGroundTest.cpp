// The ground: ramps, strips and platforms, the search under an actor with its step limit, and the
// form-24 player held within its road strip.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <functional>

using namespace actortest;

namespace {

constexpr int32_t NONE = cActor::NO_GROUND;

class ActorGroundTest : public ActorCoreTest {
 protected:
  // Listed in draw order: callers add them nearest first.
  cActor* ramp(std::vector<int32_t> box) {
    cActor* r = listed(ActorType::SCENERY, 0, box[4], 0);
    r->m_shape = 0;
    r->m_box = intArray(box);
    return r;
  }
  // 100 units deep ending at depth y, 20 units each side at its near end, at height 10 units; at its
  // far end shifted 10 units right, 5 units wider each side, 20 units higher.
  cActor* strip(int32_t y = 300 * U, int32_t halfDepth = 50 * U, int32_t halfWidth = 20 * U,
                std::vector<int32_t> p = {10, 5, 20}) {
    cActor* s = listed(ActorType::SCENERY, 0, y, 10 * U);
    s->m_shape = -1;
    s->m_halfDepth = halfDepth;
    s->m_halfWidth = halfWidth;
    s->m_params = params(p);
    s->m_box = intArray({-1000 * U, y - 2 * halfDepth, 0, 1000 * U, y, 0});
    return s;
  }
  // A 20 x 20 unit platform at depth y whose slot box's top is at `top` - 1.
  cActor* platform(int32_t y, int32_t top) {
    cActor* p = listed(ActorType::NODE_MODEL, 0, y, 0);
    p->m_box = intArray({-10 * U, y - 10 * U, 0, 10 * U, y + 10 * U, 0});
    p->m_boxSlot = p->allocBoxSlot();
    p->setBoxSlotExtents(-10 * U, y - 10 * U, 0, 10 * U, y + 10 * U, top - 1);
    return p;
  }
};

TEST_F(ActorGroundTest, SurfaceHeights) {
  cActor* slope = ramp({-10 * U, 100 * U, 0, 10 * U, 200 * U, 50 * U});
  cActor* flat = ramp({-10 * U, 100 * U, 10 * U, 10 * U, 100 * U, 50 * U});
  cActor* road = strip();
  cActor* noDepth = strip(400 * U, 0);
  cActor* pad = platform(500 * U, 7 * U);
  struct Case {
    const char* what;
    cActor* o;
    int32_t x, y;
    int32_t height;
  };
  const Case cases[] = {
      {"a ramp halfway up", slope, 0, 150 * U, 25 * U},
      {"a ramp answers outside its footprint", slope, 1000 * U, 150 * U, 25 * U},
      {"a ramp of no depth stands at its top", flat, 0, 100 * U, 50 * U},
      {"a strip's near end, its right edge", road, 20 * U, 200 * U, 10 * U},
      {"a strip's near end, its left edge", road, -20 * U, 200 * U, 10 * U},
      {"one raw unit beside the near end", road, 20 * U + 1, 200 * U, NONE},
      {"one raw unit nearer than the near end", road, 0, 200 * U - 1, NONE},
      {"a strip's far end, shifted and widened", road, -15 * U, 300 * U, 30 * U},
      {"a strip's far end, its right edge", road, 35 * U, 300 * U, 30 * U},
      {"one raw unit beyond the far end", road, 0, 300 * U + 1, NONE},
      {"a strip of no depth", noDepth, 0, 400 * U, NONE},
      {"a platform stands one raw unit above its slot box", pad, 0, 500 * U, 7 * U},
      {"beside a platform's footprint", pad, 11 * U, 500 * U, NONE},
      {"no object", nullptr, 0, 0, NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(cActor::surfaceHeightAt(c.o, c.x, c.y), c.height) << c.what;
  ShortArray* flags = statics().cActor_slotFlags;
  flags->data()[pad->m_boxSlot] = BoxSlotFlags::DISABLED;
  EXPECT_EQ(cActor::surfaceHeightAt(pad, 0, 500 * U), NONE) << "a disabled slot";
  cActor::releaseBoxSlot(pad->m_boxSlot);
  EXPECT_EQ(cActor::surfaceHeightAt(pad, 0, 500 * U), NONE) << "a free slot";
}

TEST_F(ActorGroundTest, GroundBelowAnActor) {
  struct Case {
    const char* what;
    int32_t top;  // of a platform at depth 0
    int32_t platformVz, actorVz;
    bool found;
  };
  // The actor stands at height 0 with a step of 10 units: tops up to 6 units are taken.
  const Case cases[] = {
      {"4 units below the step limit", 6 * U, 0, 0, true},
      {"one raw unit higher", 6 * U + 1, 0, 0, false},
      {"a platform rising with the actor", 6 * U, 5 * U, 5 * U, true},
      {"the actor rising alone", 6 * U, 0, 5 * U, false},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    statics().cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    cActor* pad = platform(0, c.top);
    pad->m_vz = c.platformVz;
    cActor* a = listed(ActorType::HEAVY_ENEMY, 0, 0, 0);
    a->m_vz = c.actorVz;
    a->m_support = a;
    EXPECT_EQ(a->findGroundBelow(10 * U), c.found ? c.top : NONE) << c.what;
    EXPECT_EQ(a->m_support, c.found ? pad : nullptr) << c.what;
    EXPECT_EQ(cActor::highestGroundAt(0, 0, 0, 6 * U), c.top <= 6 * U ? c.top : NONE) << c.what;
  }
}

TEST_F(ActorGroundTest, TheSearchSpansTwoThousandUnitsNearerAndKeepsTheFartherOfATie) {
  cActor* far = platform(-2001 * U, 3 * U);
  cActor* a = listed(ActorType::HEAVY_ENEMY, 0, 0, 0);
  a->m_support = a;
  far->m_box = intArray({-10 * U, -3000 * U, 0, 10 * U, 10 * U, 0});
  EXPECT_EQ(a->findGroundBelow(10 * U), NONE) << "nothing within 2000 units";
  EXPECT_EQ(a->m_support, nullptr);
  cActor* first = platform(U, 3 * U);
  cActor* second = platform(2 * U, 3 * U);
  EXPECT_EQ(a->findGroundBelow(10 * U), 3 * U);
  EXPECT_EQ(a->m_support, second) << "the farther of two equal tops";
  (void)first;
}

TEST_F(ActorGroundTest, AStripReachingBackFromBeyondTheSearchIsFoundOnlyWhenNothingNearerIs) {
  // 4000 units deep, ending 3000 units farther than the actor, at height 10 units; a platform 2500
  // units farther (not under the actor) is the entry the search starts from.
  cActor* longStrip = strip(3000 * U, 2000 * U, 20 * U, {0, 0, 0});
  platform(2500 * U, 3 * U);
  cActor* a = listed(ActorType::HEAVY_ENEMY, 0, 0, 100 * U);
  EXPECT_EQ(a->findGroundBelow(10 * U), NONE) << "past the search's far side";
  EXPECT_EQ(a->findGroundBelowReaching(10 * U), 10 * U);
  EXPECT_EQ(a->m_support, longStrip);
  cActor* near = platform(0, 3 * U);
  EXPECT_EQ(a->findGroundBelowReaching(10 * U), 3 * U) << "the search's own answer stands";
  EXPECT_EQ(a->m_support, near);
}

TEST_F(ActorGroundTest, TheFlyingPlayerStaysOnItsRoad) {
  struct Case {
    const char* what;
    int32_t x, vx;
    int32_t heldX, heldVx;
  };
  // A straight strip 300 units each side: held 100 units inside, at -200 and 200 units.
  const Case cases[] = {
      {"moving left past the left limit", -250 * U, -3, -200 * U, 0},
      {"moving right away from the left edge", -250 * U, 3, -250 * U, 3},
      {"moving right past the right limit", 250 * U, 3, 200 * U, 0},
      {"moving left away from the right edge", 250 * U, -3, 250 * U, -3},
      {"inside", 0, 3, 0, 3},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    statics().cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    cActor* road = strip(1000 * U, 500 * U, 300 * U, {0, 0, 0});
    cActor* p = player(c.x, 600 * U, 0);
    p->m_type = ActorType::PLAYER_FLIGHT;
    p->m_vx = c.vx;
    p->keepWithinSupport(nullptr);
    EXPECT_EQ(p->m_support, road) << c.what << ": the road ahead is found";
    EXPECT_EQ(statics().cActor_supportHeight, 10 * U) << c.what;
    EXPECT_EQ(p->m_x, c.heldX) << c.what;
    EXPECT_EQ(p->m_vx, c.heldVx) << c.what;
  }
}

TEST_F(ActorGroundTest, Predicates) {
  EXPECT_TRUE(cActor::isGroundObject(nullptr));
  EXPECT_TRUE(cActor::isGroundObject(listed(ActorType::SCENERY)));
  EXPECT_FALSE(cActor::isGroundObject(listed(ActorType::NODE_MODEL)));
  cActor* slab = ramp({-10 * U, -10 * U, 0, 10 * U, 10 * U, 0});
  cActor* a = listed(ActorType::PLAYER, 0, 0, 49 * U);
  a->m_visible = 1;
  a->m_vy = 20 * U;
  EXPECT_TRUE(a->isAboveObject(slab));
  a->m_z = 50 * U;
  EXPECT_FALSE(a->isAboveObject(slab)) << "50 units above";
  a->m_z = 0;
  a->m_vy = 20 * U - 1;
  EXPECT_FALSE(a->isAboveObject(slab)) << "too slow";
}

}  // namespace
