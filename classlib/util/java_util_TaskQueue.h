// java_util_TaskQueue (class id 67): the pending tasks of a Timer, a min-heap by next run time in an
// array. Element 0 stays empty; the heap is elements 1 to size, and for every k from 2 to size the task
// at k / 2 is due no later than the task at k. The array starts at 4 elements, doubles when the added
// task would fill it, and is always longer than size. Callers hold the queue's monitor.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;
class java_util_TimerTask;

class java_util_TaskQueue : public Object {
 public:
  ObjectArray* tasks = nullptr;
  int32_t size = 0;

  // Own vtable, in slot order.
  virtual bool isEmpty();
  virtual void clear();

  // The constructor: an empty heap.
  void initFields();
  void add(java_util_TimerTask* task);
  java_util_TimerTask* getMin();
  java_util_TimerTask* at(int32_t k);
  void removeMin();
  void setMinTime(int64_t time);
  void fixUp(int32_t k);
  void fixDown(int32_t k);
};
