// The scrolling text through the loop: where the body stands after each tick with keys held, where
// it starts again, and where the right soft key leads.
#include "game/GameStates.h"
#include "tests/game/support/PromoDeviceSupport.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using screentest::effects;
using screentest::ScreenTest;

class ScrollingTextTest : public ScreenTest {
 protected:
  // The body's y after each of n more ticks.
  std::vector<int32_t> ys(int n) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) {
      step();
      out.push_back(statics().cGame_loadingStep);
    }
    return out;
  }
};

TEST_F(ScrollingTextTest, HeldKeysSetTheSpeed) {
  const struct {
    const char* name;
    int32_t code;  // 0: none held
    std::vector<int32_t> want;
  } cases[] = {
      {"no key: 2 a tick", 0, {444, 442, 440}},
      {"fire: 2 in the frame of the press, then faster up to 5", -5, {444, 441, 437, 432, 427, 422}},
      {"down, the same", -2, {444, 441, 437, 432, 427}},
      {"the keypad's 8 and 5", '8', {444, 441, 437}},
      {"up: back down 2 a tick", -1, {444, 446, 448, 450}},
      {"the keypad's 2", '2', {444, 446}},
      {"left does nothing", -3, {444, 442, 440}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enter(GameState::SCROLLING_TEXT);
    // With no key held the body starts at 448 and stands at 446 after the first update.
    ASSERT_EQ(statics().cGame_loadingStep, 446);
    if (c.code) game()->keyPressed(c.code);
    EXPECT_EQ(ys(static_cast<int>(c.want.size())), c.want);
    if (c.code) {
      game()->keyReleased(c.code);
      step();
      // Let go: 2 at once.
      EXPECT_EQ(statics().cGame_scrollSpeed, 2);
    }
    cGame::setState(GameState::TITLE);
    step();
  }
}

TEST_F(ScrollingTextTest, TheBodyStartsAgainFromTheBottomEdge) {
  enter(GameState::SCROLLING_TEXT);
  // Run back below the bottom: put back to 480 and moved on in the same tick, so it stays at 482.
  statics().cGame_loadingStep = 478;
  game()->keyPressed(-1);
  EXPECT_EQ(ys(5), (std::vector<int32_t>{476, 478, 480, 482, 482}));
  game()->keyReleased(-1);
  step();
  // Gone above the top (no text: no height): from 480 again.
  statics().cGame_loadingStep = 1;
  EXPECT_EQ(ys(2), (std::vector<int32_t>{-1, 478}));
}

TEST_F(ScrollingTextTest, TheRightSoftKeyLeavesOnItsPress) {
  const struct {
    const char* name;
    bool completed, offered;
    bool exitDue;
    int32_t want;
  } cases[] = {
      {"story completed, promotion offered", true, true, false, 27},
      {"story completed, promotion offered, exit due too", true, true, true, 27},
      {"story completed, nothing offered, exit due", true, false, true, 24},
      {"story completed, nothing offered", true, false, false, 7},
      {"offered but the story not completed", false, true, false, 7},
      {"the promotion exit due", false, false, true, 24},
      {"otherwise the main menu", false, false, false, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Offered: the module prepared on the sample's promotion data; else without any.
    if (c.offered)
      promotest::reload(m_device, promotest::sampleFile(), promotest::sampleProperties());
    else
      Plinq::staticInit();
    GameStatics& s = statics();
    s.cGame_gameCompleted = c.completed;
    s.cGame_showPromoExit = c.exitDue;
    // The menu music plays: what leaving for the promotion stops.
    s.cGame_musicOn = 1;
    loadSounds();
    playing(0, 0);
    enter(GameState::SCROLLING_TEXT);
    EXPECT_EQ(statics().cGame_softKeyRight, 23);
    port().clear();
    effects().clear();
    // Acts in the frame of the press.
    game()->keyPressed(-7);
    step();
    EXPECT_EQ(effects(), std::vector<int32_t>{9});
    EXPECT_EQ(statics().cGame_nextState, c.want);
    EXPECT_EQ(played(), c.want == 27 ? std::vector<std::string>{"stop 0@0"} : std::vector<std::string>{});
    step();
    EXPECT_EQ(state(), c.want);
    game()->keyReleased(-7);
    cGame::setState(GameState::TITLE);
    step();
  }
}

}  // namespace
