// The pause menu, its options and its on/off list through the loop: the music stopped on entry, the
// three questions and their answers, the switches with what they stop, play and save (the sound
// manager on the fake port, the settings read back from their store), and where back goes; on the
// sample data, the panel and buttons they show.
#include "game/GameStates.h"
#include "game/sprite/BraeLibPlayer.h"
#include "tests/game/support/SampleScreensSupport.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using screentest::Bytes;
using screentest::effects;
using screentest::ScreenTest;
using screentest::settings;
using B = BraeLibPlayer;

class PauseMenusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int32_t s : {10, 11, 12}) installHandler(s, nullptr);
  }
  // Row `row` chosen; true once the closing transition has carried the choice out.
  bool choose(int32_t row) {
    statics().cGame_menuCursor = row;
    tapKey(-5);
    return stepUntil([] { return statics().cGame_menuAction == cGame::ACTION_NONE; });
  }
  void leave() {
    statics().cGame_dialogOpen = 0;
    statics().cGame_restartRequested = 0;
    cGame::setState(GameState::TITLE);
    step();
  }
  // The frames of sprite 63 painted in the next frame.
  std::vector<int32_t> panelFrames() {
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    statics().cGame_repaint = 1;
    step();
    cGame::s_testPaintRecorder = nullptr;
    std::vector<int32_t> frames;
    for (const menutest::Drawn& d : menutest::drawn())
      if (d.sprite == 63) frames.push_back(d.frame);
    return frames;
  }
};

TEST_F(PauseMenusTest, EnteringStopsTheMusicAndStartsAtTheFirstEntry) {
  for (int8_t music : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(music));
    statics().cGame_musicOn = music;
    statics().cGame_effectsOn = 1;
    B::playSound(0, 1, 0, 100, 0);
    B::updateSound();
    port().clear();
    cGame::ensureMenuRecord();
    statics().cGame_menuCursors->data()[4] = 3;
    enter(GameState::PAUSE_MENU);
    EXPECT_EQ(entries(), (std::vector<int32_t>{93, 94, 69, 70, 65, 74}));
    EXPECT_EQ(statics().cGame_menuCursor, 0);
    EXPECT_EQ(statics().cGame_menuHighlightHidden, 0);
    EXPECT_EQ(statics().cGame_softKeyRight, -1);
    EXPECT_EQ(statics().cGame_softKeyLeft, -1);
    const std::vector<std::string> stopped = {"stop 1@0"};
    EXPECT_EQ(port().trace({"loop", "time", "close"}), music ? stopped : std::vector<std::string>{});
    // Back from the background: the first entry again; leaving remembers the cursor.
    statics().cGame_menuCursor = 2;
    cGame::dispatchState(cGame::MSG_SHOW);
    EXPECT_EQ(statics().cGame_menuCursor, 0);
    statics().cGame_menuCursor = 5;
    leave();
    EXPECT_EQ(statics().cGame_menuCursors->data()[4], 5);
  }
}

TEST_F(PauseMenusTest, TheQuestionsAndTheirAnswers) {
  const struct {
    const char* name;
    int32_t row, question;
    bool yes;
  } cases[] = {
      {"restart, yes", 1, 242, true}, {"restart, no", 1, 242, false}, {"main menu, yes", 4, 95, true},
      {"main menu, no", 4, 95, false}, {"exit, no", 5, 43, false}, {"exit, yes", 5, 43, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_loadingType = 17;
    enter(GameState::PAUSE_MENU);
    step(6);
    statics().cGame_menuCursor = c.row;
    tapKey(-5);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1; }));
    EXPECT_EQ(statics().cGame_dialogId, c.question);
    EXPECT_EQ(statics().cGame_dialogCancellable, 0);
    step(6);
    // The right soft key does not cancel them.
    tapKey(-7);
    step(2);
    EXPECT_EQ(statics().cGame_dialogOpen, 1);
    if (c.yes) tapKey(-1);
    tapKey(-5);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 0 || statics().cGame_runState.load() < 0; }));
    step();
    GameStatics& s = statics();
    if (!c.yes) {
      EXPECT_EQ(state(), GameState::PAUSE_MENU);
      EXPECT_EQ(s.cGame_menuTransition, 1) << "the opening transition runs again";
      EXPECT_EQ(s.cGame_restartRequested, 0);
    } else if (c.question == 242) {
      EXPECT_EQ(state(), GameState::PLAY);
      EXPECT_EQ(s.cGame_restartRequested, 1);
      EXPECT_EQ(s.cGame_softKeyRight, -1);
    } else if (c.question == 95) {
      EXPECT_EQ(state(), GameState::LOADING);
      EXPECT_EQ(s.cGame_loadingType, 2);
      EXPECT_EQ(s.cGame_stateAfterLoading, 7);
    } else {
      EXPECT_LT(s.cGame_runState.load(), 0) << "the application ends";
      break;
    }
    leave();
  }
}

TEST_F(PauseMenusTest, NoPanelWhileARestartIsPending) {
  enter(GameState::PAUSE_MENU);
  const std::vector<int32_t> shown = panelFrames();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 11);
  statics().cGame_restartRequested = 1;
  EXPECT_EQ(panelFrames(), std::vector<int32_t>{});
}

