/*
 * Checks the sound decoders and the media graph that plays files through them. The decoder tests
 * open bytes made by the fixtures, read them as PCM from the start or after a seek, and compare
 * lengths, peaks and samples. The graph tests write such bytes into a fresh device folder, render
 * them through the COM interfaces of one graph and move a virtual clock by hand, so playing,
 * ending and looping are checked at exact times. Positions and durations of the graph count units
 * of 100 ns, so 0.5 s is 5000000. What needs a MIDI synthesizer is left out when there is no sound
 * font.
 */
#include "platform/DeviceFiles.h"
#include "platform/MediaDecoders.h"
#include "platform/MediaGraph.h"
#include "platform/PcmStream.h"
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"
#include "tests/platform/support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fx = sound_fixtures;
using platform::media::Decoded;
using platform::media::PcmSource;
using platform::media::PcmStream;

// Everything a source gives from its start.
std::vector<uint8_t> readAll(PcmSource& source) {
  // Makes room for the promised length, rewinds, and shrinks the result to what was really read. A
  // source that ends early therefore shows as a shorter vector. The rewind allows calling this
  // again on the same source, which the repeat tests do.
  std::vector<uint8_t> pcm(static_cast<size_t>(source.frames()) * source.format().nBlockAlign);
  EXPECT_TRUE(source.seek(0));
  size_t frames = source.read(pcm.data(), static_cast<size_t>(source.frames()));
  pcm.resize(frames * source.format().nBlockAlign);
  return pcm;
}

// Largest distance from 0 in little-endian 16-bit samples, over all channels together. It is
// computed as int, so the bytes 00 80 (-32768) give 32768 without overflowing. An odd last byte is
// ignored.
int peakOf(const std::vector<uint8_t>& pcm) {
  int peak = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8))));
  }
  return peak;
}

// True when the bytes open: WAVE loaded whole, the other kinds as sources.
bool opens(const std::vector<uint8_t>& bytes) {
  if (platform::media::sniff(bytes.data(), bytes.size()) == platform::media::MediaKind::Wave) {
    Decoded d;
    return platform::media::decodeWave(bytes.data(), bytes.size(), &d);
  }
  return platform::media::openSource(bytes.data(), bytes.size()) != nullptr;
}

bool haveSoundFont() { return !platform::media::soundFontPath().empty(); }

// Where two runs of 16-bit samples part: "" when they are equal, else their sizes or the first sample
// that differs and the largest difference.
std::string differences(const int16_t* got, size_t gotCount, const int16_t* want, size_t wantCount) {
  // Runs of different length are not compared any further. For equal lengths, {5, 9, 1} against
  // {5, 4, 3} gives "sample 1 differs first, by up to 5".
  if (gotCount != wantCount) return std::to_string(gotCount) + " samples, not " + std::to_string(wantCount);
  size_t first = gotCount;
  int largest = 0;
  for (size_t i = 0; i < gotCount; ++i) {
    if (got[i] == want[i]) continue;
    first = std::min(first, i);
    largest = std::max(largest, std::abs(got[i] - want[i]));
  }
  if (first == gotCount) return "";
  return "sample " + std::to_string(first) + " differs first, by up to " + std::to_string(largest);
}

// Looks at the bytes as 16-bit samples, so the index in the message counts samples, with the
// channels interleaved, and not frames.
std::string differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  return differences(reinterpret_cast<const int16_t*>(got.data()), got.size() / 2,
                     reinterpret_cast<const int16_t*>(want.data()), want.size() / 2);
}

TEST(MediaDecoderTest, EachKindDecodesToItsLength) {
  Decoded d;
  std::vector<uint8_t> wav = fx::wave(2, 22050, 16, 2205);
  ASSERT_TRUE(platform::media::decodeWave(wav.data(), wav.size(), &d));
  // 2205 frames of two 16-bit channels, 4 bytes each.
  EXPECT_EQ(d.pcm.size(), 2205u * 4);
  EXPECT_EQ(d.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(d.format.nBlockAlign, 4);

  std::vector<uint8_t> ogg = fx::ogg();
  ASSERT_FALSE(ogg.empty());
  std::unique_ptr<PcmSource> vorbis = platform::media::openSource(ogg.data(), ogg.size());
  ASSERT_NE(vorbis, nullptr);
  EXPECT_EQ(vorbis->format().nChannels, 1);
  EXPECT_EQ(vorbis->format().nSamplesPerSec, 44100u);
  EXPECT_EQ(vorbis->frames(), 44100u);
  EXPECT_EQ(readAll(*vorbis).size(), 88200u);

  std::vector<uint8_t> amr = fx::amr(25);
  std::unique_ptr<PcmSource> narrow = platform::media::openSource(amr.data(), amr.size());
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->format().nSamplesPerSec, 8000u);
  // An AMR frame holds 160 samples, 20 ms at 8000 Hz, so 25 frames make 4000 samples or 8000
  // bytes.
  EXPECT_EQ(narrow->frames(), 25u * 160);
  std::vector<uint8_t> pcm = readAll(*narrow);
  EXPECT_EQ(pcm.size(), 25u * 160 * 2);
  // The length alone would also be right for a decoder that gave nothing but zeros.
  EXPECT_GT(peakOf(pcm), 0);
}

