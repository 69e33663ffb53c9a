// The screens a new player meets on the sample data, probed on their pixels: every soft key and
// corner button reads the key it stands for, and each text stays inside the panel drawn for it (the
// panel's border whole, no text ink outside it) or, on a screen that draws no panel for it, inside the
// area the screen lays it out in.
#include "game/GameStates.h"
#include "game/promo/Plinq.h"
#include "tests/game/support/PanelProbe.h"
#include "tests/game/support/ScreenPanels.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleGameData.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using panelprobe::Rect;
using platform::headless::Frame;
using startedtest::StartedGameTest;

constexpr int32_t SELECT = -5, LEFT_SOFT = -6, RIGHT_SOFT = -7;

using screenpanels::SELECTED;
using screenpanels::WHITE;
using screenpanels::YELLOW;

// The soft keys' and corner buttons' boxes (40 x 32) where the painters put them.
using screenpanels::LEFT_SOFT_KEY;
using screenpanels::RIGHT_SOFT_KEY;
const Rect LEFT_CORNER{10, 390, 40, 32}, RIGHT_CORNER{705, 390, 40, 32};

// The label inside a button's box (its 3-pixel border left out), read in the sample glyphs at scale 2.
std::string keyLabel(const Frame& frame, const Rect& box, uint32_t ink) {
  const Rect inside{box.x + 3, box.y + 3, box.w - 6, box.h - 6};
  return panelprobe::readLabel(
      frame, inside, ink, [](char16_t c) { return datakit::SampleGameData::glyphPixels(c, 2); }, 10, 14, 12,
      u"0123456789F");
}

class SampleScreenTextFitTest : public StartedGameTest {
 protected:
  static GameStatics& s() { return statics(); }
  std::optional<Frame> settledMenu() {
    if (!stepUntil([] { return statics().cGame_menuCursorMoved == 1; })) return std::nullopt;
    step();
    return lastFrame();
  }
  // The main menu's first entry (a new game on a fresh save) through level 0's loading screen, whose
  // frame with the invitation to tap is kept, into play.
  std::optional<Frame> loadLevelZero() {
    s().cGame_menuCursor = 0;
    tapKey(SELECT);
    if (!stepUntil([] { return state() == GameState::LOADING && statics().cGame_loadingDone; }, 3000))
      return std::nullopt;
    // The invitation blinks: painted in a frame whose state frame count (before its tick) ends in 6-9.
    std::optional<Frame> shown;
    for (int i = 0; i < 20 && !shown; ++i) {
      const bool blinkOn = s().cGame_stateFrames % 10 > 5;
      s().cGame_repaint = 1;
      step();
      if (blinkOn) shown = lastFrame();
    }
    tap(400, 240);
    if (!stepUntilState(GameState::PLAY, 5)) return std::nullopt;
    return shown;
  }
  // The level-end screen on its first visit: its pages, then (skipped with the right soft key) itself.
  std::optional<Frame> firstVisitPages() {
    s().cGame_upgradeHelpShown = 0;
    enter(GameState::LEVEL_END);
    if (!stepUntilState(GameState::PAGE_VIEWER, 10)) return std::nullopt;
    step(8);
    return lastFrame();
  }
  std::optional<Frame> pagesSkipped() {
    tapKey(RIGHT_SOFT);
    if (!stepUntilState(GameState::LEVEL_END, 10)) return std::nullopt;
    step(8);
    return lastFrame();
  }
};

TEST_F(SampleScreenTextFitTest, SoftKeysAndCornerButtonsShowTheKeysTheyStandFor) {
  std::optional<Frame> menu = settledMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(keyLabel(*menu, LEFT_CORNER, WHITE), "7");
  EXPECT_EQ(keyLabel(*menu, RIGHT_CORNER, WHITE), "9");

  enter(GameState::OPTIONS);
  step(20);
  std::optional<Frame> options = lastFrame();
  ASSERT_TRUE(options);
  EXPECT_EQ(keyLabel(*options, RIGHT_SOFT_KEY, WHITE), "F2") << "back";

  // The level-end screen on its first visit opens its pages, whose right soft key skips them.
  std::optional<Frame> pages = firstVisitPages();
  ASSERT_TRUE(pages);
  EXPECT_EQ(keyLabel(*pages, RIGHT_SOFT_KEY, WHITE), "F2") << "skip";

  std::optional<Frame> upgrades = pagesSkipped();
  ASSERT_TRUE(upgrades);
  EXPECT_EQ(keyLabel(*upgrades, LEFT_SOFT_KEY, WHITE), "F1") << "go on";
  EXPECT_EQ(keyLabel(*upgrades, RIGHT_SOFT_KEY, WHITE), "F2") << "quit";
}

