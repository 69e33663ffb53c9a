// HeapLock: the heaps' lock. It is held for a few dozen instructions at a time and never across a
// call that blocks, so a waiter spins a little and then yields rather than sleeping in the kernel,
// and release is a plain store: an uncontended lock and unlock cost one atomic exchange between them,
// where a mutex in a process with threads costs two, and two calls into the C library.
#pragma once

#include <atomic>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define HEAP_LOCK_SINGLE_THREADED() (__libc_single_threaded != 0)
#else
#define HEAP_LOCK_SINGLE_THREADED() false
#endif

class HeapLock {
 public:
  void lock() {
    // While the process has one thread there is no one to exclude: the lock is taken by a plain
    // store, as the C library takes its own locks then. The flag turns false before a second thread
    // starts, and a thread is never started under this lock.
    if (HEAP_LOCK_SINGLE_THREADED()) {
      m_held.store(true, std::memory_order_relaxed);
      return;
    }
    if (!m_held.exchange(true, std::memory_order_acquire)) return;
    lockContended();
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  [[gnu::noinline]] void lockContended();

  std::atomic<bool> m_held{false};
};