TEST(MediaDecoderTest, MidiRendersAudibleSoundForItsLength) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  std::vector<uint8_t> mid = fx::midi(2);  // one second of notes
  std::unique_ptr<PcmSource> source = platform::media::openSource(mid.data(), mid.size());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->format().nChannels, 2);
  EXPECT_EQ(source->format().nSamplesPerSec, 44100u);
  // The notes, then the release of the last one until it falls silent: well under a second.
  EXPECT_GE(source->frames(), 44100u);
  // At most 1.5 s, 66150 frames: one second of notes and half a second for the release.
  EXPECT_LE(source->frames(), 44100u * 3 / 2);
  // The first pass that found the length and the playing agree.
  std::vector<uint8_t> pcm = readAll(*source);
  // The length is found before playing, so a read that came out shorter or longer would mean that
  // the two passes differ.
  EXPECT_EQ(pcm.size(), source->frames() * 4);
  EXPECT_GT(peakOf(pcm), 500);
}

TEST(MediaDecoderTest, SourcesReadTheSameAfterASeek) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool midi;
  };
  const Case cases[] = {{"ogg", fx::ogg(), false}, {"amr", fx::amr(30), false}, {"midi", fx::midi(2), true}};
  for (const Case& c : cases) {
    if (c.midi && !haveSoundFont()) continue;
    std::unique_ptr<PcmSource> source = platform::media::openSource(c.bytes.data(), c.bytes.size());
    ASSERT_NE(source, nullptr) << c.what;
    std::vector<uint8_t> whole = readAll(*source);
    // The first read has left the source at its end, so this one also tests the rewind from there.
    std::vector<uint8_t> again = readAll(*source);
    EXPECT_EQ(differences(again, whole), "") << c.what;
    if (c.midi) continue;  // a seek inside a tune drops the notes that sound there
    // From a frame inside a block of the decoder.
    size_t align = source->format().nBlockAlign;
    // For the AMR case 4800 / 3 + 7 = 1607, seven samples into the eleventh block of 160. The
    // decoder has to start at the block and throw away the samples before the target.
    uint64_t at = source->frames() / 3 + 7;
    ASSERT_TRUE(source->seek(at)) << c.what;
    std::vector<uint8_t> rest(whole.size() - at * align);
    EXPECT_EQ(source->read(rest.data(), rest.size() / align), rest.size() / align) << c.what;
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + static_cast<long>(at * align))) << c.what;
    // At the end a read gives 0 frames.
    EXPECT_EQ(source->read(rest.data(), 1), 0u) << c.what;
  }
}

// Each pass of a MIDI tune is its first pass again, sample for sample: after a rewind at its end or in
// its middle, on a synthesizer's font the pool kept from another source, and when a read comes before
// any seek. Strings: their long release and the effects ring into whatever follows.
TEST(MediaDecoderTest, MidiPassesEqualAFreshRender) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  const std::vector<uint8_t> tune = fx::midi(10, 100, 48);  // five seconds of notes
  auto open = [&tune] { return platform::media::openSource(tune.data(), tune.size()); };
  std::unique_ptr<PcmSource> fresh = open();
  ASSERT_NE(fresh, nullptr);
  // The reference for every comparison below. The length and peak checks make sure that it is
  // neither cut short nor silent, since two silent renders would also be equal.
  const std::vector<uint8_t> first = readAll(*fresh);
  const size_t frames = static_cast<size_t>(fresh->frames());
  ASSERT_GT(frames, 44100u * 5);
  ASSERT_GT(peakOf(first), 500);

  std::unique_ptr<PcmSource> unseeked = open();
  ASSERT_NE(unseeked, nullptr);
  std::vector<uint8_t> pcm(first.size());
  // No seek comes before this read on purpose: opening has already run through the tune to find
  // its length, and none of that may be heard in the first pass.
  EXPECT_EQ(unseeked->read(pcm.data(), frames), frames);
  EXPECT_EQ(unseeked->frames(), frames);
  EXPECT_EQ(differences(pcm, first), "") << "a read before any seek";

  std::unique_ptr<PcmSource> source = open();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(differences(readAll(*source), first), "") << "its first pass";
  EXPECT_EQ(differences(readAll(*source), first), "") << "rewound at its end";
  ASSERT_TRUE(source->seek(0));
  // Stops with notes still sounding, so that the rewind in readAll has voices and effects to
  // clear.
  EXPECT_EQ(source->read(pcm.data(), frames / 2), frames / 2);
  EXPECT_EQ(differences(readAll(*source), first), "") << "rewound in its middle";
  // `fresh` still holds its synthesizer, so the one given back now is kept for the next source.
  source->rest();
  std::unique_ptr<PcmSource> next = open();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(differences(readAll(*next), first), "") << "on a kept synthesizer";
}

