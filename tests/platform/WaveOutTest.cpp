/*
 * Tests the waveOut functions with exact timing by running the mixer on a virtual clock. A test
 * opens a handle whose callback writes to a log, queues buffers and advances the clock; it then
 * reads the log, the record of finished buffers or the recorded output. Output is stereo at 44100
 * frames a second whatever the handle's format, so 10 ms are 441 frames or 882 samples. The
 * fixture owns the logs and headers because resetting a handle in teardown can still call back.
 * Master volume and sink are shared by the whole process.
 */
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Derives the two dependent fields: 2 channels of 16 bits at 8000 Hz give a block of 4 bytes and
// 32000 bytes a second. Nothing is checked, so the tests can also build formats that must be
// refused.
WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// The lock guards the list of calls. The count is atomic, so a test can read it without taking the
// lock.
struct CallbackLog {
  std::mutex lock;
  std::vector<std::pair<UINT, WAVEHDR*>> calls;
  std::atomic<int> done{0};
};

void CALLBACK_record(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  // The instance value given at open comes back here and carries the log's address; param1 carries
  // the header the message is about.
  auto* log = reinterpret_cast<CallbackLog*>(instance);
  std::lock_guard<std::mutex> guard(log->lock);
  log->calls.emplace_back(message, reinterpret_cast<WAVEHDR*>(param1));
  if (message == WOM_DONE) ++log->done;
}

