// The sound manager's queues and channels on the fake port, the game's sound calls and the music a
// resume restarts.
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::FakeSoundPort;
using B = BraeLibPlayer;

// Drives the sound manager against a fake port that records the player calls it receives, so tests
// compare short call traces instead of listening to output. A play or stop request only adds a
// record to its channel's queue; updateSound then runs the records, and the channel arrays in the
// game's statics show the result. Some tests therefore read the queue before updateSound, others
// the trace and channel states after it. The later tests call cGame, one layer up, and mostly
// check which records its settings let through.
class SoundTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    port().install();
    B::initSound(25);
    for (int32_t i = 0; i < 25; ++i) B::loadSound(data(i), 0, i, true);
    // The 25 loads make port calls of their own; dropping them here lets each test's trace start
    // with its first action.
    port().clear();
  }
  void TearDown() override {
    FakeSoundPort::uninstall();
    GameTest::TearDown();
  }
  static FakeSoundPort& port() { return FakeSoundPort::instance(); }
  // The array must not be empty, since empty data is not stored. Its first byte is the sound's
  // number, the same number that traces and fail() use.
  static ByteArray* data(int32_t sound) {
    ByteArray* a = newArray<ByteArray>(4);
    a->data()[0] = static_cast<int8_t>(sound);
    return a;
  }
  static int32_t state(int32_t c) { return statics().BraeLibPlayer_channelState->data()[c]; }
  static Object* channelPlayer(int32_t c) { return statics().BraeLibPlayer_channelPlayer->data()[c]; }
  // A sound that ran out: its player on the channel is no longer started.
  static void end(int32_t c) { FakeSoundPort::fake(channelPlayer(c))->data()[FakeSoundPort::STATE] = 300; }
  // One loop at volume 100, so cases differ only in channel, sound and priority. A lower priority
  // number is more important.
  static void play(int32_t c, int32_t sound, int32_t priority = 0) { B::playSound(c, sound, 1, 100, priority); }
  // The records queued on a channel, oldest first, as "kind sound priority volume loops".
  static std::vector<std::string> queued(int32_t c) {
    GameStatics& s = statics();
    std::vector<std::string> out;
    const int32_t head = s.BraeLibPlayer_queueHead->data()[c], count = s.BraeLibPlayer_queueCount->data()[c];
    for (int32_t i = 0; i < count; ++i) {
      // Each channel owns 7 records of 5 ints, used as a ring. With c = 2, head = 1 and i = 6 the
      // slot is (1 + 6) % 7 = 0, so the record starts at int (14 + 0) * 5 = 70, the start of
      // channel 2's own block.
      const int32_t* r = s.BraeLibPlayer_commandQueue->data() + (c * 7 + (head + i) % 7) * 5;
      out.push_back(std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
                    std::to_string(r[3]) + " " + std::to_string(r[4]));
    }
    return out;
  }
};

