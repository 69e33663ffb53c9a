/*
 * Tests the players that the media Manager creates (WAVE, Ogg, DirectShow and a dummy) and the
 * AudioClip that plays through them. Tests cast a player to its concrete class to inspect fields,
 * and use its Player and control interfaces for the rest. Sound advances only when a test moves
 * the headless clock, so the states one millisecond before and exactly at the end of a play can be
 * checked. The states are the javax.microedition.media numbers: 0 closed, 100 unrealized, 200
 * realized, 300 prefetched, 400 started. A failing call leaves a Java exception pending, which the
 * test has to take or clear before it goes on.
 */
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/media/com_samsung_util_AudioClip.h"
#include "classlib/media/javax_microedition_media_control_RateControl.h"
#include "classlib/media/javax_microedition_media_control_TempoControl.h"
#include "classlib/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/StaticClass.h"
#include "runtime/host/sound/SoundPlayerDShow.h"
#include "runtime/host/sound/SoundPlayerDummy.h"
#include "runtime/host/sound/SoundPlayerOGG.h"
#include "runtime/host/sound/SoundPlayerWAVE.h"
#include "tests/host/support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fx = sound_fixtures;
using soundtest::SoundTest;
using Player = javax_microedition_media_Player;

// Makes a null string comparable, so that a check fails with a readable value instead of crashing.
std::string text(String* s) { return s ? s->toStdUtf8() : std::string("<null>"); }

// A stream that hands out at most three bytes a call, and may claim a count of its own.
class TrickleStream : public java_io_InputStream {
 public:
  ByteArray* bytes = nullptr;
  int32_t pos = 0;
  int32_t claimed = -2;  // what available() answers; -2: what is left
  // Ten bytes read with a length of 8 come out as 3, 3, 3 and 1, and then -1 for the end. A caller
  // that takes one short read for the whole stream would lose data.
  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override {
    int32_t left = bytes->m_length - pos;
    if (left <= 0) return -1;
    int32_t n = std::min({len, left, 3});
    std::memcpy(b->data() + off, bytes->data() + pos, static_cast<size_t>(n));
    pos += n;
    return n;
  }
  int32_t available() override { return claimed == -2 ? bytes->m_length - pos : claimed; }
  static TrickleStream* create(const std::vector<uint8_t>& data, int32_t claimed = -2) {
    auto* s = newDefault<TrickleStream>(ID_java_io_InputStream);
    // The field is registered before byteArray allocates, so the array is stored in a reference
    // the runtime already knows about.
    s->initFields();
    s->bytes = soundtest::byteArray(data);
    s->claimed = claimed;
    return s;
  }
  void initFields() { StaticClass::registerReferenceFields(this, {&bytes}); }
};

enum class Kind { Null, Dummy, Wave, Ogg, DShow };

// A class must be tested before any class it derives from, or the cast to the base would match
// first. An object of some other class gives Null, just as a null pointer does.
Kind kindOf(Object* o) {
  if (!o) return Kind::Null;
  if (dynamic_cast<SoundPlayerOGG*>(o)) return Kind::Ogg;
  if (dynamic_cast<SoundPlayerWAVE*>(o)) return Kind::Wave;
  if (dynamic_cast<SoundPlayerDShow*>(o)) return Kind::DShow;
  if (dynamic_cast<SoundPlayerDummy*>(o)) return Kind::Dummy;
  return Kind::Null;
}

// A signature followed by zeros up to 64 bytes is enough for the factory to choose by, but it is
// not a playable file.
std::vector<uint8_t> tagged(const char* tag) {
  std::vector<uint8_t> bytes(tag, tag + std::strlen(tag));
  bytes.resize(64, 0);
  return bytes;
}

