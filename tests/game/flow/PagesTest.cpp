// The page viewer over the game (taps counted from the seventh update, strictly inside the screen,
// the right soft key dropping every page), the page queue's bounds, the help pages and their
// wrapped text column, and the message ticker's duration.
#include "game/GameStates.h"
#include "game/sprite/ASpriteEx.h"
#include "tests/game/support/StartedGameSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using menutest::Drawn;
using startedtest::effects;
using startedtest::StartedGameTest;

void idle(cGame*, int32_t) {}

class PagesTest : public StartedGameTest {
 protected:
  void SetUp() override {
    StartedGameTest::SetUp();
    // Play stands still behind the pages.
    installHandler(13, idle);
  }
  // Pages queued by the play screen, the viewer entered.
  void showPages(int32_t n) {
    enter(GameState::PLAY);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(cGame::queuePage(213 + i, i));
    cGame::setState(GameState::PAGE_VIEWER);
    ASSERT_TRUE(stepUntilState(GameState::PAGE_VIEWER, 3));
  }
};

TEST_F(PagesTest, TapsTurnPagesFromTheSeventhUpdateAndOnlyStrictlyInsideTheScreen) {
  showPages(2);
  // The viewer's first update ran with its enter.
  const struct {
    const char* what;
    int x, y;
    int32_t page;
    bool sound;
  } taps[] = {
      {"update 2", 400, 240, 0, false}, {"update 3", 400, 240, 0, false}, {"update 4", 400, 240, 0, false},
      {"update 5", 400, 240, 0, false}, {"update 6", 400, 240, 0, false},
      {"update 7 on the left edge", 0, 240, 0, false},
      {"on the top edge", 400, 0, 0, false}, {"inside", 400, 240, 1, true},
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.what);
    effects().clear();
    tap(t.x, t.y);
    EXPECT_EQ(statics().cGame_pageIndex, t.page);
    EXPECT_EQ(effects(), t.sound ? std::vector<int32_t>{10} : std::vector<int32_t>{});
    const bool inside = t.x > 0 && t.y > 0;
    EXPECT_EQ(statics().cGame_pointerReleased.load(), inside ? 0 : 1) << "a tap inside is consumed, counted or not";
    statics().cGame_pointerReleased.store(0);
  }
  // The last page tapped away: back to play through the menu action.
  tap(400, 240);
  EXPECT_EQ(statics().cGame_pageQueue, nullptr);
  EXPECT_EQ(statics().cGame_pageCount, 0);
  ASSERT_TRUE(stepUntilState(GameState::PLAY, 30));
}

TEST_F(PagesTest, TheRightSoftKeyDropsEveryPage) {
  for (bool fromUpgrades : {false, true}) {
    SCOPED_TRACE(fromUpgrades ? "from the level end" : "from play");
    showPages(3);
    statics().cGame_upgradeScreenOpen = fromUpgrades;
    statics().cGame_upgradeHelpShown = 1;
    effects().clear();
    tapKey(-7);
    ASSERT_FALSE(effects().empty());
    EXPECT_EQ(effects().front(), 9);
    EXPECT_EQ(statics().cGame_pageQueue, nullptr);
    EXPECT_EQ(statics().cGame_pageCount, 0);
    EXPECT_EQ(statics().cGame_pageIndex, 0);
    ASSERT_TRUE(stepUntilState(fromUpgrades ? GameState::LEVEL_END : GameState::PLAY, 30));
  }
}

TEST_F(PagesTest, DuringAScriptedEventTheGameBehindIsRepaintedEveryFrame) {
  showPages(1);
  // The flag as the paint left it, before the tick.
  static int32_t afterPaint;
  cGame::s_testFrameHook = [](int32_t stage) {
    if (stage == 0) afterPaint = statics().cGame_repaint;
  };
  for (bool event : {true, false}) {
    SCOPED_TRACE(event);
    statics().cGame_scriptedEventRunning = event;
    std::vector<Drawn> frame = paintedFrame();
    EXPECT_EQ(afterPaint, event ? 1 : 0);
    // The page itself is painted in every frame.
    EXPECT_NE(std::find(frame.begin(), frame.end(), Drawn{0, 63, 105, 360, 120, 0, "-"}), frame.end());
  }
  statics().cGame_scriptedEventRunning = 0;
}

