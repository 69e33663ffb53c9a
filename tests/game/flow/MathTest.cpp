// Random numbers against the published generator, integer square root, and the 256-unit angle math
// over a cosine table of round(256 cos(2 pi i / 256)).
#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "tests/game/support/GameTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// Gives cGame's static functions the two statics they work from: a generator restarted from seed 0
// and a cosine table. Both are rebuilt for each test, so draws made in one test don't shift the
// sequence in the next.
class MathTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(0);
    statics().cGame_random = random;
    // 65 entries cover angles 0 to 64 inclusive, a quarter turn: entry 0 is 256, entry 32 is 181,
    // entry 64 is 0. The angles up to 255 used below must therefore come out of this quarter by
    // symmetry.
    IntArray* table = newArray<IntArray>(65);
    for (int i = 0; i <= 64; ++i) table->data()[i] = static_cast<int32_t>(std::lround(256 * std::cos(2 * M_PI * i / 256)));
    statics().cGame_cosTable = table;
  }
  java_util_Random* random() { return statics().cGame_random; }
  // java.util.Random(seed)'s scrambling.
  void seedWith(int64_t seed) { random()->initWithSeed(seed); }
};

TEST_F(MathTest, RandomIntFollowsTheGeneratorSequence) {
  // The draws are java.util.Random's first nextInt()s for the seed: -1155484576, -723955400,
  // 1033096058 for seed 0 and -1170105035, 234785527, -1360544799 for seed 42; each result is
  // min + |draw| mod (max - min), worked out by hand.
  struct Case {
    int64_t seed;
    int32_t min, max;
    std::vector<int32_t> results;
  };
  // For seed 0 in 350..450, 1155484576 mod 100 = 76 gives 426, 723955400 mod 100 = 0 gives 350 and
  // 1033096058 mod 100 = 58 gives 408.
  const Case cases[] = {
      {0, 8, 16, {8, 8, 10}},
      {0, 350, 450, {426, 350, 408}},
      {42, 8, 16, {11, 15, 15}},
      {42, 350, 450, {385, 377, 449}},
  };
  for (const Case& c : cases) {
    // Reseeding restarts the sequence, so both ranges of a seed are checked against the same
    // draws.
    seedWith(c.seed);
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.results.size(); ++i) got.push_back(cGame::randomInt(c.min, c.max));
    EXPECT_EQ(got, c.results) << c.seed << " " << c.min << ".." << c.max;
  }
}

TEST_F(MathTest, RandomIntEdges) {
  seedWith(7);
  const int64_t before = random()->seed;
  EXPECT_EQ(cGame::randomInt(5, 5), 5);
  // An empty range must return min without drawing: a draw would advance the seed, and a remainder
  // by max - min = 0 has no value.
  EXPECT_EQ(random()->seed, before);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(cGame::randomInt(0, 1), 0);
    const int32_t v = cGame::randomInt(-3, 4);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 4);
  }
}

TEST_F(MathTest, TheMostNegativeDrawStaysInRange) {
  // The seed before 0x800000000000: (target - addend) times the multiplier's inverse mod 2^48.
  const uint64_t mask = (uint64_t{1} << 48) - 1;
  const uint64_t m = java_util_Random::MULTIPLIER;
  // An odd m is its own inverse mod 8, so 3 bits are right at the start, then 6, 12, 24, 48: four
  // rounds reach the 48 needed and further ones change none of them.
  uint64_t inverse = m;  // Newton's iteration doubles the correct low bits each round
  for (int i = 0; i < 6; ++i) inverse *= 2 - m * inverse;
  const uint64_t previous = ((0x800000000000ULL - java_util_Random::ADDEND) * inverse) & mask;
  struct Case {
    int32_t min, max, expected;
  };
  // 2^31 mod 100 = 48, mod 7 = 2, mod 2^31 = 0.
  for (const Case& c : {Case{0, 100, 48}, Case{-3, 4, -1}, Case{-(1 << 30), 1 << 30, -(1 << 30)}}) {
    // Written directly because initWithSeed would scramble the value. The next step lands on 2^47,
    // whose top 32 bits are the draw -2^31, the one int whose absolute value doesn't fit in an
    // int.
    random()->seed = static_cast<int64_t>(previous);
    // The last range is 2^31 wide, which overflows int32 too, so the width also has to be handled
    // as wider or unsigned.
    EXPECT_EQ(cGame::randomInt(c.min, c.max), c.expected);
    EXPECT_EQ(static_cast<uint64_t>(random()->seed), 0x800000000000ULL);
  }
}