TEST(MediaDecoderTest, MidiLengthFollowsTempoAndTimeDivision) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t frames;
  };
  // No notes: the length is where the last event falls.
  const Case cases[] = {
      {"two beats at 120 a minute", fx::midiFile({0x00, 0xC0, 0x00, 0x87, 0x40, 0xFF, 0x2F, 0x00}), 44100},
      {"a beat a second", fx::midiFile({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x83, 0x60, 0xFF, 0x2F, 0x00}), 44100},
      {"tempo doubled after a beat",
       fx::midiFile({0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x83, 0x60, 0xFF, 0x2F, 0x00}), 22050 + 11025},
      // 25 frames a second of 40 ticks: 1000 ticks a second.
      {"SMPTE time", fx::midiFile({0x8F, 0x50, 0xFF, 0x2F, 0x00}, 0xE728), 88200},
      {"ten minutes of rest", fx::midiFile({0x89, 0x30, 0xFF, 0x2F, 0x00}, 1), 44100ull * 600},
  };
  // The expected lengths follow from the delta times. 87 40 is 7 * 128 + 64 = 960 ticks, two beats
  // of 480, and 83 60 is one beat. Tempo 0F 42 40 is 1000000 microseconds a beat and 03 D0 90 is
  // 250000, so the third case lasts 0.5 s + 0.25 s. 8F 50 is 2000 ticks, two seconds at 1000 a
  // second. 89 30 is 1200 beats of half a second, ten minutes.
  for (const Case& c : cases) {
    std::unique_ptr<PcmSource> source = platform::media::openSource(c.bytes.data(), c.bytes.size());
    ASSERT_NE(source, nullptr) << c.what;
    EXPECT_EQ(source->frames(), c.frames) << c.what;
  }
  // Rests longer than any sound are cut where positions stay in range; opening passes over them.
  std::vector<uint8_t> endless = fx::midiFile({0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}, 1);
  // FF FF FF 7F is the longest delta time, 268435455 ticks. At one tick a beat and half a second a
  // beat that is over 134 million seconds, so opening must not render the rest frame by frame.
  std::unique_ptr<PcmSource> source = platform::media::openSource(endless.data(), endless.size());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->frames(), platform::media::MAX_SOURCE_FRAMES);
}

TEST(MediaDecoderTest, MidiEndsWithTheReleaseOfItsLastNote) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  std::vector<uint8_t> mid = fx::midi(4);  // two seconds of notes
  std::unique_ptr<PcmSource> source = platform::media::openSource(mid.data(), mid.size());
  ASSERT_NE(source, nullptr);
  std::vector<uint8_t> pcm = readAll(*source);
  size_t frames = pcm.size() / 4;
  // A short tail after the last note-off at 2 s, and no trailing silence: its last 10 ms still sound.
  EXPECT_GT(frames, 88200u);
  // The tail has to stay under one second: fewer than 132300 frames in all.
  EXPECT_LT(frames, 88200u + 44100u);
  // 441 frames of 4 bytes are the last 10 ms at 44100 Hz.
  std::vector<uint8_t> last(pcm.end() - 441 * 4, pcm.end());
  // 32 of 32768 is about -60 dBFS, the same limit below which longestQuietRun calls a frame quiet.
  EXPECT_GE(peakOf(last), 32);
}

TEST(MediaDecoderTest, FullVelocityNotePeaksNearTheEffectsLevel) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  std::vector<uint8_t> mid = fx::midi(1, 127);
  std::unique_ptr<PcmSource> source = platform::media::openSource(mid.data(), mid.size());
  ASSERT_NE(source, nullptr);
  // The sample effects peak at -12 dBFS (8231); within 3 dB of it.
  int peak = peakOf(readAll(*source));
  // 3 dB is a factor of about 1.4125: 8231 / 1.4125 = 5827 and 8231 * 1.4125 = 11627 give the two
  // limits.
  EXPECT_GT(peak, 5827);
  EXPECT_LT(peak, 11627);
}