TEST_F(PagesTest, TheQueueTakesTwentyPagesOfKnownPictures) {
  for (int32_t i = 0; i < cGame::PAGE_QUEUE_SIZE; ++i) ASSERT_TRUE(cGame::queuePage(213, i % cGame::PAGE_IMAGES));
  ObjectArray* queue = statics().cGame_pageQueue;
  EXPECT_FALSE(cGame::queuePage(214, 0));
  EXPECT_TRUE(m_log.contains("page 214 dropped"));
  EXPECT_EQ(statics().cGame_pageCount, 20);
  for (int32_t image : {-1, cGame::PAGE_IMAGES}) {
    cGame::dropPageQueue();
    EXPECT_FALSE(cGame::queuePage(215, image)) << image;
    EXPECT_EQ(statics().cGame_pageCount, 0);
  }
  EXPECT_TRUE(m_log.contains("picture 9 of page 215"));
  // A queue started again is a new one.
  ASSERT_TRUE(cGame::queuePage(216, 1));
  EXPECT_NE(statics().cGame_pageQueue, queue);
  EXPECT_EQ(static_cast<IntArray*>(statics().cGame_pageQueue->data()[0])->data()[0], 216);
}

TEST_F(PagesTest, HelpPagesWrapAroundAndGoBackWhereTheyCameFrom) {
  const struct {
    int32_t menuParam;
    std::vector<int32_t> keys, pages;
    int32_t back;
  } cases[] = {
      {0, {-3, -3, -4, -4, -4}, {3, 2, 3, 0, 1}, 7},
      {5, {'6', '4', '4'}, {1, 0, 3}, 10},
  };
  for (const auto& c : cases) {
    statics().cGame_menuParam = c.menuParam;
    enter(GameState::TEXT_PAGES);
    EXPECT_EQ(statics().cGame_softKeyRight, 23);
    EXPECT_EQ(statics().cGame_softKeyLeft, -1);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      effects().clear();
      tapKey(c.keys[i]);
      EXPECT_EQ(statics().cGame_helpPage, c.pages[i]) << i;
      EXPECT_EQ(effects(), std::vector<int32_t>{10});
    }
    installHandler(10, idle);
    tapKey(-7);
    ASSERT_TRUE(stepUntilState(c.back, 3));
    cGame::setState(GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU, 3));
  }
}

TEST_F(PagesTest, TheHelpTextColumnIsCentredOnItsWrappedLines) {
  enter(GameState::TEXT_PAGES);
  std::vector<int32_t> ys;
  std::vector<std::string> texts;
  for (const Drawn& d : paintedFrame())
    if (d.kind == 1 && d.sprite == 1001) {
      ys.push_back(d.y);
      texts.push_back(d.text);
    }
  // Texts 8 and 9 take a line each, text 200 two (it is wider than 740 pixels): 4 lines of 25 and two
  // gaps of 40 make 180 pixels around y 240.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "HINT: HOLD FIRE TO CHARGE.");
  EXPECT_EQ(ys, (std::vector<int32_t>{150, 215, 280}));
  // The last page's text is one centred block.
  tapKey(-3);
  std::vector<Drawn> frame = paintedFrame();
  EXPECT_NE(std::find_if(frame.begin(), frame.end(),
                         [](const Drawn& d) { return d.kind == 1 && d.x == 400 && d.y == 230 && d.extra == 3; }),
            frame.end());
}

TEST_F(PagesTest, TheHelpPagesCounterShowsThePageOfFour) {
  enter(GameState::TEXT_PAGES);
  for (const char* counter : {"1/4", "2/4"}) {
    SCOPED_TRACE(counter);
    std::vector<Drawn> frame = paintedFrame();
    EXPECT_NE(std::find(frame.begin(), frame.end(), Drawn{1, 1002, 0, 400, 460, 3, counter}), frame.end());
    tapKey(-4);
  }
}

TEST_F(PagesTest, TheMessageTickerLastsUntilALongTextHasScrolledThrough) {
  auto width = [](int32_t textId) {
    auto* font = static_cast<ASpriteEx*>(statics().cGame_sprites->data()[2]);
    return ASpriteEx::getStringWidth(cGame::getText(textId), font);
  };
  // Text 19 is narrower than the 350-pixel window, text 229 wider.
  ASSERT_LE(width(19), 350);
  const int32_t wide = width(229);
  ASSERT_GT(wide, 350);
  const struct {
    int32_t text, minimum, ticks;
  } cases[] = {
      {19, 30, 30},
      {229, 30, (wide + 350) / 8 - 1},
      {229, 1000, 1000},
  };
  for (const auto& c : cases) {
    statics().cGame_tickerX = 0;
    cGame::showMessageBox(c.text, c.minimum);
    EXPECT_EQ(statics().cGame_messageTextId, c.text);
    EXPECT_EQ(statics().cGame_messageTime, c.ticks) << c.text << " " << c.minimum;
    EXPECT_EQ(statics().cGame_tickerX, 575);
  }
}

}  // namespace
