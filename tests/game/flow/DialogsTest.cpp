// The dialog through the loop: answers by keys and by taps, back on the one cancellable question, the
// default answer after a resume, the exit question, and what the dialog and soft keys paint.
#include "game/GameStates.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;
using menutest::Drawn;

std::vector<int32_t> g_effects;
void recordEffect(int32_t sound) { g_effects.push_back(sound); }
void idle(cGame*, int32_t) {}

class DialogsTest : public GameHarness {
 protected:
  void SetUp() override {
    g_effects.clear();
    menutest::drawn().clear();
    GameHarness::SetUp();
    cGame::s_testEffectRecorder = recordEffect;
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s)
      if (s != 3) installHandler(s, idle);
    step();
  }
  void TearDown() override {
    cGame::s_testEffectRecorder = nullptr;
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  // A question open in the state, its reveal done.
  void openQuestion(int32_t state, int32_t id, bool cancellable) {
    cGame::setState(state);
    step();
    cGame::showConfirmDialog(id, cGame::ANSWER_NO, cancellable);
    statics().cGame_dialogOpen = 1;
    statics().cGame_menuTransition = 1;
    statics().cGame_menuTransitionTime = 0;
    step(6);
    g_effects.clear();
  }
  // A key pressed and released between two frames: it reads pressed in the next frame, released in
  // the one after.
  void tapKey(int32_t code) {
    game()->keyPressed(code);
    game()->keyReleased(code);
    step(2);
  }
  void tapAt(int32_t x, int32_t y) {
    game()->pointerPressed(x, y);
    step();
    game()->pointerReleased(x, y);
    step();
  }
};

TEST_F(DialogsTest, KeysMoveAndConfirmTheAnswer) {
  const struct {
    const char* name;
    int32_t id;
    bool cancellable;
    std::vector<int32_t> keys;
    int32_t answer;
    bool answered;
    std::vector<int32_t> effects;
  } cases[] = {
      {"up selects yes", 86, true, {-1}, 1, false, {10}},
      {"up and down alternate", 86, true, {-1, -2}, 0, false, {10, 10}},
      {"the keypad's 2 and 8 too", 95, false, {'2', '8', '8'}, 1, false, {10, 10, 10}},
      {"left and right do nothing", 95, false, {-3, -4}, 0, false, {}},
      {"select answers", 95, false, {-1, -5}, 1, true, {10}},
      {"the keypad's 5 answers", 242, false, {'5'}, 0, true, {}},
      {"the left soft key answers", 39, false, {-6}, 0, true, {}},
      {"back cancels the reset question", 86, true, {-1, -7}, 2, true, {10, 9}},
      {"back does nothing in another question", 95, false, {-1, -7}, 1, false, {10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openQuestion(10, c.id, c.cancellable);
    for (int32_t k : c.keys) tapKey(k);
    EXPECT_EQ(statics().cGame_dialogAnswer, c.answer);
    EXPECT_EQ(statics().cGame_dialogAnswered, c.answered ? 1 : 0);
    EXPECT_EQ(g_effects, c.effects);
    // An answered dialog closes after its reveal runs back.
    step(5);
    EXPECT_EQ(statics().cGame_dialogOpen, c.answered ? 0 : 1);
    statics().cGame_dialogOpen = 0;
    statics().cGame_dialogAnswered = 0;
    statics().cGame_menuAction = 0;
  }
  // A cancelled answer turns into yes at the next move.
  openQuestion(8, 86, true);
  statics().cGame_dialogAnswer = cGame::ANSWER_CANCELLED;
  tapKey(-2);
  EXPECT_EQ(statics().cGame_dialogAnswer, cGame::ANSWER_YES);
}

TEST_F(DialogsTest, TheDefaultAnswerReturnsAfterAResume) {
  openQuestion(7, 95, false);
  tapKey(-1);
  ASSERT_EQ(statics().cGame_dialogAnswer, 1);
  focusAway();
  step();
  focusBack();
  step();
  EXPECT_EQ(statics().cGame_dialogAnswer, 0);
  EXPECT_EQ(statics().cGame_dialogOpen, 1);
}

TEST_F(DialogsTest, YesToTheExitQuestionEndsTheGameWithTheDialogOpen) {
  openQuestion(7, 43, false);
  tapKey(-5);
  // No: the dialog closes and the game goes on.
  EXPECT_EQ(statics().cGame_runState.load(), 0);
  step(5);
  EXPECT_EQ(statics().cGame_dialogOpen, 0);
  openQuestion(7, 43, false);
  tapKey(-1);
  tapKey(-5);
  EXPECT_LT(statics().cGame_runState.load(), 0);
  EXPECT_EQ(statics().cGame_dialogOpen, 1);
  EXPECT_EQ(statics().cGame_menuAction, cGame::ACTION_CLOSE_DIALOG);
  step();
  EXPECT_TRUE(exited());
}

TEST_F(DialogsTest, TapsOnTheAnswers) {
  // With no text the answer zones lie at y 217 (yes) and 287 (no), 100 high, x 200 to 610.
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> taps;
    int32_t answer;
    bool answered;
  } cases[] = {
      {"a tap on the other answer only selects it", {{400, 250}}, 1, false},
      {"a second tap confirms it", {{400, 250}, {400, 250}}, 1, true},
      {"a tap on the preselected answer confirms it", {{400, 350}}, 0, true},
      {"a tap outside the answers does nothing", {{100, 250}, {400, 200}}, 0, false},
      {"edges are outside", {{200, 250}, {610, 250}, {400, 217}}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openQuestion(4, 39, false);
    for (auto [x, y] : c.taps) tapAt(x, y);
    EXPECT_EQ(statics().cGame_dialogAnswer, c.answer);
    EXPECT_EQ(statics().cGame_dialogAnswered, c.answered ? 1 : 0);
    step(5);
    statics().cGame_dialogOpen = 0;
    statics().cGame_dialogAnswered = 0;
    statics().cGame_menuAction = 0;
  }
  // Only the selected answer carries the select key.
  openQuestion(4, 39, false);
  IntArray* zones = statics().IDefines_TOUCH_DIALOG;
  EXPECT_EQ(cGame::getTouchZoneField(zones, 2, 4), -1);
  EXPECT_EQ(cGame::getTouchZoneField(zones, 3, 4), 5);
  EXPECT_EQ(statics().cGame_dialogUntouched, 1);
  game()->pointerPressed(400, 250);
  step();
  EXPECT_EQ(cGame::getTouchZoneField(zones, 2, 4), 5);
  EXPECT_EQ(cGame::getTouchZoneField(zones, 3, 4), -1);
  EXPECT_EQ(statics().cGame_dialogUntouched, 0);
  EXPECT_EQ(g_effects, std::vector<int32_t>{10});
}

// ---- painting ----

class DialogPaintTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ASpriteEx* font = menutest::fixtureSprite({{8, 10}});
    ASpriteEx* icons = menutest::fixtureSprite(std::vector<std::pair<int32_t, int32_t>>(14, {60, 40}));
    ASpriteEx* bars = menutest::fixtureSprite({{4, 4}, {420, 60}, {400, 56}});
    menutest::installSprites({{2, font}, {26, icons}}, {{60, bars}});
    cGame::s_testPaintRecorder = menutest::recordPaint;
  }
  // What one paint of the dialog and its soft keys draws, reveal complete.
  static void paintOnce() {
    menutest::drawn().clear();
    statics().cGame_menuTransitionTime = 300;
    cGame::paintDialog();
    cGame::paintDialogSoftKeys();
  }
};

