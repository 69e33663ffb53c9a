// java_util_Random against sequences the JDK's java.util.Random produced (fixtures/RandomSequences.inc).
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_Random.h"
#include "platform/Threads.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <bit>
#include <cstdint>

namespace {

// Replays recorded draws and compares each result, then checks how a seed is stored, how a bad
// bound is refused and where a default seed comes from. The table runs one generator through
// consecutive rows, so an expected value depends on the rows before it with the same seed.
// Teardown resets the tick source, so the fake clock does not outlast its test.
enum Operation { NEXT_INT, NEXT_INT_BOUNDED, NEXT_LONG, NEXT_FLOAT };

struct Draw {
  int64_t seed;
  Operation operation;
  int32_t argument;
  int64_t result;
};

const Draw JDK_DRAWS[] = {
#include "tests/classlib/fixtures/RandomSequences.inc"
};

// The size must stay above RANDOM_BOUND_MESSAGE, because operator[] does not check the index.
std::vector<std::string> constants() {
  std::vector<std::string> c(300);
  c[RANDOM_BOUND_MESSAGE] = "bound must be positive";
  return c;
}

java_util_Random* seeded(int64_t seed) {
  java_util_Random* r = newDefault<java_util_Random>(ID_java_util_Random);
  r->initWithSeed(seed);
  return r;
}

uint64_t s_virtualMillis = 0;
uint64_t virtualClock() { return s_virtualMillis; }

}  // namespace

class RandomTest : public RuntimeTest {
 protected:
  RandomTest() : RuntimeTest(constants()) {}
  void TearDown() override {
    platform::setTickSource(nullptr);
    RuntimeTest::TearDown();
  }
};

TEST_F(RandomTest, SeedsGiveThePublishedSequences) {
  java_util_Random* r = nullptr;
  int64_t current = 0;
  for (const Draw& d : JDK_DRAWS) {
    // Rows of one seed must stay adjacent and in draw order: a seed that comes back later starts
    // its sequence over.
    if (!r || d.seed != current) {
      r = seeded(d.seed);
      current = d.seed;
    }
    int64_t got = 0;
    switch (d.operation) {
      case NEXT_INT: got = r->nextInt(); break;
      case NEXT_INT_BOUNDED: got = r->nextIntBounded(d.argument); break;
      case NEXT_LONG: got = r->nextLong(); break;
      // Floats are compared by bit pattern, so a result of 0.5f would be listed as 1056964608
      // (0x3F000000), with no rounding tolerance.
      case NEXT_FLOAT: got = std::bit_cast<int32_t>(r->nextFloat()); break;
    }
    ASSERT_EQ(got, d.result) << "seed " << d.seed << " operation " << d.operation << " argument " << d.argument;
    EXPECT_EQ(r->seed >> 48, 0);
  }
  EXPECT_EQ(seeded(0)->nextInt(), -1155484576);
  EXPECT_EQ(seeded(42)->nextInt(), -1170105035);
}

TEST_F(RandomTest, SetSeedStoresTheScrambledLow48Bits) {
  java_util_Random* r = seeded(0);
  EXPECT_EQ(r->seed, 0x5DEECE66DLL);
  r->setSeed(-1);
  // XOR with -1 flips every bit, so the scrambled seed is the complement of the multiplier, cut to
  // size by MASK.
  EXPECT_EQ(r->seed, ~0x5DEECE66DLL & java_util_Random::MASK);
  EXPECT_EQ(r->next(31), seeded(-1)->next(31));
  EXPECT_GE(r->next(31), 0);
}

TEST_F(RandomTest, ABoundOfZeroOrLessRaisesAndLeavesTheSeed) {
  java_util_Random* r = seeded(7);
  for (int32_t n : {0, -5, INT32_MIN}) {
    int64_t before = r->seed;
    EXPECT_EQ(r->nextIntBounded(n), 0);
    Object* pending = Application::getPendingException();
    ASSERT_NE(pending, nullptr) << n;
    EXPECT_EQ(pending->m_classId, ID_java_lang_IllegalArgumentException);
    EXPECT_EQ(static_cast<java_lang_Throwable*>(pending)->getMessage(), StaticClass::getConstantString(RANDOM_BOUND_MESSAGE));
    // Cleared here so that the next bound is judged by its own exception.
    Application::clearPendingException();
    EXPECT_EQ(r->seed, before);
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r->nextIntBounded(1), 0);
}

TEST_F(RandomTest, AnUnseededGeneratorStartsFromTheMillisecondClock) {
  s_virtualMillis = 123456789;
  // The clock stands still, so both generators below must get the same seed and match the
  // explicitly seeded one.
  platform::setTickSource(virtualClock);
  java_util_Random* a = newDefault<java_util_Random>(ID_java_util_Random);
  a->init();
  java_util_Random* b = newDefault<java_util_Random>(ID_java_util_Random);
  b->init();
  java_util_Random* expected = seeded(123456789);
  for (int i = 0; i < 5; ++i) {
    int32_t want = expected->nextInt();
    EXPECT_EQ(a->nextInt(), want);
    EXPECT_EQ(b->nextInt(), want);
  }
}
