/*
 * Keeps timer tasks ordered by due time in a binary heap, so the earliest is at index 1. Adding
 * places a task at the end and lets it rise; removing or re-timing the first lets the task at the
 * root sink. Both movements compare nextTime, which therefore has to be set before a task is added
 * and must not change behind the queue's back.
 */
#include "classlib/util/java_util_TaskQueue.h"

#include "classlib/lang/java_lang_System.h"
#include "classlib/util/java_util_TimerTask.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

void java_util_TaskQueue::initFields() {
  CallTraceGuard trace("java_util_TaskQueue::initFields");
  java_util_TaskQueue* self = this;
  self->tasks = nullptr;
  self->size = 0;
  StaticClass::registerReferenceFields(self, {&self->tasks});
  self->tasks = ObjectArray::create(ID_java_util_TimerTask, 4);
}

bool java_util_TaskQueue::isEmpty() { return size == 0; }

void java_util_TaskQueue::clear() {
  // Clearing the slots drops the array's references to the tasks; resetting size alone would keep
  // them.
  for (int32_t i = 1; i <= size; ++i) ObjectArray::set(tasks, i, nullptr);
  size = 0;
}

java_util_TimerTask* java_util_TaskQueue::at(int32_t k) {
  return static_cast<java_util_TimerTask*>(ObjectArray::get(tasks, k));
}

void java_util_TaskQueue::add(java_util_TimerTask* task) {
  CallTraceGuard trace("java_util_TaskQueue::add");
  java_util_TaskQueue* self = this;
  int32_t length = JavaArray::arraylength(self->tasks);
  // Index 0 is unused, so an array of 4 holds three tasks; the fourth makes it grow to 8 first.
  if (self->size + 1 == length) {
    ObjectArray* grown = ObjectArray::create(ID_java_util_TimerTask, 2 * length);
    if (!grown) return;  // nothing changed; the allocation failure is pending
    java_lang_System::arraycopy(self->tasks, 0, grown, 0, self->size + 1);
    self->tasks = grown;
  }
  ++self->size;
  ObjectArray::set(self->tasks, self->size, task);
  self->fixUp(self->size);
}

java_util_TimerTask* java_util_TaskQueue::getMin() { return at(1); }

void java_util_TaskQueue::removeMin() {
  // The last task takes the root's place before its old slot is cleared. With one task both are
  // slot 1, which ends up null. The heap must not be empty.
  ObjectArray::set(tasks, 1, at(size));
  ObjectArray::set(tasks, size, nullptr);
  --size;
  fixDown(1);
}

void java_util_TaskQueue::setMinTime(int64_t time) {
  at(1)->nextTime = time;
  // The root has no parent, so sinking is enough whether the new time is earlier or later.
  fixDown(1);
}

void java_util_TaskQueue::fixUp(int32_t k) {
  while (k > 1) {
    int32_t j = k >> 1;
    java_util_TimerTask* parent = at(j);
    java_util_TimerTask* child = at(k);
    if (parent->nextTime <= child->nextTime) break;
    ObjectArray::set(tasks, j, child);
    ObjectArray::set(tasks, k, parent);
    k = j;
  }
}

void java_util_TaskQueue::fixDown(int32_t k) {
  int32_t j;
  while ((j = k << 1) <= size && j > 0) {
    // Swapping with the earlier child keeps the order between the two: for children due at 30 and
    // 20, the 20 rises. The size test comes first because the last parent may have one child.
    if (j < size && at(j)->nextTime > at(j + 1)->nextTime) ++j;
    java_util_TimerTask* top = at(k);
    java_util_TimerTask* child = at(j);
    if (top->nextTime <= child->nextTime) break;
    ObjectArray::set(tasks, k, child);
    ObjectArray::set(tasks, j, top);
    k = j;
  }
}
