// The real-clock sinks: SDL audio through SDL's disk driver, and the WAV file sink. What a handle plays
// reaches the file. The sink is chosen once a process, so each test skips when another chose first.
#include "platform/WaveOut.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// True when the raw file holds `run` stereo frames of `value` in a row (from byte `from` on).
bool holdsRun(const std::string& path, int16_t value, size_t run, size_t from = 0) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  size_t inRow = 0;
  for (size_t i = from; i + 1 < bytes.size(); i += 2) {
    int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    inRow = sample == value ? inRow + 1 : 0;
    if (inRow >= run * 2) return true;
  }
  return false;
}

TEST(WaveOutSdlSmoke, SamplesReachTheDiskDriversFile) {
  std::string file = (std::filesystem::temp_directory_path() / ("skarnfell-audio-" + std::to_string(getpid()) + ".raw")).string();
  setenv("SKARNFELL_AUDIO", "sdl", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 88200;
  // The sink is chosen once a process; another test of this process may have chosen it already.
  if (platform::audio::sinkKind() != platform::audio::SinkKind::None) GTEST_SKIP() << "sink already chosen";
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_EQ(platform::audio::sinkKind(), platform::audio::SinkKind::Sdl);
  std::vector<int16_t> samples(4410, 1234);
  WAVEHDR header{};
  header.lpData = reinterpret_cast<char*>(samples.data());
  header.dwBufferLength = static_cast<DWORD>(samples.size() * 2);
  ASSERT_EQ(waveOutPrepareHeader(h, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &header, sizeof header), MMSYSERR_NOERROR);
  // Wait for the buffer to be played out (the event), with a generous bound for a busy machine.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(header.dwFlags & WHDR_DONE) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(header.dwFlags & WHDR_DONE);
  // The driver writes each block after mixing it.
  bool found = false;
  while (!(found = holdsRun(file, 1234, 2000)) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(found);
  waveOutReset(h);
  waveOutUnprepareHeader(h, &header, sizeof header);
  waveOutClose(h);
  std::filesystem::remove(file);
}

TEST(WaveOutWavSink, SamplesReachTheFileBehindAWaveHeader) {
  if (platform::audio::sinkKind() != platform::audio::SinkKind::None) GTEST_SKIP() << "sink already chosen";
  std::string file = (std::filesystem::temp_directory_path() / ("skarnfell-audio-" + std::to_string(getpid()) + ".wav")).string();
  setenv("SKARNFELL_AUDIO", ("wav:" + file).c_str(), 1);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 88200;
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_EQ(platform::audio::sinkKind(), platform::audio::SinkKind::WavFile);
  std::vector<int16_t> samples(2 * 2205, -777);
  WAVEHDR header{};
  header.lpData = reinterpret_cast<char*>(samples.data());
  header.dwBufferLength = static_cast<DWORD>(samples.size() * 2);
  ASSERT_EQ(waveOutPrepareHeader(h, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &header, sizeof header), MMSYSERR_NOERROR);
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool found = false;
  while (!(found = holdsRun(file, -777, 4000, 44)) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(found);
  std::ifstream in(file, std::ios::binary);
  char riff[12] = {};
  in.read(riff, 12);
  EXPECT_EQ(std::string(riff, 4), "RIFF");
  EXPECT_EQ(std::string(riff + 8, 4), "WAVE");
  waveOutReset(h);
  waveOutUnprepareHeader(h, &header, sizeof header);
  waveOutClose(h);
  std::filesystem::remove(file);
}

}  // namespace
