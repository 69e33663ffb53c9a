// One generator shared by threads: every step is taken under the monitor, so none is lost or repeated.
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/util/java_util_Random.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <algorithm>
#include <vector>

// Lets three threads draw 6000 values from one seeded generator and compares them with 6000 drawn
// by a lone generator of the same seed. Scheduling decides which thread gets which value, so the
// merged draws are compared as sorted lists, not in order.
class RandomThreadTest : public RuntimeTest {
 protected:
  void TearDown() override {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
    RuntimeTest::TearDown();
  }
};

TEST_F(RandomThreadTest, ThreadsSharingAGeneratorDrawTheSequenceBetweenThem) {
  constexpr int THREADS = 3;
  constexpr int DRAWS = 2000;
  java_util_Random* shared = newDefault<java_util_Random>(ID_java_util_Random);
  shared->initWithSeed(2024);
  std::vector<int32_t> drawn[THREADS];
  std::function<void()> bodies[THREADS];
  for (int t = 0; t < THREADS; ++t) {
    // Each thread appends to its own vector, leaving the generator as the shared state under test.
    // drawn is captured by reference, so it must outlive the threads.
    bodies[t] = [shared, &drawn, t] {
      for (int i = 0; i < DRAWS; ++i) drawn[t].push_back(shared->nextInt());
    };
    ASSERT_NE(g_StartThread(&bodies[t]), nullptr);
  }
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);

  std::vector<int32_t> all;
  for (const std::vector<int32_t>& d : drawn) all.insert(all.end(), d.begin(), d.end());
  java_util_Random* alone = newDefault<java_util_Random>(ID_java_util_Random);
  alone->initWithSeed(2024);
  std::vector<int32_t> expected;
  for (int i = 0; i < THREADS * DRAWS; ++i) expected.push_back(alone->nextInt());
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
  // Equal final state shows that the shared generator advanced as far as 6000 single-threaded
  // draws take it.
  EXPECT_EQ(shared->seed, alone->seed);
}
