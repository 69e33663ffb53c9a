// The actor core's level lists: lookups by level object, the depth search over the draw list, blocks
// linked to their child blocks, the active level boxes and the script placement.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <string>

using namespace actortest;
using worldtest::LevelObject;
using worldtest::setLevelObjects;

namespace {

// Ties hand-made actors to level objects and checks what the static list functions of cActor make
// of them. The link is m_levelIndex, which from() writes; the lookups, the linking of child blocks
// and the expected carriers all go by that object index, not by a list position. Level objects
// have to be in place through setLevelObjects before a function that reads them runs. The tests
// that loop over draw-list cases clear the world and install a new list each time, so actors of
// one case cannot be found in the next.
class LevelListsTest : public ActorCoreTest {
 protected:
  static cActor* from(int32_t object, int32_t type, int32_t y) {
    cActor* a = listed(type, 0, y);
    a->m_levelIndex = object;
    return a;
  }
};

// Four actors are made in order and three of them share object 3, so the answer depends on slot
// order alone: the later an actor is made, the higher its slot.
TEST_F(LevelListsTest, LookupsTakeTheHighestSlotAndPassOverALeavingHolderInTheMainListOnly) {
  cActor* low = from(3, 104, 10 * U);
  from(4, 104, 20 * U);
  cActor* high = from(3, 104, 30 * U);
  cActor* leaving = from(3, ActorType::WALKING_HOLDER, 40 * U);
  leaving->m_animation = 21;
  // The main-list lookup meets the leaving holder first, passes over it and falls back to the next
  // match down; the draw-list lookup has no such exception.
  EXPECT_EQ(cActor::findActorByLevelIndex(3), high);
  EXPECT_EQ(cActor::findDrawnActorByLevelIndex(3), leaving);
  EXPECT_EQ(cActor::findActorByLevelIndex(9), nullptr);
  EXPECT_EQ(cActor::findDrawnActorByLevelIndex(9), nullptr);
  // The result array has a fixed length whatever the number of matches. It is filled from the
  // highest slot down, unused places stay null, and the leaving holder is included.
  ObjectArray* all = cActor::findActorsByLevelIndex(3);
  ASSERT_EQ(all->m_length, cActor::FOUND_ACTORS);
  EXPECT_EQ(all->data()[0], leaving);
  EXPECT_EQ(all->data()[1], high);
  EXPECT_EQ(all->data()[2], low);
  EXPECT_EQ(all->data()[3], nullptr);
  leaving->m_animation = 20;
  EXPECT_EQ(cActor::findActorByLevelIndex(3), leaving) << "only animation 21 is passed over";
}

// The answer is the first entry whose depth is not below the one asked for, held to the last
// index: 25 gives index 2 (depth 30), while 100 gives 4, not 5. An empty list also gives 0, so 0
// alone does not prove that an entry exists.
TEST_F(LevelListsTest, TheDepthSearchFindsWhereADepthLies) {
  struct Case {
    const char* what;
    std::vector<int32_t> depths;  // m_y of the draw list, ascending
    int32_t y;
    int32_t index;
  } cases[] = {
      {"empty list", {}, 5, 0},
      {"one entry", {10}, 50, 0},
      {"two entries, between", {10, 20}, 15, 1},
      {"equal key", {10, 20, 30, 40, 50}, 30, 2},
      {"between two keys", {10, 20, 30, 40, 50}, 25, 2},
      {"before the first", {10, 20, 30, 40, 50}, 5, 0},
      {"past the end: the last index", {10, 20, 30, 40, 50}, 100, 4},
      {"between the last two", {10, 20, 30, 40, 50}, 45, 4},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    // The depths come in ascending order, so insertion order and depth order agree and the
    // expected indexes can be read straight off the case.
    for (int32_t y : c.depths) cGame::addToDrawList(actor(104, 0, y, 0));
    EXPECT_EQ(cActor::findDrawListIndexByDepth(c.y), c.index) << c.what;
  }
}

// A link counts only if its object is a block with the child flag and an actor was built from it.
// From block object 0 that leaves objects 1 and 2 out of five links.
TEST_F(LevelListsTest, BlocksLearnTheirBuiltChildBlocks) {
  struct Case {
    const char* what;
    int32_t blockObject;
    int32_t blockFlags;
    int32_t flags, health;  // of the block afterwards
  } cases[] = {
      {"children counted, those that can be hit give the health", 0, 0, ActorFlags::OWNS_CHILDREN, 1},
      {"a block that can be hit keeps its health", 0, ActorFlags::TARGETABLE,
       ActorFlags::OWNS_CHILDREN | ActorFlags::TARGETABLE, 40},
      {"no child found: unchanged", 6, 0, 0, 40},
  };
  for (const Case& c : cases) {
    cGame::clearWorld();
    ObjectArray* list = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawList = list;
    // Objects 1..5 are the links of block object 0: a child block that can be hit, one that cannot, a
    // block without the child flag, a child item, and a child block no actor was built from. Block
    // object 6 links only to the last two and to an object that does not exist.
    setLevelObjects({{.kind = 8, .links = {1, 2, 3, 4, 5}},
                     {.kind = 8, .flags = ObjectFlags::CHILD},
                     {.kind = 8, .flags = ObjectFlags::CHILD},
                     {.kind = 8},
                     {.kind = 7, .flags = ObjectFlags::CHILD},
                     {.kind = 8, .flags = ObjectFlags::CHILD},
                     {.kind = 8, .links = {4, 5, 99}}});
    cActor* block = from(c.blockObject, ActorType::BLOCK, 0);
    // from() sets only the object index, so the block needs its link array by hand; without it
    // there would be nothing to follow.
    block->m_links = static_cast<ShortArray*>(ObjectArray::get(statics().cActor_objectLinks, c.blockObject));
    block->m_flags = c.blockFlags;
    // 40 cannot be mistaken for a count of children: a block that takes its health from them ends
    // at 1, as only one linked child is targetable.
    block->m_health = block->m_maxHealth = 40;
    cActor* hit = from(1, ActorType::BLOCK, U);
    hit->m_flags = ActorFlags::TARGETABLE;
    cActor* solid = from(2, ActorType::BLOCK, 2 * U);
    cActor* loose = from(3, ActorType::BLOCK, 3 * U);
    cActor* item = from(4, ActorType::ITEM, 4 * U);
    // No carrier is -1, because 0 is a valid object index and the very carrier expected in the
    // first two cases.
    for (cActor* a : {hit, solid, loose, item}) a->m_carrierObject = -1;
    cActor::linkCarrierChildren();
    EXPECT_EQ(block->m_flags, c.flags) << c.what;
    EXPECT_EQ(block->m_health, c.health) << c.what;
    EXPECT_EQ(block->m_maxHealth, c.health) << c.what;
    const int32_t carrier = c.blockObject == 0 ? 0 : -1;
    EXPECT_EQ(hit->m_carrierObject, carrier) << c.what;
    EXPECT_EQ(solid->m_carrierObject, carrier) << c.what;
    EXPECT_EQ(loose->m_carrierObject, -1) << c.what;
    EXPECT_EQ(item->m_carrierObject, -1) << c.what;
  }
}

// The stored value is 7 more than its index, so returning the object instead of the position would
// fail at once.
TEST_F(LevelListsTest, ActiveLevelBoxesAppendUpToTheirLimit) {
  for (int32_t i = 0; i < 400; ++i) ASSERT_EQ(cActor::addActiveLevelBox(i + 7), i);
  // A full list answers -1 and keeps its count.
  EXPECT_EQ(cActor::addActiveLevelBox(3), -1);
  EXPECT_EQ(statics().cActor_activeBoxCount, 400);
  EXPECT_EQ(ShortArray::get(statics().cActor_activeBoxes, 399), 406);
}

// Modes 0, 1, 2, 7 and 8 move the actor and reset its state to 0; modes 3 to 6 store the value and
// set state 1. Mode 9 follows the state it finds: 0 places, 1 stores, 5 does neither.
TEST_F(LevelListsTest, ScriptPlacementByMode) {
  setLevelObjects({{.x = 10 * U, .y = 20 * U, .z = 30 * U}});
  struct Case {
    int32_t mode;
    int32_t stateBefore;
    int32_t state;
    bool placed;
    bool stored;
  } cases[] = {
      {0, 5, 0, true, false}, {1, 5, 0, true, false}, {2, 5, 0, true, false}, {7, 5, 0, true, false},
      {8, 5, 0, true, false}, {3, 5, 1, false, true}, {4, 5, 1, false, true}, {5, 5, 1, false, true},
      {6, 5, 1, false, true}, {9, 0, 0, true, false}, {9, 1, 1, false, true}, {9, 5, 5, false, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(104, U, 2 * U, 3 * U);
    a->m_state = c.stateBefore;
    statics().cActor_placementValue = -1;
    cActor::applyScriptPlacement(a, 0, 77, c.mode);
    const std::string what = "mode " + std::to_string(c.mode) + " from state " + std::to_string(c.stateBefore);
    EXPECT_EQ(a->m_state, c.state) << what;
    EXPECT_EQ(a->m_x, c.placed ? 10 * U : U) << what;
    EXPECT_EQ(a->m_y, c.placed ? 20 * U : 2 * U) << what;
    // Placement adds 100 units to the object's height: 30 becomes 130.
    EXPECT_EQ(a->m_z, c.placed ? 130 * U : 3 * U) << what;
    EXPECT_EQ(statics().cActor_placementValue, c.stored ? 77 : -1) << what;
  }
  // A level object that does not exist moves nothing.
  cActor* a = actor(104, U, 2 * U, 3 * U);
  // Only object 0 exists, so index 5 must leave the actor where it is and log the miss.
  cActor::applyScriptPlacement(a, 5, 77, 0);
  EXPECT_EQ(a->m_state, 0);
  EXPECT_EQ(a->m_x, U);
  EXPECT_TRUE(m_log.contains("no level object 5"));
}

}  // namespace