TEST_F(SoundTest, InitialisationAndLoading) {
  GameStatics& s = statics();
  // The class start-up's values, and the lock every operation holds.
  EXPECT_EQ((std::vector<int32_t>{s.BraeLibPlayer_startupOne, s.BraeLibPlayer_startupMinusOne,
                                  s.BraeLibPlayer_startupByte, s.BraeLibPlayer_startupFour,
                                  s.BraeLibPlayer_startupLastMinusOne}),
            (std::vector<int32_t>{1, -1, 0, 4, -1}));
  EXPECT_NE(s.BraeLibPlayer_soundLock, nullptr);
  EXPECT_EQ(s.BraeLibPlayer_channelCount, 3);
  EXPECT_EQ(s.BraeLibPlayer_soundCount, 25);
  EXPECT_EQ(s.BraeLibPlayer_masterVolume, 100);
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(B::getChannelSound(c), -1);
    EXPECT_EQ(state(c), 0);
  }
  // Prefetched sounds keep a prepared player and drop their data.
  EXPECT_TRUE(B::isSoundLoaded(3));
  EXPECT_EQ(s.BraeLibPlayer_soundData->data()[3], nullptr);
  EXPECT_EQ(B::getPreparedPlayerState(3), 300);
  // With 25 sounds the last index is 24, so 25 checks the first index out of range: it answers -1
  // and false and raises nothing.
  EXPECT_EQ(B::getPreparedPlayerState(25), -1);
  EXPECT_FALSE(B::isSoundLoaded(25));
  B::setVolume(40);
  EXPECT_EQ(s.BraeLibPlayer_masterVolume, 40);

  // Null or empty data stores nothing; a failed prefetch reaches the caller and keeps the data, so a
  // later play makes a player on demand (not prefetched: start does that).
  B::initSound(25);
  port().clear();
  B::loadSound(nullptr, 0, 1, true);
  B::loadSound(newArray<ByteArray>(0), 0, 1, true);
  EXPECT_FALSE(B::isSoundLoaded(1));
  // Creation fails before there is a player, hence state -1 below, while the sound still counts as
  // loaded because its data is kept.
  port().fail(5, "create");
  B::loadSound(data(5), 0, 5, true);
  ASSERT_NE(Application::getPendingException(), nullptr);
  // The exception stays pending until cleared. Left here, it would satisfy the same assertion
  // after the next load even if that load raised nothing.
  Application::clearPendingException();
  EXPECT_TRUE(B::isSoundLoaded(5));
  EXPECT_EQ(B::getPreparedPlayerState(5), -1);
  // This time the player exists when the failure comes, so it stays at 200, short of the 300 that
  // a finished prefetch reaches.
  port().fail(6, "prefetch");
  B::loadSound(data(6), 0, 6, true);
  ASSERT_NE(Application::getPendingException(), nullptr);
  Application::clearPendingException();
  EXPECT_EQ(B::getPreparedPlayerState(6), 200);
  EXPECT_NE(s.BraeLibPlayer_soundData->data()[6], nullptr);
  // Loading without prefetch makes no player, so the play below has to create one. The trace shows
  // that creation with channel -1, because the player is not on a channel until it starts.
  B::loadSound(data(7), 0, 7, false);
  port().clear();
  play(1, 7);
  B::updateSound();
  EXPECT_EQ(port().trace(), (std::vector<std::string>{"create 7@-1", "start 7@1"}));
}

TEST_F(SoundTest, NothingBeforeInitialisation) {
  // SetUp has already loaded all 25 sounds, so clearing the flag alone must make every call below
  // do nothing or give its empty answer.
  statics().BraeLibPlayer_soundInitialized = 0;
  play(1, 3);
  B::loadSound(data(3), 0, 3, true);
  B::updateSound();
  B::stopAllChannels();
  EXPECT_FALSE(B::isChannelPlaying(1));
  EXPECT_EQ(B::getChannelSound(1), -1);
  EXPECT_EQ(B::getPreparedPlayerState(3), -1);
  EXPECT_FALSE(B::isSoundLoaded(3));
  EXPECT_TRUE(port().calls().empty());
}