TEST(MediaDecoderTest, CutOrCorruptInputShortensOrFails) {
  Decoded d;
  std::vector<uint8_t> wav = fx::wave(1, 8000, 16, 100);
  // Of 200 bytes of samples 149 are left, which is 74 whole frames and one odd byte. The odd byte
  // is dropped, hence 148.
  std::vector<uint8_t> cut(wav.begin(), wav.end() - 51);  // half a frame more is cut off
  ASSERT_TRUE(platform::media::decodeWave(cut.data(), cut.size(), &d));
  EXPECT_EQ(d.pcm.size(), 148u);

  std::vector<uint8_t> amr = fx::amr(10);
  // Each AMR frame takes 32 bytes here, so the tenth is incomplete and the nine before it are
  // kept, 320 bytes each once decoded.
  std::vector<uint8_t> amrCut(amr.begin(), amr.end() - 5);
  std::unique_ptr<PcmSource> source = platform::media::openSource(amrCut.data(), amrCut.size());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(readAll(*source).size(), 9u * 320);
  std::vector<uint8_t> amrBad = amr;
  // Past the 6-byte file header and three frames of 32 bytes lies the header byte of the fourth,
  // at offset 102. The mode sits in bits 3 to 6, and 0x48 >> 3 is 9. Decoding stops there and
  // keeps three frames.
  amrBad[6 + 32 * 3] = 0x48;  // the fourth frame claims the unused mode 9
  source = platform::media::openSource(amrBad.data(), amrBad.size());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(readAll(*source).size(), 3u * 320);

  std::vector<uint8_t> ogg = fx::ogg();
  std::vector<uint8_t> oggCut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
  // Half a stream may be refused or opened; if it opens, it has to come out shorter than the whole
  // one.
  if ((source = platform::media::openSource(oggCut.data(), oggCut.size()))) {
    EXPECT_LT(readAll(*source).size(), 88200u);
  }

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> mid = fx::midi(1);
  // The track chunk states its full length, so with three bytes missing it reaches past the end of
  // the input.
  std::vector<uint8_t> midCut(mid.begin(), mid.end() - 3);
  // 12 bytes of RIFF header and 24 of the format chunk: the input ends where the data chunk would
  // begin.
  std::vector<uint8_t> wavNoData(wav.begin(), wav.begin() + 36);
  std::vector<uint8_t> wav12 = wav;
  // Offset 34 is the bits-per-sample field of the format chunk.
  wav12[34] = 12;
  std::vector<uint8_t> oggHeaderOnly(ogg.begin(), ogg.begin() + 30);
  const Case failing[] = {
      {"empty", {}},
      {"unknown", {'I', 'D', '3', 4, 0, 0}},
      {"RIFF only", {'R', 'I', 'F', 'F'}},
      {"WAVE without data chunk", wavNoData},
      {"WAVE of 12 bits", wav12},
      {"MIDI track cut", midCut},
      {"MIDI header only", {'M', 'T', 'h', 'd', 0, 0, 0, 6}},
      {"Ogg page cut", oggHeaderOnly},
  };
  for (const Case& c : failing) EXPECT_FALSE(opens(c.bytes)) << c.what;
}

TEST(MediaDecoderTest, WaveChunksAreWalked) {
  std::vector<uint8_t> wav = fx::wave(1, 8000, 8, 10);
  // A LIST chunk of odd length (padded) before the format chunk.
  std::vector<uint8_t> walked(wav.begin(), wav.begin() + 12);
  // The chunk states 3 bytes but takes 4 with its padding, so a walk has to step 8 + 4 bytes. One
  // that stepped 8 + 3 would land on the padding byte and misread the format chunk. The size in
  // the RIFF header is not raised for the 12 added bytes.
  fx::putTag(walked, "LIST");
  fx::putLe(walked, 3, 4);
  walked.insert(walked.end(), {'a', 'b', 'c', 0});
  walked.insert(walked.end(), wav.begin() + 12, wav.end());
  Decoded d;
  ASSERT_TRUE(platform::media::decodeWave(walked.data(), walked.size(), &d));
  EXPECT_EQ(d.pcm.size(), 10u);
  EXPECT_EQ(d.format.wBitsPerSample, 8);
}

