// The main menu through the loop: its list by progress, unlocks and promotion answers, the rows
// sliding in, select while sliding, the blink before each entry's action, the corner keys, the exit
// question and the menu music. The progress comes from the saved record, the promotion entries from
// the module prepared on promotion data written for the case, the music from the sound manager on the
// fake port.
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStates.h"
#include "game/promo/Plinq.h"
#include "tests/game/support/PromoDeviceSupport.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using menutest::Drawn;
using screentest::ScreenTest;

constexpr int32_t L = cGame::MENU_LOCKED;
constexpr int32_t B = cGame::MENU_BADGE;
constexpr int32_t P = cGame::MENU_PROMO;

// The promotion module: without data, on the sample's file (entries offered, no direct link), or on
// a file that offers nothing but holds a direct link.
enum class Promo { None, Offers, LinkOnly };

class MainMenuTest : public ScreenTest {
 protected:
  struct Progress {
    bool saved = true;  // false: no progress store yet (first start)
    int32_t checkpointId = -1, level = 0, highest = 0;
    Promo promo = Promo::None;
  };
  // The progress saved as the record the menu loads on entry (a checkpoint with the player's
  // snapshot), and the promotion module prepared.
  void setProgress(const Progress& p) {
    if (p.saved) {
      datakit::ProgressRecord r;
      r.level = p.level;
      r.highestLevel = p.highest;
      r.checkpointId = p.checkpointId;
      if (p.checkpointId >= 0) {
        datakit::ActorRecord player;
        player.targetObject = 2;
        r.snapshot = {player};
      }
      writeStore(u"progress", datakit::progressRecord(r));
    } else {
      eraseStore(u"progress");
    }
    GameStatics& s = statics();
    // Stale values in memory: the saved record wins on entry.
    s.cGame_level = 4;
    s.cGame_checkpointId = 5;
    switch (p.promo) {
      case Promo::None: Plinq::staticInit(); break;
      case Promo::Offers: promotest::reload(m_device, promotest::sampleFile(), promotest::sampleProperties()); break;
      case Promo::LinkOnly:
        promotest::reload(m_device, promotest::fileWithLanguages({u"en", u"zz"}),
                          {{u"Plinq-Direct", u"http://example.com/direct"}});
        break;
    }
  }
  // The main menu entered and its rows settled.
  void settle() {
    enter(GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_menuCursorMoved == 1; }));
  }
};

