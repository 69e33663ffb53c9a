#include "platform/DeviceFiles.h"
#include "platform/MediaDecoders.h"
#include "platform/MediaGraph.h"
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"
#include "tests/platform/support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fx = sound_fixtures;
using platform::media::Decoded;

TEST(MediaDecoderTest, EachKindDecodesToItsLength) {
  Decoded d;
  std::vector<uint8_t> wav = fx::wave(2, 22050, 16, 2205);
  ASSERT_TRUE(platform::media::decode(wav.data(), wav.size(), &d));
  EXPECT_EQ(d.pcm.size(), 2205u * 4);
  EXPECT_EQ(d.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(d.format.nBlockAlign, 4);

  std::vector<uint8_t> ogg = fx::ogg();
  ASSERT_FALSE(ogg.empty());
  ASSERT_TRUE(platform::media::decode(ogg.data(), ogg.size(), &d));
  EXPECT_EQ(d.format.nChannels, 1);
  EXPECT_EQ(d.format.nSamplesPerSec, 44100u);
  EXPECT_EQ(d.pcm.size(), 88200u);

  std::vector<uint8_t> amr = fx::amr(25);
  ASSERT_TRUE(platform::media::decode(amr.data(), amr.size(), &d));
  EXPECT_EQ(d.format.nSamplesPerSec, 8000u);
  EXPECT_EQ(d.pcm.size(), 25u * 160 * 2);
  bool sounds = false;
  for (size_t i = 0; i + 1 < d.pcm.size(); i += 2) sounds |= (d.pcm[i] | d.pcm[i + 1]) != 0;
  EXPECT_TRUE(sounds);
}

TEST(MediaDecoderTest, MidiRendersAudibleSoundForItsLength) {
  if (platform::media::soundFontPath().empty()) GTEST_SKIP() << "no sound font";
  Decoded d;
  std::vector<uint8_t> mid = fx::midi(2);  // one second of notes
  ASSERT_TRUE(platform::media::decode(mid.data(), mid.size(), &d));
  EXPECT_EQ(d.format.nChannels, 2);
  EXPECT_EQ(d.format.nSamplesPerSec, 44100u);
  // The notes, then the release of the last one until the synthesizer falls silent.
  size_t frames = d.pcm.size() / 4;
  EXPECT_GE(frames, 44100u);
  EXPECT_LE(frames, 44100u * 6);
  int peak = 0;
  for (size_t i = 0; i + 1 < d.pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(d.pcm[i] | (d.pcm[i + 1] << 8))));
  }
  EXPECT_GT(peak, 500);
}

TEST(MediaDecoderTest, CutOrCorruptInputShortensOrFails) {
  Decoded d;
  std::vector<uint8_t> wav = fx::wave(1, 8000, 16, 100);
  std::vector<uint8_t> cut(wav.begin(), wav.end() - 51);  // half a frame more is cut off
  ASSERT_TRUE(platform::media::decode(cut.data(), cut.size(), &d));
  EXPECT_EQ(d.pcm.size(), 148u);

  std::vector<uint8_t> amr = fx::amr(10);
  std::vector<uint8_t> amrCut(amr.begin(), amr.end() - 5);
  ASSERT_TRUE(platform::media::decode(amrCut.data(), amrCut.size(), &d));
  EXPECT_EQ(d.pcm.size(), 9u * 320);
  std::vector<uint8_t> amrBad = amr;
  amrBad[6 + 32 * 3] = 0x48;  // the fourth frame claims the unused mode 9
  ASSERT_TRUE(platform::media::decode(amrBad.data(), amrBad.size(), &d));
  EXPECT_EQ(d.pcm.size(), 3u * 320);

  std::vector<uint8_t> ogg = fx::ogg();
  std::vector<uint8_t> oggCut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
  if (platform::media::decode(oggCut.data(), oggCut.size(), &d)) {
    EXPECT_LT(d.pcm.size(), 88200u);
  }

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> mid = fx::midi(1);
  std::vector<uint8_t> midCut(mid.begin(), mid.end() - 3);
  std::vector<uint8_t> wavNoData(wav.begin(), wav.begin() + 36);
  std::vector<uint8_t> wav12 = wav;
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
  for (const Case& c : failing) EXPECT_FALSE(platform::media::decode(c.bytes.data(), c.bytes.size(), &d)) << c.what;
}

