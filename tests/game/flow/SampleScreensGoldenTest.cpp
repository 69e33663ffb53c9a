// Small golden frames of the menu screens reached from the main menu on the sample data: the options
// and on/off lists once their rows have settled, the scrolling text after a fixed number of frames on
// the virtual clock, and the promotion module's two one-page texts. Besides the goldens (made by this
// same code), probes at the screens' own coordinates: where titles, labels, bars, the scrolling body
// and the pages stand, in the sample data's colours. And the inks of a question's answers on a screen
// away from the menus.
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/StartedGameSupport.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

using startedtest::StartedGameTest;
using Frame = platform::headless::Frame;

// The sample data's colours: the menu font's title and label palettes, the bars' border, the white of
// the small font's first palette and the yellow of the menu font's.
constexpr uint32_t TITLE_GREY = 0x949294;
constexpr uint32_t LABEL_WHITE = 0xFFFFFF;
constexpr uint32_t BAR_BORDER = 0xA5A2A5;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t MENU_YELLOW = 0xFFD342;

struct Box {
  int left = 800, top = 480, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The pixels of a colour inside [x0, x1) x [y0, y1).
Box inkOf(const Frame& frame, uint32_t colour, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (golden::near(frame.at(x, y), colour)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// The ink is centred on (x, y): the glyph cells leave a few rows below the ink, so the tolerance is a
// few pixels.
::testing::AssertionResult centredOn(const Box& b, int x, int y) {
  if (b.empty()) return ::testing::AssertionFailure() << "no ink";
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  if (std::abs(cx - x) <= 4 && std::abs(cy - y) <= 4) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ink centred on (" << cx << ", " << cy << ")";
}

class SampleScreensGoldenTest : public StartedGameTest {
 protected:
  // The screen entered from the main menu and left to settle; its last frame.
  std::optional<Frame> settled(int32_t state, int frames) {
    enter(state);
    if (!stepUntilState(state, 3)) return std::nullopt;
    step(frames);
    return lastFrame();
  }
};

// The options list on a fresh start has two entries, as has the on/off list: title at (400, 45), rows
// at 238 and 303, each label centred on its row and on its bar, which the sample art draws 40 high from
// 8 rows into its frame (placed 28 above the row): its edges 20 above and 19 below the row.
void checkTwoRowList(const Frame& f) {
  EXPECT_TRUE(centredOn(inkOf(f, TITLE_GREY, 0, 0, 800, 90), 400, 45)) << "title";
  for (int row : {238, 303}) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_TRUE(centredOn(inkOf(f, LABEL_WHITE, 0, row - 20, 800, row + 20), 400, row)) << "label";
    const Box top = inkOf(f, BAR_BORDER, 0, row - 20, 800, row - 19);
    EXPECT_FALSE(top.empty()) << "the bar's top edge";
    EXPECT_EQ((top.left + top.right + 1) / 2, 400) << "the bar is centred";
    EXPECT_TRUE(inkOf(f, BAR_BORDER, 300, row - 21, 500, row - 20).empty()) << "nothing of the bar above it";
    EXPECT_FALSE(inkOf(f, BAR_BORDER, 300, row + 19, 500, row + 20).empty()) << "the bar's bottom edge";
    EXPECT_TRUE(inkOf(f, BAR_BORDER, 300, row + 20, 500, row + 21).empty()) << "nothing of the bar below it";
  }
}

TEST_F(SampleScreensGoldenTest, MenuScreensLookAsStored) {
  const struct {
    int32_t state;
    int frames;
    const char* name;
  } screens[] = {
      {8, 20, "options"}, {9, 20, "on-off"}, {14, 30, "scrolling-text"}, {27, 5, "promo-intro"}, {24, 5, "promo-exit"},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    std::optional<Frame> frame = settled(s.state, s.frames);
    ASSERT_TRUE(frame) << s.name;
    EXPECT_TRUE(golden::matches(*frame, s.name));
    const Frame& f = *frame;
    switch (s.state) {
      case 8:
      case 9:
        checkTwoRowList(f);
        break;
      case 14: {
        // Title at (400, 18); the body in the clip (0, 40) to (800, 470), its first line at the body's
        // y, which the pass's tick has moved on by one step since this frame was painted.
        EXPECT_TRUE(centredOn(inkOf(f, TITLE_GREY, 0, 0, 800, 40), 400, 18)) << "title";
        const int bodyY = statics().cGame_loadingStep + statics().cGame_scrollSpeed;
        const Box body = inkOf(f, WHITE, 0, 0, 800, 480);
        ASSERT_FALSE(body.empty()) << "body";
        EXPECT_GE(body.top, bodyY);
        EXPECT_LE(body.top, bodyY + 6) << "the first line's ink starts at the body's y " << bodyY;
        EXPECT_LT(body.bottom, 470) << "inside the clip";
        break;
      }
      default: {
        // One page centred at (400, 240); the left soft key's label in its corner, none on the right.
        EXPECT_TRUE(centredOn(inkOf(f, MENU_YELLOW, 0, 0, 800, 380), 400, 240)) << "page";
        bool left = false, right = false;
        for (int y = 380; y < 480; ++y)
          for (int x = 0; x < 120; ++x) {
            left = left || f.at(x, y) != 0;
            right = right || f.at(680 + x, y) != 0;
          }
        EXPECT_TRUE(left) << "the left soft key";
        EXPECT_FALSE(right) << "no right soft key";
        break;
      }
    }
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
