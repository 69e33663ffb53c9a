// Timer, TimerTask and the timer thread on a virtual clock: tests move the clock and wait for the
// timer thread to run tasks or to settle in its wait (a blocked waiter on the queue whose time-out
// has not come).
#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_TaskQueue.h"
#include "classlib/util/java_util_TimerTask.h"
#include "classlib/util/java_util_TimerThread.h"
#include "platform/headless/Headless.h"
#include "runtime/ApplicationImpl.h"
#include "tests/classlib/support/TimeTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <string>

namespace {

// Runs real timer threads against a clock that stands still until a test advances it, so due times
// can be checked to the millisecond. A test schedules tasks, waits until the timer thread is
// blocked on its queue, moves the clock, waits for the run count and then compares what the tasks
// recorded. Waiting for the block first matters where a test needs the thread to have planned its
// sleep before time moves. The calendar clock behind Date is not moved by this. TearDown ends
// leftover timer threads before the real clock returns.
constexpr uint64_t CLOCK_START = 1000000;

// A task that records each run: the clock, its state and its scheduled execution time at that moment.
// Its action (optional) runs inside run, on the timer thread.
class RecordingTask : public java_util_TimerTask {
 public:
  static constexpr int MAX_RUNS = 16;
  // Atomic, because the timer thread writes it while the test thread polls it.
  std::atomic<int> m_runs{0};
  int64_t m_at[MAX_RUNS] = {};
  int32_t m_state[MAX_RUNS] = {};
  int64_t m_scheduled[MAX_RUNS] = {};
  // Points to a function object held by the test, which must outlive the runs of the task.
  std::function<void(int run)>* m_action = nullptr;

  void run() override {
    int n = m_runs.load();
    // Further runs are still counted but no longer recorded, so a task that repeats out of control
    // can't write past the arrays.
    if (n < MAX_RUNS) {
      m_at[n] = java_lang_System::currentTimeMillis();
      m_state[n] = state;
      m_scheduled[n] = scheduledExecutionTime();
    }
    // Called after the recording, so an action that advances the clock or cancels the timer does
    // not change what this run noted.
    if (m_action) (*m_action)(n);
    // Stored last: a test that sees the new count can rely on the records of that run and on its
    // action having finished.
    m_runs.store(n + 1);
  }

  static RecordingTask* create(std::function<void(int)>* action = nullptr) {
    RecordingTask* t = newDefault<RecordingTask>(ID_java_util_TimerTask);
    t->init();
    t->m_action = action;
    return t;
  }
};

}  // namespace

class TimerThreadTest : public RuntimeTest {
 protected:
  TimerThreadTest() : RuntimeTest(timetest::constants()) {}

  void SetUp() override {
    RuntimeTest::SetUp();
    platform::headless::useVirtualClock(CLOCK_START);
  }

  void TearDown() override {
    // The order matters: the threads are told to stop, then awaited, and only then does the clock
    // change, so no timer thread sees the time jump. The one thread still allowed is the test's
    // own.
    stopAllTimerThreads();
    waitFor("every timer thread to end", [] { return java_lang_Thread::activeCount() <= 1; });
    platform::headless::useRealClock();
    RuntimeTest::TearDown();
  }

