// Fire makes its sound in the first sample level, with sound switched on at the sound question: the
// press fires a shot and sound 13 plays on an effect channel (1, else 2) in the same frame.
#include "game/GameStates.h"
#include "game/sprite/BraeLibPlayer.h"
#include "tests/game/support/SampleLevelRunSupport.h"

namespace {

constexpr int32_t FIRE_SOUND = 13;

class SampleLevelFireSoundTest : public leveltest::SampleLevelRunTest {
 public:
  SampleLevelFireSoundTest() { m_soundOn = true; }
};

TEST_F(SampleLevelFireSoundTest, AFirePressShootsAndPlaysTheFireSound) {
  load(0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(s().cGame_effectsOn);
  step(5);
  ASSERT_EQ(s().cActor_player->m_state, PlayerState::STANDING) << "standing";
  key(VK_RETURN, true);
  step();
  key(VK_RETURN, false);
  const bool onChannel1 = BraeLibPlayer::getChannelSound(1) == FIRE_SOUND && BraeLibPlayer::isChannelPlaying(1);
  const bool onChannel2 = BraeLibPlayer::getChannelSound(2) == FIRE_SOUND && BraeLibPlayer::isChannelPlaying(2);
  EXPECT_TRUE(onChannel1 || onChannel2) << "channel 1: " << BraeLibPlayer::getChannelSound(1)
                                        << ", channel 2: " << BraeLibPlayer::getChannelSound(2);
  int32_t shots = 0;
  for (int32_t i = 0; i < s().cGame_secondaryActorCount; ++i)
    if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_secondaryActorList, i)); a && a->m_type == ActorType::PROJECTILE)
      ++shots;
  EXPECT_GE(shots, 1) << "the press fired";
}

}  // namespace