// A graph over files in a fresh device folder, on the null sink and the virtual clock.
class MediaGraphTest : public ::testing::Test {
 protected:
  // Chooses the sink, the folder and the clock before the graph is created, then asks the graph
  // for its four other interfaces. When an assertion fails here, the test body is skipped but
  // TearDown still runs.
  void SetUp() override {
    setenv("SKARNFELL_AUDIO", "null", 1);
    // The process id and the test name keep apart runs and tests that share the temporary
    // directory.
    m_root = std::filesystem::temp_directory_path() /
             ("skarnfell-graph-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    platform::setDeviceRoot(m_root.string());
    platform::headless::useVirtualClock(0);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&m_builder)),
              S_OK);
    ASSERT_EQ(m_builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control)), S_OK);
    ASSERT_EQ(m_builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_events)), S_OK);
    ASSERT_EQ(m_builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking)), S_OK);
    ASSERT_EQ(m_builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio)), S_OK);
  }
  // Gives back every interface before leaving COM, then undoes the settings that hold for the
  // whole process, the clock and the device folder.
  void TearDown() override {
    // Each QueryInterface added a reference of its own, so each pointer needs its own Release.
    // Those that SetUp did not reach are still null and are passed over.
    for (IUnknown* part : std::initializer_list<IUnknown*>{m_audio, m_seeking, m_events, m_control, m_builder}) {
      if (part) part->Release();
    }
    // A reference that a test or the graph failed to give back would keep the graph alive and show
    // up here.
    EXPECT_EQ(platform::media::liveGraphs(), 0);
    CoUninitialize();
    platform::headless::useRealClock();
    platform::setDeviceRoot("");
    std::filesystem::remove_all(m_root);
  }

  // Writes the bytes to a device file and renders it. Calls without a name overwrite the same
  // file, and empty input still leaves an empty file, so that case fails on its content and not on
  // a missing path.
  HRESULT render(const std::vector<uint8_t>& bytes, const char* name = "\\temp\\sound1.bin") {
    FILE* out = platform::deviceFopen(name, "wb");
    EXPECT_NE(out, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    // Widens character by character, which is right for plain ASCII names.
    std::u16string wide(name, name + std::strlen(name));
    return m_builder->RenderFile(wide.c_str(), nullptr);
  }

  OAFilterState state() {
    // Starts from a value that is no filter state, so a call that left it unset would fail the
    // comparison.
    OAFilterState s = -1;
    EXPECT_EQ(m_control->GetState(100, &s), S_OK);
    return s;
  }

  LONGLONG position() {
    LONGLONG p = -1;
    EXPECT_EQ(m_seeking->GetCurrentPosition(&p), S_OK);
    return p;
  }

  // What a looping player does at the end: rewind and run again.
  void rewindAndRun() {
    LONGLONG zero = 0, stop = 0;
    ASSERT_EQ(m_control->Pause(), S_OK);
    // The stop position is read so that it can be passed back unchanged together with the new
    // start.
    ASSERT_EQ(m_seeking->GetStopPosition(&stop), S_OK);
    ASSERT_EQ(m_seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
              S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
  }

  // Events waiting now (time-out 0).
  std::vector<LONG> takeEvents() {
    std::vector<LONG> codes;
    LONG code;
    LONG_PTR p1, p2;
    // With a time-out of 0 GetEvent returns at once when the queue is empty, which ends the loop.
    // Tests compare the whole list, so a second completion event would be noticed too.
    while (m_events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      codes.push_back(code);
      // Each event taken from the queue has its parameters released, as the interface asks of its
      // callers.
      m_events->FreeEventParams(code, p1, p2);
    }
    return codes;
  }

  std::filesystem::path m_root;
  IGraphBuilder* m_builder = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEvent* m_events = nullptr;
  IMediaSeeking* m_seeking = nullptr;
  IBasicAudio* m_audio = nullptr;
};

TEST_F(MediaGraphTest, ComRules) {
  void* out = nullptr;
  GUID other = IID_IBasicAudio;
  // One flipped bit gives an identifier that is neither a known interface nor a known class, and
  // it serves for both checks below.
  other.Data1 ^= 1;
  EXPECT_EQ(m_builder->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &out), REGDB_E_CLASSNOTREG);
  // A new thread that never called CoInitializeEx is refused, although the thread of the test has
  // initialised COM.
  std::thread([&] {
    void* graph = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &graph),
              CO_E_NOTINITIALIZED);
  }).join();
  // Nothing has been rendered yet, so there is nothing to run.
  EXPECT_EQ(m_control->Run(), VFW_E_WRONG_STATE);
}

TEST_F(MediaGraphTest, RenderFileRefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    HRESULT expected;
  };
  const Case cases[] = {
      {"empty", {}, VFW_E_UNSUPPORTED_STREAM},
      {"mp3", {'I', 'D', '3', 3, 0, 0, 0, 0}, VFW_E_UNSUPPORTED_STREAM},
      {"bad WAVE", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, VFW_E_UNSUPPORTED_STREAM},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.bytes), c.expected) << c.what;
  // Unlike the contents above, these fail at the path: a missing file, a step to the parent folder
  // and a name outside ASCII all count as not found.
  EXPECT_EQ(m_builder->RenderFile(u"\\temp\\missing.wav", nullptr), VFW_E_NOT_FOUND);
  EXPECT_EQ(m_builder->RenderFile(u"\\temp\\..\\x.wav", nullptr), VFW_E_NOT_FOUND);
  EXPECT_EQ(m_builder->RenderFile(u"\\temp\\\u4e2d.wav", nullptr), VFW_E_NOT_FOUND);
}