TEST_F(SoundTest, QueueAndChannelCases) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> trace;
    std::vector<int32_t> states;  // channels 0..2 afterwards
  };
  // Leaves sound 3 running on channel 1 with an empty trace, so a case that begins with it lists
  // only what its own steps caused.
  const auto playing = [] {
    play(1, 3);
    B::updateSound();
    port().clear();
  };
  const Case cases[] = {
      {"two plays of equal priority: the newer one plays",
       [] {
         // Both records are queued before updateSound runs. The second play cancels the first, so
         // sound 3 never reaches the port.
         play(1, 3);
         play(1, 4);
         B::updateSound();
       },
       {"start 4@1"},
       {0, 2, 0}},
      {"a more important older play stays; the newer then loses the channel",
       [] {
         // Priority 5 is less important than 0, so the second play cannot cancel the first. Its
         // record still runs, but finds sound 3 on the channel and gives way.
         play(1, 3, 0);
         play(1, 4, 5);
         B::updateSound();
       },
       {"start 3@1"},
       {0, 2, 0}},
      {"play then stop in one tick",
       [] {
         // A stop does not cancel a waiting play: both records run in order, so the sound starts
         // and is stopped within one updateSound. State 1 marks the stopped channel, unlike the 0
         // of a channel that was never used.
         play(2, 3);
         B::stopSound(2);
         B::updateSound();
       },
       {"start 3@2", "stop 3@2"},
       {0, 0, 1}},
      {"stop then play restarts the sound",
       [&] {
         playing();
         // The stop record runs first, so by the time the play is handled sound 3 no longer counts
         // as already playing and is started again.
         B::stopSound(1);
         play(1, 3);
         B::updateSound();
       },
       {"stop 3@1", "start 3@1"},
       {0, 2, 0}},
      {"the sound already playing is not restarted",
       [&] {
         playing();
         play(1, 3);
         B::updateSound();
       },
       {},
       {0, 2, 0}},
      {"a sound that ended plays again from the start",
       [&] {
         playing();
         end(1);
         B::updateSound();
         EXPECT_EQ(state(1), 2);  // unseen until the channel's next record
         play(1, 3);
         B::updateSound();
       },
       {"start 3@1"},
       {0, 2, 0}},
      {"a failing state query counts as stopped",
       [&] {
         playing();
         // The query made to see whether sound 3 is still running fails. Taking that as stopped
         // leads to a second start with no stop before it.
         port().fail(3, "state");
         play(1, 3);
         B::updateSound();
       },
       {"start 3@1"},
       {0, 2, 0}},
      {"paused: a play record is consumed and starts nothing",
       [] {
         // The flag outlives the case, so the loop below resets it before each run.
         statics().cGame_paused.store(1);
         play(0, 0);
         B::updateSound();
         EXPECT_TRUE(queued(0).empty());
       },
       {},
       {0, 0, 0}},
      {"release stops a prepared player without closing it; the next play reuses it",
       [&] {
         playing();
         // Release empties the channel, so its sound becomes -1, but the prepared player stays
         // with the sound. That is why the next play shows a start with no create.
         B::queueSoundCommand(1, B::CMD_RELEASE, -1, -1, -1, -1);
         B::updateSound();
         EXPECT_EQ(B::getChannelSound(1), -1);
         play(1, 3);
         B::updateSound();
       },
       {"stop 3@1", "start 3@1"},
       {0, 2, 0}},
      {"pause and resume",
       [&] {
         playing();
         // Pausing reaches the player as a plain stop; only channel state 3 tells it from a
         // stopped channel, and it keeps the sound for the resume.
         B::queueSoundCommand(1, B::CMD_PAUSE, -1, -1, -1, -1);
         B::updateSound();
         EXPECT_EQ(state(1), 3);
         B::queueSoundCommand(1, B::CMD_RESUME, -1, -1, -1, -1);
         B::updateSound();
       },
       {"stop 3@1", "start 3@1"},
       {0, 2, 0}},
      {"a failing command is caught and the channel's next record runs",
       [] {
         // The trace holds the start although it failed. The stop behind it must still run, which
         // ends the channel in state 1, and no exception may reach the caller.
         port().fail(3, "start");
         play(1, 3);
         B::stopSound(1);
         B::updateSound();
         EXPECT_EQ(Application::getPendingException(), nullptr);
       },
       {"start 3@1", "stop 3@1"},
       {0, 1, 0}},
      {"one prepared player on both effect channels: releasing one leaves the other playing",
       [&] {
         playing();
         // Channel 2's record causes the one start in the trace, though it is named @1, where the
         // same player already sits. The release then clears channel 2 without a stop, since that
         // would silence channel 1 as well.
         play(2, 3);
         B::updateSound();
         B::queueSoundCommand(2, B::CMD_RELEASE, -1, -1, -1, -1);
         B::updateSound();
       },
       {"start 3@1"},
       {0, 2, 0}},
      {"a new sound on a channel stops the one before, not closing a prepared one",
       [&] {
         playing();
         play(1, 4);
         B::updateSound();
       },
       {"stop 3@1", "start 4@1"},
       {0, 2, 0}},
      {"stopAllChannels stops every channel at once",
       [&] {
         playing();
         play(0, 0);
         B::updateSound();
         // No updateSound follows: the stops happen inside the call, in channel order. Channel 2
         // holds no sound, so it gets no stop and keeps state 0.
         B::stopAllChannels();
       },
       {"start 0@0", "stop 0@0", "stop 3@1"},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting over empties the queues and channels the previous case left, but it also forgets
    // the sounds, so they are loaded again before the trace is cleared.
    B::initSound(25);
    for (int32_t i = 0; i < 25; ++i) B::loadSound(data(i), 0, i, true);
    statics().cGame_paused.store(0);
    port().install();
    port().clear();
    c.run();
    EXPECT_EQ(port().trace(), c.trace);
    EXPECT_EQ((std::vector<int32_t>{state(0), state(1), state(2)}), c.states);
  }
}

