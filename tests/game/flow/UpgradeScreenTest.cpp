// The level-end screen on the sample data: buying and selling above the levels owned on entry, the
// info texts that follow, the confirmation question, the right soft key by level, the explanation
// pages of the first visit, and the tiled tab panel.
#include "game/GameStates.h"
#include "tests/game/support/StartedGameSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using menutest::Drawn;
using startedtest::ascii;
using startedtest::effects;
using startedtest::StartedGameTest;

constexpr int32_t LEFT = -3, RIGHT = -4, SELECT = -5, LEFT_SOFT = -6, RIGHT_SOFT = -7;

class UpgradeScreenTest : public StartedGameTest {
 protected:
  // The progress the screen opens with; the explanation pages already seen unless asked.
  void openScreen(std::vector<int32_t> levels, int32_t points, int32_t cursor, bool helpShown = true) {
    GameStatics& s = statics();
    std::copy(levels.begin(), levels.end(), s.cGame_upgradeLevels->data());
    s.cGame_upgradePoints = points;
    s.cGame_upgradeHelpShown = helpShown;
    cGame::ensureMenuRecord();
    s.cGame_menuCursors->data()[cGame::UPGRADE_MENU_ID] = cursor;
    enter(GameState::LEVEL_END);
    // The opening transition.
    ASSERT_TRUE(stepUntil([] { return statics().cGame_menuTransition == 0 || state() != GameState::LEVEL_END; }));
  }
  static std::vector<int32_t> levels() {
    IntArray* l = statics().cGame_upgradeLevels;
    return std::vector<int32_t>(l->data(), l->data() + l->m_length);
  }
  static std::string categoryText(int32_t c) {
    return ascii(static_cast<String*>(statics().cGame_upgradeCategoryTexts->data()[c]));
  }
  // The level pips painted in the next frame, in order.
  std::vector<int32_t> pips() {
    std::vector<int32_t> out;
    for (const Drawn& d : paintedFrame())
      if (d.kind == 0 && d.sprite == 63 && d.frame >= 30 && d.frame <= 32) out.push_back(d.frame);
    return out;
  }
};

TEST_F(UpgradeScreenTest, BuysAndSellsOnlyAboveTheLevelsOwnedOnEntry) {
  openScreen({1, 0, 0, 3, 0, 0}, 2, 1);
  ASSERT_EQ(state(), GameState::LEVEL_END);
  EXPECT_EQ(categoryText(1), "POWER\nGAUGE 25\nDMG 200");
  EXPECT_EQ(pips(), (std::vector<int32_t>{32, 32, 32, 32, 32, 32})) << "items 1 and 2 of the open tab";
  const struct {
    const char* what;
    int32_t cursor, key;
    std::vector<int32_t> levels;
    int32_t points;
    bool sound;
  } steps[] = {
      {"buy", 1, RIGHT, {1, 1, 0, 3, 0, 0}, 1, true},
      {"buy again", 1, RIGHT, {1, 2, 0, 3, 0, 0}, 0, true},
      {"no points left", 1, RIGHT, {1, 2, 0, 3, 0, 0}, 0, false},
      {"sell back", 1, LEFT, {1, 1, 0, 3, 0, 0}, 1, true},
      {"a level owned on entry stays", 0, LEFT, {1, 1, 0, 3, 0, 0}, 1, false},
      {"the highest level", 3, RIGHT, {1, 1, 0, 3, 0, 0}, 1, false},
      {"buy in the third tab", 5, RIGHT, {1, 1, 0, 3, 0, 1}, 0, true},
      {"sell down to the entry level", 1, LEFT, {1, 0, 0, 3, 0, 1}, 1, true},
      {"not below it", 1, LEFT, {1, 0, 0, 3, 0, 1}, 1, false},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(c.what);
    statics().cGame_menuCursor = c.cursor;
    effects().clear();
    tapKey(c.key);
    EXPECT_EQ(levels(), c.levels);
    EXPECT_EQ(statics().cGame_upgradePoints, c.points);
    EXPECT_EQ(effects(), c.sound ? std::vector<int32_t>{9} : std::vector<int32_t>{});
  }
  EXPECT_EQ(state(), GameState::LEVEL_END);
  EXPECT_EQ(cGame::getTotalUpgradePoints(), 1 + 1 + 3 + 1);
  // The info box shows the bought values; the pips tell owned (30), bought (31) and open (32) levels.
  EXPECT_EQ(categoryText(0), "HEALTH\n800");
  EXPECT_EQ(categoryText(2), "WEAPONS\nRATE 15\nDMG 200\nAIMED 200");
  statics().cGame_menuCursor = 5;
  EXPECT_EQ(pips(), (std::vector<int32_t>{30, 30, 30, 32, 32, 32, 31, 32, 32}));
}