TEST_F(MediaGraphTest, DefaultHandlingStopsAtTheEnd) {
  ASSERT_EQ(render(fx::wave(1, 8000, 16, 4000)), S_OK);  // 0.5 s
  LONGLONG duration = 0;
  ASSERT_EQ(m_seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 5000000);
  ASSERT_EQ(m_control->Run(), S_OK);
  EXPECT_EQ(state(), State_Running);
  platform::headless::advanceClock(250);
  // 250 ms are 2500000 units of 100 ns.
  EXPECT_EQ(position(), 2500000);
  // Reaches the end exactly. Default handling stops the graph and leaves the position at the end,
  // while the completion event still waits in the queue.
  platform::headless::advanceClock(250);
  EXPECT_EQ(state(), State_Stopped);
  EXPECT_EQ(position(), duration);
  EXPECT_EQ(takeEvents(), std::vector<LONG>{EC_COMPLETE});
  // Rewound, it counts again from 0 (the device's own count went on from the first play).
  LONGLONG zero = 0;
  ASSERT_EQ(m_seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &duration, AM_SEEKING_AbsolutePositioning),
            S_OK);
  ASSERT_EQ(m_control->Run(), S_OK);
  platform::headless::advanceClock(100);
  EXPECT_EQ(position(), 1000000);
  EXPECT_EQ(state(), State_Running);
}

TEST_F(MediaGraphTest, CancelledHandlingStaysRunningSilentAndLoops) {
  ASSERT_EQ(render(fx::wave(1, 8000, 16, 800)), S_OK);  // 0.1 s
  ASSERT_EQ(m_events->CancelDefaultHandling(EC_COMPLETE), S_OK);
  // Of the two codes tried here, only EC_COMPLETE has a default handling that can be cancelled.
  EXPECT_EQ(m_events->CancelDefaultHandling(EC_USERABORT), E_INVALIDARG);
  ASSERT_EQ(m_control->Run(), S_OK);
  // Counts the plays begun. It goes to 4 once the third has ended, which ends the loop without
  // another rewind and tells that case from a loop that ran out of steps.
  int plays = 1;
  // The clock has not moved since Run, so the record starts with the first sample of the first
  // play.
  platform::audio::clearRecord();
  for (int step = 0; step < 10 && plays <= 3; ++step) {
    platform::headless::advanceClock(50);
    for (LONG code : takeEvents()) {
      ASSERT_EQ(code, EC_COMPLETE);
      EXPECT_EQ(state(), State_Running);
      if (plays == 3) {
        ++plays;
        break;
      }
      // The clock stands still between the event and this rewind, so the next play joins the one
      // before without silence.
      ASSERT_NO_FATAL_FAILURE(rewindAndRun());
      ++plays;
    }
  }
  EXPECT_EQ(plays, 4);
  platform::headless::advanceClock(200);
  EXPECT_EQ(state(), State_Running);
  // Without default handling the graph keeps running, but its position stays at the end, 0.1 s.
  EXPECT_EQ(position(), 1000000);
  // Three plays of 0.1 s, then silence.
  std::vector<int16_t> out = platform::audio::recordedOutput();
  // 300 ms of plays and 200 ms after them make 22050 frames, or 44100 interleaved samples. Three
  // plays of 4410 frames end at frame 13230, so 13229 is the last one that sounds.
  ASSERT_GE(out.size(), 44100u / 2 * 2);
  EXPECT_NE(out[2 * 13229], 0);
  EXPECT_EQ(out[2 * 13400], 0);
  EXPECT_EQ(out[2 * 20000], 0);
  ASSERT_EQ(m_events->RestoreDefaultHandling(EC_COMPLETE), S_OK);
}

TEST_F(MediaGraphTest, GetEventTimesOutAndIsWokenByCancel) {
  ASSERT_EQ(render(fx::wave(1, 8000, 16, 8)), S_OK);
  LONG code;
  LONG_PTR p1, p2;
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 20), E_ABORT);
  // It does not matter whether this thread is already waiting when the cancel comes: the cancel
  // stays in force until it is taken back, as the next GetEvent on the main thread shows.
  std::thread waiter([&] {
    LONG c;
    LONG_PTR a, b;
    EXPECT_EQ(m_events->GetEvent(&c, &a, &b, static_cast<LONG>(INFINITE)), E_ABORT);
  });
  platform::media::setEventWaitCancelled(m_events, true);
  waiter.join();
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, static_cast<LONG>(INFINITE)), E_ABORT);
  platform::media::setEventWaitCancelled(m_events, false);
  ASSERT_EQ(m_control->Run(), S_OK);
  // Eight frames at 8000 Hz last 1 ms, so 2 ms are past the end.
  platform::headless::advanceClock(2);
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 10000), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
}