TEST_F(SoundTest, FactoryPicksByTypeThenBySignature) {
  struct Case {
    const char* type;
    std::vector<uint8_t> bytes;
    Kind expected;
  };
  // A given type decides alone, in any case of letters: "audio/ogg" over RIFF data gives Ogg, and
  // "audio/wav" is not a known name, so its RIFF data does not help. The signature counts only
  // when the type is null. AMR is known by type only, so the same bytes give DShow with
  // "audio/amr" and Dummy with null. Empty data gives Dummy even under a known type, and so do
  // three bytes, too few for a signature.
  const Case cases[] = {
      {"audio/x-wav", {}, Kind::Dummy},
      {"AUDIO/X-WAV", tagged("XXXX"), Kind::Wave},
      {"audio/wav", tagged("RIFF"), Kind::Dummy},
      {"audio/ogg", tagged("RIFF"), Kind::Ogg},
      {"Audio/Midi", tagged("XXXX"), Kind::DShow},
      {"audio/amr", tagged("#!AMR\n"), Kind::DShow},
      {"audio/mpeg", tagged("MThd"), Kind::Dummy},
      {nullptr, tagged("RIFF"), Kind::Wave},
      {nullptr, tagged("OggS"), Kind::Ogg},
      {nullptr, tagged("MThd"), Kind::DShow},
      {nullptr, tagged("#!AMR\n"), Kind::Dummy},
      {nullptr, tagged("ID3"), Kind::Dummy},
      {nullptr, {'R', 'I', 'F'}, Kind::Dummy},
  };
  for (const Case& c : cases) {
    Object* player = create(c.bytes, c.type);
    EXPECT_EQ(kindOf(player), c.expected) << (c.type ? c.type : "null") << " " << c.bytes.size();
    // A DirectShow player answers 0 whenever its graph is not running, even though its own state
    // field starts at 100.
    EXPECT_EQ(g_PlayerOf(player)->getState(), c.expected == Kind::DShow ? 0 : 100);
    EXPECT_EQ(player->m_classId, c.expected == Kind::Dummy ? ID_Object : ID_javax_microedition_media_Player);
    g_PlayerOf(player)->close();
  }
  // With no stream at all there is not even a dummy.
  EXPECT_EQ(javax_microedition_media_Manager::createPlayer(nullptr, nullptr), nullptr);
}

TEST_F(SoundTest, FactoryReadsEverythingAStreamTricklesOut) {
  // 80 frames of 2 bytes after a 44-byte header make 204 bytes, so the factory needs 68 reads of
  // three bytes to get them all.
  std::vector<uint8_t> wav = fx::wave(1, 8000, 16, 80);
  Object* player = javax_microedition_media_Manager::createPlayer(TrickleStream::create(wav), nullptr);
  ASSERT_EQ(kindOf(player), Kind::Wave);
  auto* wave = static_cast<SoundPlayerWAVE*>(player);
  EXPECT_EQ(wave->fileLength, static_cast<int32_t>(wav.size()));
  EXPECT_EQ(std::memcmp(wave->fileData, wav.data(), wav.size()), 0);
  // A stream that claims more than it has: the player is built on what came.
  Object* shorter = javax_microedition_media_Manager::createPlayer(TrickleStream::create(wav, 1000), nullptr);
  ASSERT_EQ(kindOf(shorter), Kind::Wave);
  EXPECT_EQ(static_cast<SoundPlayerWAVE*>(shorter)->fileLength, static_cast<int32_t>(wav.size()));
  // A claim of zero or less is believed: the result is a Dummy although all the data is there.
  for (int32_t claimed : {0, -1}) {
    EXPECT_EQ(kindOf(javax_microedition_media_Manager::createPlayer(TrickleStream::create(wav, claimed), nullptr)),
              Kind::Dummy);
  }
}

TEST_F(SoundTest, ManagerQueries) {
  ObjectArray* types = javax_microedition_media_Manager::getSupportedContentTypes(nullptr);
  ASSERT_EQ(types->m_length, 4);
  const char* expected[] = {"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"};
  // Compared by position, so the order of the names is part of what is checked.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<String*>(ObjectArray::get(types, i))->toStdUtf8(), expected[i]);
  ObjectArray* protocols = javax_microedition_media_Manager::getSupportedProtocols(nullptr);
  ASSERT_EQ(protocols->m_length, 1);
  EXPECT_EQ(static_cast<String*>(ObjectArray::get(protocols, 0))->toStdUtf8(), "file");
}

