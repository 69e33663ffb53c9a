/*
 * Accepts tasks for later or repeated running and passes them to a worker thread through a shared
 * heap. The public schedule calls check their arguments, turn a delay or date into an absolute
 * time, and meet in sched, which makes sure that a live worker exists, marks the task and queues
 * it. Scheduling and cancelling hold the queue's monitor while they touch the heap or the worker's
 * flags, and both notify on that queue.
 */
#include "classlib/util/java_util_Timer.h"

#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_TaskQueue.h"
#include "classlib/util/java_util_TimerTask.h"
#include "classlib/util/java_util_TimerThread.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

namespace {

void raise(int classId, int text) {
  Application::throwException(java_lang_Throwable::createWithMessage(classId, StaticClass::getConstantString(text)));
}

// A new, started TimerThread on the queue; null (IllegalStateException pending) when it cannot run.
java_util_TimerThread* startThread(java_util_TaskQueue* queue) {
  java_util_TimerThread* thread = newDefault<java_util_TimerThread>(ID_java_util_TimerThread);
  if (!thread) return nullptr;
  thread->init(queue);
  if (Application::getPendingException()) return nullptr;
  // A refused start becomes an exception here, so sched returns before it has changed the task,
  // which can be scheduled again.
  if (thread->start() < 0) {
    g_Throw(ID_java_lang_IllegalStateException);
    return nullptr;
  }
  return thread;
}

bool checkDelay(int64_t delay) {
  if (delay >= 0) return true;
  raise(ID_java_lang_IllegalArgumentException, TIMER_NEGATIVE_DELAY);
  return false;
}

bool checkPeriod(int64_t period) {
  if (period > 0) return true;
  raise(ID_java_lang_IllegalArgumentException, TIMER_NON_POSITIVE_PERIOD);
  return false;
}

}  // namespace

void java_util_Timer::initFields() {
  queue = nullptr;
  thread = nullptr;
  StaticClass::registerReferenceFields(this, {&queue, &thread});
}

void java_util_Timer::init() {
  CallTraceGuard trace("java_util_Timer::init");
  java_util_Timer* self = this;
  self->initFields();
  java_util_TaskQueue* tasks = newDefault<java_util_TaskQueue>(ID_java_util_TaskQueue);
  if (!tasks) return;
  self->queue = tasks;
  tasks->initFields();
  java_util_TimerThread* worker = newDefault<java_util_TimerThread>(ID_java_util_TimerThread);
  if (!worker) return;
  self->thread = worker;
  // The worker is given the queue before it starts, as both sides must share the same heap and
  // monitor.
  worker->init(tasks);
  // A thread that cannot start now is replaced at the first schedule (the refusal is logged).
  worker->start();
}

int64_t java_util_Timer::timerTimeOf(java_util_Date* date, bool& refused) {
  // Refusal needs its own flag because 0 is also a valid time.
  refused = false;
  if (!Application::nullCheck(date)) {
    refused = true;
    return 0;
  }
  int64_t value = date->getTime();
  if (value < 0) {
    raise(ID_java_lang_IllegalArgumentException, TIMER_ILLEGAL_TIME);
    refused = true;
    return 0;
  }
  // The distance from now is measured on the calendar clock and then applied to the timer clock:
  // date 5000 at calendar time 3000 is 2000 ahead, so at timer time 100 it becomes 2100.
  int64_t fromNow = value - java_util_Date::currentTime();
  int64_t now = java_lang_System::currentTimeMillis();
  int64_t time = fromNow + now;
  if (fromNow > 0 && time < now) time = INT64_MAX;
  // A date far in the past can fall below 0 on the timer clock; raising it to 0 keeps sched from
  // refusing it.
  return time < 0 ? 0 : time;
}

void java_util_Timer::scheduleDelay(java_util_TimerTask* task, int64_t delay) {
  CallTraceGuard trace("java_util_Timer::scheduleDelay");
  if (!checkDelay(delay)) return;
  // Period 0 marks a task that runs once.
  sched(task, java_lang_System::currentTimeMillis() + delay, 0);
}