TEST_F(MediaGraphTest, VolumeRangeAndPauseKeepsPosition) {
  ASSERT_EQ(render(fx::wave(1, 8000, 16, 8000)), S_OK);
  // One step outside each end of the allowed range, -10000 to 0.
  for (LONG bad : {1, -10001}) EXPECT_EQ(m_audio->put_Volume(bad), E_INVALIDARG);
  ASSERT_EQ(m_audio->put_Volume(-10000), S_OK);
  LONG volume = 1;
  ASSERT_EQ(m_audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, -10000);
  platform::audio::clearRecord();
  ASSERT_EQ(m_control->Run(), S_OK);
  platform::headless::advanceClock(100);
  ASSERT_EQ(m_control->Pause(), S_OK);
  // The clock goes on while the graph is paused, yet the position has to stay at the 100 ms played
  // before.
  platform::headless::advanceClock(100);
  EXPECT_EQ(position(), 1000000);
  // The lowest volume has to give exact zeros and not just quiet samples.
  for (int16_t s : platform::audio::recordedOutput()) ASSERT_EQ(s, 0);
  ASSERT_EQ(m_control->Stop(), S_OK);
  EXPECT_EQ(position(), 1000000);
  // 0.9 s into a sound of 1 s, so the 100 ms below reach its end. NoPositioning leaves the stop
  // position alone, and the 0 in `none` is not used as one.
  LONGLONG at = 9000000, none = 0;
  ASSERT_EQ(m_seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, &none, AM_SEEKING_NoPositioning), S_OK);
  ASSERT_EQ(m_control->Run(), S_OK);
  platform::headless::advanceClock(100);
  EXPECT_EQ(state(), State_Stopped);
  EXPECT_EQ(takeEvents(), std::vector<LONG>{EC_COMPLETE});
}

TEST_F(MediaGraphTest, EveryKindPlaysItsLengthThroughTheMixer) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    LONGLONG duration;
  };
  std::vector<Case> cases = {
      {"wave", fx::wave(2, 44100, 8, 22050), 5000000},
      {"ogg", fx::ogg(), 10000000},
      {"amr", fx::amr(50), 10000000},
  };
  // One graph renders all the files in turn, so each round also checks that the finished file
  // before it leaves nothing behind, such as an event or a position.
  for (const Case& c : cases) {
    ASSERT_EQ(render(c.bytes), S_OK) << c.what;
    LONGLONG duration = 0;
    ASSERT_EQ(m_seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, c.duration) << c.what;
    ASSERT_EQ(m_control->Run(), S_OK);
    // Dividing by 10000 turns units of 100 ns into milliseconds. One millisecond before the end
    // the graph still has to run, and the next one has to stop it.
    platform::headless::advanceClock(static_cast<uint64_t>(c.duration / 10000) - 1);
    EXPECT_EQ(state(), State_Running) << c.what;
    platform::headless::advanceClock(1);
    EXPECT_EQ(state(), State_Stopped) << c.what;
    EXPECT_EQ(takeEvents(), std::vector<LONG>{EC_COMPLETE}) << c.what;
  }
}

// The longest run of quiet frames (both channels below -60 dBFS) after the first loud one.
size_t longestQuietRun(const std::vector<int16_t>& out) {
  // A loud frame sets the run back to 0, and silence before the first loud frame is not counted.
  // Loud, quiet, quiet, loud, quiet gives 2. Quiet at the end of the record does count.
  size_t longest = 0;
  size_t run = 0;
  bool started = false;
  for (size_t f = 0; f + 1 < out.size(); f += 2) {
    bool quiet = std::abs(out[f]) < 32 && std::abs(out[f + 1]) < 32;
    if (!quiet) started = true;
    run = quiet ? run + 1 : 0;
    if (started) longest = std::max(longest, run);
  }
  return longest;
}

