// Depth order of the draw list: nearest first, ties by sideways distance from the player, stable.
#include "tests/world/support/ActorWorldSupport.h"

#include <algorithm>
#include <optional>
#include <random>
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

// ---- the same order as the two-way bubble sort, on long lists ----

struct Placed {
  int32_t x, y;
};

// The sort as the game first had it, plainly: a backward pass, then (when it swapped) a forward pass,
// until a pass swaps nothing; neighbours swap only when the later one is nearer (smaller y), or as
// near and, with a player, closer to it sideways. The original positions in their sorted order.
std::vector<int32_t> bubbleOrder(const std::vector<Placed>& entries, std::optional<int32_t> playerX) {
  std::vector<int32_t> at(entries.size());
  for (size_t i = 0; i < at.size(); ++i) at[i] = static_cast<int32_t>(i);
  auto distance = [&](int32_t i) {
    const int64_t d = int64_t{entries[static_cast<size_t>(i)].x} - *playerX;
    return d < 0 ? -d : d;
  };
  auto swapIfOut = [&](size_t i) {
    const Placed& a = entries[static_cast<size_t>(at[i])];
    const Placed& b = entries[static_cast<size_t>(at[i + 1])];
    const bool out = b.y < a.y || (b.y == a.y && playerX && distance(at[i + 1]) < distance(at[i]));
    if (out) std::swap(at[i], at[i + 1]);
    return out;
  };
  if (at.size() < 2) return at;
  for (;;) {
    bool swapped = false;
    for (size_t i = at.size() - 1; i-- > 0;) swapped |= swapIfOut(i);
    if (!swapped) return at;
    swapped = false;
    for (size_t i = 0; i + 1 < at.size(); ++i) swapped |= swapIfOut(i);
    if (!swapped) return at;
  }
}

class DrawOrderLongListTest : public ActorWorldTest {
 protected:
  // The draw list filled with the entries (each actor's state is its position), sorted by the game;
  // the original positions in the order it left them.
  static std::vector<int32_t> gameOrder(const std::vector<Placed>& entries, std::optional<int32_t> playerX) {
    const int32_t n = static_cast<int32_t>(entries.size());
    statics().cGame_drawList = newObjectArray(n, ID_cActor);
    statics().cGame_drawListCount = n;
    statics().cActor_player = nullptr;
    if (playerX) statics().cActor_player = actor(20, *playerX, 0, 0);
    for (int32_t i = 0; i < n; ++i) {
      cActor* a = actor(0, entries[static_cast<size_t>(i)].x, entries[static_cast<size_t>(i)].y, 0);
      a->m_state = i;
      statics().cGame_drawList->data()[i] = a;
    }
    cGame::sortDrawList();
    std::vector<int32_t> order;
    for (int32_t i = 0; i < n; ++i) order.push_back(static_cast<cActor*>(statics().cGame_drawList->data()[i])->m_state);
    return order;
  }
};

TEST_F(DrawOrderLongListTest, GivesTheBubbleSortsOrderTiesIncluded) {
  std::mt19937 random(5122);
  auto draw = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  // depths: how many different y values (few: many ties); spread: x within +-spread of 0.
  auto randomList = [&](int32_t n, int32_t depths, int32_t spread) {
    std::vector<Placed> list;
    for (int32_t i = 0; i < n; ++i) list.push_back({draw(2 * spread + 1) - spread, draw(depths) * 256});
    return list;
  };
  auto inBubbleOrder = [](std::vector<Placed> list, std::optional<int32_t> playerX) {
    std::vector<Placed> sorted;
    for (int32_t i : bubbleOrder(list, playerX)) sorted.push_back(list[static_cast<size_t>(i)]);
    return sorted;
  };
  struct Case {
    std::string name;
    std::vector<Placed> entries;
  };
  std::vector<Case> cases;
  for (int32_t n : {2, 3, 31, 32, 33, 65, 200, 1300}) {
    const std::string at = " of " + std::to_string(n);
    cases.push_back({"random" + at, randomList(n, 1000000, 100000)});
    cases.push_back({"random, many ties" + at, randomList(n, 5, 40)});
    cases.push_back({"one depth" + at, randomList(n, 1, 20)});
    std::vector<Placed> sorted = inBubbleOrder(randomList(n, 50, 1000), 0);
    std::vector<Placed> reversed(sorted.rbegin(), sorted.rend());
    cases.push_back({"reversed" + at, reversed});
    // A tick's worth of movement: every seventh entry a few depths nearer or farther.
    std::vector<Placed> moved = sorted;
    for (size_t i = 0; i < moved.size(); i += 7) moved[i].y += (draw(7) - 3) * 256;
    cases.push_back({"nearly sorted" + at, moved});
    // The far one that crosses the whole list in one pass, both ways.
    std::vector<Placed> farFront = sorted, farBack = sorted;
    farFront.back().y = -1000000;
    farBack.front().y = 1000000;
    cases.push_back({"the last one to the front" + at, farFront});
    cases.push_back({"the first one to the back" + at, farBack});
  }
  // The same depth, the same distance on either side of the player: the order they came in.
  std::vector<Placed> mirrored;
  for (int32_t i = 0; i < 100; ++i) mirrored.push_back({i % 2 ? 90 : 110, 7 * 256});
  cases.push_back({"mirrored pairs", mirrored});
  for (const Case& c : cases) {
    for (std::optional<int32_t> playerX : {std::optional<int32_t>(), std::optional<int32_t>(0),
                                           std::optional<int32_t>(100)}) {
      SCOPED_TRACE(c.name + (playerX ? ", player at x " + std::to_string(*playerX) : ", no player"));
      ASSERT_EQ(gameOrder(c.entries, playerX), bubbleOrder(c.entries, playerX));
    }
  }
}

// A null slot (a list the game left with a hole) stays where it is, and nothing passes it.
TEST_F(DrawOrderLongListTest, ANullEntryStaysAndSplitsTheList) {
  const int32_t n = 70;
  statics().cGame_drawList = newObjectArray(n, ID_cActor);
  statics().cGame_drawListCount = n;
  statics().cActor_player = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    if (i == 40) continue;
    cActor* a = actor(0, 0, (n - i) * 256, 0);
    statics().cGame_drawList->data()[i] = a;
  }
  cGame::sortDrawList();
  std::vector<int32_t> depths;
  for (int32_t i = 0; i < n; ++i) {
    auto* a = static_cast<cActor*>(statics().cGame_drawList->data()[i]);
    depths.push_back(a ? a->m_y / 256 : 0);
  }
  std::vector<int32_t> expected;
  for (int32_t d = 31; d <= 70; ++d) expected.push_back(d);
  expected.push_back(0);
  for (int32_t d = 1; d <= 29; ++d) expected.push_back(d);
  EXPECT_EQ(depths, expected);
}

}  // namespace
