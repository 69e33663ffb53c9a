// The wave output driven from several threads while the null sink mixes in real time.
#include "platform/WaveOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// The count is atomic because the test thread polls it while the completion callback may add to it
// from another thread.
struct Counter {
  std::atomic<int> done{0};
};

// The instance argument is the Counter address given to waveOutOpen, so each round counts only its
// own buffer. Messages other than WOM_DONE leave the count alone.
void countDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message == WOM_DONE) ++reinterpret_cast<Counter*>(instance)->done;
}

TEST(WaveOutThreadTest, HandlesOpenWriteResetAndCloseFromManyThreads) {
  setenv("SKARNFELL_AUDIO", "null", 1);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 88200;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&format, t] {
      // At 44100 Hz the four threads play 44, 88, 132 and 176 samples, roughly 1 to 4 ms, so their
      // buffers end at different times.
      std::vector<int16_t> samples(44 * (t + 1), 100);
      for (int round = 0; round < 50; ++round) {
        Counter counter;
        HWAVEOUT h = nullptr;
        ASSERT_EQ(waveOutOpen(&h, 0, &format, reinterpret_cast<DWORD_PTR>(&countDone),
                              reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        WAVEHDR header{};
        header.lpData = reinterpret_cast<char*>(samples.data());
        header.dwBufferLength = static_cast<DWORD>(samples.size() * 2);
        // Both flags on one header make the buffer a loop of its own, played twice but reported
        // done once.
        header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        header.dwLoops = 2;
        ASSERT_EQ(waveOutPrepareHeader(h, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, &header, sizeof header), MMSYSERR_NOERROR);
        // The rate is 16.16 fixed point: round 0 gives 1.0 and round 49 gives 0x41000, or 4.0625.
        waveOutSetPlaybackRate(h, 0x10000 + 0x1000 * round);
        if (round % 3 == 0) {
          // Wait for the buffer's own end.
          while (counter.done.load() == 0) std::this_thread::yield();
        }
        // In rounds 0, 3, 6 and so on the buffer has already ended, so the reset must not report
        // it again. In the others it may still be playing, and the reset must have reported it by
        // the time it returns.
        ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
        EXPECT_EQ(counter.done.load(), 1);
        ASSERT_EQ(waveOutUnprepareHeader(h, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
        // Closing must not report the buffer again; counter and header go out of scope right after
        // this.
        EXPECT_EQ(counter.done.load(), 1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