// A null sink on the virtual clock: the mixer moves only when the test advances the clock.
class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SKARNFELL_AUDIO", "null", 1);
    platform::headless::useVirtualClock(1000);
    // A null handle means the master volume. It outlasts a test, and one test lowers it, so each
    // test starts by setting it to full.
    ASSERT_EQ(waveOutSetVolume(nullptr, 0xFFFFFFFFu), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    for (HWAVEOUT h : m_open) {
      // Closing is refused while buffers are queued, so the reset has to come first.
      waveOutReset(h);
      waveOutClose(h);
    }
    platform::headless::useRealClock();
  }

  HWAVEOUT open(const WAVEFORMATEX& format, CallbackLog* log) {
    HWAVEOUT h = nullptr;
    // A non-fatal check, because the fatal ones return without a value and cannot be used in a
    // function that returns a handle.
    EXPECT_EQ(waveOutOpen(&h, 0, &format, reinterpret_cast<DWORD_PTR>(&CALLBACK_record),
                          reinterpret_cast<DWORD_PTR>(log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    m_open.push_back(h);
    return h;
  }

  // Prepares and writes a buffer of `frames` mono 16-bit samples of `value`.
  WAVEHDR* play(HWAVEOUT h, std::vector<int16_t>& samples, DWORD loops, DWORD flags = WHDR_BEGINLOOP | WHDR_ENDLOOP) {
    auto* header = new WAVEHDR{};
    // The fixture owns the header from here on. Growing the vector moves only the owning pointers,
    // so the address held by the device and compared in the log stays valid.
    m_headers.emplace_back(header);
    // Only a pointer is stored, so the caller's vector must not be resized or destroyed before the
    // buffer has finished.
    header->lpData = reinterpret_cast<char*>(samples.data());
    header->dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
    // With the default flags the buffer is both the first and the last of its loop, so the loop
    // count repeats this buffer alone.
    header->dwFlags = flags;
    header->dwLoops = loops;
    EXPECT_EQ(waveOutPrepareHeader(h, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(h, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    return header;
  }

  // Output frames since `start` at which each of `log`'s buffers of h finished.
  static std::vector<uint64_t> doneFrames(HWAVEOUT h, uint64_t start) {
    std::vector<uint64_t> frames;
    // The record covers all devices, so it is filtered by handle. Subtracting the start gives
    // positions that do not depend on earlier tests.
    for (const auto& record : platform::audio::doneRecord()) {
      if (record.device == h) frames.push_back(record.outputFrame - start);
    }
    return frames;
  }

  // Callback logs outlive the handles (TearDown resets them, which calls back).
  CallbackLog* newLog() { return &m_logs.emplace_back(); }

  // A deque leaves existing elements in place when it grows at the end, so pointers already given
  // to handles stay valid. A vector would have to move the logs, which a mutex does not allow.
  std::deque<CallbackLog> m_logs;
  std::vector<HWAVEOUT> m_open;
  std::vector<std::unique_ptr<WAVEHDR>> m_headers;
};

TEST_F(WaveOutTest, DeviceCapsAndSink) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  WAVEOUTCAPSW caps{};
  ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.dwSupport, WAVECAPS_VOLUME | WAVECAPS_PLAYBACKRATE);
  EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  CallbackLog& log = *newLog();
  open(pcmFormat(1, 44100, 16), &log);
  // Null unless another test of this process chose a sink first.
  EXPECT_NE(platform::audio::sinkKind(), platform::audio::SinkKind::None);
}

TEST_F(WaveOutTest, RefusesBadFormats) {
  struct Case {
    const char* what;
    WAVEFORMATEX format;
  };
  WAVEFORMATEX notPcm = pcmFormat(1, 8000, 16);
  notPcm.wFormatTag = 2;
  WAVEFORMATEX badAlign = pcmFormat(2, 8000, 16);
  // Two channels of 16 bits need 4 bytes a frame, so a block of 2 contradicts the other fields.
  badAlign.nBlockAlign = 2;
  const Case cases[] = {
      {"not PCM", notPcm},
      {"three channels", pcmFormat(3, 8000, 16)},
      {"no channel", pcmFormat(0, 8000, 16)},
      {"12 bits", pcmFormat(1, 8000, 12)},
      {"rate 0", pcmFormat(1, 0, 16)},
      {"rate above 192000", pcmFormat(1, 192001, 8)},
      {"block align", badAlign},
  };
  for (const Case& c : cases) {
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 0, &c.format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT) << c.what;
  }
  HWAVEOUT h = nullptr;
  WAVEFORMATEX edge = pcmFormat(2, 192000, 8);
  // The query flag only asks whether the format is accepted. No device is opened, so there is
  // nothing to close. 192000 is the highest rate taken; 192001 is refused above.
  EXPECT_EQ(waveOutOpen(&h, 0, &edge, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(&h, 0, nullptr, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
}

TEST_F(WaveOutTest, LoopCountsPlayTheBufferThatOften) {
  // 100 ms at 44100 Hz: every loop takes 4410 output frames.
  for (DWORD loops : {0u, 1u, 3u}) {
    CallbackLog& log = *newLog();
    HWAVEOUT h = open(pcmFormat(1, 44100, 16), &log);
    std::vector<int16_t> samples(4410, 1000);
    uint64_t start = platform::audio::outputFrames();
    WAVEHDR* header = play(h, samples, loops);
    // A loop count of 0 plays once, just as 1 does.
    DWORD plays = loops == 0 ? 1 : loops;
    // Stops 10 ms before the end, so finishing early is caught as well as finishing late. For 3
    // loops that is 290 ms, then 10 more, and the buffer is done at frame 13230.
    platform::headless::advanceClock(100 * plays - 10);
    EXPECT_EQ(log.done.load(), 0) << loops;
    platform::headless::advanceClock(10);
    ASSERT_EQ(log.done.load(), 1) << loops;
    EXPECT_EQ(doneFrames(h, start), std::vector<uint64_t>{4410u * plays}) << loops;
    EXPECT_EQ(platform::audio::framesPlayed(h), 4410u * plays);
    EXPECT_TRUE(header->dwFlags & WHDR_DONE);
    EXPECT_FALSE(header->dwFlags & WHDR_INQUEUE);
    // Succeeds only because the buffer has left the queue; a queued one is refused as still
    // playing.
    EXPECT_EQ(waveOutUnprepareHeader(h, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
}

TEST_F(WaveOutTest, DoubleRateHalvesThePlayingTime) {
  CallbackLog& log = *newLog();
  HWAVEOUT h = open(pcmFormat(1, 22050, 16), &log);
  // The rate is a fixed-point number with 16 fraction bits, so 0x20000 is 2.0. Zero and anything
  // just above 8.0, such as 0x80001, are refused.
  ASSERT_EQ(waveOutSetPlaybackRate(h, 0x20000), MMSYSERR_NOERROR);
  DWORD rate = 0;
  ASSERT_EQ(waveOutGetPlaybackRate(h, &rate), MMSYSERR_NOERROR);
  EXPECT_EQ(rate, 0x20000u);
  EXPECT_EQ(waveOutSetPlaybackRate(h, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutSetPlaybackRate(h, 0x80001), MMSYSERR_INVALPARAM);
  std::vector<int16_t> samples(22050, 500);  // one second at normal speed
  uint64_t start = platform::audio::outputFrames();
  play(h, samples, 1);
  // 22050 frames at double speed last 500 ms, so after 499 the buffer must still be playing. The
  // end is counted in output frames: half a second at 44100 Hz is 22050.
  platform::headless::advanceClock(499);
  EXPECT_EQ(log.done.load(), 0);
  platform::headless::advanceClock(1);
  EXPECT_EQ(log.done.load(), 1);
  EXPECT_EQ(doneFrames(h, start), std::vector<uint64_t>{22050u});
}

TEST_F(WaveOutTest, HandleVolumeTimesMasterVolume) {
  CallbackLog& log = *newLog();
  HWAVEOUT h = open(pcmFormat(1, 44100, 16), &log);
  // The low word sets both channels; the high word is not a separate right volume.
  ASSERT_EQ(waveOutSetVolume(h, 0x00008000u), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x00008000u), MMSYSERR_NOERROR);
  DWORD read = 0;
  ASSERT_EQ(waveOutGetVolume(h, &read), MMSYSERR_NOERROR);
  // The handle reports its own volume, not the product with the master volume.
  EXPECT_EQ(read, 0x00008000u);
  std::vector<int16_t> samples(441, 20000);
  // Clearing the record here makes index 0 the first sample of this buffer.
  platform::audio::clearRecord();
  play(h, samples, 1);
  platform::headless::advanceClock(10);
  std::vector<int16_t> out = platform::audio::recordedOutput();
  ASSERT_GE(out.size(), 882u);
  // Both divisions round down: 32768 * 32768 / 65535 is 16384, and 20000 * 16384 / 65535 is 5000.
  // The first product is 2 to the power 30 and still fits in 32 bits.
  int32_t gain = 0x8000 * 0x8000 / 65535;
  int16_t expected = static_cast<int16_t>(20000LL * gain / 65535);
  EXPECT_EQ(out[0], expected);
  EXPECT_EQ(out[1], expected);
  // The buffer has 441 frames, so 880 and 881 are the left and right samples of its last one.
  EXPECT_EQ(out[880], expected);
  EXPECT_EQ(out[881], expected);
}

TEST_F(WaveOutTest, EightBitStereoAndSilenceAfterTheEnd) {
  CallbackLog& log = *newLog();
  HWAVEOUT h = open(pcmFormat(2, 44100, 8), &log);
  // The element type only suits play(), which counts bytes: 441 elements are 882 bytes.
  std::vector<int16_t> storage(441);  // 441 stereo 8-bit frames, left 0xC0, right 0x40
  auto* bytes = reinterpret_cast<uint8_t*>(storage.data());
  for (size_t i = 0; i < 441; ++i) {
    bytes[2 * i] = 0xC0;
    bytes[2 * i + 1] = 0x40;
  }
  platform::audio::clearRecord();
  play(h, storage, 1);
  platform::headless::advanceClock(20);
  std::vector<int16_t> out = platform::audio::recordedOutput();
  ASSERT_EQ(out.size(), 1764u);
  // 8-bit samples are unsigned with silence at 0x80. 0xC0 lies 0x40 above it and becomes 16384,
  // 0x40 lies as far below and becomes -16384.
  EXPECT_EQ(out[0], 0x40 << 8);
  EXPECT_EQ(out[1], -(0x40 << 8));
  // Index 882 is the left sample of frame 441, the first after the buffer's end. The other 10 ms
  // must be silence, not old data.
  EXPECT_EQ(out[882], 0);
  EXPECT_EQ(out[1763], 0);
}

TEST_F(WaveOutTest, ResetDeliversEveryDoneBeforeItReturns) {
  CallbackLog& log = *newLog();
  HWAVEOUT h = open(pcmFormat(1, 44100, 16), &log);
  std::vector<int16_t> a(44100), b(44100);
  WAVEHDR* first = play(h, a, 1);
  WAVEHDR* second = play(h, b, 1);
  platform::headless::advanceClock(100);
  // After 100 ms the first one-second buffer is playing and the second is waiting. Close and
  // unprepare are refused and must leave the handle usable.
  EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(h, first, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  MMTIME time{};
  time.wType = TIME_MS;
  ASSERT_EQ(waveOutGetPosition(h, &time, sizeof time), MMSYSERR_NOERROR);
  EXPECT_EQ(time.u.ms, 100u);
  ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  {
    std::lock_guard<std::mutex> guard(log.lock);
    // Both buffers are reported in the order they were queued, though neither played to its end.
    // Two entries in all also means that opening the handle logged nothing.
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], std::make_pair(WOM_DONE, first));
    EXPECT_EQ(log.calls[1], std::make_pair(WOM_DONE, second));
  }
  ASSERT_EQ(waveOutGetPosition(h, &time, sizeof time), MMSYSERR_NOERROR);
  EXPECT_EQ(time.u.ms, 0u);
  ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  // The test closed this handle itself, so teardown must not touch it again.
  m_open.clear();
  // Time passing after the close must bring no further callbacks; the count stays at 2.
  platform::headless::advanceClock(100);
  EXPECT_EQ(log.done.load(), 2);
  EXPECT_EQ(waveOutWrite(h, first, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOutTest, PositionUnitsPauseAndRestart) {
  CallbackLog& log = *newLog();
  HWAVEOUT h = open(pcmFormat(2, 8000, 16), &log);
  // The vector counts single samples, two to a frame, so 16000 of them are 8000 frames.
  std::vector<int16_t> samples(16000);  // one second of stereo frames
  play(h, samples, 1);
  platform::headless::advanceClock(250);
  ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
  // The clock runs on during the pause but the position must not, so the answers below are those
  // for 250 ms.
  platform::headless::advanceClock(500);
  struct Case {
    UINT asked;
    UINT answered;
    DWORD value;
  };
  // 250 ms at 8000 Hz are 2000 frames, or 8000 bytes at 4 bytes a frame. A unit that is not
  // supported is answered in bytes, and the type field is changed to say so.
  const Case cases[] = {{TIME_MS, TIME_MS, 250}, {TIME_SAMPLES, TIME_SAMPLES, 2000}, {TIME_BYTES, TIME_BYTES, 8000},
                        {0x10, TIME_BYTES, 8000}};
  for (const Case& c : cases) {
    MMTIME time{};
    time.wType = c.asked;
    ASSERT_EQ(waveOutGetPosition(h, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.wType, c.answered);
    // The members of u share their storage, so cb reads the value whichever unit was answered.
    EXPECT_EQ(time.u.cb, c.value) << c.asked;
  }
  ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
  // The 250 ms played before the pause and these 750 make up the full second.
  platform::headless::advanceClock(750);
  EXPECT_EQ(log.done.load(), 1);
}

// A callback that resets and closes its own handle must not wait for itself.
struct SelfClosing {
  HWAVEOUT handle = nullptr;
  // Starts at -1, which is not a waveOut result, so a callback that never ran cannot pass for a
  // successful close.
  std::atomic<int> result{-1};
};

void closeInCallback(HWAVEOUT h, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* self = reinterpret_cast<SelfClosing*>(instance);
  // The reset empties the queue, without which the close could be refused as still playing.
  waveOutReset(h);
  self->result = static_cast<int>(waveOutClose(h));
}

TEST_F(WaveOutTest, CallbackMayResetAndCloseItsHandle) {
  SelfClosing self;
  WAVEFORMATEX format = pcmFormat(1, 44100, 16);
  // Opened without the fixture's helper, since that installs the logging callback and lists the
  // handle for teardown, while this one is closed by its own callback.
  ASSERT_EQ(waveOutOpen(&self.handle, 0, &format, reinterpret_cast<DWORD_PTR>(&closeInCallback),
                        reinterpret_cast<DWORD_PTR>(&self), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<int16_t> samples(441);
  WAVEHDR header{};
  header.lpData = reinterpret_cast<char*>(samples.data());
  header.dwBufferLength = 882;
  ASSERT_EQ(waveOutPrepareHeader(self.handle, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(self.handle, &header, sizeof header), MMSYSERR_NOERROR);
  // 441 samples last exactly 10 ms, so this step finishes the buffer and runs the callback.
  platform::headless::advanceClock(10);
  EXPECT_EQ(self.result.load(), static_cast<int>(MMSYSERR_NOERROR));
  // The handle was already closed inside the callback, so it is now unknown.
  EXPECT_EQ(waveOutClose(self.handle), MMSYSERR_INVALHANDLE);
}

}  // namespace