TEST_F(UpgradeScreenTest, TheQuestionSavesAndFinishesOnYesAndRestoresTheScreenOnNo) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    openScreen({0, 1, 0, 0, 0, 0}, 3, 0);
    // Finishing the level loads what follows it.
    statics().cGame_stateAfterLoading = -1;
    tapKey(RIGHT);
    ASSERT_EQ(statics().cGame_upgradePoints, 2);
    tapKey(SELECT);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1 && statics().cGame_menuTransition == 0; }));
    EXPECT_EQ(statics().cGame_dialogId, 45);
    EXPECT_EQ(statics().cGame_dialogAnswer, 0) << "no is preselected";
    EXPECT_EQ(statics().cGame_dialogCancellable, 0);
    if (yes) tapKey(-1);
    tapKey(SELECT);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0 && statics().cGame_dialogAnswered == 0; }));
    EXPECT_EQ(statics().cGame_stateAfterLoading != -1, yes);
    if (yes) {
      EXPECT_EQ(statics().cGame_softKeyLeft, -1);
      EXPECT_EQ(statics().cGame_softKeyRight, -1);
      // What was bought is in the saved progress.
      statics().cGame_upgradePoints = 40;
      statics().cGame_upgradeLevels->data()[0] = 0;
      cGame::loadProgress();
      EXPECT_EQ(statics().cGame_upgradePoints, 2);
      EXPECT_EQ(levels(), (std::vector<int32_t>{1, 1, 0, 0, 0, 0}));
    } else {
      EXPECT_EQ(state(), GameState::LEVEL_END);
      EXPECT_EQ(statics().cGame_softKeyLeft, 25);
      EXPECT_EQ(statics().cGame_softKeyRight, 22);
      EXPECT_EQ(levels(), (std::vector<int32_t>{1, 1, 0, 0, 0, 0})) << "the screen as it was";
      enter(GameState::MAIN_MENU);
    }
  }
}

TEST_F(UpgradeScreenTest, TheRightSoftKeyLeavesForTheMenuUpToLevelFive) {
  const struct {
    int32_t level;
    bool promoExit;
    int32_t label, after;
  } cases[] = {
      {0, false, 22, 7},
      {5, true, 22, 24},
      {6, false, -1, -1},
      {8, false, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    statics().cGame_level = c.level;
    statics().cGame_showPromoExit = c.promoExit;
    openScreen({0, 0, 0, 0, 0, 0}, 0, 0);
    EXPECT_EQ(statics().cGame_softKeyRight, c.label);
    EXPECT_EQ(statics().cGame_softKeyLeft, 25);
    game()->keyPressed(RIGHT_SOFT);
    game()->keyReleased(RIGHT_SOFT);
    const bool requested = stepUntil(
        [] { return statics().cGame_stateChangePending && statics().cGame_nextState == GameState::LOADING; }, 3);
    if (c.after < 0) {
      EXPECT_FALSE(requested);
      EXPECT_EQ(state(), GameState::LEVEL_END);
    } else {
      ASSERT_TRUE(requested);
      EXPECT_EQ(statics().cGame_loadingType, 2);
      EXPECT_EQ(statics().cGame_stateAfterLoading, c.after);
      step();
      EXPECT_EQ(statics().cGame_upgradeScreenOpen, 0) << "the layout is dropped on leaving";
      EXPECT_EQ(statics().cGame_upgradeCategoryTexts, nullptr);
    }
    cGame::setState(GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU));
  }
}

