// Monitor: the re-entrant lock and wait set of one object, made at its first synchronized entry and
// released with the object.
//
// notify wakes exactly the first listed waiter, notifyAll every listed waiter; each woken waiter
// acknowledges before it re-enters the monitor, and the notifier returns once all it woke have. A
// waiter whose time-out passes takes itself off the list, so a notify never picks a thread that left.
// The internal mutex is never held across a safe-region exit.
//
// Time-outs are measured on the tick clock (platform/Threads.h). While that clock is replaced, a timed
// waiter sleeps until notified or told that the clock moved, then re-checks its deadline; a huge
// time-out is a very late deadline, never an overflow into an immediate return.
//
// A thread that blocks on the monitor (entry, wait, a notifier waiting for acknowledgements) counts
// itself in m_blocked before it enters its safe region and leaves the count with its last touch of
// the monitor. Shutdown stops such a thread for good inside its region, so a monitor whose object is
// freed while it has an owner, waiters or blocked threads is left alive, never destroyed under them.
#pragma once

#include "platform/Win32Types.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

class Monitor {
 public:
  struct AckGroup {
    int remaining = 0;
  };
  struct Waiter {
    DWORD m_threadId = 0;
    bool m_notified = false;
    AckGroup* m_group = nullptr;
    uint64_t m_deadline = UINT64_MAX;  // tick count at which a timed wait ends; UINT64_MAX: none
    bool m_asleep = false;             // blocked on the condition (not re-checking)
  };

  std::mutex m_mutex;
  std::condition_variable m_changed;
  DWORD m_owner = 0;
  int32_t m_entryCount = 0;
  std::list<Waiter*> m_waiters;
  int32_t m_blocked = 0;

  // Called with m_mutex held.
  bool inUse() const { return m_owner != 0 || !m_waiters.empty() || m_blocked > 0; }
};
