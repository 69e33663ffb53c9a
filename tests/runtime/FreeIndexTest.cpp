// The heaps' two free-block indexes against std::set on random sequences.
#include "runtime/BlockStartSet.h"
#include "runtime/SizeIndex.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(BlockStartSetTest, NearestMembersMatchAnOrderedSetAcrossEverySummaryLevel) {
  // Wider than two summary levels cover, with members close together and far apart.
  constexpr size_t BITS = 64 * 64 * 64 + 100;
  BlockStartSet set;
  ASSERT_TRUE(set.init(BITS));
  std::set<size_t> reference;
  std::mt19937 rng(97);
  // lower_bound counts i itself as a next member, while the element before it is strictly below i:
  // with members 5 and 9, the next from 5 is 5 and the previous before 5 is NONE.
  auto expectedNext = [&](size_t i) {
    auto it = reference.lower_bound(i);
    return it == reference.end() ? BlockStartSet::NONE : *it;
  };
  auto expectedPrev = [&](size_t i) {
    auto it = reference.lower_bound(i);
    return it == reference.begin() ? BlockStartSet::NONE : *std::prev(it);
  };
  // Steps 4000 to 4999, for example, draw i from 18000 to 18299. The highest such base is 81000,
  // well below BITS.
  for (int step = 0; step < 20000; ++step) {
    // A few members in one place for a while, then anywhere: both dense words and empty stretches.
    const size_t i = step % 2000 < 1000 ? (step / 2000) * 9000 + rng() % 300 : rng() % BITS;
    if (rng() % 3 == 0 && !reference.empty()) {
      // The draw runs from 0 to the largest member, so lower_bound finds one: with members 5 and
      // 90, a draw of 6 picks 90.
      const size_t member = *reference.lower_bound(rng() % (*reference.rbegin() + 1));  // the last is a bound
      set.erase(member);
      reference.erase(member);
    } else {
      set.insert(i);
      reference.insert(i);
    }
    // BITS is one past the last position and still a legal query: nothing follows it, and
    // prevBefore(BITS) gives the largest member.
    for (size_t q : {i, i + 1, size_t{0}, BITS - 1, BITS, static_cast<size_t>(rng() % BITS)}) {
      ASSERT_EQ(set.nextFrom(q), expectedNext(q)) << "step " << step << " query " << q;
      ASSERT_EQ(set.prevBefore(q), expectedPrev(q)) << "step " << step << " query " << q;
    }
    ASSERT_EQ(set.contains(i), reference.count(i) == 1);
    if (step % 500 == 0) {
      ASSERT_TRUE(set.consistent()) << "step " << step;
    }
  }
  for (size_t member : std::vector<size_t>(reference.begin(), reference.end())) set.erase(member);
  EXPECT_EQ(set.nextFrom(0), BlockStartSet::NONE);
  EXPECT_EQ(set.prevBefore(BITS), BlockStartSet::NONE);
  EXPECT_TRUE(set.consistent());
}

TEST(SizeIndexTest, LowestFitMatchesAnOrderedSetOfSizeAndOffset) {
  SizeIndex index;
  ASSERT_TRUE(index.init(100000));
  std::set<uint64_t> reference;
  std::mt19937 rng(2024);
  // Sizes in words: a few exact ones shared by many keys (more than a bin's line holds) and some
  // spread over the power-of-two bins.
  auto drawSize = [&]() -> size_t {
    return rng() % 3 != 0 ? 3 + rng() % 4 : 200 + rng() % 20000;
  };
  auto expectedLowest = [&](size_t need, uint64_t skipA, uint64_t skipB) {
    // Offset 0 makes the smallest key of that size, so the walk starts at the first key big enough
    // and goes on by size, then offset.
    for (auto it = reference.lower_bound(SizeIndex::keyOf(need, 0)); it != reference.end(); ++it) {
      if (*it != skipA && *it != skipB) return *it;
    }
    return SizeIndex::NONE;
  };
  auto checked = [&] {
    std::string faults;
    const bool ok = index.check([&](uint64_t key) { return reference.count(key) == 1; },
                                [&](const char* what) { faults += std::string(what) + "; "; });
    return ok && faults.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << faults;
  };
  for (int step = 0; step < 20000; ++step) {
    if (rng() % 5 < 2 && !reference.empty()) {
      auto it = reference.lower_bound(SizeIndex::keyOf(drawSize(), rng() % 1000000));
      if (it == reference.end()) it = reference.begin();
      // The index goes first because reference.erase destroys the node that *it reads.
      index.erase(*it);
      reference.erase(it);
    } else {
      const uint64_t key = SizeIndex::keyOf(drawSize(), rng() % 1000000);
      // A drawn key may already be present; the index gets it only when the reference accepted it,
      // so no key is inserted twice.
      if (reference.insert(key).second) index.insert(key);
    }
    const size_t need = drawSize();
    // The second search skips the first result and the third skips both, passed in the opposite
    // order because the order must not matter. With keys of sizes 3, 3 and 5 and a need of 3, the
    // three searches return them in that order.
    const uint64_t first = expectedLowest(need, SizeIndex::NONE, SizeIndex::NONE);
    const uint64_t second = expectedLowest(need, first, SizeIndex::NONE);
    ASSERT_EQ(index.lowest(need), first) << "step " << step;
    ASSERT_EQ(index.lowest(need, first), second) << "step " << step;
    ASSERT_EQ(index.lowest(need, second, first), expectedLowest(need, first, second)) << "step " << step;
    ASSERT_EQ(index.count(), reference.size());
    if (step % 500 == 0) {
      ASSERT_TRUE(checked()) << "step " << step;
    }
  }
  EXPECT_TRUE(checked());
}

}  // namespace