TEST_F(UpgradeScreenTest, AfterALevelTheFirstVisitShowsTheFourExplanationPagesOnceAndComesBack) {
  // The way a finished level comes here: the leaving loading, then the screen.
  statics().cGame_upgradeHelpShown = 0;
  cGame::ensureMenuRecord();
  statics().cGame_menuCursors->data()[cGame::UPGRADE_MENU_ID] = 2;
  statics().cGame_loadingType = 2;
  statics().cGame_stateAfterLoading = 19;
  enter(GameState::LOADING);
  ASSERT_TRUE(stepUntilState(GameState::PAGE_VIEWER, 100));
  EXPECT_EQ(statics().cGame_prevState, 19);
  EXPECT_EQ(statics().cGame_upgradeHelpShown, 1);
  EXPECT_EQ(statics().cGame_upgradeScreenOpen, 1);
  ASSERT_EQ(statics().cGame_pageCount, 4);
  for (int32_t i = 0; i < 4; ++i) {
    IntArray* page = static_cast<IntArray*>(statics().cGame_pageQueue->data()[i]);
    EXPECT_EQ(page->data()[0], 213 + i);
    EXPECT_EQ(page->data()[1], 8);
  }
  EXPECT_NE(statics().cGame_upgradeCategoryTexts, nullptr) << "leaving for the pages keeps the layout";
  // The pages over black, shifted down 26 pixels, the body formatted with the version property.
  std::vector<Drawn> frame = paintedFrame();
  EXPECT_NE(std::find(frame.begin(), frame.end(), Drawn{0, 63, 105, 360, 146, 0, "-"}), frame.end());
  EXPECT_NE(std::find_if(frame.begin(), frame.end(),
                         [](const Drawn& d) {
                           return d.kind == 1 && d.x == 125 && d.y == 50 &&
                                  d.text.find("VERSION 1.0)") != std::string::npos;
                         }),
            frame.end());
  step(6);
  for (int i = 0; i < 4; ++i) tap(400, 240);
  ASSERT_TRUE(stepUntilState(GameState::LEVEL_END));
  EXPECT_EQ(statics().cGame_pageQueue, nullptr);
  EXPECT_EQ(statics().cGame_menuCursor, 2);
  // Confirmed, the flag is saved with the progress: after the main menu has loaded that again, the
  // next visit goes straight to the screen.
  tapKey(SELECT);
  ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1 && statics().cGame_menuTransition == 0; }));
  tapKey(-1);
  tapKey(SELECT);
  ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0 && statics().cGame_dialogAnswered == 0; }));
  enter(GameState::MAIN_MENU);
  EXPECT_EQ(statics().cGame_upgradeHelpShown, 1);
  enter(GameState::LEVEL_END);
  step(3);
  EXPECT_EQ(state(), GameState::LEVEL_END);
  EXPECT_EQ(statics().cGame_pageCount, 0);
}

TEST_F(UpgradeScreenTest, TheTabPanelIsTiledWithStepsAndEndsAtItsSize) {
  std::vector<Drawn> tiles;
  auto panel = [&tiles](int32_t w, int32_t h) {
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    cGame::paintTabPanel(game(), statics().cGame_graphics, 100, 50, w, h);
    cGame::s_testPaintRecorder = nullptr;
    tiles = menutest::drawn();
  };
  auto at = [&tiles](int32_t frame) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Drawn& d : tiles)
      if (d.frame == frame) out.push_back({d.x - 100, d.y - 50});
    return out;
  };
  using P = std::vector<std::pair<int32_t, int32_t>>;
  // Three inner columns, the last one partial (45 = 10 + 2 x 10 + 5 + 10): the top step on column 1,
  // the bottom step on column 0, the edges right of them lowered by 5 and 6 pixels.
  panel(45, 45);
  EXPECT_EQ(at(45), (P{{0, 0}}));
  EXPECT_EQ(at(54), (P{{20, 0}}));
  EXPECT_EQ(at(49), (P{{10, 0}, {25, 5}}));
  EXPECT_EQ(at(47), (P{{35, 5}}));
  EXPECT_EQ(at(55), (P{{10, 35}}));
  EXPECT_EQ(at(50), (P{{20, 41}, {25, 41}}));
  EXPECT_EQ(at(46), (P{{0, 35}}));
  EXPECT_EQ(at(48), (P{{35, 41}}));
  EXPECT_EQ(at(51), (P{{0, 10}, {0, 20}, {0, 25}}));
  EXPECT_EQ(at(53).size(), 9u);
  // Six columns: the top step three from the end.
  panel(80, 40);
  EXPECT_EQ(at(54), (P{{40, 0}}));
  EXPECT_EQ(at(55), (P{{30, 30}}));
  // Too small: raised to 20 x 40, no inner column and no step.
  panel(5, 5);
  EXPECT_EQ(at(45), (P{{0, 0}}));
  EXPECT_EQ(at(47), (P{{10, 0}}));
  EXPECT_EQ(at(48), (P{{10, 30}}));
  EXPECT_TRUE(at(54).empty());
  EXPECT_TRUE(at(53).empty());
}

}  // namespace
