// The sample level played from the main menu on the virtual clock: the menu's first entry loads level 0
// through the loading screen, play ticks the world and paints it, the first timer zone's message event
// shows and ends, the second completes the level, a tap leaves it only from the 24th completed tick, and
// the level-end screen opens with its first-visit pages, tapped through back to it. A failed level is
// retried at its checkpoint with the left soft key and left for the main menu with the right one.
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/StartedGameSupport.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using startedtest::StartedGameTest;

constexpr int32_t SELECT = -5;

class SampleLevelPlayTest : public StartedGameTest {
 protected:
  static GameStatics& s() { return statics(); }
  // The main menu's first entry ("continue" at level 0 on a fresh save: the new game) chosen once the
  // rows have settled; the frames until play, recording the loading types seen on the way.
  void newGame(std::set<int32_t>& loadingTypes) {
    ASSERT_EQ(state(), GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_menuCursorMoved == 1; }));
    s().cGame_menuCursor = 0;
    tapKey(SELECT);
    ASSERT_TRUE(stepUntil(
        [&] {
          if (state() == GameState::LOADING) loadingTypes.insert(s().cGame_loadingType);
          return state() == GameState::LOADING && s().cGame_loadingDone;
        },
        3000));
    // The loaded level waits on its screen for a tap.
    step(3);
    ASSERT_EQ(state(), GameState::LOADING);
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(GameState::PLAY, 5));
  }
  // Play frames until the condition holds, at most n.
  template <class F>
  bool playUntil(F done, int n) {
    for (int i = 0; i < n && !done() && state() == GameState::PLAY; ++i) {
      step();
      ++m_ticks;
    }
    return done() && state() == GameState::PLAY;
  }
  int m_ticks = 1;  // play's first frame ticks once
};