TEST_F(MediaGraphTest, LoopedMidiTuneHasNoGapAtItsSeam) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  ASSERT_EQ(render(fx::midi(4)), S_OK);  // two seconds of notes, as the sample tunes
  ASSERT_EQ(m_events->CancelDefaultHandling(EC_COMPLETE), S_OK);
  platform::audio::clearRecord();
  ASSERT_EQ(m_control->Run(), S_OK);
  // Rewound and run again within the 10 ms step that ended it.
  bool looped = false;
  // Allows up to 10 s of virtual time for a tune of two seconds and its release, then gives up
  // with `looped` still false.
  for (int step = 0; step < 1000 && !looped; ++step) {
    platform::headless::advanceClock(10);
    for (LONG code : takeEvents()) {
      ASSERT_EQ(code, EC_COMPLETE);
      ASSERT_NO_FATAL_FAILURE(rewindAndRun());
      looped = true;
    }
  }
  ASSERT_TRUE(looped);
  // Plays well into the second pass, so that a gap at the seam lies inside the record and is
  // closed by sound.
  platform::headless::advanceClock(500);
  std::vector<int16_t> out = platform::audio::recordedOutput();
  ASSERT_GT(out.size(), 44100u * 2 * 2);
  // 50 ms, or 2205 frames.
  EXPECT_LT(longestQuietRun(out), 44100u * 50 / 1000);
}

// The instance value carries the address of the test's counter, so the counter has to outlive the
// open device.
void countEnd(DWORD_PTR instance) { ++*reinterpret_cast<std::atomic<int>*>(instance); }

// A tune over two seconds plays from a ring and loops by rewinding its source: what the mixer gets of
// its second pass is its first again.
TEST_F(MediaGraphTest, LoopedLongMidiTuneRepeatsItsFirstPass) {
  if (!haveSoundFont()) GTEST_SKIP() << "no sound font";
  const std::vector<uint8_t> tune = fx::midi(10, 100, 48);  // five seconds of notes
  std::unique_ptr<PcmStream> stream = PcmStream::create(platform::media::openSource(tune.data(), tune.size()));
  ASSERT_NE(stream, nullptr);
  std::atomic<int> ended{0};
  ASSERT_TRUE(stream->openDevice(&countEnd, reinterpret_cast<DWORD_PTR>(&ended)));
  const size_t frames = static_cast<size_t>(stream->frames());
  ASSERT_GT(frames, 44100u * 5);
  platform::audio::clearRecord();
  // From frame 0 with no earlier end, two passes. The end is reported once, after the second pass.
  ASSERT_TRUE(stream->play(0, UINT64_MAX, 2));
  // At most 20 s of virtual time, for two passes of a little over five seconds each.
  for (int step = 0; step < 2000 && ended.load() == 0; ++step) platform::headless::advanceClock(10);
  ASSERT_EQ(ended.load(), 1);
  const std::vector<int16_t> out = platform::audio::recordedOutput();
  ASSERT_GE(out.size(), 4 * frames);
  // The record is stereo, so one pass takes 2 * frames samples and the second begins at that
  // offset.
  EXPECT_EQ(differences(out.data() + 2 * frames, 2 * frames, out.data(), 2 * frames), "");
  // Closes the device while `ended` still exists. Left to the end of the scope, the counter would
  // go first, being declared after the stream.
  stream.reset();
}

TEST_F(MediaGraphTest, LongSoundsHoldAboutTwoSecondsDecoded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t seconds;
  };
  std::vector<Case> cases = {{"ogg", fx::encodedOgg(300, 8000, 1), 300}};
  if (haveSoundFont()) cases.push_back({"midi", fx::midi(360), 180});
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.what << ": sox and oggenc make the stream";
    ASSERT_EQ(render(c.bytes), S_OK) << c.what;
    LONGLONG duration = 0;
    ASSERT_EQ(m_seeking->GetDuration(&duration), S_OK);
    // Only a lower limit, because a MIDI tune adds the release of its last note.
    EXPECT_GE(duration, static_cast<LONGLONG>(c.seconds) * 10000000) << c.what;
    // Rendering finds the length but holds no decoded sound before Run.
    EXPECT_EQ(platform::media::bufferedBytes(m_builder), 0u) << c.what;
    platform::audio::clearRecord();
    ASSERT_EQ(m_control->Run(), S_OK);
    size_t most = 0;
    // 20 steps of 250 ms play 5 s, more than twice what may be held decoded, so the buffer has to
    // be refilled several times.
    for (int i = 0; i < 20; ++i) {
      platform::headless::advanceClock(250);
      most = std::max(most, platform::media::bufferedBytes(m_builder));
    }
    EXPECT_EQ(position(), 50000000) << c.what;
    // Two seconds of 44100 Hz stereo at most, whatever the length.
    EXPECT_GT(most, 0u) << c.what;
    // 352800 bytes. The whole tune of three minutes would take over 31 million.
    EXPECT_LE(most, 2u * 44100 * 4) << c.what;
    // Played through the refills without a gap.
    EXPECT_LT(longestQuietRun(platform::audio::recordedOutput()), 441u) << c.what;
    ASSERT_EQ(m_control->Stop(), S_OK);
    EXPECT_EQ(platform::media::bufferedBytes(m_builder), 0u) << c.what;
  }
}

}  // namespace