int g_statePaints = 0;
void countPaints(cGame*, int32_t message) { g_statePaints += message == cGame::MSG_PAINT; }

// While a dialog is open the state, the dialog and its soft keys are painted only in a frame that
// must be redrawn; any other frame draws nothing and the last one stays on the screen.
TEST_F(DialogPaintTest, WithADialogOpenTheStatePaintsOnlyWhenTheScreenMustBeRedrawn) {
  installHandler(8, countPaints);
  openQuestion(8, 86, true);
  step(2);
  const struct {
    const char* what;
    int8_t repaint;  // -1: left as the last tick made it
    int8_t resumed;
    int paints;
  } frames[] = {
      {"nothing to redraw", 0, 0, 0},
      {"a repaint asked for", 1, 0, 1},
      {"the paint cleared the request", -1, 0, 0},
      {"the first frame after a resume", 0, 1, 1},
      // The resume's tick puts the question back to its default answer and asks for a redraw.
      {"the default answer shown", -1, 0, 1},
      {"nothing once more", -1, 0, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(statics().cGame_dialogOpen, 1);
    if (f.repaint >= 0) statics().cGame_repaint = f.repaint;
    statics().cGame_resumed.store(f.resumed);
    g_statePaints = 0;
    menutest::drawn().clear();
    step();
    EXPECT_EQ(g_statePaints, f.paints);
    EXPECT_EQ(menutest::drawn().empty(), f.paints == 0) << "the dialog is drawn with the state, or nothing is";
  }
  // Without a dialog the state paints in every frame.
  statics().cGame_dialogOpen = 0;
  g_statePaints = 0;
  step(3);
  EXPECT_EQ(g_statePaints, 3);
}

TEST_F(DialogPaintTest, QuestionLayoutsByState) {
  // No text: height 0, so the box is 240 high at 145, the question centred at 165, the answers at 265
  // and 335, their bars 28 above.
  const struct {
    int32_t state;
    bool touched;
    std::vector<Drawn> draws;
  } cases[] = {
      {4, false,
       {{0, 61, 6, 190, 145, 0, "-"}, {4, 0, 0, 190, 145, 420, "-"}, {1, 1002, 0, 400, 165, 3, "-"},
        {0, 60, 2, 200, 237, 0, "-"}, {3, 1002, 0, 0, 0, 1, "-"}, {1, 1002, 0, 400, 265, 3, "-"},
        {0, 60, 2, 200, 307, 0, "-"}, {3, 1002, 0, 0, 0, 0, "-"}, {1, 1002, 0, 400, 335, 3, "-"},
        {3, 1002, 0, 0, 0, 0, "-"}}},
      {8, true,
       {{0, 61, 6, 190, 145, 0, "-"}, {4, 0, 0, 190, 145, 420, "-"}, {1, 1002, 0, 400, 165, 3, "-"},
        {0, 60, 2, 200, 237, 0, "-"}, {3, 1002, 0, 0, 0, 4, "-"}, {1, 1002, 0, 400, 265, 3, "-"},
        {0, 60, 2, 200, 307, 0, "-"}, {0, 60, 1, 190, 310, 0, "-"}, {3, 1002, 0, 0, 0, 3, "-"},
        {1, 1002, 0, 400, 335, 3, "-"}, {3, 1002, 0, 0, 0, 0, "-"}, {0, 1026, 8, 730, 425, 0, "-"}}},
      {10, false,
       {{1, 1002, 0, 400, 165, 3, "-"}, {2, 63, 6, 400, 240, 70, "-"}, {3, 1002, 0, 0, 0, 4, "-"},
        {1, 1002, 0, 400, 265, 3, "-"}, {2, 63, 3, 400, 310, 70, "-"}, {3, 1002, 0, 0, 0, 3, "-"},
        {1, 1002, 0, 400, 335, 3, "-"}, {3, 1002, 0, 0, 0, 0, "-"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    statics().cGame_state = c.state;
    cGame::showConfirmDialog(39, cGame::ANSWER_NO, c.state == 8);
    statics().cGame_dialogUntouched = c.touched ? 0 : 1;
    paintOnce();
    EXPECT_EQ(menutest::drawn(), c.draws);
  }
}

TEST_F(DialogPaintTest, AMessageShowsItsOwnSoftKeyAndRestoresTheScreens) {
  statics().cGame_state = GameState::OPTIONS;
  cGame::setSoftKeys(23, -1);
  cGame::showMessageDialog(nullptr);
  paintOnce();
  const std::vector<Drawn> want = {{0, 61, 6, 190, 245, 0, "-"},
                                   {4, 0, 0, 190, 245, 420, "-"},
                                   {1, 1002, 0, 400, 265, 3, "-"},
                                   {3, 1002, 0, 0, 0, 0, "-"},
                                   {0, 1026, 12, 10, 425, 0, "-"}};
  EXPECT_EQ(menutest::drawn(), want);
  EXPECT_EQ(statics().cGame_softKeyRight, 23);
  EXPECT_EQ(statics().cGame_softKeyLeft, -1);
}

TEST_F(DialogPaintTest, SoftKeys) {
  const struct {
    const char* name;
    int32_t state;
    bool failed;
    int32_t right, left, touchedKey;
    std::vector<Drawn> draws;
  } cases[] = {
      {"nothing in play", 13, false, 2, 5, -1, {}},
      {"the failure prompt's keys in play",
       13,
       true,
       2,
       5,
       -1,
       {{3, 1002, 0, 0, 0, 0, "-"}, {0, 1026, 12, 10, 425, 0, "-"}, {0, 1026, 8, 730, 425, 0, "-"}}},
      {"label 42 is a text, 221 the other icon",
       7,
       false,
       221,
       42,
       -1,
       {{3, 1002, 0, 0, 0, 0, "-"}, {1, 1002, 0, 0, 478, 36, "-"}, {0, 1026, 4, 730, 425, 0, "-"}}},
      {"held frames", 7, false, 221, 5, 19,
       {{3, 1002, 0, 0, 0, 0, "-"}, {0, 1026, 12, 10, 425, 0, "-"}, {0, 1026, 5, 730, 425, 0, "-"}}},
      {"held left", 7, false, 8, 5, 18,
       {{3, 1002, 0, 0, 0, 0, "-"}, {0, 1026, 13, 10, 425, 0, "-"}, {0, 1026, 8, 730, 425, 0, "-"}}},
      {"none", 7, false, -1, -1, -1, {{3, 1002, 0, 0, 0, 0, "-"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_state = c.state;
    statics().cGame_levelFailed = c.failed;
    cGame::setSoftKeys(c.right, c.left);
    statics().cGame_softKeyTouched = c.touchedKey >= 0;
    statics().cGame_touchedKey.store(c.touchedKey);
    menutest::drawn().clear();
    cGame::paintSoftKeys();
    EXPECT_EQ(menutest::drawn(), c.draws);
  }
}

}  // namespace