TEST_F(MathTest, SquareRoot) {
  struct Case {
    int64_t v;
    int32_t root;
  };
  // Roots round down (99 gives 9), stop at 65535 even where the true root is larger (2^40 has
  // 1048576), and are 0 for negative input.
  for (const Case& c : {Case{0, 0}, Case{3, 1}, Case{4, 2}, Case{99, 9}, Case{65535LL * 65535, 65535},
                        Case{(1LL << 32) - 1, 65535}, Case{1LL << 40, 65535}, Case{INT64_MAX, 65535}, Case{-1, 0},
                        Case{INT64_MIN, 0}})
    EXPECT_EQ(cGame::sqrt(c.v), c.root) << c.v;
}

TEST_F(MathTest, CosineAndTangent) {
  for (int a : {0, 1, 17, 64, 100, 128, 150, 192, 200, 255}) {
    EXPECT_EQ(cGame::cos(-a), cGame::cos(a)) << a;
    EXPECT_EQ(cGame::cos(256 + a), cGame::cos(a)) << a;
    EXPECT_EQ(cGame::cos(a), std::lround(256 * std::cos(2 * M_PI * a / 256))) << a;
  }
  // INT32_MIN can't be negated in 32 bits, yet it is a multiple of 256 and must give the cosine of
  // 0.
  EXPECT_EQ(cGame::cos(INT32_MIN), 256);
  EXPECT_EQ(cGame::cos(64), 0);
  EXPECT_EQ(cGame::cos(192), 0);
  EXPECT_EQ(cGame::tan(64), 0x7fffffff);
  EXPECT_EQ(cGame::tan(0), 0);
  EXPECT_EQ(cGame::tan(32), 256);
  // No angle from 10 to 20 has a negative tangent, and a failed search returns 0.
  EXPECT_EQ(cGame::findAngleByTan(10, 20, -5), 0);
  EXPECT_EQ(cGame::findAngleByTan(64, 128, INT32_MAX), 64);
  EXPECT_EQ(cGame::findAngleByTan(128, 192, INT32_MAX), 192);
}

TEST_F(MathTest, Atan2) {
  struct Case {
    int32_t x, y, angle;
  };
  // Angles are rounded: (100, 173) is 60 degrees, 42.67 units, hence 43. Just below the positive x
  // axis the result is 256, not 0, so callers must accept both ends of the turn.
  const Case cases[] = {
      {1, 0, 0},      {0, 1, 64},      {-1, 0, 128},    {0, -1, 192},  {0, 0, 0},
      {10, 10, 32},   {-10, 10, 96},   {-10, -10, 160}, {10, -10, 224}, {1000, -1, 256},
      {100, 173, 43}, {-173, 100, 107}, {3, -1000, 192},
  };
  for (const Case& c : cases) EXPECT_EQ(cGame::atan2(c.x, c.y), c.angle) << c.x << "," << c.y;
  IntArray* table = statics().cGame_atanTable;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->m_length, 257);
  EXPECT_EQ(table->data()[0], 0);
  EXPECT_EQ(table->data()[256], 32);
  for (int i = 1; i <= 256; ++i) EXPECT_GE(table->data()[i], table->data()[i - 1]);
}

}  // namespace