TEST_F(PauseMenusTest, TheSwitchesStopPlaySampleAndSave) {
  const struct {
    const char* name;
    int32_t optionsRow;  // 0 music, 1 effects
    int32_t choice;      // 0 on, 1 off
    Bytes wantSettings;                 // the settings record as saved
    std::vector<std::string> wantPort;  // what reaches the players by the end of the tick
  } cases[] = {
      {"music off stops every channel", 0, 1, settings(false, true), {"stop 1@0", "stop 9@1", "stop 12@2"}},
      {"music on plays only the sample", 0, 0, settings(true, true), {"start 9@1"}},
      {"effects off stops nothing", 1, 1, settings(true, false), {}},
      {"effects on plays the sample", 1, 0, settings(true, true), {"start 9@1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatics& s = statics();
    s.cGame_musicOn = 1;
    s.cGame_effectsOn = 1;
    s.cGame_freshGame = 0;
    enter(GameState::PAUSE_OPTIONS);
    // Never the reset entry inside a level.
    EXPECT_EQ(entries(), (std::vector<int32_t>{82, 83}));
    ASSERT_TRUE(choose(c.optionsRow));
    ASSERT_TRUE(stepUntil([] { return state() == GameState::PAUSE_SOUND_MENU; }));
    EXPECT_EQ(s.cGame_menuParam, c.optionsRow == 0 ? 1 : 4);
    EXPECT_EQ(s.cGame_menuCursor, 0) << "the cursor shows the setting";
    if (c.choice == 0) {
      // Switched off first, so that switching on has something to do.
      (c.optionsRow == 0 ? s.cGame_musicOn : s.cGame_effectsOn) = 0;
    }
    // Something on each channel for a stop to reach.
    loadSounds();
    eraseStore(u"settings");
    if (c.choice == 1)
      for (auto [channel, sound] : {std::pair{0, 1}, {1, 9}, {2, 12}}) B::playSound(channel, sound, 0, 100, 0);
    B::updateSound();
    port().clear();
    statics().cGame_menuCursor = c.choice;
    tapKey(-5);
    EXPECT_EQ(storeRecord("settings"), c.wantSettings);
    EXPECT_EQ(played(), c.wantPort);
    ASSERT_TRUE(stepUntil([] { return state() == GameState::PAUSE_OPTIONS; }));
    leave();
  }
}

TEST_F(PauseMenusTest, BackLeadsUpOneScreen) {
  const struct {
    int32_t from, to;
  } cases[] = {{10, 13}, {11, 10}, {12, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    statics().cGame_menuParam = 1;
    statics().cGame_musicOn = 1;
    statics().cGame_effectsOn = 1;
    enter(c.from);
    step(6);
    eraseStore(u"settings");
    // Effects play on both effect channels: what a switch's stop would reach.
    for (int32_t channel : {1, 2}) playing(channel, 12);
    effects().clear();
    tapKey(-7);
    ASSERT_TRUE(stepUntil([&] { return state() == c.to; }));
    EXPECT_EQ(effects().front(), 9);
    EXPECT_EQ(storeRecord("settings"), Bytes{}) << "back changes no setting";
    EXPECT_EQ(statics().cGame_musicOn + statics().cGame_effectsOn, 2);
    for (const std::string& call : played())
      EXPECT_TRUE(call.rfind("stop", 0) != 0 || call.find("@0") != std::string::npos) << "back stops no effect: " << call;
    leave();
  }
}

}  // namespace

namespace {

using sampletest::near;

// The pause lists on the sample data: the panel and the buttons of sprite 63 show.
class PauseMenuLookTest : public sampletest::SampleScreensTest {};

TEST_F(PauseMenuLookTest, ThePanelAndButtonsPaint) {
  ASSERT_TRUE(toMainMenu());
  // A level loads the button sprite with its own sprites; here it comes straight from the pack.
  cGame::loadMenuSprite(63, -1);
  ASSERT_NE(cGame::spriteTableEntry(63), nullptr);

  std::optional<platform::headless::Frame> frame = frameOf(10);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(frame->at(121, 300), 0xC0C8D0)) << "panel border " << std::hex << frame->at(121, 300);
  EXPECT_TRUE(near(frame->at(200, 300), 0x182028)) << "panel " << std::hex << frame->at(200, 300);
  // Row 0 highlighted at once, row 1 plain: their buttons start 70 left of the labels at x 338.
  EXPECT_TRUE(near(frame->at(272, 90), 0xF0C040)) << "highlighted " << std::hex << frame->at(272, 90);
  EXPECT_TRUE(near(frame->at(272, 150), 0x406070)) << "plain " << std::hex << frame->at(272, 150);

  frame = frameOf(11);
  ASSERT_TRUE(frame);
  std::vector<menutest::Drawn> buttons;
  for (const menutest::Drawn& d : menutest::drawn())
    if (d.kind == 2 && d.sprite == 63) buttons.push_back(d);
  ASSERT_EQ(buttons.size(), 2u) << "music and sound effects";
  for (const menutest::Drawn& b : buttons) {
    const uint32_t c = frame->at(b.x - b.extra + 4, b.y + 25);
    EXPECT_TRUE(near(c, 0x406070) || near(c, 0xF0C040)) << std::hex << c;
  }
}

}  // namespace
