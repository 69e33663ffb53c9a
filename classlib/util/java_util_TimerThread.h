// java_util_TimerThread (class id 70): the thread that runs a Timer's tasks from its TaskQueue.
//
// The loop waits on the queue's monitor for the earliest task (sched notifies when a new task becomes
// the earliest, cancel always), takes a due task under the queue's monitor and then the task's lock,
// and calls run with no lock held. It ends when it finds the queue empty after the Timer's cancel or
// after one idle wait of 30 s; it marks itself ended under the queue's monitor as it decides, so a
// schedule made after that revives the Timer with a new thread instead of queueing behind a thread
// that is leaving. An exception left pending by a task's run is logged with its trace and cleared.
#pragma once

#include "classlib/lang/java_lang_Thread.h"

#include <cstdint>

class java_util_TaskQueue;

class java_util_TimerThread : public java_lang_Thread {
 public:
  static constexpr int64_t IDLE_END_MS = 30000;

  bool acceptsTasks = false;
  java_util_TaskQueue* queue = nullptr;
  bool ended = false;  // the loop has decided to end (guarded by the queue's monitor)

  void run() override;

  void initFields();
  void init(java_util_TaskQueue* taskQueue);
  void mainLoop();
};
