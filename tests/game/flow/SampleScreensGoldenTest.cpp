// Small golden frames of the menu screens reached from the main menu on the sample data: the options
// and on/off lists once their rows have settled, the scrolling text after a fixed number of frames on
// the virtual clock, and the promotion module's two one-page texts. And the inks of a question's
// answers on a screen away from the menus.
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/StartedGameSupport.h"

#include <optional>
#include <string>
#include <utility>

namespace {

using startedtest::StartedGameTest;

class SampleScreensGoldenTest : public StartedGameTest {
 protected:
  // The screen entered from the main menu and left to settle; its last frame.
  std::optional<platform::headless::Frame> settled(int32_t state, int frames) {
    enter(state);
    if (!stepUntilState(state, 3)) return std::nullopt;
    step(frames);
    return lastFrame();
  }
};

TEST_F(SampleScreensGoldenTest, MenuScreensLookAsStored) {
  const struct {
    int32_t state;
    int frames;
    const char* name;
  } screens[] = {
      {8, 20, "options"}, {9, 20, "on-off"}, {14, 30, "scrolling-text"}, {27, 5, "promo-intro"}, {24, 5, "promo-exit"},
  };
  for (const auto& s : screens) {
    std::optional<platform::headless::Frame> frame = settled(s.state, s.frames);
    ASSERT_TRUE(frame) << s.name;
    EXPECT_TRUE(golden::matches(*frame, s.name));
  }
}

// Away from the sound question and the main menu a question draws its answers in the menu font's
// palettes 3 (selected) and 4: the sample inks keep the selected answer the highlighted one, the
// yellow the menus use for their selected row, and the other plain white, whichever it is.
TEST_F(SampleScreensGoldenTest, AQuestionOnAnotherScreenShowsItsSelectedAnswerHighlighted) {
  ASSERT_TRUE(settled(8, 20));
  cGame::showConfirmDialog(39, cGame::ANSWER_NO, false);
  statics().cGame_dialogOpen = 1;
  statics().cGame_menuTransition = 1;
  statics().cGame_menuTransitionTime = 0;
  step(6);
  // Yellow ink (red and green high, blue low) and white ink in the row of an answer.
  auto inks = [](const platform::headless::Frame& frame, int y) {
    std::pair<int, int> count{0, 0};
    for (int row = y - 12; row <= y + 12; ++row)
      for (int x = 300; x < 500; ++x) {
        const uint32_t c = frame.at(x, row);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (r > 200 && g > 150 && b < 100) ++count.first;
        if (r > 200 && g > 200 && b > 200) ++count.second;
      }
    return count;
  };
  const int32_t dh = statics().cGame_dialogHeight;
  const int32_t h = dh + 240;
  const int yes = dh / 2 - h / 2 + 285 + dh / 2 + 100, no = yes + 70;
  for (int32_t answer : {cGame::ANSWER_NO, cGame::ANSWER_YES}) {
    SCOPED_TRACE(answer == cGame::ANSWER_NO ? "no selected" : "yes selected");
    if (answer == cGame::ANSWER_YES) {
      statics().cGame_dialogAnswer = answer;
      statics().cGame_repaint = 1;
      step();
    }
    std::optional<platform::headless::Frame> frame = lastFrame();
    ASSERT_TRUE(frame);
    const auto [selected, other] = answer == cGame::ANSWER_NO ? std::pair{no, yes} : std::pair{yes, no};
    EXPECT_GT(inks(*frame, selected).first, 20);
    EXPECT_EQ(inks(*frame, selected).second, 0);
    EXPECT_EQ(inks(*frame, other).first, 0);
    EXPECT_GT(inks(*frame, other).second, 20);
  }
}

}  // namespace
