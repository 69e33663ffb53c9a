// Depth order of the draw list: nearest first, ties by sideways distance from the player, stable.
#include "tests/world/support/ActorWorldSupport.h"

#include <optional>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

struct Entry {
  char tag;
  int32_t x, y;
};

struct Case {
  const char* name;
  std::optional<int32_t> playerX;
  std::vector<Entry> entries;
  std::string sorted;
};

class DrawOrderTest : public ActorWorldTest {
 protected:
  // Fills the draw list (with a spare null slot after the entries) and sorts it; the tags in order.
  static std::string sort(const Case& c) {
    const int32_t n = static_cast<int32_t>(c.entries.size());
    statics().cGame_drawList = newObjectArray(n + 1, ID_cActor);
    statics().cGame_drawListCount = n;
    statics().cActor_player = nullptr;
    if (c.playerX) statics().cActor_player = actor(20, *c.playerX, -1, 0);
    for (int32_t i = 0; i < n; ++i) {
      cActor* a = actor(0, c.entries[i].x, c.entries[i].y, 0);
      a->m_state = c.entries[i].tag;
      statics().cGame_drawList->data()[i] = a;
    }
    cGame::sortDrawList();
    std::string tags;
    for (int32_t i = 0; i < n; ++i) tags += static_cast<char>(static_cast<cActor*>(statics().cGame_drawList->data()[i])->m_state);
    EXPECT_EQ(statics().cGame_drawList->data()[n], nullptr);
    return tags;
  }
};

TEST_F(DrawOrderTest, SortsByDepthThenByDistanceFromThePlayer) {
  const std::vector<Case> cases = {
      {"empty", 0, {}, ""},
      {"one", 0, {{'a', 5, 9}}, "a"},
      {"equal y, player: the one in line with it goes first", 0, {{'a', 50, 100}, {'b', 10, 100}}, "ba"},
      {"equal y, player, already in order", 0, {{'b', 10, 100}, {'a', -50, 100}}, "ba"},
      {"equal y, no player: order kept", std::nullopt, {{'a', 50, 100}, {'b', 10, 100}}, "ab"},
      {"x - 10 and x + 10 keep their order", 100, {{'a', 110, 7}, {'b', 90, 7}}, "ab"},
      {"x + 10 and x - 10 keep their order", 100, {{'b', 90, 7}, {'a', 110, 7}}, "ba"},
      {"reversed", std::nullopt, {{'e', 0, 5}, {'d', 0, 4}, {'c', 0, 3}, {'b', 0, 2}, {'a', 0, 1}}, "abcde"},
      {"far one to the front", 0, {{'b', 0, 2}, {'c', 0, 3}, {'d', 0, 4}, {'e', 0, 5}, {'a', 0, -900}}, "abcde"},
      {"far one to the back", 0, {{'e', 0, 900}, {'a', 0, 1}, {'b', 0, 2}, {'c', 0, 3}, {'d', 0, 4}}, "abcde"},
      {"mixed, ties among them", 0,
       {{'d', 30, 50}, {'a', 0, 10}, {'c', -5, 50}, {'b', 99, 10}, {'e', 1, 60}, {'f', -1, 60}}, "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(sort(c), c.sorted) << c.name;
}

TEST_F(DrawOrderTest, MissingListOrShortCountIsLeftAlone) {
  statics().cGame_drawList = nullptr;
  statics().cGame_drawListCount = 5;
  cGame::sortDrawList();
  // A count past the array's end sorts what the array holds.
  statics().cGame_drawList = newObjectArray(2, ID_cActor);
  statics().cGame_drawList->data()[0] = actor(0, 0, 9, 0);
  statics().cGame_drawList->data()[1] = actor(0, 0, 1, 0);
  statics().cGame_drawListCount = 40;
  cGame::sortDrawList();
  EXPECT_EQ(static_cast<cActor*>(statics().cGame_drawList->data()[0])->m_y, 1);
}

}  // namespace