  // Cancels every timer whose thread still runs (a failed test may leave some behind).
  static void stopAllTimerThreads() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    for (int slot = 1; slot < ApplicationImpl::THREAD_SLOTS; ++slot) {
      // The table lock covers just the reading of the slot and is released before the queue's
      // monitor is taken, so the two are not held together here.
      EnterCriticalSection(&impl->m_threadTableLock);
      java_lang_Thread* t = impl->m_threads[slot].m_thread;
      LeaveCriticalSection(&impl->m_threadTableLock);
      if (!t || t->m_classId != ID_java_util_TimerThread) continue;
      java_util_TimerThread* worker = static_cast<java_util_TimerThread*>(t);
      java_util_TaskQueue* queue = worker->queue;
      // The flag, the emptied queue and the wake-up belong in one monitor section. A thread that
      // waits on this queue then finds both changes when it wakes and ends instead of sleeping on.
      Object::monitorEnter(queue);
      worker->acceptsTasks = false;
      queue->clear();
      Object::notify(queue);
      Object::monitorExit(queue);
    }
  }

  static java_util_Timer* newTimer() {
    java_util_Timer* timer = newDefault<java_util_Timer>(ID_java_util_Timer);
    timer->init();
    return timer;
  }

  // Polls until the condition holds. The timer thread answers well within a minute even on a busy
  // machine: a minute without it fails the test, naming what it waited for, instead of hanging the run.
  static void waitFor(const std::string& what, const std::function<bool()>& condition) {
    // The deadline uses the steady clock of the machine, because the virtual clock may stand still
    // for the whole wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "waited a minute for " << what;
        return;
      }
      java_lang_Thread::sleep(1);
    }
  }
  // The timer thread sleeps with nothing due before its time-out.
  static void waitIdle(java_util_Timer* timer) {
    waitFor("the timer thread to settle in its wait", [timer] { return Object::hasBlockedWaiter(timer->queue); });
  }
  static void waitRuns(RecordingTask* task, int runs) {
    // At least the wanted number, since a repeating task may run again between two polls. Tests
    // that need an exact count compare it separately.
    waitFor("run " + std::to_string(runs) + " of a task", [task, runs] { return task->m_runs.load() >= runs; });
  }
  static void advance(uint64_t ms) { platform::headless::advanceClock(ms); }
  static int64_t now() { return java_lang_System::currentTimeMillis(); }
  static void stop(java_util_Timer* timer) {
    // Taken before the cancel, because the timer's thread field can be replaced by a later thread,
    // and the wait is for this one.
    java_util_TimerThread* worker = timer->thread;
    timer->cancel();
    waitFor("the timer thread to end", [worker] { return !java_lang_Thread::isAlive(worker); });
  }
};

TEST_F(TimerThreadTest, DueTasksRunAtOnceAsExecutedOneShots) {
  java_util_Timer* timer = newTimer();
  RecordingTask* byDelay = RecordingTask::create();
  timer->scheduleDelay(byDelay, 0);
  java_util_Date* present = newDefault<java_util_Date>(ID_java_util_Date);
  present->init();
  RecordingTask* byDate = RecordingTask::create();
  timer->scheduleDate(byDate, present);  // a Date of now is due now, whatever the timer clock reads
  ASSERT_EQ(Application::getPendingException(), nullptr);
  waitRuns(byDelay, 1);
  waitRuns(byDate, 1);
  for (RecordingTask* task : {byDelay, byDate}) {
    // The state was recorded inside run, so a one-shot task counts as executed before its code
    // begins; that is why a later cancel answers false.
    EXPECT_EQ(task->m_state[0], java_util_TimerTask::EXECUTED);
    EXPECT_EQ(task->m_at[0], static_cast<int64_t>(CLOCK_START));
    EXPECT_FALSE(task->cancel()) << "a one-shot task that ran";
  }
  EXPECT_EQ(byDelay->m_scheduled[0], static_cast<int64_t>(CLOCK_START));
  // The calendar clock may have passed a second between the Date and the schedule: never later.
  EXPECT_LE(byDate->m_scheduled[0], static_cast<int64_t>(CLOCK_START));
  stop(timer);
}

TEST_F(TimerThreadTest, DelayedTaskRunsWhenTheClockReachesIt) {
  java_util_Timer* timer = newTimer();
  RecordingTask* task = RecordingTask::create();
  timer->scheduleDelay(task, 100);
  waitIdle(timer);
  // One millisecond short of the due time. The thread settles in its wait again with no run
  // counted, so the next single millisecond is what triggers the task.
  advance(99);
  waitIdle(timer);
  EXPECT_EQ(task->m_runs.load(), 0);
  advance(1);
  waitRuns(task, 1);
  EXPECT_EQ(task->m_at[0], static_cast<int64_t>(CLOCK_START + 100));
  stop(timer);
}

