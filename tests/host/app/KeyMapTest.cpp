// Virtual keys to MIDP codes, the system keys, and the volume steps on the master volume.
#include "runtime/host/app/KeyMap.h"

#include "platform/Backend.h"
#include "platform/WaveVolume.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyMapTest, VirtualKeysMapToMidpCodes) {
  const std::pair<int, int> cases[] = {
      {VK_RETURN, -5}, {VK_LEFT, -3}, {VK_UP, -1}, {VK_RIGHT, -4}, {VK_DOWN, -2},
      {'A', 'A'}, {'Z', 'Z'},                              // letters stay
      {VK_NUMPAD0, '0'}, {VK_NUMPAD0 + 9, '9'},            // keypad digits become digit characters
      {'0', '0'}, {'9', '9'},                              // the number row is already so
      {VK_F1, -6}, {VK_F2, -7}, {VK_F8, '*'}, {VK_F9, '#'},
      {keymap::VK_F3, 114}, {keymap::VK_ESCAPE, 27}, {keymap::VK_F6, 117}, {VK_NUMPAD0 + 10, VK_NUMPAD0 + 10},
  };
  for (const auto& [virtualKey, code] : cases) EXPECT_EQ(g_MapVirtualKey(virtualKey), code) << virtualKey;
}

TEST(KeyMapTest, SystemKeys) {
  for (int key = 0; key < 256; ++key) {
    const bool system = key == 91 || key == 92 || key == 114 || key == 115 || key == 27 || key == 36;
    EXPECT_EQ(g_IsSystemKey(key), system) << key;
    if (system) {
      EXPECT_EQ(g_MapVirtualKey(key), key) << "system keys keep their code";
    }
  }
}

TEST(KeyMapTest, VolumeStepsEachChannelAndClampsToItsRange) {
  struct Case {
    DWORD before;
    bool up;
    DWORD after;
  };
  const Case cases[] = {
      {0x00000000u, true, 0x19991999u},
      {0xE664E665u, true, 0xFFFDFFFFu},  // from 0xE665 one step goes to the top
      {0xFFFFFFFFu, true, 0xFFFFFFFFu},
      {0xFFFF0000u, false, 0xE6660000u},
      {0x199A1999u, false, 0x00010000u},  // 0x1999 and below go to silence
      {0x00000000u, false, 0x00000000u},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(waveOutSetVolume(nullptr, c.before), MMSYSERR_NOERROR);
    c.up ? g_VolumeUp() : g_VolumeDown();
    EXPECT_EQ(platform::masterVolume(), c.after) << std::hex << c.before << (c.up ? " up" : " down");
  }
  waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

}  // namespace