TEST_F(SampleLevelPlayTest, FromTheMainMenuThroughLevelZeroToTheLevelEndScreenAndItsPages) {
  std::set<int32_t> loadingTypes;
  newGame(loadingTypes);
  ASSERT_EQ(state(), GameState::PLAY);
  EXPECT_EQ(loadingTypes, (std::set<int32_t>{1})) << "the level's own loading";
  EXPECT_EQ(s().cGame_level, 0);
  ASSERT_NE(s().cActor_player, nullptr);
  EXPECT_GT(s().cGame_drawListCount, 1) << "the player and the level's actors are drawn";

  // The first play frame: the sky, the ground and the props of the sample level.
  step();
  ++m_ticks;
  std::optional<platform::headless::Frame> first = lastFrame();
  ASSERT_TRUE(first);
  EXPECT_TRUE(golden::matches(*first, "level0-play"));
  const struct {
    const char* what;
    int x, y;
    uint32_t colour;
  } probes[] = {
      {"the flat sky", 400, 40, 0x101031},       {"a hill of the sky image", 120, 160, 0x403828},
      {"the ground", 300, 400, 0x4A2431},        {"the flat floor", 480, 288, 0x7173A0},
      {"the textured floor, flat", 640, 300, 0x40393D}, {"a dash of the quad", 400, 232, 0xD2A900},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(golden::near(first->at(p.x, p.y), p.colour)) << p.what << std::hex << ": " << first->at(p.x, p.y);
  // The draw list is sorted near to far (painted from its end: far first).
  for (int32_t i = 0; i + 1 < s().cGame_drawListCount; ++i) {
    const cActor* a = static_cast<cActor*>(s().cGame_drawList->data()[i]);
    const cActor* b = static_cast<cActor*>(s().cGame_drawList->data()[i + 1]);
    if (a && b) {
      EXPECT_LE(a->m_y, b->m_y) << "entries " << i << ", " << i + 1;
    }
  }

  // The camera follows the standing player at the offset of its form.
  const cActor* player = s().cActor_player;
  EXPECT_EQ(s().cGame_cameraX, player->m_x + s().cGame_cameraOffsetX);
  EXPECT_EQ(s().cGame_cameraY, player->m_y + s().cGame_cameraOffsetY);
  EXPECT_EQ(s().cGame_cameraZ, player->m_z + s().cGame_cameraOffsetZ);
  EXPECT_LT(s().cGame_cameraOffsetY, 0) << "behind the player";

  // The first timer zone (15 ticks) begins the message event; its text shows, then the event ends.
  ASSERT_TRUE(playUntil([] { return statics().cGame_scriptedEventRunning != 0; }, 60));
  EXPECT_GE(m_ticks, 15);
  EXPECT_LT(m_ticks, 20);
  ASSERT_TRUE(playUntil([] { return statics().cGame_messageTime > 0; }, 20));
  EXPECT_EQ(s().cGame_messageTextId, 98);
  const std::string message = startedtest::ascii(cGame::getText(98));
  ASSERT_FALSE(message.empty());
  const std::vector<menutest::Drawn> frame = paintedFrame();
  ++m_ticks;
  EXPECT_NE(std::find_if(frame.begin(), frame.end(),
                         [&](const menutest::Drawn& d) { return d.kind == 1 && d.text == message; }),
            frame.end())
      << "the event's message on the ticker";
  // The ticker's background lies around the text line (y 79): the rows above and below the glyphs are
  // its fill, and none is left hanging below it.
  std::optional<platform::headless::Frame> ticker = lastFrame();
  ASSERT_TRUE(ticker);
  EXPECT_TRUE(golden::near(ticker->at(570, 62), 0x102030)) << std::hex << ticker->at(570, 62);
  EXPECT_TRUE(golden::near(ticker->at(570, 96), 0x102030)) << std::hex << ticker->at(570, 96);
  EXPECT_FALSE(golden::near(ticker->at(570, 120), 0x102030)) << std::hex << ticker->at(570, 120);
  ASSERT_TRUE(playUntil([] { return statics().cGame_scriptedEventRunning == 0; }, 120));
  EXPECT_FALSE(s().cGame_levelComplete) << "the event ends before the level does";

  // The second timer zone (90 ticks) completes the level.
  ASSERT_TRUE(playUntil([] { return statics().cGame_levelComplete != 0; }, 200));
  EXPECT_GE(m_ticks, 90);
  EXPECT_LT(m_ticks, 95);

  // Taps during the first 23 completed ticks are dropped; the one after leaves the level.
  while (s().cGame_levelCompleteFrames < cGame::COMPLETE_TAP_FRAMES - 1) {
    tap(400, 240);
    ASSERT_EQ(state(), GameState::PLAY) << "tick " << s().cGame_levelCompleteFrames;
    ASSERT_FALSE(s().cGame_stateChangePending) << "tick " << s().cGame_levelCompleteFrames;
  }
  tap(400, 240);
  ASSERT_TRUE(s().cGame_stateChangePending || state() != GameState::PLAY);
  EXPECT_EQ(s().cGame_level, 1);
  EXPECT_EQ(s().cGame_highestLevel, 1);

  // The leaving loading, then the level-end screen, which opens its first-visit pages.
  loadingTypes.clear();
  ASSERT_TRUE(stepUntil(
      [&] {
        if (state() == GameState::LOADING) loadingTypes.insert(s().cGame_loadingType);
        return state() == GameState::PAGE_VIEWER && !s().cGame_stateChangePending;
      },
      3000));
  EXPECT_EQ(loadingTypes, (std::set<int32_t>{2}));
  EXPECT_EQ(s().cGame_prevState, GameState::LEVEL_END);
  ASSERT_EQ(s().cGame_pageCount, 4);
  step(6);
  for (int i = 0; i < 4; ++i) tap(400, 240);
  ASSERT_TRUE(stepUntilState(GameState::LEVEL_END));
  EXPECT_EQ(s().cGame_pageQueue, nullptr);
  EXPECT_EQ(s().cGame_upgradeHelpShown, 1);
}

TEST_F(SampleLevelPlayTest, AFailedLevelRetriesAtItsCheckpointThenQuitsToTheMainMenu) {
  std::set<int32_t> loadingTypes;
  newGame(loadingTypes);
  ASSERT_EQ(state(), GameState::PLAY);
  step(3);
  ASSERT_EQ(s().cGame_checkpointId, 0) << "the level's start is its first checkpoint";
  const int32_t startX = s().cActor_player->m_x;

  // Failed away from the start: the left soft key rebuilds the level at the checkpoint, in play.
  s().cActor_player->m_x += 40 * 256;
  s().cGame_levelFailed = 1;
  step();
  tapKey(-6);
  ASSERT_EQ(state(), GameState::PLAY);
  EXPECT_EQ(s().cGame_levelFailed, 0);
  ASSERT_NE(s().cActor_player, nullptr);
  EXPECT_EQ(s().cActor_player->m_x, startX);
  step(2);
  EXPECT_EQ(state(), GameState::PLAY);

  // Failed again: the right soft key leaves through the leaving loading for the main menu.
  s().cGame_levelFailed = 1;
  step();
  tapKey(-7);
  loadingTypes.clear();
  ASSERT_TRUE(stepUntil(
      [&] {
        if (state() == GameState::LOADING) loadingTypes.insert(s().cGame_loadingType);
        return state() == GameState::MAIN_MENU && !s().cGame_stateChangePending;
      },
      3000));
  EXPECT_EQ(loadingTypes, (std::set<int32_t>{2}));
}

}  // namespace
