// java_util_TimerTask (class id 69): a task that a Timer runs once or repeatedly. Derived classes
// supply run through the Runnable part.
//
// state: 0 new, 1 scheduled, 2 executed (a one-shot task taken for running), 3 cancelled; cancel sets
// 3 from any state, so a cancelled task can never be scheduled. period: 0 one-shot, negative a fixed
// delay of -period, positive a fixed rate. state, nextTime and period are guarded by lock's monitor;
// where a TaskQueue's monitor is held as well, it is taken first.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "runtime/Object.h"

#include <cstdint>

class java_util_TimerTask : public Object, public java_lang_Runnable {
 public:
  static constexpr int32_t VIRGIN = 0;
  static constexpr int32_t SCHEDULED = 1;
  static constexpr int32_t EXECUTED = 2;
  static constexpr int32_t CANCELLED = 3;

  Object* lock = nullptr;
  int32_t state = 0;
  int64_t nextTime = 0;
  int64_t period = 0;

  void* getInterface(int classId) override;

  void initFields();
  void init();
  // True when the task was scheduled (it will not run again).
  bool cancel();
  // The time at which the latest run was due (fixed rate) or started (fixed delay).
  int64_t scheduledExecutionTime();
};
