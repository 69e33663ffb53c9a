// The options menu and the on/off list through the loop: the reset entry and its question, the
// switches with what they play and what the settings record holds after each, and the back keys. The
// sound manager runs on the fake port; the saves are the real record stores.
#include "game/GameStates.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using menutest::Drawn;
using screentest::Bytes;
using screentest::effects;
using screentest::ScreenTest;
using screentest::settings;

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
    enter(GameState::OPTIONS);
    EXPECT_EQ(entries(), c.want);
    EXPECT_EQ(statics().cGame_menuCursor, 0);
    EXPECT_EQ(statics().cGame_softKeyRight, 23);
    EXPECT_EQ(statics().cGame_softKeyLeft, -1);
    EXPECT_EQ(rowYs(), c.ys);
    cGame::setState(GameState::TITLE);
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
  // Progress made and saved: level 3 reached, a best score kept.
  datakit::ProgressRecord made;
  made.level = 3;
  made.highestLevel = 3;
  made.progressPoints = 1200;
  const Bytes saved = datakit::progressRecord(made);
  const Bytes scores = datakit::scoresRecord(40, 0, 0);
  datakit::ProgressRecord fresh;
  fresh.freshGame = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeStore(u"progress", saved);
    writeStore(u"scores", scores);
    statics().cGame_freshGame = 0;
    statics().cGame_level = 3;
    statics().cGame_alternateMode = 1;
    enter(GameState::OPTIONS);
    step(6);
    statics().cGame_menuCursor = 2;
    tapKey(-5);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1; }));
    EXPECT_EQ(statics().cGame_dialogId, 86);
    EXPECT_EQ(statics().cGame_dialogCancellable, 1);
    step(6);
    for (int32_t k : c.keys) tapKey(k);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0 || statics().cGame_dialogType == 0; }));
    if (c.reset) {
      // A new game, saved at once: the progress record a first start writes, the best scores cleared.
      EXPECT_EQ(storeRecord("progress"), datakit::progressRecord(fresh));
      EXPECT_EQ(storeRecord("scores"), datakit::scoresRecord(0, 0, 0));
      EXPECT_EQ(statics().cGame_freshGame, 1);
      EXPECT_EQ(statics().cGame_level, 0);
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
      EXPECT_EQ(storeRecord("progress"), saved);
      EXPECT_EQ(storeRecord("scores"), scores);
      EXPECT_EQ(entries(), (std::vector<int32_t>{82, 83, 79}));
      EXPECT_EQ(statics().cGame_alternateMode, 1);
    }
    EXPECT_EQ(state(), GameState::OPTIONS);
    statics().cGame_dialogOpen = 0;
    cGame::setState(GameState::TITLE);
    step();
  }
}

TEST_F(OptionsMenuTest, TheSwitchesPlayAndSaveAtOnce) {
  const struct {
    const char* name;
    int32_t optionsRow;  // 0 music, 1 effects
    bool wasOn;
    int32_t choice;  // row of the on/off list: 0 on, 1 off
    std::vector<std::string> wantPlayed;  // what reached the players by the end of the frame
    Bytes wantSettings;                   // the settings record then
    std::vector<int32_t> wantEffects;     // the framework's selection sound
  } cases[] = {
      {"music on: the menu music", 0, false, 0, {"start 0@0"}, settings(true, false), {9}},
      {"music on while it plays: the sound manager keeps it playing", 0, true, 0, {}, settings(true, false), {9}},
      {"music off stops every channel", 0, true, 1, {"stop 0@0", "stop 9@1", "stop 12@2"}, settings(false, false), {}},
      // The sample still plays on channel 1 when the list closes: no selection sound over it.
      {"effects on: the sample once", 1, false, 0, {"start 9@1"}, settings(false, true), {}},
      {"effects off: silent", 1, true, 1, {}, settings(false, false), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_musicOn = c.optionsRow == 0 && c.wasOn;
    statics().cGame_effectsOn = c.optionsRow == 1 && c.wasOn;
    statics().cGame_freshGame = 0;
    // The settings saved before: the opposite of the switch's new position.
    writeStore(u"settings", settings(c.wasOn, !c.wasOn));
    loadSounds();
    // The menu music plays while music is on; something plays on each channel for a stop to reach.
    if (c.optionsRow == 0 && c.wasOn) playing(0, 0);
    if (c.choice == 1 && c.optionsRow == 0)
      for (auto [channel, sound] : {std::pair{1, 9}, {2, 12}}) playing(channel, sound);
    enter(GameState::OPTIONS);
    ASSERT_TRUE(choose(c.optionsRow));
    ASSERT_TRUE(stepUntil([] { return state() == GameState::SOUND_MENU; }));
    EXPECT_EQ(statics().cGame_menuParam, c.optionsRow == 0 ? 1 : 4);
    // The cursor shows the current setting.
    EXPECT_EQ(statics().cGame_menuCursor, c.wasOn ? 0 : 1);
    EXPECT_EQ(entries(), (std::vector<int32_t>{84, 85}));
    port().clear();
    effects().clear();
    ASSERT_TRUE(choose(c.choice));
    EXPECT_EQ(played(), c.wantPlayed);
    EXPECT_EQ(storeRecord("settings"), c.wantSettings);
    EXPECT_EQ(effects(), c.wantEffects);
    ASSERT_TRUE(stepUntil([] { return state() == GameState::OPTIONS; }));
    cGame::setState(GameState::TITLE);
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
    writeStore(u"settings", settings(true, false, 70));
    effects().clear();
    tapKey(-7);
    EXPECT_EQ(effects().front(), 9);
    ASSERT_TRUE(stepUntil([&] { return state() == c.to; }));
    // Back changes no setting.
    EXPECT_EQ(storeRecord("settings"), settings(true, false, 70));
    cGame::setState(GameState::TITLE);
    step();
  }
}

}  // namespace