TEST_F(SoundTest, InterfacesAndControls) {
  Object* players[] = {create(fx::wave(1, 8000, 16, 8), nullptr), create({}, nullptr),
                       create(fx::midi(1), "audio/midi")};
  // 97 and 0 are ids that none of these players answers; 104 and 105 are answered by all but the
  // DirectShow player.
  const int ids[] = {98, 101, 104, 105, 106, 97, 0};
  for (Object* p : players) {
    bool dshow = kindOf(p) == Kind::DShow;
    for (int id : ids) {
      void* part = p->getInterface(id);
      bool expected = id == 98 || id == 101 || id == 106 || (!dshow && (id == 104 || id == 105));
      EXPECT_EQ(part != nullptr, expected) << id;
    }
    if (dshow) {
      // One and the same part of a DirectShow player serves both ids.
      EXPECT_EQ(p->getInterface(98), p->getInterface(101));
    }
    // Control names match in any case of letters, and the control returned is the player object
    // itself.
    EXPECT_EQ(g_PlayerOf(p)->getControl(String::fromCString("volumecontrol")), p);
    EXPECT_EQ(g_PlayerOf(p)->getControl(String::fromCString("MIDIControl")), nullptr);
    EXPECT_EQ(g_PlayerOf(p)->getControl(String::fromCString("TEMPOCONTROL")), dshow ? nullptr : p);
    EXPECT_EQ(g_PlayerOf(p)->getControl(nullptr), nullptr);
    EXPECT_EQ(g_PlayerOf(p)->getControls(), nullptr);
    // getInterface returns an untyped pointer to one part of the object, so the cast has to name
    // exactly the interface that the id stands for.
    auto* controllable = static_cast<javax_microedition_media_Controllable*>(p->getInterface(98));
    if (!dshow) {
      EXPECT_EQ(controllable->getControl(String::fromCString("RateControl")), p);
    }
  }
}

TEST_F(SoundTest, DummyWalksEveryStateAndAnswersItsConstants) {
  // Empty data gives the dummy, whatever the type says.
  Object* dummy = create({}, "audio/ogg");
  Player* p = g_PlayerOf(dummy);
  std::vector<int32_t> states = {p->getState()};
  p->start();
  states.push_back(p->getState());
  p->realize();
  states.push_back(p->getState());
  p->prefetch();
  states.push_back(p->getState());
  p->stop();
  states.push_back(p->getState());
  p->deallocate();
  states.push_back(p->getState());
  p->close();
  states.push_back(p->getState());
  // In call order: created 100, start 400, realize 200, prefetch 300, stop 300, deallocate 200,
  // close 0. The dummy takes on the state of each call without regard to the one before, so
  // realize after start goes back from 400 to 200.
  EXPECT_EQ(states, (std::vector<int32_t>{100, 400, 200, 300, 300, 200, 0}));
  // The player is closed by now, yet the dummy still answers, where a closed WAVE player raises
  // IllegalStateException.
  EXPECT_EQ(text(p->getContentType()), "audio/dummy");
  EXPECT_EQ(p->setMediaTime(5), -1);
  EXPECT_EQ(p->getMediaTime(), -1);
  EXPECT_EQ(p->getDuration(), -1);
  auto* volume = g_VolumeControlOf(dummy);
  EXPECT_EQ(volume->getLevel(), -1);
  EXPECT_EQ(volume->setLevel(50), 0);
  EXPECT_FALSE(volume->isMuted());
  auto* tempo = g_TempoControlOf(dummy);
  EXPECT_EQ(tempo->getRate(), 0);
  EXPECT_EQ(tempo->getTempo(), -1);
  EXPECT_EQ(tempo->setTempo(1), -1);
}

// --- WAVE ---

class WavePlayerTest : public SoundTest {
 protected:
  // 100 ms of mono 16-bit sound at 44100 Hz.
  SoundPlayerWAVE* tone(int32_t frames = 4410) {
    return static_cast<SoundPlayerWAVE*>(create(fx::wave(1, 44100, 16, static_cast<uint32_t>(frames)), nullptr));
  }
  // How many 100 ms plays a started player makes before it reports 300 (up to `limit`).
  static int playsOf(SoundPlayerWAVE* p, int limit) {
    // Each play is split into 99 ms and 1 ms, so that an end that comes too early is noticed.
    // Stopping early in play 2 returns -2, ending on time after play 3 returns 3, and a player
    // still running after all the plays returns limit + 1.
    for (int plays = 1; plays <= limit; ++plays) {
      platform::headless::advanceClock(99);
      if (p->getState() != 400) return -plays;
      platform::headless::advanceClock(1);
      if (p->getState() == 300) return plays;
    }
    return limit + 1;
  }
};

TEST_F(WavePlayerTest, LoopCounts) {
  struct Case {
    bool set;
    int32_t count;
    int expectedPlays;
  };
  // The last column is what playsOf returns for a limit of 5, so 6 means still playing after five
  // plays. Counts of 0 and 1 both play once, the same as no count at all.
  const Case cases[] = {{false, 0, 1}, {true, 0, 1}, {true, 1, 1}, {true, 3, 3}, {true, -1, 6}};
  for (const Case& c : cases) {
    SoundPlayerWAVE* p = tone();
    if (c.set) p->setLoopCount(c.count);
    p->start();
    ASSERT_EQ(p->getState(), 400);
    EXPECT_EQ(playsOf(p, 5), c.expectedPlays) << c.count;
    if (c.count < 0) {
      // An endless loop is held as the largest signed 32-bit number of loops.
      EXPECT_EQ(p->header.dwLoops, 2147483647u);
    }
    p->close();
  }
  // Set after realize: it takes effect only at a realize that never comes.
  SoundPlayerWAVE* p = tone();
  p->realize();
  p->setLoopCount(3);
  p->start();
  EXPECT_EQ(playsOf(p, 5), 1);
  // A restart plays the buffer again from its start.
  p->start();
  EXPECT_EQ(playsOf(p, 5), 1);
}

