// The developer mode through the loop: the key sequence that switches it (a wrong key restarts it),
// the cheat keys (star held with another key, once per press) and the overlays that list the options
// and the profile slots.
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "platform/headless/Headless.h"
#include "runtime/StaticClass.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using screentest::ScreenTest;

constexpr int32_t SEQUENCE[] = {16, 7, 16, 9, 17, 6};

// A play state that only asks for the sequence and the cheats, as play does once per tick.
void debugPlay(cGame*, int32_t message) {
  if (message != cGame::MSG_UPDATE) return;
  cGame::checkDebugSequence();
  cGame::debugCheatKeys();
}

std::string ascii(String* s) {
  std::string out;
  for (int32_t i = 0; s && i < s->length(); ++i) out += static_cast<char>(String::charAt(s, i));
  return out;
}

class DebugModeTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    IntArray* keys = cGame::debugSequence();
    std::copy(std::begin(SEQUENCE), std::end(SEQUENCE), keys->data());
    installHandler(13, debugPlay);
    enter(GameState::PLAY);
  }
  // The game key pressed and released, a frame each.
  void tap(int32_t key) {
    cGame::pressVirtualKey(key, 0);
    step();
    cGame::pressVirtualKey(key, 1);
    step();
  }
  void tapAll(const std::vector<int32_t>& keys) {
    for (int32_t k : keys) tap(k);
  }
  std::vector<menutest::Drawn> painted(void (*paint)()) {
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    paint();
    cGame::s_testPaintRecorder = nullptr;
    return menutest::drawn();
  }
  static std::string constant(int32_t id) { return ascii(StaticClass::getConstantString(id)); }
};