TEST_F(SoundTest, PlayRecordsSetLoopAndTime) {
  // A loop count of 0 means endless: the port is given -1, while the channel keeps the 0 as
  // requested. A count of 2 is passed on unchanged.
  B::playSound(0, 2, 0, 100, 0);
  B::playSound(1, 3, 2, 60, 0);
  B::updateSound();
  std::vector<std::string> calls;
  // calls() also holds the loop and time calls, which trace() leaves out. Both must come before
  // the start.
  for (const FakeSoundPort::Call& c : port().calls())
    calls.push_back(c.op + " " + std::to_string(c.sound) + "=" + std::to_string(c.arg));
  EXPECT_EQ(calls, (std::vector<std::string>{"loop 2=-1", "time 2=0", "start 2=0", "loop 3=2", "time 3=0", "start 3=0"}));
  EXPECT_EQ(statics().BraeLibPlayer_channelVolume->data()[1], 60);
  EXPECT_EQ(statics().BraeLibPlayer_channelLoopCount->data()[0], 0);
  EXPECT_TRUE(B::isChannelPlaying(1));
  EXPECT_FALSE(B::isChannelPlaying(2));
  EXPECT_FALSE(B::isChannelPlaying(3));
  EXPECT_FALSE(B::isChannelPlaying(-1));
  EXPECT_EQ(B::getChannelSound(1), 3);
}

TEST_F(SoundTest, QueueEdges) {
  // Nothing is queued for a negative sound or volume 0; out-of-range channels and sounds are dropped.
  B::playSound(1, -1, 1, 100, 0);
  B::playSound(1, 3, 1, 0, 0);
  B::playSound(3, 3, 1, 100, 0);
  B::playSound(-1, 3, 1, 100, 0);
  B::playSound(1, 25, 1, 100, 0);
  B::stopSound(7);
  EXPECT_TRUE(queued(1).empty());
  EXPECT_TRUE(m_log.contains("dropped"));

  // Records of other kinds are never cancelled; an eighth record drops the oldest.
  for (int32_t i = 0; i < 8; ++i) play(2, i, i);
  // Priorities 0 to 7 make each new play less important than those waiting, so none is cancelled
  // and the queue really fills. The eighth pushes out sound 0, leaving sound 1 at the front.
  EXPECT_EQ(queued(2).size(), 7u);
  EXPECT_EQ(queued(2).front(), "3 1 1 100 1");
  EXPECT_TRUE(m_log.contains("full"));
  // A stop is queued even when the queue is full. It costs the oldest record, so the count stays
  // at 7.
  B::stopSound(2);
  EXPECT_EQ(queued(2).size(), 7u);
  EXPECT_EQ(queued(2).back(), "4 -1 -1 -1 -1");

  // Dequeueing: out[5] is the count before the call.
  IntArray* out = newArray<IntArray>(6);
  B::dequeueSoundCommand(0, out);
  EXPECT_EQ(out->data()[5], 0);
  B::stopSound(0);
  B::dequeueSoundCommand(0, out);
  // The five fields of the stop record, then 1, the count that included it.
  EXPECT_EQ(std::vector<int32_t>(out->data(), out->data() + 6), (std::vector<int32_t>{4, -1, -1, -1, -1, 1}));
}

