// A sound played through a wave output handle of its own, decoded as it plays.
//
// Guarantees:
// - A sound of at most RING_BLOCKS / BLOCKS_PER_SECOND seconds, or PCM handed over whole (WAVE), is
//   held decoded whole and written as one buffer that the output loops itself. A longer one plays
//   through a ring of RING_BLOCKS buffers, decoded ahead of the mixer and refilled as each finishes (on
//   the output's dispatcher); a loop rewinds the source and follows on in the ring, with no gap. Either
//   way positions are the output's own, and the decoded sound held (bufferedBytes) stays under two
//   seconds' worth whatever the sound's length; the ring is freed when a play ends or is halted.
// - One lock guards the source and the ring. The end callback runs on the dispatcher without it, once
//   the last frame of a play has played, never for a play that was halted.
// - After halt returns no callback of what played runs any more; settle (and play, before it starts)
//   waits until every callback of what played has finished. None of the three may be called from a wave
//   output callback, nor while holding a lock that the end callback takes.
#pragma once
#include "platform/MediaDecoders.h"
#include "platform/WaveOut.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class PcmStream {
 public:
  using EndCallback = void (*)(DWORD_PTR instance);
  static constexpr int RING_BLOCKS = 4;
  static constexpr int BLOCKS_PER_SECOND = 2;

  // Over a source: a short sound is decoded whole here (and the source dropped).
  static std::unique_ptr<PcmStream> create(std::unique_ptr<PcmSource> source);
  // Over PCM loaded whole.
  static std::unique_ptr<PcmStream> create(const WAVEFORMATEX& format, std::vector<uint8_t> pcm);
  ~PcmStream();
  PcmStream(const PcmStream&) = delete;
  PcmStream& operator=(const PcmStream&) = delete;

  // Opens the wave output for the format; false when it refuses.
  bool openDevice(EndCallback onEnd, DWORD_PTR instance);
  HWAVEOUT device() const { return m_device; }
  const WAVEFORMATEX& format() const { return m_format; }
  // Frames of the sound (fewer than first known when the data ends early).
  uint64_t frames() const;

  // Plays frames [from, to) `plays` times (0 and 1: once); to is cut to the sound's length. False while a
  // play is under way.
  bool play(uint64_t from, uint64_t to, uint32_t plays);
  // Ends what plays (a reset of the output): nothing more is written, the end callback is not called.
  void halt();
  void settle();
  // Lets the source rest while nothing plays (the MIDI synthesizer goes).
  void rest();

  // Decoded bytes held now.
  size_t bufferedBytes() const;

 private:
  struct Block {
    WAVEHDR header{};
    std::unique_ptr<uint8_t[]> data;
    bool queued = false;
  };

  explicit PcmStream(const WAVEFORMATEX& format);
  static void callback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
  void finished(WAVEHDR* header);
  // With m_lock held.
  uint64_t framesLocked() const;
  size_t fill(Block& block);
  bool write(Block& block);
  void freeRing();

  WAVEFORMATEX m_format{};
  HWAVEOUT m_device = nullptr;
  EndCallback m_onEnd = nullptr;
  DWORD_PTR m_instance = 0;
  size_t m_blockFrames = 1;

  mutable std::mutex m_lock;
  std::condition_variable m_settled;
  std::unique_ptr<PcmSource> m_source;  // null when the sound is held whole
  std::vector<uint8_t> m_whole;
  std::array<Block, RING_BLOCKS> m_blocks;
  uint64_t m_from = 0;
  uint64_t m_to = 0;
  uint32_t m_playsLeft = 0;
  bool m_playing = false;
  bool m_halting = false;
  int m_pending = 0;  // buffers written whose callback has not finished
};

}  // namespace platform::media