TEST_F(MainMenuTest, TheListFollowsProgressUnlocksAndThePromotionModule) {
  const struct {
    const char* name;
    Progress progress;
    std::vector<int32_t> want;
    int32_t wantLevel, wantCheckpoint;
  } cases[] = {
      {"first start", {.saved = false}, {66, 76, 176 | L, 70, 74}, 0, -1},
      {"a new game saved", {}, {66, 76, 176 | L, 70, 74}, 0, -1},
      {"a checkpoint: continue", {.checkpointId = 2, .level = 1}, {92, 76, 176 | L, 70, 74}, 1, 2},
      {"a level played: continue", {.level = 2}, {92, 76, 176 | L, 70, 74}, 2, -1},
      {"after a bonus level: new game, level and checkpoint dropped",
       {.checkpointId = 1, .level = 7, .highest = 6},
       {66, 76, 176, 70, 74},
       0,
       -1},
      {"level 6 reached: bonus levels open", {.highest = 6}, {66, 76, 176, 70, 74}, 0, -1},
      {"the promotion module offers entries", {.promo = Promo::Offers}, {66, 76, 67 | B | P, 176 | L, 70, 74}, 0, -1},
      {"a link held, nothing offered", {.promo = Promo::LinkOnly}, {66, 76, 209 | B, 176 | L, 70, 74}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setProgress(c.progress);
    enter(GameState::MAIN_MENU);
    EXPECT_EQ(entries(), c.want);
    EXPECT_EQ(statics().cGame_level, c.wantLevel);
    EXPECT_EQ(statics().cGame_checkpointId, c.wantCheckpoint);
    EXPECT_EQ(statics().cGame_menuCursor, 0);
    // One zone per visible row, the rest emptied.
    IntArray* zones = statics().IDefines_TOUCH_MAIN_MENU;
    const int32_t n = static_cast<int32_t>(c.want.size());
    for (int32_t i = 0; i < cGame::MAIN_MENU_ROWS; ++i) {
      const int32_t z = i + 2;
      EXPECT_EQ(cGame::getTouchZoneField(zones, z, 1), i < n ? (10 - n) * 30 - 48 + 60 * i : 0) << i;
      EXPECT_EQ(cGame::getTouchZoneField(zones, z, 2), i < n ? 403 : 0) << i;
    }
    cGame::setState(GameState::TITLE);
    step();
  }
}

TEST_F(MainMenuTest, DebugModeOpensTheBonusLevelsAtTheNextEntry) {
  // Not a first start, which would begin a new game and so leave debug mode.
  setProgress({});
  statics().cGame_debugMode = 1;
  enter(GameState::MAIN_MENU);
  EXPECT_EQ(entries()[2], 176 | L);
  EXPECT_EQ(game()->unlockAll, 1);
  EXPECT_EQ(statics().cGame_highestLevel, 6);
  // Still open once debug mode is off again: the unlock stays with the canvas.
  statics().cGame_debugMode = 0;
  statics().cGame_highestLevel = 0;
  cGame::setState(GameState::TITLE);
  step();
  enter(GameState::MAIN_MENU);
  EXPECT_EQ(entries()[2], 176);
}

TEST_F(MainMenuTest, SelectWhileSlidingSettlesThenTheChosenRowBlinksBeforeItsAction) {
  enter(GameState::MAIN_MENU);
  statics().cGame_alternateMode = 1;
  ASSERT_EQ(statics().cGame_menuCursorMoved, 0);
  tapKey(-5);
  EXPECT_EQ(statics().cGame_menuCursorMoved, 1);
  EXPECT_EQ(statics().cGame_menuSelectTimer, -1);
  tapKey(-5);
  ASSERT_EQ(statics().cGame_menuSelectTimer, 0);
  // Input is ignored while the row blinks; the row shows in every third frame.
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  tapKey(-2);
  EXPECT_EQ(statics().cGame_menuCursor, 0);
  int frames = 2;  // the tap's two
  while (statics().cGame_menuSelectTimer >= 0 && frames < 30) {
    step();
    ++frames;
  }
  cGame::s_testPaintRecorder = nullptr;
  EXPECT_EQ(frames, 11);
  int shown = 0;
  for (const Drawn& d : menutest::drawnOf(1))
    if (d.frame == 66) ++shown;
  EXPECT_EQ(shown, 4);  // timer 0, 3, 6, 9
  // Then the action, after the closing transition.
  EXPECT_EQ(statics().cGame_menuAction, cGame::ACTION_LOADING);
  ASSERT_TRUE(stepUntil([] { return state() == GameState::LOADING; }));
  EXPECT_EQ(statics().cGame_level, 0);
  EXPECT_EQ(statics().cGame_loadingType, 1);
  EXPECT_EQ(statics().cGame_stateAfterLoading, 13);
  EXPECT_EQ(statics().cGame_alternateMode, 0);
}

TEST_F(MainMenuTest, EachEntryCarriesOutItsAction) {
  const struct {
    const char* name;
    Progress progress;
    int32_t row;
    int32_t wantState, wantLevel;
    bool wantContinue, wantStop;
    int32_t checkpointLevel = -1;  // set once the menu has loaded the progress
  } cases[] = {
      {"continue at the checkpoint", {.checkpointId = 3, .level = 2}, 0, 5, 2, true, false},
      {"continue a bonus level's checkpoint at level 0", {.checkpointId = 3, .level = 2}, 0, 5, 0, true, false, 7},
      {"continue without a checkpoint", {.level = 3}, 0, 5, 3, false, false},
      {"level select", {}, 1, 15, 0, false, false},
      {"bonus levels", {.highest = 6}, 2, 23, 0, false, false},
      {"help", {}, 3, 21, 0, false, false},
      {"promotion", {.promo = Promo::Offers}, 2, 25, 0, false, true},
      {"promotion return", {.promo = Promo::LinkOnly}, 2, 26, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setProgress(c.progress);
    statics().cGame_continueFromCheckpoint = 0;
    // The menu music plays on channel 0 once the menu is up: what a promotion entry stops.
    statics().cGame_musicOn = 1;
    loadSounds();
    settle();
    ASSERT_TRUE(stepUntil([] { return BraeLibPlayer::getChannelSound(0) == 0; }));
    if (c.checkpointLevel >= 0) statics().cGame_checkpointLevel = static_cast<int8_t>(c.checkpointLevel);
    cGame::ensureMenuRecord();
    statics().cGame_menuCursors->data()[3] = 4;
    statics().cGame_menuCursor = c.row;
    port().clear();
    tapKey(-5);
    ASSERT_TRUE(stepUntil([] { return state() != GameState::MAIN_MENU; }));
    EXPECT_EQ(state(), c.wantState);
    if (c.wantState == 5) {
      EXPECT_EQ(statics().cGame_level, c.wantLevel);
      EXPECT_EQ(statics().cGame_stateAfterLoading, 13);
      EXPECT_EQ(statics().cGame_continueFromCheckpoint, c.wantContinue ? 1 : 0);
    }
    if (c.wantState == 15 || c.wantState == 23) {
      EXPECT_EQ(statics().cGame_menuCursors->data()[3], 0);
    }
    if (c.wantState == 21) {
      EXPECT_EQ(statics().cGame_menuParam, -1);
    }
    EXPECT_EQ(played(), c.wantStop ? std::vector<std::string>{"stop 0@0"} : std::vector<std::string>{});
  }
}

TEST_F(MainMenuTest, CornerKeysOpenTheScrollingTextAndTheOptions) {
  const struct {
    int32_t code, want;
  } cases[] = {{'7', 14}, {'9', 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    settle();
    tapKey(c.code);
    ASSERT_TRUE(stepUntil([] { return state() != GameState::MAIN_MENU; }));
    EXPECT_EQ(state(), c.want);
  }
  // By touch: the left button shows pressed while held and acts on release.
  settle();
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  game()->pointerPressed(50, 430);
  step();
  cGame::s_testPaintRecorder = nullptr;
  const std::vector<Drawn> frames = menutest::drawnOf(0);
  EXPECT_NE(std::find(frames.begin(), frames.end(), Drawn{0, 1026, 3, 10, 390, 0, "-"}), frames.end());
  EXPECT_EQ(state(), GameState::MAIN_MENU);
  game()->pointerReleased(50, 430);
  ASSERT_TRUE(stepUntil([] { return state() != GameState::MAIN_MENU; }));
  EXPECT_EQ(state(), GameState::SCROLLING_TEXT);
  // The cursor is remembered when the menu is left, though the next entry starts at the top.
  settle();
  statics().cGame_menuCursor = 3;
  tapKey('9');
  ASSERT_TRUE(stepUntil([] { return state() == GameState::OPTIONS; }));
  EXPECT_EQ(statics().cGame_menuCursors->data()[0], 3);
}

TEST_F(MainMenuTest, ExitAnsweredYesEndsTheGameAfterTheFrame) {
  settle();
  statics().cGame_menuCursor = 4;
  tapKey(-5);
  ASSERT_TRUE(stepUntil([] { return statics().cGame_dialogOpen == 1; }));
  EXPECT_EQ(statics().cGame_dialogId, 43);
  EXPECT_EQ(statics().cGame_dialogAnswer, cGame::ANSWER_NO);
  EXPECT_EQ(statics().cGame_dialogCancellable, 0);
  step(6);
  tapKey(-1);
  tapKey(-5);
  EXPECT_LT(statics().cGame_runState.load(), 0);
  EXPECT_EQ(state(), GameState::MAIN_MENU);
  step();
  EXPECT_TRUE(exited());
}

TEST_F(MainMenuTest, MenuMusicStartsOnceChannelZeroIsSilentWhateverCameBefore) {
  // The starts that reached the players, and the menu music's loop count (-1: endless).
  auto starts = [] {
    std::vector<std::string> out;
    for (const gametest::FakeSoundPort::Call& c : port().calls()) {
      const std::string at = " " + std::to_string(c.sound) + "@" + std::to_string(c.channel);
      if (c.op == "start") out.push_back("start" + at);
      if (c.op == "loop" && c.sound == 0) out.push_back("loop" + at + " " + std::to_string(c.arg));
    }
    return out;
  };
  const std::vector<std::string> menuMusic = {"loop 0@0 -1", "start 0@0"};
  for (int32_t previous : {6, 8, 5, 25, 24, 26}) {
    for (bool busy : {false, true}) {
      for (bool musicOn : {true, false}) {
        SCOPED_TRACE(std::to_string(previous) + (busy ? " busy" : " silent") + (musicOn ? " on" : " off"));
        cGame::setState(previous);
        step();
        statics().cGame_musicOn = musicOn;
        loadSounds();
        // Busy: another screen's music still plays on channel 0.
        if (busy) playing(0, 1);
        enter(GameState::MAIN_MENU);
        ASSERT_EQ(statics().cGame_prevState, previous);
        step(2);
        const bool plays = musicOn && !busy;
        EXPECT_EQ(starts(), plays ? menuMusic : std::vector<std::string>{});
        EXPECT_EQ(statics().cGame_menuMusicPending, plays ? 0 : 1);
        // Once channel 0 falls silent the pending music starts, once.
        if (busy && musicOn) {
          runOut(0);
          step(4);
          EXPECT_EQ(starts(), menuMusic);
          EXPECT_EQ(statics().cGame_menuMusicPending, 0);
        }
      }
    }
  }
}

TEST_F(MainMenuTest, RowsSlideInOneAfterAnotherThenSettle) {
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  enter(GameState::MAIN_MENU);
  // Row i's label centre by painted frame: +40 a frame from 200, row i + 1 once row i passes 100.
  std::vector<std::vector<int32_t>> xs;
  while (statics().cGame_menuCursorMoved == 0 && xs.size() < 40) {
    menutest::drawn().clear();
    step();
    std::vector<int32_t> row;
    for (const Drawn& d : menutest::drawnOf(1))
      if (d.sprite == 1002 && d.frame != 0) row.push_back(d.x);
    xs.push_back(row);
  }
  ASSERT_EQ(xs.front(), (std::vector<int32_t>{240, 200, 200, 200, 200}));
  EXPECT_EQ(xs[1], (std::vector<int32_t>{280, 200, 200, 200, 200}));
  EXPECT_EQ(xs[2], (std::vector<int32_t>{320, 240, 200, 200, 200}));
  EXPECT_EQ(xs[3], (std::vector<int32_t>{360, 280, 200, 200, 200}));
  EXPECT_EQ(xs.back(), (std::vector<int32_t>{400, 400, 400, 400, 400}));
  EXPECT_EQ(xs.size(), 13u);
  // Settled: rows 60 apart around 250 + 20; the locked row with its lock, never highlighted.
  menutest::drawn().clear();
  step();
  std::vector<Drawn> labels;
  for (const Drawn& d : menutest::drawnOf(1))
    if (d.sprite == 1002 && d.frame != 0) labels.push_back(d);
  ASSERT_EQ(labels.size(), 5u);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(labels[i].y, 150 + 60 * i);
  const std::vector<Drawn> frames = menutest::drawnOf(0);
  EXPECT_NE(std::find(frames.begin(), frames.end(), Drawn{0, 60, 6, 410, 280, 0, "-"}), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), Drawn{0, 1026, 2, 10, 390, 0, "-"}), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), Drawn{0, 1026, 0, 705, 390, 0, "-"}), frames.end());
  cGame::s_testPaintRecorder = nullptr;
}

