// Static blocks of the layers above the runtime: made fresh with their initial values for every
// Application, their reference fields roots of the collector.
#include "runtime/JavaArray.h"
#include "runtime/StaticBlocks.h"
#include "tests/support/RuntimeFixture.h"

#include <cstddef>

namespace {

struct TestBlock {
  int32_t counter;
  IntArray* kept;
  Object* other;
};

void initialise(void* memory) { static_cast<TestBlock*>(memory)->counter = 41; }
const size_t REFS[] = {offsetof(TestBlock, kept), offsetof(TestBlock, other)};
const StaticBlockType TYPE = {"TestBlock", sizeof(TestBlock), initialise, REFS, 2};
const int g_index = StaticBlocks::registerType(&TYPE);

class StaticBlocksTest : public RuntimeTest {
 protected:
  static TestBlock* block() { return static_cast<TestBlock*>(StaticBlocks::get(g_index)); }
};

TEST_F(StaticBlocksTest, FreshPerApplicationAndItsReferencesAreRoots) {
  EXPECT_EQ(StaticBlocks::registerType(&TYPE), g_index);
  ASSERT_NE(block(), nullptr);
  EXPECT_EQ(block()->counter, 41);
  EXPECT_EQ(block()->kept, nullptr);
  block()->counter = 7;
  IntArray* a = IntArray::create(3);
  a->data()[2] = 99;
  block()->kept = a;
  a = nullptr;
  collect();
  ASSERT_TRUE(om()->isRegistered(block()->kept));
  EXPECT_EQ(block()->kept->data()[2], 99);
  // A new Application starts from the initial values again.
  TearDown();
  SetUp();
  EXPECT_EQ(block()->counter, 41);
  EXPECT_EQ(block()->kept, nullptr);
}

}  // namespace