TEST_F(WavePlayerTest, HeadersThatDoNotRealize) {
  // No frames leaves just the 44-byte header, so the data length is 0 and realize has nothing to
  // play.
  std::vector<uint8_t> empty = fx::wave(1, 8000, 16, 0);
  ASSERT_EQ(empty.size(), 44u);
  auto* p = static_cast<SoundPlayerWAVE*>(create(empty, nullptr));
  p->realize();
  EXPECT_EQ(p->getState(), 100);
  std::vector<std::string> lines = m_log.lines();
  ASSERT_GE(lines.size(), 2u);
  // The reader logs its reason first and realize then logs the failure. Only the last two lines
  // are compared, because others may come before them.
  EXPECT_EQ(lines[lines.size() - 2], "SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
  EXPECT_EQ(lines.back(), "SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");

  std::vector<uint8_t> rifx = fx::wave(1, 8000, 16, 10);
  // The type in the next line makes this a WAVE player without a look at the signature, so the bad
  // header is found only at realize.
  rifx[3] = 'X';
  auto* q = static_cast<SoundPlayerWAVE*>(create(rifx, "audio/x-wav"));
  q->realize();
  q->start();
  EXPECT_EQ(q->getState(), 100);
  // Before a successful realize the getters differ: getRate answers -1, while getContentType
  // raises an exception.
  EXPECT_EQ(q->getRate(), -1);
  q->getContentType();
  EXPECT_EQ(devicetest::takePending(), ID_java_lang_IllegalStateException);
}

TEST_F(WavePlayerTest, DurationAndPcmLengthCap) {
  auto* p = static_cast<SoundPlayerWAVE*>(create(fx::wave(1, 22050, 16, 50000), nullptr));
  ASSERT_EQ(p->fileLength, 100044);
  p->realize();
  // In microseconds. 50000 frames at 22050 a second last about 2267 ms; the expected 2273 ms
  // equals the whole file of 100044 bytes divided by 44 whole bytes per millisecond, rounded down.
  EXPECT_EQ(p->getDuration(), 2273000);
  EXPECT_EQ(p->pcmLength, 100000);
  // A data length beyond the file plays only what is there.
  std::vector<uint8_t> lying = fx::wave(1, 8000, 8, 100);
  // Bytes 40 to 43 of the header hold the data length, lowest byte first. This turns 100 into
  // 65535, while only 100 bytes follow.
  lying[40] = 0xFF;
  lying[41] = 0xFF;
  auto* q = static_cast<SoundPlayerWAVE*>(create(lying, nullptr));
  q->realize();
  EXPECT_EQ(q->getState(), 200);
  EXPECT_EQ(q->pcmLength, 100);
  EXPECT_EQ(text(q->getContentType()), "audio/x-wav");
}

TEST_F(WavePlayerTest, LevelsAndMute) {
  SoundPlayerWAVE* p = tone();
  EXPECT_EQ(p->getLevel(), 100);
  p->prefetch();
  EXPECT_EQ(p->getLevel(), 100);
  // setLevel returns the level before the call, not the new one. 150 is cut to 100 and -5 to 0, so
  // the three calls return 100, 100 and 0.
  EXPECT_EQ(p->setLevel(150), 100);
  EXPECT_EQ(p->getLevel(), 100);
  EXPECT_EQ(p->setLevel(-5), 100);
  EXPECT_EQ(p->getLevel(), 0);
  EXPECT_EQ(p->setLevel(50), 0);
  DWORD volume = 0;
  ASSERT_EQ(waveOutGetVolume(p->device, &volume), MMSYSERR_NOERROR);
  // Half of 65535, rounded down. The whole value is compared, so the high word has to be zero.
  EXPECT_EQ(volume, 32767u);
  p->setMute(true);
  EXPECT_TRUE(p->isMuted());
  p->start();
  // Starting while muted does not reach 400, and lifting the mute afterwards does not start the
  // sound either.
  EXPECT_EQ(p->getState(), 300);
  p->setMute(false);
  EXPECT_EQ(p->getState(), 300);
  p->close();
  // close puts back the device volume found at prefetch: nothing left to read on a closed handle.
  EXPECT_EQ(p->getState(), 0);
}

TEST_F(WavePlayerTest, RatesAndMediaTime) {
  SoundPlayerWAVE* p = tone(44100);  // one second
  EXPECT_EQ(p->getRate(), -1);
  EXPECT_EQ(p->getMinRate(), 50000);
  EXPECT_EQ(p->getMaxRate(), 200000);
  p->realize();
  // A rate of -1 is refused and changes nothing: the next call still returns the normal rate,
  // 100000, as the previous one.
  EXPECT_EQ(p->setRate(-1), -1);
  EXPECT_EQ(p->setRate(400000), 100000);
  EXPECT_EQ(p->getRate(), 200000);
  // Tempo and rate share one value. The tempo call returns the 200000 that setRate left, and 10000
  // is raised to the minimum of 50000, which the next setRate returns in turn.
  EXPECT_EQ(p->setTempo(10000), 200000);
  EXPECT_EQ(p->getTempo(), 50000);
  EXPECT_EQ(p->setRate(200000), 50000);
  p->start();
  platform::headless::advanceClock(250);
  // At double rate, 250 ms of clock cover 500 ms of sound, given in microseconds. The one-second
  // tone therefore ends at 500 ms, which the steps of 249 and 1 check from both sides.
  EXPECT_EQ(p->getMediaTime(), 500000);
  platform::headless::advanceClock(249);
  EXPECT_EQ(p->getState(), 400);
  platform::headless::advanceClock(1);
  EXPECT_EQ(p->getState(), 300);
  // The time asked for comes back although nothing was moved; only the log tells.
  EXPECT_EQ(p->setMediaTime(5000000), 5000000);
  EXPECT_TRUE(m_log.contains("WARNING: setMediaTime(long64 now) not implemented for now > 0\n"));
  p->close();
  // A second close has to be harmless.
  p->close();
  EXPECT_EQ(p->getState(), 0);
  p->getMediaTime();
  EXPECT_EQ(devicetest::takePending(), ID_java_lang_IllegalStateException);
  p->getDuration();
  EXPECT_EQ(devicetest::takePending(), ID_java_lang_IllegalStateException);
  p->getContentType();
  EXPECT_EQ(devicetest::takePending(), ID_java_lang_IllegalStateException);
}

TEST_F(WavePlayerTest, StopAndCloseWhilePlaying) {
  SoundPlayerWAVE* p = tone();
  p->setLoopCount(-1);
  p->start();
  platform::headless::advanceClock(150);
  p->stop();
  EXPECT_EQ(p->getState(), 300);
  p->start();
  EXPECT_EQ(p->getState(), 400);
  p->close();
  EXPECT_EQ(p->getState(), 0);
  // The clock runs far past the end of the buffer, to show that nothing still scheduled takes a
  // closed player out of state 0.
  platform::headless::advanceClock(500);
  EXPECT_EQ(p->getState(), 0);
}

// --- Ogg ---

TEST_F(SoundTest, OggPlayerNamesDecodesAndCounts) {
  int32_t before = SoundPlayerOGG::liveCount();
  ASSERT_EQ(before, 0);
  auto* first = static_cast<SoundPlayerOGG*>(create(fx::ogg(), nullptr));
  first->realize();
  // The number is the count of live Ogg players, this one included: 1 for the first, 2 for the
  // second, and 2 for the third, since the first is closed by then.
  EXPECT_EQ(std::string(first->tempFileName), "\\temp\\sound1.ogg");
  EXPECT_TRUE(tempFileExists("sound1.ogg"));
  ASSERT_EQ(first->getState(), 200);
  // One second of sound: 44100 frames of 2 bytes each. After decoding, the player reports the WAVE
  // content type below.
  EXPECT_EQ(first->pcmLength, 88200);
  EXPECT_EQ(first->format.nBlockAlign, 2);
  EXPECT_EQ(first->format.nAvgBytesPerSec, 88200u);
  EXPECT_EQ(first->getDuration(), 1000000);
  EXPECT_EQ(text(first->getContentType()), "audio/x-wav");
  auto* second = static_cast<SoundPlayerOGG*>(create(fx::ogg(), "audio/ogg"));
  second->realize();
  EXPECT_EQ(std::string(second->tempFileName), "\\temp\\sound2.ogg");
  first->close();
  // Closing twice must lower the live count only once, which the next check shows.
  first->close();
  EXPECT_EQ(SoundPlayerOGG::liveCount(), 1);
  EXPECT_FALSE(tempFileExists("sound1.ogg"));
  auto* third = static_cast<SoundPlayerOGG*>(create(fx::ogg(), nullptr));
  third->realize();
  EXPECT_EQ(std::string(third->tempFileName), "\\temp\\sound2.ogg");
  third->start();
  platform::headless::advanceClock(999);
  EXPECT_EQ(third->getState(), 400);
  platform::headless::advanceClock(1);
  EXPECT_EQ(third->getState(), 300);
  third->close();
  second->close();
  EXPECT_EQ(SoundPlayerOGG::liveCount(), 0);
}

TEST_F(SoundTest, OggPlayerOverDataThatIsNoOgg) {
  // The signature alone satisfies the factory; the decoder refuses the data at realize, and the
  // player stays unrealized.
  auto* p = static_cast<SoundPlayerOGG*>(create(tagged("OggS"), nullptr));
  p->realize();
  EXPECT_EQ(p->getState(), 100);
  EXPECT_EQ(p->tempFileName, nullptr);
  p->getContentType();
  EXPECT_EQ(devicetest::takePending(), ID_java_lang_IllegalStateException);
  p->close();
  EXPECT_TRUE(tempFileExists("sound1.ogg"));
  EXPECT_EQ(SoundPlayerOGG::liveCount(), 0);
}

// Starts two players and drops them (in a frame of its own, so no stale reference stays behind).
__attribute__((noinline)) void startAndForget(SoundTest* test, Object* (SoundTest::*make)(const std::vector<uint8_t>&, const char*)) {
  g_PlayerOf((test->*make)(fx::ogg(), nullptr))->start();
  g_PlayerOf((test->*make)(fx::amr(5), "audio/amr"))->start();
}

TEST_F(SoundTest, ForgottenPlayersAreClosedByTheSweep) {
  startAndForget(this, &SoundTest::create);
  // (A stress build may have swept them already.)
  EXPECT_LE(SoundPlayerOGG::liveCount(), 1);
  // Both players were started and the clock has not moved since, so a sound in progress must not
  // keep a dropped player alive.
  collect();
  EXPECT_EQ(SoundPlayerOGG::liveCount(), 0);
  EXPECT_FALSE(tempFileExists("sound1.ogg"));
  EXPECT_EQ(platform::media::liveGraphs(), 0);
}

// --- DirectShow ---

TEST(SoundPlayerDShowNames, ExtensionsAndVolumeScale) {
  struct Case {
    const char* type;
    const char* extension;
  };
  // Letters match in any case, and "midi" works without its "audio/" part. An unknown type gives
  // the text "NULL", not a null pointer.
  const Case cases[] = {{"audio/amr", "amr"}, {"audio/midi", "mid"}, {"midi", "mid"},     {"AUDIO/X-WAV", "wav"},
                        {"audio/mpeg", "mp3"}, {"audio/aac", "aac"}, {"audio/ogg", "NULL"}, {"", "NULL"}};
  for (const Case& c : cases) EXPECT_STREQ(SoundPlayerDShow::extensionOf(c.type), c.extension) << c.type;
  struct Level {
    int32_t level;
    LONG volume;
  };
  // Volumes are hundredths of a decibel, 2000 * log10(level / 100): level 50 gives -602 and level
  // 10 gives -2000. Level 0 has no logarithm and takes the minimum of -10000. The way back has to
  // return the same level.
  const Level levels[] = {{100, 0}, {50, -602}, {10, -2000}, {1, -4000}, {0, -10000}};
  for (const Level& l : levels) {
    EXPECT_EQ(SoundPlayerDShow::levelToVolume(l.level), l.volume) << l.level;
    EXPECT_EQ(SoundPlayerDShow::volumeToLevel(l.volume), l.level) << l.level;
  }
}

class DShowPlayerTest : public SoundTest {
 protected:
  // 200 ms of AMR.
  SoundPlayerDShow* amr() { return static_cast<SoundPlayerDShow*>(create(fx::amr(10), "audio/amr")); }

  // Advances through one play and waits until the looping thread has rewound (or ended); a minute
  // without either fails the test.
  static void playThrough(SoundPlayerDShow* p, int32_t playsBefore) {
    platform::headless::advanceClock(200);
    // The loop thread is a real thread, so the wait for it is measured in real time and not on the
    // headless clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each rewind lowers the counter by one, so with playsBefore at 3 this waits for 2. It also
    // stops waiting when there is no loop or its thread has ended.
    while (p->loop && p->loop->threadId.load() != 0 && p->loop->plays.load() == playsBefore) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "waited a minute for the loop thread to rewind after play " << playsBefore;
        return;
      }
      std::this_thread::yield();
    }
  }
};

