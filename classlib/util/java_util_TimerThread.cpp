/*
 * Runs timer tasks in a loop: each pass looks at the earliest task in the queue, decides under the
 * monitors whether it is due, then either waits or runs it. A repeating task gets its next time
 * before its run, not after it. Every wait gives up the queue's monitor, so each pass starts again
 * from the head of the queue and keeps nothing from the pass before.
 */
#include "classlib/util/java_util_TimerThread.h"

#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_TaskQueue.h"
#include "classlib/util/java_util_TimerTask.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <string>

namespace {

int64_t subtractSaturated(int64_t a, int64_t b) {
  int64_t d = a - b;
  if (b < 0 && d < a) return INT64_MAX;
  if (b > 0 && d > a) return INT64_MIN;
  return d;
}

int64_t addSaturated(int64_t a, int64_t b) {
  int64_t sum = a + b;
  if (b > 0 && sum < a) return INT64_MAX;
  if (b < 0 && sum > a) return INT64_MIN;
  return sum;
}

// A pending exception left by a task's run: logged with its trace and cleared, so the loop goes on.
void reportTaskFailure() {
  Object* pending = Application::getPendingException();
  if (!pending) return;
  std::string trace;
  if (Object::isInstanceOf(pending, ID_java_lang_Throwable)) {
    String* text = static_cast<java_lang_Throwable*>(pending)->trace;
    if (text) trace = text->toStdUtf8();
  }
  g_DebugLog("java_util_TimerThread::mainLoop(): task ended with exception %d\n%s", pending->m_classId, trace.c_str());
  Application::clearPendingException();
}

}  // namespace

void java_util_TimerThread::initFields() {
  acceptsTasks = false;
  queue = nullptr;
  ended = false;
  StaticClass::registerReferenceFields(this, {&queue});
}

void java_util_TimerThread::init(java_util_TaskQueue* taskQueue) {
  java_lang_Thread::init();
  initFields();
  acceptsTasks = true;
  queue = taskQueue;
}

void java_util_TimerThread::run() { mainLoop(); }

void java_util_TimerThread::mainLoop() {
  CallTraceGuard trace("java_util_TimerThread::mainLoop");
  java_util_TimerThread* self = this;
  java_util_TaskQueue* tasks = self->queue;
  for (;;) {
    java_util_TimerTask* task = nullptr;
    bool fired = false;
    {
      SynchronizedGuard queueSync(tasks);
      if (tasks->isEmpty() && self->acceptsTasks) Object::wait(tasks, IDLE_END_MS);
      // Tested afresh, because a task may have been added while the wait above had given up the
      // monitor.
      if (tasks->isEmpty()) {
        self->ended = true;
        return;
      }
      task = tasks->getMin();
      int64_t now = 0;
      int64_t due = 0;
      {
        SynchronizedGuard taskSync(task->lock);
        // A cancelled task still at the head is dropped here; continue leaves both guarded scopes,
        // so both monitors are released before the next pass.
        if (task->state == java_util_TimerTask::CANCELLED) {
          tasks->removeMin();
          continue;
        }
        now = java_lang_System::currentTimeMillis();
        due = task->nextTime;
        fired = due - now <= 0;
        if (fired) {
          if (task->period == 0) {
            tasks->removeMin();
            task->state = java_util_TimerTask::EXECUTED;
          } else if (task->period < 0) {
            // period is negative here, so subtracting it adds the delay: now 10000 and period -500
            // give 10500, counted from this start.
            tasks->setMinTime(subtractSaturated(now, task->period));
          } else {
            // Counted from the due time, so a late start does not shift the later runs: due 10000
            // and period 500 give 10500 even when now is 10200.
            tasks->setMinTime(addSaturated(due, task->period));
          }
        }
      }
      // The difference is positive here, and the task's lock is already released, so the task can
      // be cancelled during the wait.
      if (!fired) Object::wait(tasks, due - now);
    }
    if (fired) {
      java_lang_Runnable* runnable = g_RunnableOf(task);
      if (runnable) runnable->run();
      reportTaskFailure();
    }
  }
}
