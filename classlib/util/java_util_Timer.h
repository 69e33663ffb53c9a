// java_util_Timer (class id 68): runs TimerTasks once or repeatedly on a thread of its own.
//
// Times are milliseconds on the clock of java_lang_System::currentTimeMillis. A Date handed to a
// schedule operation names a calendar time (java_util_Date::currentTime's clock); a negative one is
// refused, a later one is mapped onto the timer clock (never below 0), so a Date of now runs at once.
// now + delay wraps as Java's long and is then refused as a negative time.
//
// The queue's monitor guards the heap and the thread's acceptsTasks flag. A Timer whose thread has
// ended after an idle wait gets a new thread at the next schedule; a thread that cannot be started is
// reported as IllegalStateException and the task stays new. After cancel every schedule is refused.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_util_Date;
class java_util_TaskQueue;
class java_util_TimerTask;
class java_util_TimerThread;

class java_util_Timer : public Object {
 public:
  java_util_TaskQueue* queue = nullptr;
  java_util_TimerThread* thread = nullptr;

  void initFields();
  void init();
  void scheduleDelay(java_util_TimerTask* task, int64_t delay);
  void scheduleDate(java_util_TimerTask* task, java_util_Date* time);
  void scheduleDelayPeriod(java_util_TimerTask* task, int64_t delay, int64_t period);
  void scheduleDatePeriod(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period);
  void scheduleAtFixedRateDelay(java_util_TimerTask* task, int64_t delay, int64_t period);
  void scheduleAtFixedRateDate(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period);
  void cancel();
  void sched(java_util_TimerTask* task, int64_t time, int64_t period);

  // The timer-clock time of a Date's value; a negative value makes IllegalArgumentException pending.
  static int64_t timerTimeOf(java_util_Date* date, bool& refused);
};

// String constants of the Timer's exceptions.
constexpr int TIMER_NEGATIVE_DELAY = 257;
constexpr int TIMER_NON_POSITIVE_PERIOD = 258;
constexpr int TIMER_ILLEGAL_TIME = 259;
constexpr int TIMER_CANCELLED = 260;
constexpr int TIMER_TASK_NOT_NEW = 261;