TEST_F(DShowPlayerTest, FilesAreNumberedByEveryPlayerMade) {
  // The count covers all players made so far, by earlier tests too, so the expected names are
  // worked out from it.
  int32_t made = SoundPlayerDShow::madeCount();
  SoundPlayerDShow* a = amr();
  a->close();
  SoundPlayerDShow* b = static_cast<SoundPlayerDShow*>(create(fx::midi(1), nullptr));
  b->close();
  SoundPlayerDShow* c = amr();
  // Unlike the Ogg numbers, these do not go back when a player closes: the two closed before it
  // still count, the MIDI one included. The file already exists here, before any realize.
  EXPECT_EQ(std::string(c->tempFileName), "\\temp\\sound" + std::to_string(made + 3) + ".amr");
  EXPECT_TRUE(tempFileExists(("sound" + std::to_string(made + 3) + ".amr").c_str()));
  EXPECT_EQ(text(c->getContentType()), "audio/amr");
  c->close();
  EXPECT_FALSE(tempFileExists(("sound" + std::to_string(made + 3) + ".amr").c_str()));
  c->close();
  EXPECT_EQ(c->getState(), 0);
}

TEST_F(DShowPlayerTest, StatesAndTheEndOfTheStream) {
  SoundPlayerDShow* p = amr();
  EXPECT_EQ(p->state, 100);
  p->prefetch();
  EXPECT_EQ(p->getState(), 0);  // prefetched but not running
  // DirectShow times are in units of 100 ns, so 200 ms are 2000000. The WAVE player answers in
  // microseconds.
  EXPECT_EQ(p->getDuration(), 2000000);
  p->start();
  EXPECT_EQ(p->getState(), 400);
  platform::headless::advanceClock(100);
  EXPECT_EQ(p->getMediaTime(), 1000000);
  platform::headless::advanceClock(100);
  EXPECT_EQ(p->getState(), 0);
  // The field keeps 400 when the stream runs out. It holds the last request, while getState asks
  // whether sound is running.
  EXPECT_EQ(p->state, 400);
  // At the end, start rewinds first.
  p->start();

  EXPECT_EQ(p->getState(), 400);
  EXPECT_EQ(p->getMediaTime(), 0);
  p->stop();
  EXPECT_EQ(p->state, 600);
  EXPECT_EQ(p->getState(), 0);
}