TEST_F(DebugModeTest, TheSequenceSwitchesTheModeAndAWrongKeyRestartsIt) {
  const std::vector<int32_t> all(std::begin(SEQUENCE), std::end(SEQUENCE));
  const struct {
    const char* name;
    std::vector<int32_t> keys;
    int32_t mode;
  } cases[] = {
      {"the sequence", all, 1},
      {"a wrong key in the middle, then the rest", {16, 7, 16, 8, 9, 17, 6}, 0},
      {"a wrong key, then the whole sequence", {16, 7, 3, 16, 7, 16, 9, 17, 6}, 1},
      // The wrong key is the sequence's first: it does not count as its start.
      {"the first key as the wrong one", {16, 7, 16, 16, 7, 16, 9, 17, 6}, 0},
      {"twice: off again", {16, 7, 16, 9, 17, 6, 16, 7, 16, 9, 17, 6}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatics& s = statics();
    s.cGame_debugMode = 0;
    s.cGame_debugSequencePos = 0;
    tapAll(c.keys);
    EXPECT_EQ(s.cGame_debugMode, c.mode);
  }
}

TEST_F(DebugModeTest, SwitchingTheModeClearsTheOptions) {
  GameStatics& s = statics();
  s.cGame_debugMode = 1;
  s.cGame_debugInvulnerable = 1;
  s.cGame_debugFreeze = 1;
  s.cGame_debugOverlayMode = 4;
  s.cGame_debugCameraMode = 2;
  s.cGame_debugCameraPreset = 1;
  s.cGame_debugCollisionMode = 2;
  s.cGame_debugFlags = 0xFF;
  tapAll(std::vector<int32_t>(std::begin(SEQUENCE), std::end(SEQUENCE)));
  EXPECT_EQ(s.cGame_debugMode, 0);
  EXPECT_EQ((std::vector<int32_t>{s.cGame_debugInvulnerable, s.cGame_debugFreeze, s.cGame_debugOverlayMode,
                                  s.cGame_debugCameraMode, s.cGame_debugCameraPreset, s.cGame_debugCollisionMode,
                                  s.cGame_debugFlags}),
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DebugModeTest, OneCheatPerPress) {
  GameStatics& s = statics();
  cActor* player = newDefault<cActor>(ID_cActor);
  s.cActor_player = player;
  player->m_health = 5;
  const struct {
    int32_t key;
    int32_t (*value)();
    std::vector<int32_t> afterPresses;  // the value after each of three presses
    int32_t flags;                      // s_debugFlags after the first press
  } cases[] = {
      {7, [] { return int32_t{gameStatics().cGame_debugInvulnerable}; }, {1, 0, 1}, 0x01},
      {8, [] { return int32_t{gameStatics().cGame_debugFreeze}; }, {1, 0, 1}, 0x02},
      {9, [] { return gameStatics().cGame_debugOverlayMode; }, {1, 2, 3}, 0x04},
      {10, [] { return gameStatics().cGame_debugCameraMode; }, {1, 2, 0}, 0x08},
      {11, [] { return int32_t{gameStatics().cGame_levelComplete}; }, {1, 1, 1}, 0x00},
      {12, [] { return gameStatics().cGame_debugCollisionMode; }, {1, 2, 0}, 0x20},
      {13, [] { return gameStatics().cActor_player->m_health; }, {0, 0, 0}, 0x00},
      {6, [] { return int32_t{gameStatics().cActor_autoFire}; }, {1, 0, 1}, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    s.cGame_debugMode = 1;
    s.cGame_debugFlags = 0;
    s.cGame_debugInvulnerable = s.cGame_debugFreeze = 0;
    s.cGame_debugOverlayMode = s.cGame_debugCameraMode = s.cGame_debugCollisionMode = 0;
    s.cGame_levelComplete = 0;
    s.cActor_autoFire = 0;
    s.cActor_player->m_health = 5;
    std::vector<int32_t> seen;
    for (int press = 0; press < 3; ++press) {
      cGame::pressVirtualKey(16, 0);
      cGame::pressVirtualKey(c.key, 0);
      // Held for many frames: the press counts once.
      step(12);
      cGame::pressVirtualKey(16, 1);
      cGame::pressVirtualKey(c.key, 1);
      step();
      seen.push_back(c.value());
      if (press == 0) {
        EXPECT_EQ(s.cGame_debugFlags, c.flags);
      }
    }
    EXPECT_EQ(seen, c.afterPresses);
    if (c.key == 10) {
      EXPECT_EQ(s.cGame_debugCameraReset, 1);
    }
  }
  // Without the star key, or outside the mode, nothing fires.
  s.cGame_debugInvulnerable = 0;
  cGame::pressVirtualKey(7, 0);
  step(4);
  cGame::pressVirtualKey(7, 1);
  s.cGame_debugMode = 0;
  cGame::pressVirtualKey(16, 0);
  cGame::pressVirtualKey(7, 0);
  step(4);
  EXPECT_EQ(s.cGame_debugInvulnerable, 0);
}

// On the virtual clock: a cheat fires 73 ms after the press that put its keys down, not 72; firing
// clears the keys, so keys still held do not fire it again, and a new press waits its own 73 ms.
TEST_F(DebugModeTest, ACheatFiresSeventyThreeMillisecondsAfterItsPressAndOncePerPress) {
  GameStatics& s = statics();
  s.cGame_debugMode = 1;
  s.cGame_debugInvulnerable = 0;
  // Star and 7 pressed, first seen by an update right after a frame painted now.
  auto press = [&s] {
    s.cGame_paintTime.store(cGame::now());
    cGame::pressVirtualKey(16, 0);
    cGame::pressVirtualKey(7, 0);
    cGame::updateKeyStates();
    ASSERT_EQ(s.cGame_keyPressTime, cGame::now());
  };
  // Each check is one tick: the key states advance, then the cheats are looked at.
  auto tickAfter = [](uint64_t ms) {
    platform::headless::advanceClock(ms);
    cGame::updateKeyStates();
    cGame::debugCheatKeys();
  };
  press();
  tickAfter(72);
  EXPECT_EQ(s.cGame_debugInvulnerable, 0) << "72 ms after the press";
  tickAfter(1);
  EXPECT_EQ(s.cGame_debugInvulnerable, 1) << "73 ms after the press";
  tickAfter(1000);
  EXPECT_EQ(s.cGame_debugInvulnerable, 1) << "held on without a new press: once";
  press();
  tickAfter(72);
  EXPECT_EQ(s.cGame_debugInvulnerable, 1) << "72 ms after the new press";
  tickAfter(1);
  EXPECT_EQ(s.cGame_debugInvulnerable, 0) << "73 ms after the new press";
}

TEST_F(DebugModeTest, TheOptionListShowsTheActiveOptions) {
  GameStatics& s = statics();
  s.cGame_debugMode = 1;
  s.cGame_debugFlags = 0x01 | 0x04 | 0x20 | 0x80;
  s.cGame_debugOverlayMode = 4;
  s.cGame_debugCameraMode = 2;
  s.cGame_cameraLeanTarget = 3 << 8;
  std::vector<std::pair<int32_t, int32_t>> lines;  // (constant, y)
  std::vector<menutest::Drawn> drawn = painted(cGame::paintDebugOptions);
  for (const menutest::Drawn& d : drawn) lines.push_back({d.frame, d.y});
  EXPECT_EQ(lines, (std::vector<std::pair<int32_t, int32_t>>{
                       {177, 1}, {178, 10}, {182, 30}, {186, 60}, {188, 80}, {195, 460}, {196, 470}}));
  EXPECT_EQ(drawn.back().text, constant(196) + "3");
  EXPECT_EQ(drawn[1].x, 799);
  // Camera mode 1 lists the camera's values; outside the mode nothing is drawn.
  s.cGame_debugFlags = 0;
  s.cGame_debugCameraMode = 1;
  s.cGame_focalLength = 450;
  drawn = painted(cGame::paintDebugOptions);
  ASSERT_EQ(drawn.size(), 7u);
  EXPECT_EQ(drawn[1].frame, 189);
  EXPECT_EQ(drawn[3].text, constant(191) + "450");
  EXPECT_EQ(drawn[6].y, 470);
  s.cGame_debugMode = 0;
  EXPECT_TRUE(painted(cGame::paintDebugOptions).empty());
}

TEST_F(DebugModeTest, TheProfileLinesShowTheSlotTotals) {
  Long64Array* totals = statics().cGame_profileTotal;
  for (int32_t i = 0; i < 9; ++i) totals->data()[i] = 100 * (i + 1);
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  cGame::paintProfileTimes(40);
  cGame::s_testPaintRecorder = nullptr;
  const std::vector<int64_t> want = {100 - 400, 200, 300, 400, 500, 600, 800, 900, 700};
  ASSERT_EQ(menutest::drawn().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const menutest::Drawn& d = menutest::drawn()[i];
    EXPECT_EQ(d.text, constant(197 + static_cast<int32_t>(i)) + std::to_string(want[i])) << i;
    EXPECT_EQ(d.x, 1);
    EXPECT_EQ(d.y, 40 + 20 * static_cast<int32_t>(i));
  }
}

}  // namespace
