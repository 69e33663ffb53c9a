#include "runtime/HeapLock.h"

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HEAP_LOCK_PAUSE() _mm_pause()
#else
#define HEAP_LOCK_PAUSE() ((void)0)
#endif

void HeapLock::lockContended() {
  // Waits on reads, so that the holder's line is not pulled away by every attempt; after a short
  // spin the holder has likely been preempted, and the processor is better given back.
  constexpr int SPINS = 64;
  for (int round = 0;; ++round) {
    if (!m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire)) return;
    if (round < SPINS) {
      HEAP_LOCK_PAUSE();
    } else {
      std::this_thread::yield();
    }
  }
}