TEST(MediaDecoderTest, WaveChunksAreWalked) {
  std::vector<uint8_t> wav = fx::wave(1, 8000, 8, 10);
  // A LIST chunk of odd length (padded) before the format chunk.
  std::vector<uint8_t> walked(wav.begin(), wav.begin() + 12);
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
  void SetUp() override {
    setenv("SKARNFELL_AUDIO", "null", 1);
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
  void TearDown() override {
    for (IUnknown* part : std::initializer_list<IUnknown*>{m_audio, m_seeking, m_events, m_control, m_builder}) {
      if (part) part->Release();
    }
    EXPECT_EQ(platform::media::liveGraphs(), 0);
    CoUninitialize();
    platform::headless::useRealClock();
    platform::setDeviceRoot("");
    std::filesystem::remove_all(m_root);
  }

  HRESULT render(const std::vector<uint8_t>& bytes, const char* name = "\\temp\\sound1.bin") {
    FILE* out = platform::deviceFopen(name, "wb");
    EXPECT_NE(out, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::u16string wide(name, name + std::strlen(name));
    return m_builder->RenderFile(wide.c_str(), nullptr);
  }

  OAFilterState state() {
    OAFilterState s = -1;
    EXPECT_EQ(m_control->GetState(100, &s), S_OK);
    return s;
  }

  LONGLONG position() {
    LONGLONG p = -1;
    EXPECT_EQ(m_seeking->GetCurrentPosition(&p), S_OK);
    return p;
  }

  // Events waiting now (time-out 0).
  std::vector<LONG> takeEvents() {
    std::vector<LONG> codes;
    LONG code;
    LONG_PTR p1, p2;
    while (m_events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      codes.push_back(code);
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
  other.Data1 ^= 1;
  EXPECT_EQ(m_builder->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &out), REGDB_E_CLASSNOTREG);
  std::thread([&] {
    void* graph = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &graph),
              CO_E_NOTINITIALIZED);
  }).join();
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
  EXPECT_EQ(position(), 2500000);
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
  EXPECT_EQ(m_events->CancelDefaultHandling(EC_USERABORT), E_INVALIDARG);
  ASSERT_EQ(m_control->Run(), S_OK);
  int plays = 1;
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
      // What a looping player does at the end: rewind and run again.
      LONGLONG zero = 0, stop = 0;
      ASSERT_EQ(m_control->Pause(), S_OK);
      ASSERT_EQ(m_seeking->GetStopPosition(&stop), S_OK);
      ASSERT_EQ(m_seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
                S_OK);
      ASSERT_EQ(m_control->Run(), S_OK);
      ++plays;
    }
  }
  EXPECT_EQ(plays, 4);
  platform::headless::advanceClock(200);
  EXPECT_EQ(state(), State_Running);
  EXPECT_EQ(position(), 1000000);
  // Three plays of 0.1 s, then silence.
  std::vector<int16_t> out = platform::audio::recordedOutput();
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
  platform::headless::advanceClock(2);
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 10000), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
}

TEST_F(MediaGraphTest, VolumeRangeAndPauseKeepsPosition) {
  ASSERT_EQ(render(fx::wave(1, 8000, 16, 8000)), S_OK);
  for (LONG bad : {1, -10001}) EXPECT_EQ(m_audio->put_Volume(bad), E_INVALIDARG);
  ASSERT_EQ(m_audio->put_Volume(-10000), S_OK);
  LONG volume = 1;
  ASSERT_EQ(m_audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, -10000);
  platform::audio::clearRecord();
  ASSERT_EQ(m_control->Run(), S_OK);
  platform::headless::advanceClock(100);
  ASSERT_EQ(m_control->Pause(), S_OK);
  platform::headless::advanceClock(100);
  EXPECT_EQ(position(), 1000000);
  for (int16_t s : platform::audio::recordedOutput()) ASSERT_EQ(s, 0);
  ASSERT_EQ(m_control->Stop(), S_OK);
  EXPECT_EQ(position(), 1000000);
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
  for (const Case& c : cases) {
    ASSERT_EQ(render(c.bytes), S_OK) << c.what;
    LONGLONG duration = 0;
    ASSERT_EQ(m_seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, c.duration) << c.what;
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::headless::advanceClock(static_cast<uint64_t>(c.duration / 10000) - 1);
    EXPECT_EQ(state(), State_Running) << c.what;
    platform::headless::advanceClock(1);
    EXPECT_EQ(state(), State_Stopped) << c.what;
    EXPECT_EQ(takeEvents(), std::vector<LONG>{EC_COMPLETE}) << c.what;
  }
}

}  // namespace