TEST_F(DShowPlayerTest, VolumeLevels) {
  SoundPlayerDShow* p = amr();
  // There is no graph to set a volume on yet, so the call reports -1.
  EXPECT_EQ(p->setLevel(50), -1);  // unrealized
  p->realize();
  EXPECT_EQ(p->getLevel(), 100);
  EXPECT_FALSE(p->isMuted());
  EXPECT_EQ(p->setLevel(50), 100);
  EXPECT_EQ(p->getLevel(), 50);
  LONG volume = 1;
  p->basicAudio->get_Volume(&volume);
  EXPECT_EQ(volume, -602);
  p->setMute(true);
  EXPECT_TRUE(p->isMuted());
  p->setMute(false);
  // Muting does not lose the level: unmuting brings back 50.
  EXPECT_EQ(p->getLevel(), 50);
  EXPECT_EQ(p->setLevel(0), 50);
  // Level 0 counts as muted, even without a call to setMute.
  EXPECT_TRUE(p->isMuted());
}

TEST_F(DShowPlayerTest, LoopThreadPlaysTheCountThenEnds) {
  SoundPlayerDShow* once = amr();
  once->setLoopCount(1);
  // A single play needs no rewinding, so no loop is set up and the player stays unrealized.
  EXPECT_EQ(once->loop, nullptr);
  EXPECT_EQ(once->state, 100);

  SoundPlayerDShow* p = amr();
  p->setLoopCount(3);
  ASSERT_NE(p->loop, nullptr);
  EXPECT_EQ(p->loop->plays.load(), 3);
  p->start();
  // A count of 3 takes two rewinds, 3 to 2 and 2 to 1; the third play then runs to its end without
  // one.
  playThrough(p, 3);
  EXPECT_EQ(p->getState(), 400);
  playThrough(p, 2);
  EXPECT_EQ(p->getState(), 400);
  // The last play ends with the default handling back: the graph stops.
  ASSERT_EQ(WaitForSingleObject(p->loopThread, 60000), WAIT_OBJECT_0) << "the loop thread ends after its last play";
  platform::headless::advanceClock(200);
  EXPECT_EQ(p->getState(), 0);

  SoundPlayerDShow* forever = amr();
  forever->setLoopCount(-1);
  // A count of -1 becomes a large but finite number of plays.
  EXPECT_EQ(forever->loop->plays.load(), 100000);
  forever->start();
  playThrough(forever, 100000);
  forever->stop();
  // stop ends the looping for good, so a new count has to be set before the sound loops again.
  // close drops the loop in the same way.
  EXPECT_EQ(forever->loop, nullptr);
  forever->setLoopCount(2);
  EXPECT_NE(forever->loop, nullptr);
  forever->close();
  EXPECT_EQ(forever->loop, nullptr);
}