TEST_F(MainMenuTest, ThePromotionBadgeKeepsTheMenuRepainting) {
  // The module draws its badge while enabled and not yet visited.
  setProgress({.promo = Promo::Offers});
  ObjectArray* images = ObjectArray::create(ID_javax_microedition_lcdui_Image, 2);
  statics().cGame_menuImages = images;
  images->data()[1] = javax_microedition_lcdui_Image::createMutableImage(8, 8);
  settle();
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  step();
  cGame::s_testPaintRecorder = nullptr;
  const std::vector<Drawn> frames = menutest::drawnOf(0);
  // Row 2 of 6 at y 120 + 120; the badge 223 right of the label's left, 4 above, anchor top-right.
  EXPECT_NE(std::find(frames.begin(), frames.end(), Drawn{0, -1, 1, 623, 236, 24, "-"}), frames.end());
  EXPECT_EQ(statics().cGame_menuBadgeActive, 1);
}

TEST_F(MainMenuTest, AMissingTextIsDrawnAsNothing) {
  menutest::drawn().clear();
  cGame::s_testPaintRecorder = menutest::recordPaint;
  cGame::drawFontText(2, 2, nullptr, 425, 45, 3);
  EXPECT_TRUE(menutest::drawn().empty());
  cGame::drawFontText(1, 4, String::fromCString("Hi"), 10, 20, 17);
  cGame::s_testPaintRecorder = nullptr;
  EXPECT_EQ(menutest::drawn(),
            (std::vector<Drawn>{{3, 1001, 0, 0, 0, 4, "-"}, {1, 1001, 0, 10, 20, 17, "Hi"}}));
}

}  // namespace
