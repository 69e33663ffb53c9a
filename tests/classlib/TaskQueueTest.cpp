// The timer's task heap: growth of its array and the heap order through adds and removals.
#include "classlib/util/java_util_TaskQueue.h"
#include "classlib/util/java_util_TimerTask.h"
#include "runtime/JavaArray.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Tests the timer's heap through tasks whose run does nothing, so that only their due times
// matter. Tasks are added, removed or given a new time at the head, and after these changes a
// checker walks the whole array for heap order and stale elements. The random test keeps a plain
// list of times beside the queue as its reference.
class IdleTask : public java_util_TimerTask {
 public:
  void run() override {}
  static IdleTask* create(int64_t nextTime) {
    IdleTask* t = newDefault<IdleTask>(ID_java_util_TimerTask);
    t->init();
    t->nextTime = nextTime;
    return t;
  }
};

}  // namespace

class TaskQueueTest : public RuntimeTest {
 protected:
  static java_util_TaskQueue* newQueue() {
    java_util_TaskQueue* q = newDefault<java_util_TaskQueue>(ID_java_util_TaskQueue);
    q->initFields();
    return q;
  }
  // Every parent is due no later than its children, element 0 and everything past size are empty.
  static ::testing::AssertionResult heapOrdered(java_util_TaskQueue* q) {
    if (ObjectArray::get(q->tasks, 0)) return ::testing::AssertionFailure() << "element 0 is used";
    // The heap starts at 1, so the parent of element k is k / 2: elements 2 and 3 both hang under
    // 1.
    for (int32_t k = 2; k <= q->size; ++k)
      if (q->at(k / 2)->nextTime > q->at(k)->nextTime) return ::testing::AssertionFailure() << "order broken at " << k;
    for (int32_t k = q->size + 1; k < JavaArray::arraylength(q->tasks); ++k)
      if (ObjectArray::get(q->tasks, k)) return ::testing::AssertionFailure() << "stale element " << k;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(TaskQueueTest, ArrayGrowsOnTheFourthAdd) {
  java_util_TaskQueue* q = newQueue();
  // Element 0 stays unused, so an array of 4 holds three tasks and the fourth add doubles it;
  // likewise the eighth add turns 8 into 16.
  const int32_t lengths[] = {4, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 8; ++i) {
    // The times fall from 100 to 93, so a new task has to rise to the head.
    q->add(IdleTask::create(100 - i));
    EXPECT_EQ(JavaArray::arraylength(q->tasks), lengths[i]) << "after add " << i + 1;
    EXPECT_TRUE(heapOrdered(q));
  }
  EXPECT_EQ(q->getMin()->nextTime, 93);
  q->clear();
  EXPECT_TRUE(q->isEmpty());
  EXPECT_TRUE(heapOrdered(q));
}

TEST_F(TaskQueueTest, RandomAddsAndRemovalsKeepTheHeapOrder) {
  java_util_TaskQueue* q = newQueue();
  // The fixed seed repeats the same sequence, so a failing step number can be reproduced.
  std::mt19937 random(17);
  std::vector<int64_t> model;
  for (int step = 0; step < 600; ++step) {
    int action = static_cast<int>(random() % 3);
    if (action < 2 || model.empty()) {
      int64_t t = static_cast<int64_t>(random() % 50) - 10;  // repeats and negative times too
      q->add(IdleTask::create(t));
      model.push_back(t);
    } else if (random() % 2) {
      EXPECT_EQ(q->getMin()->nextTime, *std::min_element(model.begin(), model.end()));
      // Erases a single occurrence, because equal times stand for separate tasks.
      model.erase(std::min_element(model.begin(), model.end()));
      q->removeMin();
    } else {
      int64_t t = static_cast<int64_t>(random() % 50);
      model.erase(std::min_element(model.begin(), model.end()));
      model.push_back(t);
      q->setMinTime(t);
    }
    ASSERT_TRUE(heapOrdered(q)) << "step " << step;
    ASSERT_EQ(q->size, static_cast<int32_t>(model.size()));
    if (step % 100 == 0) collect();
  }
  std::sort(model.begin(), model.end());
  for (int64_t t : model) {
    ASSERT_EQ(q->getMin()->nextTime, t);
    q->removeMin();
  }
  EXPECT_TRUE(q->isEmpty());
}
