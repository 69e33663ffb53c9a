/*
 * Holds the state and times of one task; cancelling it and asking for the time of its latest run
 * both happen under the monitor of the task's own lock object, which init creates.
 */
#include "classlib/util/java_util_TimerTask.h"

#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

void* java_util_TimerTask::getInterface(int classId) {
  return classId == ID_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void java_util_TimerTask::initFields() {
  lock = nullptr;
  state = VIRGIN;
  nextTime = 0;
  period = 0;
  StaticClass::registerReferenceFields(this, {&lock});
}

void java_util_TimerTask::init() {
  CallTraceGuard trace("java_util_TimerTask::init");
  java_util_TimerTask* self = this;
  self->initFields();
  Object* guard = newDefault<Object>(ID_Object);
  if (!guard) return;
  self->lock = guard;
}

bool java_util_TimerTask::cancel() {
  SynchronizedGuard sync(lock);
  bool result = state == SCHEDULED;
  state = CANCELLED;
  return result;
}

int64_t java_util_TimerTask::scheduledExecutionTime() {
  SynchronizedGuard sync(lock);
  // nextTime already names the following run, so one period is taken back: 1500 with period 500
  // gives 1000, and 1500 with period -500 gives 1000 as well.
  return period < 0 ? nextTime + period : nextTime - period;
}
