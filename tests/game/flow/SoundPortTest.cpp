// The sound manager over the media Manager's real players, mixing into the null sink on the virtual clock.
#include "game/GameArrays.h"
#include "game/sprite/BraeLibPlayer.h"
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/platform/support/SoundFixtures.h"

#include <algorithm>
#include <cstdlib>

namespace {

using B = BraeLibPlayer;

class SoundPortTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    setenv("SKARNFELL_AUDIO", "null", 1);
    GameTest::SetUp();
    platform::headless::useVirtualClock(0);
    B::setSoundPort(B::realSoundPort());
  }
  void TearDown() override {
    GameTest::TearDown();
    platform::headless::useRealClock();
  }
  static ByteArray* bytes(const std::vector<uint8_t>& v) {
    ByteArray* a = newArray<ByteArray>(static_cast<int64_t>(v.size()));
    std::copy(v.begin(), v.end(), reinterpret_cast<uint8_t*>(a->data()));
    return a;
  }
};

TEST_F(SoundPortTest, APlayRecordReachesARealPlayer) {
  B::initSound(2);
  // 100 ms of tone, prepared at load time; the type index is not looked at (the data's signature is).
  B::loadSound(bytes(sound_fixtures::wave(1, 44100, 16, 4410)), 0, 1, true);
  ASSERT_EQ(Application::getPendingException(), nullptr);
  EXPECT_EQ(B::getPreparedPlayerState(1), 300);
  platform::audio::clearRecord();

  B::playSound(2, 1, 1, 100, 0);
  B::updateSound();
  EXPECT_TRUE(B::isChannelPlaying(2));
  platform::headless::advanceClock(50);
  const std::vector<int16_t> mixed = platform::audio::recordedOutput();
  EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](int16_t s) { return s != 0; }));

  // Played once: the player stops by itself, and the channel sees it at its next record.
  platform::headless::advanceClock(100);
  EXPECT_FALSE(B::isChannelPlaying(2));
  B::stopAllChannels();
  EXPECT_EQ(gameStatics().BraeLibPlayer_channelState->data()[2], B::CHANNEL_STOPPED);
  EXPECT_EQ(B::getPreparedPlayerState(1), 300);
}

TEST_F(SoundPortTest, TheSilentPortMakesNoPlayers) {
  B::setSoundPort(B::silentSoundPort());
  B::initSound(1);
  B::loadSound(bytes(sound_fixtures::wave(1, 44100, 16, 100)), 0, 0, true);
  EXPECT_EQ(B::getPreparedPlayerState(0), -1);
  EXPECT_TRUE(B::isSoundLoaded(0));
  B::playSound(0, 0, 1, 100, 0);
  B::updateSound();
  EXPECT_FALSE(B::isChannelPlaying(0));
  EXPECT_EQ(B::getChannelSound(0), -1);
  B::setSoundPort(B::realSoundPort());
}

}  // namespace
