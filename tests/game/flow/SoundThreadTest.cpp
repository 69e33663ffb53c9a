// The window thread pauses (stopAllChannels) while the game thread queues and runs sound: the pause's
// stops are never lost and nothing starts after it.
#include "classlib/lang/java_lang_Thread.h"
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <functional>

namespace {

using gametest::FakeSoundPort;
using B = BraeLibPlayer;

class SoundThreadTest : public gametest::GameTest {
 protected:
  void TearDown() override {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
    FakeSoundPort::uninstall();
    GameTest::TearDown();
  }
};

TEST_F(SoundThreadTest, APauseFromTheWindowThreadStopsEverythingForGood) {
  FakeSoundPort& port = FakeSoundPort::instance();
  port.install();
  B::initSound(25);
  for (int32_t i = 0; i < 25; ++i) {
    ByteArray* data = newArray<ByteArray>(1);
    data->data()[0] = static_cast<int8_t>(i);
    B::loadSound(data, 0, i, true);
  }
  port.clear();
  statics().cGame_musicOn = 1;
  statics().cGame_effectsOn = 1;

  std::atomic<bool> paused{false};
  std::atomic<size_t> callsAtPause{0};
  std::function<void()> window = [&] {
    statics().cGame_paused.store(1);
    B::stopAllChannels();
    callsAtPause = port.calls().size();
    paused = true;
  };
  // The game thread's ticks: music changes and effects, each tick ending with the queue run.
  auto tick = [](int32_t i) {
    cGame::playMusic(1 + i % 2, true);
    cGame::playEffect(9 + i % 3);
    B::updateSound();
  };
  tick(0);
  ASSERT_NE(g_StartThread(&window), nullptr);
  int32_t i = 1;
  while (!paused) tick(i++);
  for (int32_t k = 0; k < 3; ++k) tick(i++);
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);

  const std::vector<FakeSoundPort::Call> calls = port.calls();
  ASSERT_GT(callsAtPause.load(), 0u);
  for (size_t k = callsAtPause; k < calls.size(); ++k) EXPECT_NE(calls[k].op, "start") << k;
  for (int32_t c = 0; c < 3; ++c) EXPECT_FALSE(B::isChannelPlaying(c)) << c;
  // The music's last start before the pause was followed by a stop.
  size_t lastStart = calls.size();
  for (size_t k = 0; k < callsAtPause; ++k)
    if (calls[k].op == "start" && calls[k].channel == 0) lastStart = k;
  ASSERT_LT(lastStart, calls.size());
  bool stopped = false;
  for (size_t k = lastStart + 1; k < calls.size(); ++k)
    stopped = stopped || (calls[k].op == "stop" && calls[k].sound == calls[lastStart].sound);
  EXPECT_TRUE(stopped);
}

}  // namespace