TEST_F(SoundTest, RepeatedInitialisationLetsGoOfThePlayers) {
  play(1, 3);
  B::updateSound();
  port().clear();
  B::initSound(25);
  const std::vector<std::string> trace = port().trace();
  // One stop for the playing sound, then 25 closes in sound order, so sound k is closed at index k
  // + 1. The channel lets go first, which is why the closes show channel -1.
  ASSERT_EQ(trace.size(), 26u);
  EXPECT_EQ(trace[0], "stop 3@1");
  EXPECT_EQ(trace[1], "close 0@-1");
  EXPECT_EQ(trace[4], "close 3@-1");
  EXPECT_FALSE(B::isSoundLoaded(3));
  EXPECT_EQ(B::getChannelSound(1), -1);
}

// Nothing here calls updateSound, so the queues show exactly what each game call requested. Sounds
// need not be loaded for that.
TEST_F(SoundTest, GameCallsFollowTheSettings) {
  GameStatics& s = statics();
  struct Case {
    const char* name;
    int8_t music, effects, skipping;
    std::function<void()> call;
    std::vector<std::string> channel0, channel1, channel2;
  };
  const Case cases[] = {
      {"music off, effects on: playSound still queues", 0, 1, 0, [] { cGame::playSound(0, 0, true); }, {"3 0 0 100 0"}, {}, {}},
      {"music off: playMusic does not", 0, 1, 0, [] { cGame::playMusic(1, true); }, {}, {}, {}},
      {"music on: once", 1, 0, 0, [] { cGame::playMusic(6, false); }, {"3 6 0 100 1"}, {}, {}},
      {"skipping a cut-scene", 1, 1, 1,
       [] {
         cGame::playSound(0, 0, true);
         cGame::playMusic(1, true);
         cGame::playEffect(9);
         cGame::playEffectChannel2First(9);
       },
       {}, {}, {}},
      {"music off: no stops", 0, 1, 0,
       [] {
         // Stops follow the music setting too: with music off none is queued, even though effects
         // are on.
         cGame::stopSoundIfMusicOn(2);
         cGame::stopMusicAndEffects();
       },
       {}, {}, {}},
      {"music on: stops on every channel", 1, 0, 0, [] { cGame::stopMusicAndEffects(); },
       {"4 -1 -1 -1 -1"}, {"4 -1 -1 -1 -1"}, {"4 -1 -1 -1 -1"}},
      {"effects off", 1, 0, 0, [] { cGame::playEffect(9); }, {}, {}, {}},
      {"three effects in a tick: the last on channel 1", 0, 1, 0,
       [] {
         // Nothing runs between the calls, so channel 1 still counts as free and takes all three.
         // A cancelled record keeps its place and its other fields; only its kind changes from 3
         // to 0.
         cGame::playEffect(9);
         cGame::playEffect(10);
         cGame::playEffect(11);
       },
       {}, {"0 9 0 100 1", "0 10 0 100 1", "3 11 0 100 1"}, {}},
      {"channel 2 first", 0, 1, 0,
       [] {
         cGame::playEffectChannel2First(12);
         cGame::playEffectChannel2First(19);
       },
       {}, {}, {"0 12 0 100 1", "3 19 0 100 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the queues, so records from the previous case cannot appear in this one.
    B::initSound(25);
    s.cGame_musicOn = c.music;
    s.cGame_effectsOn = c.effects;
    s.cGame_skippingCutscene = c.skipping;
    c.call();
    EXPECT_EQ(queued(0), c.channel0);
    EXPECT_EQ(queued(1), c.channel1);
    EXPECT_EQ(queued(2), c.channel2);
  }
}

TEST_F(SoundTest, EffectsGoToTheFreeChannelOrAreDropped) {
  statics().cGame_effectsOn = 1;
  play(1, 3);
  B::updateSound();
  cGame::playEffect(9);
  EXPECT_EQ(queued(2), (std::vector<std::string>{"3 9 0 100 1"}));
  // Starts effect 9 on channel 2. Both effect channels are now busy, so effect 10 is dropped and
  // not queued to wait.
  B::updateSound();
  cGame::playEffect(10);
  EXPECT_TRUE(queued(1).empty());
  EXPECT_TRUE(queued(2).empty());
  // A failing query prints its trace and requests nothing.
  B::initSound(25);
  for (int32_t i = 0; i < 25; ++i) B::loadSound(data(i), 0, i, true);
  play(1, 3);
  B::updateSound();
  // Here a failing state query means no request at all, unlike in updateSound, where it counts as
  // stopped and the sound is started.
  port().fail(3, "state");
  cGame::playEffect(9);
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_TRUE(queued(1).empty());
  EXPECT_TRUE(queued(2).empty());
}

TEST_F(SoundTest, LevelMusic) {
  // Indexed by level: level 4 gives sound 4, level 6 gives sound 1.
  const int32_t expected[] = {1, 1, 2, 2, 4, 4, 1, 2, 4, 4};
  for (int32_t level = 0; level < 10; ++level) {
    statics().cGame_level = level;
    EXPECT_EQ(cGame::getLevelMusic(), expected[level]) << level;
  }
}

TEST_F(SoundTest, ResumeRestartsTheScreensMusic) {
  struct Case {
    // The previous state matters for some screens: state 21 restarts the menu music after 5 but
    // nothing after 10, and state 18 gives the menu music after 19 but the level's own after 13.
    int32_t state, prevState, level;
    int8_t music, scripted, skipping;
    std::vector<std::string> channel0;
  };
  // Sound 0 with loop count 0, so it repeats endlessly.
  const std::vector<std::string> menu = {"3 0 0 100 0"};
  const Case cases[] = {
      {6, 1, 0, 1, 0, 0, menu},
      {23, 1, 0, 1, 0, 0, menu},
      {21, 5, 0, 1, 0, 0, menu},
      {21, 10, 0, 1, 0, 0, {}},
      {19, 13, 0, 1, 0, 0, menu},
      {6, 1, 0, 0, 0, 0, {}},
      {6, 1, 0, 1, 0, 1, {}},
      {13, 12, 2, 1, 1, 0, {"3 2 0 100 0"}},
      {13, 12, 2, 1, 0, 0, {}},
      {18, 19, 5, 1, 0, 0, menu},
      {18, 13, 8, 1, 0, 0, {"3 4 0 100 0"}},
      {18, 13, 6, 0, 0, 0, {}},
      {12, 6, 0, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " after " << c.prevState << " level " << c.level);
    B::initSound(25);
    GameStatics& s = statics();
    s.cGame_state = c.state;
    s.cGame_prevState = c.prevState;
    s.cGame_level = c.level;
    s.cGame_musicOn = c.music;
    // Effects stay on throughout, so the cases with music off show that the music setting alone
    // holds the restart back.
    s.cGame_effectsOn = 1;
    s.cGame_scriptedEventRunning = c.scripted;
    s.cGame_skippingCutscene = c.skipping;
    cGame::restartMusicAfterResume();
    EXPECT_EQ(queued(0), c.channel0);
  }
}

}  // namespace
