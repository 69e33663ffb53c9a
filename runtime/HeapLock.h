// HeapLock: the heaps' lock. It is held for a few dozen instructions at a time and never across a
// call that blocks, so a waiter spins a little and then yields rather than sleeping in the kernel,
// and release is a plain store: an uncontended lock and unlock cost one atomic exchange between them,
// where a mutex in a process with threads costs two, and two calls into the C library.
#pragma once

#include <atomic>

class HeapLock {
 public:
  void lock() {
    if (!m_held.exchange(true, std::memory_order_acquire)) return;
    lockContended();
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  [[gnu::noinline]] void lockContended();

  std::atomic<bool> m_held{false};
};
