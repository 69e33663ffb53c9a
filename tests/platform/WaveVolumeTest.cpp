/*
 * Checks that the master volume, set through a null handle, reads back unchanged from both
 * waveOutGetVolume and platform::masterVolume(). The setting outlives a single test, so the
 * fixture saves it first and restores it afterwards.
 */
#include "platform/WaveVolume.h"

#include <gtest/gtest.h>

namespace {

class WaveVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(waveOutGetVolume(nullptr, &saved), MMSYSERR_NOERROR); }
  void TearDown() override { waveOutSetVolume(nullptr, saved); }
  DWORD saved = 0;
};

}  // namespace

TEST_F(WaveVolumeTest, MasterVolumeRoundTrips) {
  // The low word is the left channel and the high word the right, so the last two values each
  // silence one side.
  for (DWORD volume : {0x00000000u, 0xFFFFFFFFu, 0x1999E665u, 0x0000FFFFu, 0xFFFF0000u}) {
    SCOPED_TRACE(volume);
    ASSERT_EQ(waveOutSetVolume(nullptr, volume), MMSYSERR_NOERROR);
    // Starting from the complement means a call that reports success without writing cannot pass.
    DWORD read = ~volume;
    EXPECT_EQ(waveOutGetVolume(nullptr, &read), MMSYSERR_NOERROR);
    EXPECT_EQ(read, volume);
    EXPECT_EQ(platform::masterVolume(), volume);
  }
}

TEST_F(WaveVolumeTest, RefusesOtherDevicesAndNoResult) {
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x12345678u), MMSYSERR_NOERROR);
  // No wave output handle of this process ever has this value.
  HWAVEOUT other = reinterpret_cast<HWAVEOUT>(~uintptr_t{0} - 8);
  DWORD read = 0;
  EXPECT_EQ(waveOutGetVolume(other, &read), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutSetVolume(other, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
  // The refused call asked for 0, so the old value shows that it changed nothing.
  EXPECT_EQ(platform::masterVolume(), 0x12345678u);
}