// The main menu's title on its header strip; the page viewer's body, title and picture on the upgrade
// screen's first visit (its pages drawn 26 lower); the upgrade screen's info box by category.
TEST_F(SampleScreenTextFitTest, MenuPageAndUpgradeTextsStayInTheirPanels) {
  std::optional<Frame> menu = settledMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(screenpanels::menuHeaderFits(*menu));

  std::optional<Frame> page = firstVisitPages();
  ASSERT_TRUE(page);
  EXPECT_TRUE(screenpanels::pagesFit(*page, screenpanels::LEVEL_END_PAGES_OFFSET));

  ASSERT_TRUE(pagesSkipped());
  // The info box, an outline of (w + 1) x (h + 1) pixels, with each category's text at its highest
  // values.
  const struct {
    int32_t cursor;
    const char* category;
  } categories[] = {{0, "body"}, {1, "power"}, {5, "weapons"}};
  for (const auto& c : categories) {
    SCOPED_TRACE(c.category);
    s().cGame_upgradeLevels->data()[c.cursor] = 3;
    cGame::buildUpgradeTexts(game(), false);
    s().cGame_menuCursor = c.cursor;
    s().cGame_repaint = 1;
    step();
    std::optional<Frame> screen = lastFrame();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screenpanels::upgradeInfoFits(*screen));
  }
}

// A level's loading screen, the pause button of play and the pause menu.
TEST_F(SampleScreenTextFitTest, LevelScreensKeepTheirTextsInTheirPanels) {
  ASSERT_TRUE(settledMenu());
  std::optional<Frame> loading = loadLevelZero();
  ASSERT_TRUE(loading);
  EXPECT_TRUE(screenpanels::loadingFits(*loading, 0));
  EXPECT_GT(panelprobe::inkCount(*loading, {YELLOW}, {200, 385, 400, 30}), 0) << "the invitation to tap is shown";
  EXPECT_GT(panelprobe::inkCount(*loading, {WHITE}, {0, 225, 800, 30}), 0) << "the hint is shown";

  // The pause button stands for the left soft key; it is drawn mirrored, its label reads right.
  ASSERT_TRUE(stepUntil([] { return statics().cGame_levelFrames > 10; }));
  std::optional<Frame> play = lastFrame();
  ASSERT_TRUE(play);
  EXPECT_EQ(keyLabel(*play, {720, 50, 80, 30}, YELLOW), "F1");

  tapKey(LEFT_SOFT);
  ASSERT_TRUE(stepUntilState(GameState::PAUSE_MENU, 20));
  step(10);
  std::optional<Frame> pause = lastFrame();
  ASSERT_TRUE(pause);
  EXPECT_TRUE(screenpanels::pauseFits(*pause));
  // The first row, highlighted: its button's inside (left of the label at x 338, on the row's y 101)
  // sets off the selected ink.
  EXPECT_GT(panelprobe::inkCount(*pause, {SELECTED}, {338, 86, 200, 30}), 0) << "the highlighted label";
  EXPECT_FALSE(panelprobe::near(pause->at(300, 101), SELECTED, 64)) << panelprobe::hex(pause->at(300, 101));
}