// --- AudioClip ---

TEST_F(SoundTest, AudioClipChecksItsArguments) {
  ByteArray* data = soundtest::byteArray(fx::wave(1, 44100, 16, 4410));
  auto* clip = newDefault<com_samsung_util_AudioClip>(ID_com_samsung_util_AudioClip);
  clip->init(4, data, 0, data->m_length);
  // Read directly instead of through takePending, because the message is checked as well as the
  // class.
  Object* e = Application::getPendingException();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classId, ID_java_lang_IllegalArgumentException);
  EXPECT_EQ(text(static_cast<java_lang_Throwable*>(e)->message), "Unknown clip type: 4");
  Application::clearPendingException();

  clip->init(3, data, 0, data->m_length);
  // An answer of -1 means that no exception is pending.
  ASSERT_EQ(devicetest::takePending(), -1);
  Player* p = g_PlayerOf(clip->player);
  ASSERT_EQ(kindOf(clip->player), Kind::Wave);
  struct Case {
    int32_t loop;
    int32_t volume;
    const char* message;
  };
  // Both ends of each range are tried: loop counts below 0 or at 256, and volumes below 0 or at 6,
  // one above the 5 that is accepted further down.
  const Case bad[] = {{256, 0, "Loop count out of range: 256"}, {-1, 0, "Loop count out of range: -1"},
                      {3, 6, "Volume out of range: 6"}, {0, -1, "Volume out of range: -1"}};
  for (const Case& c : bad) {
    clip->play(c.loop, c.volume);
    Object* thrown = Application::getPendingException();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(text(static_cast<java_lang_Throwable*>(thrown)->message), c.message);
    Application::clearPendingException();
    // The arguments are checked before the player is touched, so a refused call leaves it
    // unrealized.
    EXPECT_EQ(p->getState(), 100);
  }
  // A loop count of 0 still plays the clip once: it is over after 100 ms.
  clip->play(0, 0);
  EXPECT_EQ(p->getState(), 400);
  platform::headless::advanceClock(100);
  EXPECT_EQ(p->getState(), 300);
  clip->play(1, 5);
  EXPECT_EQ(p->getState(), 400);
  clip->pause();
  EXPECT_EQ(p->getState(), 300);
  clip->resume();
  EXPECT_EQ(p->getState(), 400);
  clip->stop();
  EXPECT_EQ(p->getState(), 300);
  EXPECT_TRUE(com_samsung_util_AudioClip::isSupported());
}

