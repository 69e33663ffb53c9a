// The options menu and the on/off list through the loop: the reset entry and its question, the
// switches with what they play and what the settings record holds after each, and the back keys.
#include "tests/game/support/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using menutest::Drawn;
using screentest::calls;
using screentest::effects;
using screentest::ScreenTest;

class OptionsMenuTest : public ScreenTest {
 protected:
  // The y of each list row painted in the next frame.
  std::vector<int32_t> rowYs() {
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    statics().cGame_repaint = 1;
    step();
    cGame::s_testPaintRecorder = nullptr;
    std::vector<int32_t> ys;
    for (const Drawn& d : menutest::drawnOf(1))
      if (d.sprite == 1002 && d.frame != 0) ys.push_back(d.y);
    return ys;
  }
  // Entry `row` chosen; true once its closing transition has run.
  bool choose(int32_t row) {
    statics().cGame_menuCursor = row;
    tapKey(-5);
    return stepUntil([] { return statics().cGame_menuAction == cGame::ACTION_NONE; });
  }
};

TEST_F(OptionsMenuTest, TheResetEntryIsOfferedOnceProgressIsSaved) {
  const struct {
    bool fresh;
    std::vector<int32_t> want, ys;
  } cases[] = {
      {true, {82, 83}, {238, 303}},
      {false, {82, 83, 79}, {206, 271, 336}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fresh);
    statics().cGame_freshGame = c.fresh;
    // The remembered cursor is not used: the menu opens at its first entry.
    cGame::ensureMenuRecord();
    statics().cGame_menuCursors->data()[3] = 1;
    enter(8);
    EXPECT_EQ(entries(), c.want);
    EXPECT_EQ(statics().cGame_menuCursor, 0);
    EXPECT_EQ(statics().cGame_softKeyRight, 23);
    EXPECT_EQ(statics().cGame_softKeyLeft, -1);
    EXPECT_EQ(rowYs(), c.ys);
    cGame::setState(6);
    step();
  }
}

TEST_F(OptionsMenuTest, AConfirmedResetStartsANewGameAndDropsTheEntry) {
  const struct {
    const char* name;
    std::vector<int32_t> keys;  // in the question
    bool reset;
  } cases[] = {
      {"yes", {-1, -5}, true},
      {"no", {-5}, false},
      {"cancelled with the right soft key", {-7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_freshGame = 0;
    statics().cGame_alternateMode = 1;
    enter(8);
    step(6);
    statics().cGame_menuCursor = 2;
    tapKey(-5);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1; }));
    EXPECT_EQ(statics().cGame_dialogId, 86);
    EXPECT_EQ(statics().cGame_dialogCancellable, 1);
    step(6);
    calls().clear();
    for (int32_t k : c.keys) tapKey(k);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0 || statics().cGame_dialogType == 0; }));
    if (c.reset) {
      EXPECT_EQ(calls(), std::vector<std::string>{"newGame"});
      EXPECT_EQ(statics().cGame_dialogType, cGame::DIALOG_MESSAGE);
      EXPECT_EQ(statics().cGame_dialogOpen, 1);
      EXPECT_EQ(statics().cGame_menuCursor, 0);
      EXPECT_EQ(statics().cGame_alternateMode, 0);
      // The message closes; the entry has gone.
      step(6);
      tapKey(-5);
      ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0; }));
      step();
      EXPECT_EQ(entries(), (std::vector<int32_t>{82, 83}));
    } else {
      EXPECT_EQ(calls(), std::vector<std::string>{});
      EXPECT_EQ(entries(), (std::vector<int32_t>{82, 83, 79}));
      EXPECT_EQ(statics().cGame_alternateMode, 1);
    }
    EXPECT_EQ(state(), 8);
    statics().cGame_dialogOpen = 0;
    cGame::setState(6);
    step();
  }
}

TEST_F(OptionsMenuTest, TheSwitchesPlayAndSaveAtOnce) {
  const struct {
    const char* name;
    int32_t optionsRow;  // 0 music, 1 effects
    bool wasOn;
    int32_t choice;  // row of the on/off list: 0 on, 1 off
    std::vector<std::string> wantCalls;
    std::vector<int32_t> wantEffects;  // the framework's selection sound
  } cases[] = {
      {"music on", 0, false, 0, {"playSound loop 0 0", "saveSettings 10"}, {9}},
      {"music on while on: asked again (the sound manager keeps a playing sound)", 0, true, 0, {"playSound loop 0 0", "saveSettings 10"}, {9}},
      {"music off", 0, true, 1, {"stopMusicAndEffects", "saveSettings 00"}, {}},
      {"effects on: the sample once", 1, false, 0, {"playSound 1 9", "saveSettings 01"}, {9}},
      {"effects off: silent", 1, true, 1, {"saveSettings 00"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_musicOn = c.optionsRow == 0 && c.wasOn;
    statics().cGame_effectsOn = c.optionsRow == 1 && c.wasOn;
    statics().cGame_freshGame = 0;
    enter(8);
    ASSERT_TRUE(choose(c.optionsRow));
    ASSERT_TRUE(stepUntil([] { return state() == 9; }));
    EXPECT_EQ(statics().cGame_menuParam, c.optionsRow == 0 ? 1 : 4);
    // The cursor shows the current setting.
    EXPECT_EQ(statics().cGame_menuCursor, c.wasOn ? 0 : 1);
    EXPECT_EQ(entries(), (std::vector<int32_t>{84, 85}));
    calls().clear();
    effects().clear();
    ASSERT_TRUE(choose(c.choice));
    EXPECT_EQ(calls(), c.wantCalls);
    EXPECT_EQ(effects(), c.wantEffects);
    ASSERT_TRUE(stepUntil([] { return state() == 8; }));
    cGame::setState(6);
    step();
  }
}

TEST_F(OptionsMenuTest, BackLeadsUpOneScreen) {
  const struct {
    int32_t from, to;
  } cases[] = {{8, 7}, {9, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    statics().cGame_menuParam = 1;
    enter(c.from);
    step(6);
    effects().clear();
    calls().clear();
    tapKey(-7);
    EXPECT_EQ(effects().front(), 9);
    ASSERT_TRUE(stepUntil([&] { return state() == c.to; }));
    // Back changes no setting.
    for (const std::string& call : calls()) EXPECT_NE(call.rfind("saveSettings", 0), 0u) << call;
    cGame::setState(6);
    step();
  }
}

}  // namespace