// The screens that draw their texts on no panel: each screen as the sample game shows it, and the same
// frame with a spot of the text's ink where text run past its area would land, which the probe sees.
TEST_F(SampleScreenTextFitTest, ScreensWithoutPanelsKeepTheirTextsInTheirAreas) {
  ASSERT_TRUE(settledMenu());
  using Fits = ::testing::AssertionResult (*)(const Frame&);
  const struct {
    const char* name;
    int32_t state;
    int32_t level;  // the level the screen is for
    int frames;     // after the screen is entered
    Fits fits;
    int x, y;  // where a spot of ink lies past the text's area
    uint32_t ink;
  } screens[] = {
      {"title", 6, 0, 9, screenpanels::titleFits, 396, 460, WHITE},
      {"title, its text past the screen's bottom", 6, 0, 9, screenpanels::titleFits, 600, 477, WHITE},
      {"mode choice of a story level", 22, 4, 12, screenpanels::modeChoiceFits, 600, 175, WHITE},
      {"mode choice of a bonus level", 22, 7, 12, screenpanels::modeChoiceFits, 400, 440, WHITE},
      {"ending text", 14, 0, 30, screenpanels::endingTextFits, 98, 300, WHITE},
      {"ending text scrolled on", 14, 0, 150, screenpanels::endingTextFits, 400, 45, 0x909090},
      {"promotion intro", 27, 0, 3, [](const Frame& f) { return screenpanels::textPageFits(f, 241); }, 2, 240,
       YELLOW},
      {"promotion exit", 24, 0, 3, [](const Frame& f) { return screenpanels::textPageFits(f, 223); }, 797, 240,
       YELLOW},
      // Last: its question stays open over the screens after it.
      {"sound question", 4, 0, 12, screenpanels::questionFits, 188, 300, YELLOW},
      {"sound question, an answer off its bar", 4, 0, 12, screenpanels::questionFits, 226, 285, WHITE},
  };
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.name);
    s().cGame_level = sc.level;
    enter(sc.state);
    ASSERT_TRUE(stepUntilState(sc.state, 10));
    step(sc.frames);
    ASSERT_EQ(state(), sc.state);
    std::optional<Frame> frame = lastFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(sc.fits(*frame));
    frame->pixels[static_cast<size_t>(sc.y) * frame->width + sc.x] = sc.ink;
    EXPECT_FALSE(sc.fits(*frame)) << "ink at " << panelprobe::point(sc.x, sc.y);
    enter(GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU, 10));
  }
}

// The measured lines of texts a screen shows only in part, in the sample fonts: the scrolling body, a
// page cut at its height. A word longer than the wrap, or more lines than the height holds, is seen.
TEST_F(SampleScreenTextFitTest, MeasuredLinesSeeAWordPastTheWrapAndLinesPastThePage) {
  ASSERT_TRUE(settledMenu());
  std::u16string many;
  for (int i = 0; i < 20; ++i) many += u"A LINE OF THE PAGE. ";
  const struct {
    const char* what;
    int32_t font;
    std::u16string text;
    int wrap, height;
    bool fits;
  } cases[] = {
      {"a short text", 2, u"THANK YOU FOR PLAYING.", 790, 460, true},
      {"a word past the wrap", 1, u"A " + std::u16string(60, u'W') + u" WORD", 600, 0, false},
      {"lines past the height", 2, many, 200, 460, false},
      {"the same lines without a height", 2, many, 200, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<bool>(screenpanels::linesFit(c.font, String::fromUtf16(c.text), c.wrap, c.what, c.wrap,
                                                       c.height)),
              c.fits);
  }
}

// Every page of the promotion, and one with a spot drawn on the screen's left edge.
TEST_F(SampleScreenTextFitTest, NothingOfThePromotionsPagesRunsOffTheScreen) {
  enter(GameState::PROMO);
  ASSERT_TRUE(stepUntil([] { return statics().Plinq_pageState == Plinq::PAGE_SHOWN; }));
  const int32_t pages = s().Plinq_itemCount;
  ASSERT_GT(pages, 1);
  for (int32_t page = 0; page < pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ASSERT_TRUE(stepUntil([page] { return statics().Plinq_currentItem == page; }));
    step(4);
    std::optional<Frame> frame = lastFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(screenpanels::promoPageFits(*frame));
    if (page == 0) {
      frame->pixels[static_cast<size_t>(350) * frame->width + 1] = 0x00B4EF;
      EXPECT_FALSE(screenpanels::promoPageFits(*frame));
    }
    tapKey(-4);
  }
}

// The splash's third picture: the caption inside the picture's frame.
class SampleSplashTextFitTest : public gametest::GameHarness {};

TEST_F(SampleSplashTextFitTest, TheCaptionStaysInsideThePicturesFrame) {
  for (int i = 0; i < 10 && statics().cGame_state != GameState::SPLASH; ++i) step();
  ASSERT_EQ(statics().cGame_state, GameState::SPLASH);
  statics().cGame_stateTime = cGame::SPLASH_LOAD_MS;
  step();
  statics().cGame_stateTime = 7000;
  step(2);
  ASSERT_EQ(statics().cGame_state, GameState::SPLASH);
  std::optional<Frame> frame = lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(screenpanels::splashFits(*frame));
  EXPECT_GT(panelprobe::inkCount(*frame, {WHITE}, {200, 320, 400, 40}), 0) << "the caption is drawn";
}

}  // namespace