TEST_F(TimerThreadTest, RefusedSchedulesLeaveQueueAndTaskAsTheyWere) {
  java_util_Timer* timer = newTimer();
  RecordingTask* scheduled = RecordingTask::create();
  // The clock does not move in this test, so this task stays in the queue and accounts for the
  // size of 1 checked after each refusal.
  timer->scheduleDelay(scheduled, 500);
  RecordingTask* cancelledNew = RecordingTask::create();
  // The cancel reports false because there was no run to prevent, yet it still marks the task:
  // scheduling it is refused below.
  EXPECT_FALSE(cancelledNew->cancel()) << "never scheduled";
  java_util_Date* beforeEpoch = newDefault<java_util_Date>(ID_java_util_Date);
  beforeEpoch->initWithTime(-1);
  RecordingTask* fresh = RecordingTask::create();

  struct Case {
    const char* what;
    std::function<void()> schedule;
    int classId;
    const char* message;
  };
  // Some cases break two rules at once and so fix the order of the checks: a negative delay is
  // reported before a zero period, and a zero period before a negative date. In the wrapping case
  // 1000000 + INT64_MAX overflows to a negative time, which is refused like a negative date.
  const Case cases[] = {
      {"negative delay", [&] { timer->scheduleDelay(fresh, -1); }, ID_java_lang_IllegalArgumentException, "Negative delay."},
      {"negative delay before period", [&] { timer->scheduleDelayPeriod(fresh, -1, 0); }, ID_java_lang_IllegalArgumentException, "Negative delay."},
      {"zero period", [&] { timer->scheduleDelayPeriod(fresh, 0, 0); }, ID_java_lang_IllegalArgumentException, "Non-positive period."},
      {"negative rate", [&] { timer->scheduleAtFixedRateDelay(fresh, 0, -5); }, ID_java_lang_IllegalArgumentException, "Non-positive period."},
      {"zero period with date", [&] { timer->scheduleDatePeriod(fresh, beforeEpoch, 0); }, ID_java_lang_IllegalArgumentException, "Non-positive period."},
      {"negative date", [&] { timer->scheduleDate(fresh, beforeEpoch); }, ID_java_lang_IllegalArgumentException, "Illegal execution time."},
      {"negative date at rate", [&] { timer->scheduleAtFixedRateDate(fresh, beforeEpoch, 10); }, ID_java_lang_IllegalArgumentException, "Illegal execution time."},
      {"now + delay wraps", [&] { timer->scheduleDelay(fresh, INT64_MAX); }, ID_java_lang_IllegalArgumentException, "Illegal execution time."},
      {"scheduled twice", [&] { timer->scheduleDelay(scheduled, 0); }, ID_java_lang_IllegalStateException, "Task already scheduled or cancelled"},
      {"cancelled before scheduling", [&] { timer->scheduleDelay(cancelledNew, 0); }, ID_java_lang_IllegalStateException, "Task already scheduled or cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.schedule();
    utiltest::Raised raised = utiltest::takePending();
    EXPECT_EQ(raised.classId, c.classId);
    EXPECT_EQ(raised.message, c.message);
    // A refusal must come before the task enters the queue or changes state, so that the same task
    // can still be scheduled afterwards.
    EXPECT_EQ(timer->queue->size, 1);
    EXPECT_EQ(fresh->state, java_util_TimerTask::VIRGIN);
  }
  EXPECT_EQ(scheduled->nextTime, static_cast<int64_t>(CLOCK_START + 500)) << "the first schedule stays in force";

  // The cancelled timer refuses a new task for good and leaves that task untouched. The stop at
  // the end cancels a second time, which has to be harmless.
  timer->cancel();
  timer->scheduleDelay(fresh, 0);
  utiltest::Raised raised = utiltest::takePending();
  EXPECT_EQ(raised.classId, ID_java_lang_IllegalStateException);
  EXPECT_EQ(raised.message, "Timer already cancelled.");
  EXPECT_EQ(fresh->state, java_util_TimerTask::VIRGIN);
  stop(timer);
}

TEST_F(TimerThreadTest, CancelledTaskNeverRunsAndIsDroppedFromTheQueue) {
  java_util_Timer* timer = newTimer();
  RecordingTask* cancelled = RecordingTask::create();
  RecordingTask* later = RecordingTask::create();
  timer->scheduleDelay(cancelled, 10);
  timer->scheduleDelay(later, 20);
  EXPECT_TRUE(cancelled->cancel());
  EXPECT_FALSE(cancelled->cancel()) << "already cancelled";
  waitIdle(timer);
  // Jumps past both due times in one step, so the cancelled task would be first in line if it were
  // still considered.
  advance(20);
  waitRuns(later, 1);
  EXPECT_EQ(cancelled->m_runs.load(), 0);
  waitIdle(timer);
  EXPECT_TRUE(timer->queue->isEmpty());
  stop(timer);
}

// First due at +100, reached 40 ms late: fixed delay counts the period from the late start, fixed rate
// keeps to the grid of the first due time.
TEST_F(TimerThreadTest, LateRunMovesAFixedDelayButNotAFixedRate) {
  java_util_Timer* timer = newTimer();
  RecordingTask* delay = RecordingTask::create();
  RecordingTask* rate = RecordingTask::create();
  timer->scheduleDelayPeriod(delay, 100, 100);
  timer->scheduleAtFixedRateDelay(rate, 100, 100);
  waitIdle(timer);
  // Both tasks are due at +100 but start at +140. The fixed delay plans its next run for 140 + 100
  // = 240, the fixed rate for 100 + 100 = 200.
  advance(140);
  waitRuns(delay, 1);
  waitRuns(rate, 1);
  waitIdle(timer);
  EXPECT_EQ(delay->m_scheduled[0], static_cast<int64_t>(CLOCK_START + 140)) << "the start of the run";
  EXPECT_EQ(rate->m_scheduled[0], static_cast<int64_t>(CLOCK_START + 100)) << "the due time";
  advance(60);  // +200
  waitRuns(rate, 2);
  // Without this wait a wrong second run of the fixed delay might still be on its way when its
  // count is checked.
  waitIdle(timer);
  EXPECT_EQ(delay->m_runs.load(), 1);
  EXPECT_EQ(rate->m_at[1], static_cast<int64_t>(CLOCK_START + 200));
  advance(40);  // +240
  waitRuns(delay, 2);
  EXPECT_EQ(delay->m_at[1], static_cast<int64_t>(CLOCK_START + 240));
  stop(timer);
}

// A run that outlasts the period (the clock moves 250 ms inside it): the next run follows as soon as it
// returns, and a fixed rate then catches up with the grid points it missed, back to back.
TEST_F(TimerThreadTest, LongRunIsFollowedAtOnceAndFixedRateCatchesUp) {
  for (bool fixedRate : {false, true}) {
    SCOPED_TRACE(fixedRate ? "fixed rate" : "fixed delay");
    java_util_Timer* timer = newTimer();
    // The first run starts at +100 and leaves the clock at +350. Later runs don't move it, so the
    // times that follow are exact.
    std::function<void(int)> slowFirstRun = [](int run) {
      if (run == 0) platform::headless::advanceClock(250);
    };
    RecordingTask* task = RecordingTask::create(&slowFirstRun);
    // The clock keeps its value between the two passes of the loop, so the expected times are
    // counted from here and not from CLOCK_START.
    int64_t start = now();
    if (fixedRate)
      timer->scheduleAtFixedRateDelay(task, 100, 100);
    else
      timer->scheduleDelayPeriod(task, 100, 100);
    waitIdle(timer);
    advance(100);
    // At +350 the fixed rate has missed +200 and +300 and makes up for both, giving 3 runs; its
    // next point, +400, is still ahead. The fixed delay was due at +200, runs once at +350 and
    // then waits until +450, giving 2.
    waitRuns(task, fixedRate ? 3 : 2);
    waitIdle(timer);
    if (fixedRate) {
      EXPECT_EQ(task->m_runs.load(), 3);
      const int64_t scheduled[3] = {start + 100, start + 200, start + 300};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(task->m_scheduled[i], scheduled[i]) << i;
      EXPECT_EQ(task->m_at[1], start + 350);
      EXPECT_EQ(task->m_at[2], start + 350);
    } else {
      EXPECT_EQ(task->m_runs.load(), 2);
      EXPECT_EQ(task->m_at[1], start + 350);
      // A fixed delay reports the start of the run as its scheduled time, not the +200 it was due
      // at.
      EXPECT_EQ(task->m_scheduled[1], start + 350);
    }
    stop(timer);
  }
}

TEST_F(TimerThreadTest, CancellingTheTimerInsideARunEndsIt) {
  java_util_Timer* timer = newTimer();
  // Static, so that the lambda can reach the timer without capturing it.
  static java_util_Timer* s_timer;
  s_timer = timer;
  std::function<void(int)> cancelTimer = [](int) { s_timer->cancel(); };
  RecordingTask* canceller = RecordingTask::create(&cancelTimer);
  RecordingTask* after = RecordingTask::create();
  timer->scheduleDelay(canceller, 10);
  // Due at the same moment as the cancelling task, so it is already due when the timer is
  // cancelled. It stays at 0 runs only if the loop ends without taking another task.
  timer->scheduleDelay(after, 10);
  java_util_TimerThread* worker = timer->thread;
  advance(10);
  waitRuns(canceller, 1);
  waitFor("the timer thread to end", [worker] { return !java_lang_Thread::isAlive(worker); });
  EXPECT_EQ(after->m_runs.load(), 0);
  RecordingTask* fresh = RecordingTask::create();
  timer->scheduleDelay(fresh, 0);
  EXPECT_EQ(utiltest::takePending().message, "Timer already cancelled.");
}

TEST_F(TimerThreadTest, IdleThreadEndsAfterThirtySecondsAndAScheduleRevivesTheTimer) {
  java_util_Timer* timer = newTimer();
  java_util_TimerThread* first = timer->thread;
  waitIdle(timer);
  // One millisecond before the limit the thread must still be there, waiting again; the next
  // advance makes the limit exact.
  advance(java_util_TimerThread::IDLE_END_MS - 1);
  waitIdle(timer);
  EXPECT_TRUE(java_lang_Thread::isAlive(first));
  advance(1);
  waitFor("the idle timer thread to end", [first] { return !java_lang_Thread::isAlive(first); });
  RecordingTask* task = RecordingTask::create();
  // The old thread has ended but the timer was not cancelled, so scheduling starts a new thread in
  // its place, which then serves the task as usual.
  timer->scheduleDelay(task, 10);
  ASSERT_EQ(Application::getPendingException(), nullptr);
  EXPECT_NE(timer->thread, first);
  waitIdle(timer);
  advance(10);
  waitRuns(task, 1);
  EXPECT_EQ(task->m_at[0], now());
  stop(timer);
}

// A task due in the far future leaves its thread asleep (no overflowing time-out that returns at once)
// and does not hold up an earlier task scheduled after it.
TEST_F(TimerThreadTest, FarFutureTaskSleepsAndEarlierTasksStillRun) {
  java_util_Timer* timer = newTimer();
  RecordingTask* farByDelay = RecordingTask::create();
  RecordingTask* farByDate = RecordingTask::create();
  // The current time is subtracted so that the sum lands exactly on INT64_MAX, the last time that
  // still fits; a delay of INT64_MAX itself would be refused.
  timer->scheduleDelay(farByDelay, INT64_MAX - now());
  java_util_Date* end = newDefault<java_util_Date>(ID_java_util_Date);
  end->initWithTime(INT64_MAX);
  timer->scheduleDate(farByDate, end);
  ASSERT_EQ(Application::getPendingException(), nullptr);
  EXPECT_GT(farByDate->nextTime, INT64_MAX / 2) << "mapped onto the timer clock without wrapping";
  waitIdle(timer);
  RecordingTask* soon = RecordingTask::create();
  timer->scheduleDelay(soon, 5);
  // The thread was asleep for the far tasks. It must wake for the new head of the queue and settle
  // in the shorter wait before the clock moves.
  waitIdle(timer);
  advance(5);
  waitRuns(soon, 1);
  waitIdle(timer);
  EXPECT_EQ(farByDelay->m_runs.load() + farByDate->m_runs.load(), 0);
  stop(timer);
}

// The next due time of a repeating task saturates instead of wrapping into the past (which would run
// the task over and over).
TEST_F(TimerThreadTest, HugePeriodsPutTheNextRunAtTheEndOfTime) {
  java_util_Timer* timer = newTimer();
  RecordingTask* rate = RecordingTask::create();
  RecordingTask* delay = RecordingTask::create();
  timer->scheduleAtFixedRateDelay(rate, 0, INT64_MAX);
  timer->scheduleDelayPeriod(delay, 0, INT64_MAX);
  waitRuns(rate, 1);
  waitRuns(delay, 1);
  // Settling in the wait after one run each shows that neither task is due again. A wrapped sum
  // would give a time in the past and keep the thread busy.
  waitIdle(timer);
  EXPECT_EQ(rate->m_runs.load(), 1);
  EXPECT_EQ(delay->m_runs.load(), 1);
  // 1000000 + INT64_MAX does not fit, so the sum is held at the largest value.
  EXPECT_EQ(rate->nextTime, INT64_MAX);
  EXPECT_EQ(delay->nextTime, INT64_MAX);
  stop(timer);
}

TEST_F(TimerThreadTest, ExceptionLeftByARunIsLoggedAndTheLoopGoesOn) {
  java_util_Timer* timer = newTimer();
  std::function<void(int)> raise = [](int) { g_Throw(ID_java_lang_IllegalStateException); };
  RecordingTask* failing = RecordingTask::create(&raise);
  RecordingTask* next = RecordingTask::create();
  timer->scheduleDelay(failing, 0);
  timer->scheduleDelay(next, 1);
  // The count is reached although the action raised, because the exception is only marked as
  // pending and run continues to its end. The loop has to clear it before the next task.
  waitRuns(failing, 1);
  advance(1);
  waitRuns(next, 1);
  EXPECT_TRUE(m_log.contains("java_util_TimerThread::mainLoop(): task ended with exception"));
  stop(timer);
}

TEST_F(TimerThreadTest, ThreadThatCannotStartIsReportedAndTheTaskStaysNew) {
  std::atomic<bool> release{false};
  // Keeps a thread, and so its slot, occupied until release is set. The function captures that
  // flag by reference, so these threads must end before the test returns.
  std::function<void()> hold = [&] {
    while (!release) java_lang_Thread::sleep(1);
  };
  // One slot already belongs to the test thread, so this many more fill the table.
  for (int i = 0; i < ApplicationImpl::THREAD_SLOTS - 1; ++i) ASSERT_NE(g_StartThread(&hold), nullptr) << i;
  java_util_Timer* timer = newTimer();  // its thread finds no slot
  EXPECT_FALSE(java_lang_Thread::isAlive(timer->thread));
  RecordingTask* task = RecordingTask::create();
  timer->scheduleDelay(task, 0);
  EXPECT_EQ(utiltest::takePending().classId, ID_java_lang_IllegalStateException);
  // The failed start must leave the task unscheduled and the queue empty, or the second attempt
  // below would be refused as a repeated schedule.
  EXPECT_EQ(task->state, java_util_TimerTask::VIRGIN);
  EXPECT_TRUE(timer->queue->isEmpty());
  // Frees the slots. Once the helper threads are gone, the same timer can start its thread and run
  // the same task.
  release = true;
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  timer->scheduleDelay(task, 0);
  ASSERT_EQ(Application::getPendingException(), nullptr);
  waitRuns(task, 1);
  stop(timer);
}