void java_util_Timer::scheduleDate(java_util_TimerTask* task, java_util_Date* time) {
  CallTraceGuard trace("java_util_Timer::scheduleDate");
  bool refused = false;
  int64_t at = timerTimeOf(time, refused);
  if (!refused) sched(task, at, 0);
}

void java_util_Timer::scheduleDelayPeriod(java_util_TimerTask* task, int64_t delay, int64_t period) {
  CallTraceGuard trace("java_util_Timer::scheduleDelayPeriod");
  if (!checkDelay(delay) || !checkPeriod(period)) return;
  // The sign of the stored period tells the two kinds of repetition apart: 500 is stored as -500
  // here and as 500 by the fixed-rate calls. checkPeriod rules out 0, which would mean a single
  // run.
  sched(task, java_lang_System::currentTimeMillis() + delay, -period);
}

void java_util_Timer::scheduleDatePeriod(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period) {
  CallTraceGuard trace("java_util_Timer::scheduleDatePeriod");
  if (!checkPeriod(period)) return;
  bool refused = false;
  int64_t at = timerTimeOf(firstTime, refused);
  if (!refused) sched(task, at, -period);
}

void java_util_Timer::scheduleAtFixedRateDelay(java_util_TimerTask* task, int64_t delay, int64_t period) {
  CallTraceGuard trace("java_util_Timer::scheduleAtFixedRateDelay");
  if (!checkDelay(delay) || !checkPeriod(period)) return;
  sched(task, java_lang_System::currentTimeMillis() + delay, period);
}

void java_util_Timer::scheduleAtFixedRateDate(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period) {
  CallTraceGuard trace("java_util_Timer::scheduleAtFixedRateDate");
  if (!checkPeriod(period)) return;
  bool refused = false;
  int64_t at = timerTimeOf(firstTime, refused);
  if (!refused) sched(task, at, period);
}

void java_util_Timer::cancel() {
  CallTraceGuard trace("java_util_Timer::cancel");
  SynchronizedGuard sync(queue);
  // With the flag cleared under the monitor, a later sched sees it and refuses. The notify lets a
  // thread waiting on the queue look again and find it empty.
  if (thread) thread->acceptsTasks = false;
  queue->clear();
  Object::notify(queue, 1);
}

void java_util_Timer::sched(java_util_TimerTask* task, int64_t time, int64_t period) {
  CallTraceGuard trace("java_util_Timer::sched");
  java_util_Timer* self = this;
  if (time < 0) {
    raise(ID_java_lang_IllegalArgumentException, TIMER_ILLEGAL_TIME);
    return;
  }
  if (!Application::nullCheck(task)) return;
  java_util_TaskQueue* tasks = self->queue;
  SynchronizedGuard queueSync(tasks);
  if (!self->thread->acceptsTasks) {
    raise(ID_java_lang_IllegalStateException, TIMER_CANCELLED);
    return;
  }
  // Replacing an ended worker under the queue's monitor keeps two schedules from both starting
  // one. The new thread takes over the same queue.
  if (self->thread->ended || !java_lang_Thread::isAlive(self->thread)) {
    java_util_TimerThread* worker = startThread(tasks);
    if (!worker) return;
    self->thread = worker;
  }
  {
    // The task's lock is taken inside the queue's monitor; code that needs both should keep this
    // order to avoid a deadlock. The state test lets a task be scheduled just once, even when two
    // timers try it.
    SynchronizedGuard taskSync(task->lock);
    if (task->state != java_util_TimerTask::VIRGIN) {
      raise(ID_java_lang_IllegalStateException, TIMER_TASK_NOT_NEW);
      return;
    }
    task->nextTime = time;
    task->period = period;
    task->state = java_util_TimerTask::SCHEDULED;
  }
  // The time is already set at this point, because the heap places the task by it.
  tasks->add(task);
  // A notify is needed when the new task became the earliest. One that is due later, or at the
  // same time as the present first, stays behind it and changes nothing for the worker.
  if (tasks->getMin() == task) Object::notify(tasks, 1);
}
