// Players closed while the wave output's callbacks and the looping threads run, on the real clock.
#include "runtime/host/sound/SoundPlayerDShow.h"
#include "runtime/host/sound/SoundPlayerOGG.h"
#include "runtime/host/sound/SoundPlayerWAVE.h"
#include "tests/host/support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

namespace fx = sound_fixtures;

class SoundPlayerThreadTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    soundtest::SoundTest::SetUp();
    // The null sink mixes in real time, so callbacks come while the players are driven.
    platform::headless::useRealClock();
  }
};

TEST_F(SoundPlayerThreadTest, WavePlayersCloseWhileTheirBuffersFinish) {
  // 1 ms buffers: many finish (and call back) while the loop stops, restarts and closes players.
  std::vector<uint8_t> blip = fx::wave(1, 44100, 16, 44);
  for (int round = 0; round < 40; ++round) {
    auto* p = static_cast<SoundPlayerWAVE*>(create(blip, nullptr));
    p->setLoopCount(round % 3 + 1);
    p->start();
    // Wait for the callback to turn the player back (the event this test is about), now and then.
    if (round % 4 == 0) {
      while (p->getState() == 400) std::this_thread::yield();
      EXPECT_EQ(p->getState(), 300);
    }
    if (round % 2 == 0) p->stop();
    p->start();
    p->close();
    EXPECT_EQ(p->getState(), 0);
  }
  platform::audio::drainCallbacks();
}

TEST_F(SoundPlayerThreadTest, StreamedOggPlayersStopAndCloseWhileTheirRingsRefill) {
  std::vector<uint8_t> ogg = fx::encodedOgg(3, 8000, 1);  // longer than a ring: decoded as it plays
  ASSERT_FALSE(ogg.empty()) << "sox and oggenc make the stream";
  for (int round = 0; round < 6; ++round) {
    auto* p = static_cast<SoundPlayerOGG*>(create(ogg, nullptr));
    p->setLoopCount(2);
    p->realize();
    // Eight times as fast (beyond the player's own range), so that its end comes soon.
    waveOutSetPlaybackRate(p->device, 0x80000);
    p->start();
    ASSERT_EQ(p->getState(), 400);
    if (round % 3 == 0) {
      // The end of both plays, through the stream's callback.
      while (p->getState() == 400) std::this_thread::yield();
      EXPECT_EQ(p->getState(), 300);
      p->start();
    }
    if (round % 3 == 1) p->stop();
    p->close();
    EXPECT_EQ(p->getState(), 0);
  }
  EXPECT_EQ(SoundPlayerOGG::liveCount(), 0);
}

TEST_F(SoundPlayerThreadTest, LoopingPlayersStopAndCloseWhileTheirThreadRuns) {
  std::vector<uint8_t> amr = fx::amr(1);  // 20 ms
  for (int round = 0; round < 10; ++round) {
    auto* p = static_cast<SoundPlayerDShow*>(create(amr, "audio/amr"));
    p->setLoopCount(-1);
    p->start();
    // Wait until the looping thread has rewound at least once.
    while (p->loop->plays.load() == SoundPlayerDShow::LOOP_FOREVER) std::this_thread::yield();
    if (round % 2 == 0) {
      p->stop();
      EXPECT_EQ(p->loop, nullptr);
      p->setLoopCount(3);
      p->start();
    }
    p->close();
    EXPECT_EQ(p->loop, nullptr);
    EXPECT_EQ(p->getState(), 0);
  }
  EXPECT_EQ(platform::media::liveGraphs(), 0);
}

}  // namespace
