// Sound figures: opening files in the media graph (a 3-minute MIDI file, measured by its first pass; a
// 1-minute Ogg Vorbis stream), playing a minute of the MIDI file (decoded as it plays, with the bytes
// the graph holds decoded as a counter) and mixing 8 streams for one second of output.
#include "platform/DeviceFiles.h"
#include "platform/MediaGraph.h"
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The static's initialiser runs on the first call only, so the process gets one directory and
// later calls just return its path. The benchmarks call this before they touch device files or
// sound, because the device root, the null audio setting, the virtual clock and COM are set up
// here. The process id in the name keeps two runs at once apart.
const std::filesystem::path& scratch() {
  static const std::filesystem::path root = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("skarnfell-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    platform::setDeviceRoot(path.string());
    setenv("SKARNFELL_AUDIO", "null", 1);
    // The null sink stands still: only the benchmark mixes.
    platform::headless::useVirtualClock(0);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return path;
  }();
  return root;
}

// Appends the low bytes of value, highest first, the byte order MIDI files use: putBe(out, 480, 2)
// adds 0x01, 0xE0.
void putBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Three minutes of quarter notes at 120 beats a minute, walking up and down two octaves.
std::vector<uint8_t> threeMinuteMidi() {
  // Opens the track with a program change at delta time 0: channel 0, program 0.
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00};
  for (int i = 0; i < 360; ++i) {
    uint8_t note = static_cast<uint8_t>(48 + (i % 24));
    // Note on with velocity 100, then note off 480 ticks later: the delta bytes 0x83 0x60 hold 3 *
    // 128 + 96. That is one quarter note at the division of 480 in the header. With no tempo event
    // MIDI's default of 120 beats a minute holds, so 360 notes last 180 seconds. The pitches run
    // from 48 to 71, then start again at 48.
    track.insert(track.end(), {0x00, 0x90, note, 100, 0x83, 0x60, 0x80, note, 0});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  putBe(out, 6, 4);
  // The six header bytes announced above: format 0, one track, 480 ticks to a quarter note.
  putBe(out, 0, 2);
  putBe(out, 1, 2);
  putBe(out, 480, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  // The length stands before the events, which is why the track is built whole in its own vector
  // first.
  putBe(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

void writeDeviceFile(const char* name, const std::vector<uint8_t>& bytes) {
  FILE* out = platform::deviceFopen(name, "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// Times the whole life of a graph: each pass creates a new one, renders the file into it and
// releases it, so nothing carries over from the pass before.
void renderFile(benchmark::State& state, const char16_t* name) {
  for (auto _ : state) {
    IGraphBuilder* builder = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&builder));
    if (FAILED(builder->RenderFile(name, nullptr))) state.SkipWithError("RenderFile failed");
    builder->Release();
  }
}

void BM_RenderMidi3Minutes(benchmark::State& state) {
  scratch();
  writeDeviceFile("\\temp\\bench.mid", threeMinuteMidi());
  renderFile(state, u"\\temp\\bench.mid");
}
BENCHMARK(BM_RenderMidi3Minutes)->Unit(benchmark::kMillisecond);

// Graph creation and rendering are timed along with the playing. Time passes only through
// advanceClock, so a minute of music takes as long as its decoding and mixing do.
void BM_PlayMidiOneMinute(benchmark::State& state) {
  scratch();
  writeDeviceFile("\\temp\\bench.mid", threeMinuteMidi());
  size_t held = 0;
  for (auto _ : state) {
    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&builder));
    if (FAILED(builder->RenderFile(u"\\temp\\bench.mid", nullptr)) ||
        FAILED(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
      state.SkipWithError("RenderFile failed");
      // The break skips the releases at the end of the pass, so the builder is released here.
      builder->Release();
      break;
    }
    control->Run();
    for (int second = 0; second < 60; ++second) {
      platform::headless::advanceClock(1000);
      // Sampled after every virtual second; the peak over all passes becomes the bytes_held
      // counter.
      held = std::max(held, platform::media::bufferedBytes(builder));
    }
    platform::audio::clearRecord();
    control->Release();
    builder->Release();
  }
  state.counters["bytes_held"] = static_cast<double>(held);
}
BENCHMARK(BM_PlayMidiOneMinute)->Unit(benchmark::kMillisecond);

// One minute of Ogg Vorbis, made with sox and oggenc when they are installed.
void BM_RenderOgg1Minute(benchmark::State& state) {
  std::filesystem::path ogg = scratch() / "temp" / "bench.ogg";
  // The shell command writes to the host path directly, so the folder must exist first. The device
  // root is scratch(), which makes this the file that is rendered as \temp\bench.ogg.
  std::filesystem::create_directories(ogg.parent_path());
  std::string command = "sox -n -r 44100 -c 2 -b 16 -t wav - synth 60 sine 220-880 vol 0.5 2>/dev/null | oggenc -Q -q 2 -o '" +
                        ogg.string() + "' - 2>/dev/null";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(ogg)) {
    state.SkipWithError("sox and oggenc are needed to make the stream");
    return;
  }
  renderFile(state, u"\\temp\\bench.ogg");
}
BENCHMARK(BM_RenderOgg1Minute)->Unit(benchmark::kMillisecond);

void BM_Mix8StreamsOneSecond(benchmark::State& state) {
  scratch();
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  // Two channels of two bytes make 4 bytes a frame, and 22050 frames a second make 88200 bytes.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 88200;
  std::vector<int16_t> samples(22050 * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) & 0x3FFF);
  HWAVEOUT handles[8];
  WAVEHDR headers[8] = {};
  for (int i = 0; i < 8; ++i) {
    waveOutOpen(&handles[i], 0, &format, 0, 0, CALLBACK_NULL);
    // The rate is 16.16 fixed point, so the streams run from 1.0 up to 1.4375 in steps of 1/16,
    // each moving through the shared samples at its own pace.
    waveOutSetPlaybackRate(handles[i], 0x10000 + 0x1000 * i);
    headers[i].lpData = reinterpret_cast<char*>(samples.data());
    headers[i].dwBufferLength = static_cast<DWORD>(samples.size() * 2);
    // Both flags on one header make the block a loop by itself. At the fastest rate a pass lasts
    // about 0.7 seconds, so a million loops cover about eight days of output and no stream runs
    // dry while timed.
    headers[i].dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    headers[i].dwLoops = 1000000;
    waveOutPrepareHeader(handles[i], &headers[i], sizeof(WAVEHDR));
    waveOutWrite(handles[i], &headers[i], sizeof(WAVEHDR));
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    // 44 calls of 1024 frames, 45056 in all: the first whole number of blocks that covers 44100.
    for (int frames = 0; frames < 44100; frames += 1024) platform::audio::mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  for (int i = 0; i < 8; ++i) {
    // The looping block is still queued, and a queued header can be neither unprepared nor its
    // device closed. The reset hands it back first.
    waveOutReset(handles[i]);
    waveOutUnprepareHeader(handles[i], &headers[i], sizeof(WAVEHDR));
    waveOutClose(handles[i]);
  }
}
BENCHMARK(BM_Mix8StreamsOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