TEST_F(SoundTest, AudioClipFromANameHasNoPlayerAndPrintLineEndsTheLine) {
  auto* clip = newDefault<com_samsung_util_AudioClip>(ID_com_samsung_util_AudioClip);
  // A clip made from a name gets no player, so the four calls below have to do nothing and raise
  // nothing.
  clip->initWithName(1, String::fromCString("/sound.mid"));
  EXPECT_EQ(clip->player, nullptr);
  clip->play(3, 2);
  clip->pause();
  clip->resume();
  clip->stop();
  EXPECT_EQ(devicetest::takePending(), -1);

  auto* sink = newDefault<java_io_ByteArrayOutputStream>(ID_java_io_ByteArrayOutputStream);
  sink->init();
  auto* out = newDefault<java_io_PrintStream>(ID_java_io_PrintStream);
  out->init(sink);
  // printLine writes to the runtime's System.out, so the stream is replaced with one the test can
  // read back.
  g_GetStaticClass()->java_lang_System_out = out;
  com_samsung_util_AudioClip::printLine(String::fromCString(""));
  com_samsung_util_AudioClip::printLine(String::fromCString("ok"));
  // The empty string still produces a line end of its own, ahead of "ok".
  EXPECT_EQ(text(sink->toString()), "\nok\n");
}

}  // namespace
