// The level select, the bonus-level select and the mode choice through the loop: which levels are
// offered for the progress made, where each choice leads (straight into loading, or the mode
// choice), what is saved, and where back goes.
#include "game/GameStates.h"
#include "tests/game/support/SampleScreensSupport.h"
#include "tests/game/support/ScreenTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screentest::effects;
using screentest::ScreenTest;

// Drives the level, bonus, mode, menu 1 and retry screens by setting the game's statics, entering
// a state, tapping a key and stepping the loop until the expected state comes up. The cases of a
// table share one running game, so each sets the statics it depends on before enter() and ends
// with leave(). Writes to the store are detected with a marker record: where markProgress() is
// used it goes in just before the key, and saved() compares the store with it afterwards. The
// second fixture runs on the sample data instead and checks the texts and pixels drawn.
class SecondaryMenusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int32_t s : {15, 16, 17, 20, 22, 23}) installHandler(s, nullptr);
    // The row bar 340 wide, as in the sample data.
    menutest::installSprites({}, {{60, menutest::fixtureSprite({{80, 4}, {334, 4}, {340, 4}})}});
  }
  // Row `row` chosen; true once the closing transition has carried the choice out.
  bool choose(int32_t row) {
    // The cursor is written directly, so no up or down keys are needed to reach the row. The wait
    // ends when no menu action is pending; callers then wait for the state the choice leads to.
    statics().cGame_menuCursor = row;
    tapKey(-5);
    return stepUntil([] { return statics().cGame_menuAction == cGame::ACTION_NONE; });
  }
  // Back to a neutral screen between cases.
  void leave() {
    // setState only requests the change; the step carries it out, so the next case enters its
    // screen from the title and not from where this one ended.
    cGame::setState(GameState::TITLE);
    step();
  }
  // A progress record of the test's own; saved() once the store holds another.
  void markProgress() {
    datakit::ProgressRecord mark;
    mark.progressPoints = 777;
    m_mark = datakit::progressRecord(mark);
    writeStore(u"progress", m_mark);
  }
  // Compares the whole record, so a save counts as soon as one byte differs from the marker; the
  // 777 points keep the marker unlike the small progress these tests set up.
  bool saved() const { return storeRecord("progress") != m_mark; }
  screentest::Bytes m_mark;
};

TEST_F(SecondaryMenusTest, TheLevelSelectOffersTheStoryLevelsReached) {
  // Highest level n offers levels 0 to n, capped at six entries, and the 9 is itself cut down to 6
  // on entry. A single entry stands in one column at 400; more use two columns 390 apart, the
  // first at 400 - 390 / 2 = 205 and the second at 595.
  const struct {
    int32_t highest;
    std::vector<int32_t> entries;
    int32_t storedHighest, columnX, spacing;
  } cases[] = {
      {0, {57}, 0, 400, 390},
      {4, {57, 58, 59, 60, 61}, 4, 205, 390},
      {6, {57, 58, 59, 60, 61, 62}, 6, 205, 390},
      {9, {57, 58, 59, 60, 61, 62}, 6, 205, 390},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highest);
    statics().cGame_highestLevel = static_cast<int8_t>(c.highest);
    enter(GameState::LEVEL_SELECT);
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(statics().cGame_highestLevel, c.storedHighest);
    // The columns are centred on x 400.
    EXPECT_EQ(statics().cGame_menuColumnX, c.columnX);
    EXPECT_EQ(statics().cGame_menuColumnSpacing, c.spacing);
    EXPECT_EQ(statics().cGame_softKeyRight, 23);
    leave();
  }
}

TEST_F(SecondaryMenusTest, APickedLevelLoadsOrAsksForTheMode) {
  // The row is the level number. Below highest level 6 the rows 0 to 2 tried here load with mode
  // 0, row 3 loads with mode 1, and rows 4 and 5 ask. At 6 even rows 0 and 3 ask.
  const struct {
    int32_t highest, row;
    int32_t wantState;  // 5 loading then play, or 22
    int32_t wantMode;   // -1 untouched
  } cases[] = {
      {0, 0, 5, 0}, {4, 1, 5, 0}, {4, 2, 5, 0}, {4, 3, 5, 1}, {4, 4, 22, -1},
      {5, 5, 22, -1}, {6, 0, 22, -1}, {6, 3, 22, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.highest) + " row " + std::to_string(c.row));
    GameStatics& s = statics();
    s.cGame_highestLevel = static_cast<int8_t>(c.highest);
    // Starting values that differ from every expected result: 7 is neither mode, so finding it
    // again proves the mode was left alone, and the checkpoint and completion values must visibly
    // be reset.
    s.cGame_alternateMode = 7;
    s.cGame_checkpointId = 3;
    s.cGame_checkpointValueA = 5;
    s.cGame_levelComplete = 1;
    enter(GameState::LEVEL_SELECT);
    step(6);
    ASSERT_TRUE(choose(c.row));
    ASSERT_TRUE(stepUntil([&] { return state() == c.wantState; }));
    EXPECT_EQ(s.cGame_level, c.row);
    EXPECT_EQ(s.cGame_checkpointId, -1);
    EXPECT_EQ(s.cGame_checkpointValueA, 0);
    EXPECT_EQ(s.cGame_levelComplete, 0);
    EXPECT_EQ(s.cGame_alternateMode, c.wantMode < 0 ? 7 : c.wantMode);
    if (c.wantState == 5) {
      EXPECT_EQ(s.cGame_loadingType, 1);
      EXPECT_EQ(s.cGame_stateAfterLoading, 13);
    }
    // markProgress() has not run in this test, so the marker is still empty and this holds only
    // while the store gives an empty progress record.
    EXPECT_FALSE(saved()) << "the level select saves nothing";
    leave();
  }
}

TEST_F(SecondaryMenusTest, TheBonusLevelsAreOfferedWhateverTheProgress) {
  statics().cGame_highestLevel = 0;
  enter(GameState::BONUS_LEVEL_SELECT);
  EXPECT_EQ(entries(), (std::vector<int32_t>{202, 203, 204}));
  step(6);
  ASSERT_TRUE(choose(1));
  ASSERT_TRUE(stepUntil([] { return state() == GameState::MODE_CHOICE; }));
  // Bonus levels are numbered after the story's 0 to 5, so row 1 is level 7.
  EXPECT_EQ(statics().cGame_level, 7);
  EXPECT_EQ(statics().cGame_checkpointId, -1);
}

TEST_F(SecondaryMenusTest, TheModeChoiceSavesStoryLevelsAndKeepsItsCursor) {
  // Each mode is picked once on a story level and once on a bonus level, which shows that saving
  // depends on the level and not on the row.
  const struct {
    int32_t level, row;
    bool save;
  } cases[] = {{2, 0, true}, {4, 1, true}, {7, 1, false}, {6, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    statics().cGame_level = c.level;
    enter(GameState::MODE_CHOICE);
    EXPECT_EQ(entries(), (std::vector<int32_t>{169, 171}));
    step(6);
    // Written after the screen has opened, so only a save made by the key press can replace it.
    markProgress();
    statics().cGame_menuCursor = c.row;
    tapKey(-5);
    // Saved at once, before the transition has run.
    EXPECT_EQ(saved(), c.save);
    ASSERT_TRUE(stepUntil([] { return state() == GameState::LOADING; }));
    EXPECT_EQ(statics().cGame_alternateMode, c.row);
    EXPECT_EQ(statics().cGame_loadingType, 1);
    EXPECT_EQ(statics().cGame_stateAfterLoading, 13);
    // It reopens on the mode chosen last.
    enter(GameState::MODE_CHOICE);
    EXPECT_EQ(statics().cGame_menuCursor, c.row);
    leave();
  }
}

TEST_F(SecondaryMenusTest, BackLeadsToTheScreenBefore) {
  const struct {
    const char* name;
    std::vector<int32_t> path;  // states entered in order; back is pressed in the last
    int32_t want;
  } cases[] = {
      {"level select", {15}, 7},
      {"bonus levels", {23}, 7},
      {"mode choice from the level select", {15, 22}, 15},
      {"mode choice from the bonus levels", {23, 22}, 23},
      {"mode choice after a level", {5, 22}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_highestLevel = 6;
    statics().cGame_level = 1;
    for (int32_t s : c.path) enter(s);
    step(6);
    markProgress();
    // Cleared so that front() is the effect of this key press and not one left from entering the
    // path's screens.
    effects().clear();
    tapKey(-7);
    ASSERT_TRUE(stepUntil([&] { return state() == c.want; }));
    EXPECT_EQ(effects().front(), 9);
    EXPECT_FALSE(saved()) << "back saves nothing";
    leave();
  }
}

TEST_F(SecondaryMenusTest, TheUnrequestedScreensStillLeadWhereTheyShould) {
  // Continuing takes the checkpoint's level over the current one: level 2 with checkpoint 4 on
  // level 3 loads level 3. Retry with the same checkpoint id loads level 2 and leaves the continue
  // flag at 0.
  const struct {
    const char* name;
    int32_t state, level, checkpointId, checkpointLevel;
    int32_t code;  // the key tapped: -5 select (first entry), -7 back
    int32_t wantState, wantLevel, wantLoading;
    int32_t wantContinue;
  } cases[] = {
      {"menu 1: new game", 16, 0, -1, 0, -5, 5, 0, 1, 0},
      {"menu 1: continue from the checkpoint", 16, 2, 4, 3, -5, 5, 3, 1, 1},
      {"menu 1: a bonus level is not continued", 16, 7, -1, 7, -5, 5, 0, 1, 0},
      {"menu 1: back", 16, 0, -1, 0, -7, 7, 0, 17, 0},
      {"retry: the level again", 20, 2, 4, 2, -5, 5, 2, 1, 0},
      {"retry: a bonus level goes to the main menu", 20, 7, -1, 0, -5, 7, 0, 17, 0},
      {"retry: back", 20, 2, -1, 0, -7, 19, 2, 17, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatics& s = statics();
    s.cGame_level = c.level;
    s.cGame_checkpointId = static_cast<int8_t>(c.checkpointId);
    s.cGame_checkpointLevel = static_cast<int8_t>(c.checkpointLevel);
    s.cGame_continueFromCheckpoint = 0;
    // A value that starting a level replaces with 1; a case expecting 17 therefore checks that the
    // key led elsewhere without setting up a level load.
    s.cGame_loadingType = 17;
    enter(c.state);
    step(6);
    tapKey(c.code);
    ASSERT_TRUE(stepUntil([&] { return state() == c.wantState; }));
    EXPECT_EQ(s.cGame_level, c.wantLevel);
    EXPECT_EQ(s.cGame_loadingType, c.wantLoading);
    if (c.wantLoading == 1) {
      EXPECT_EQ(s.cGame_stateAfterLoading, 13);
    }
    EXPECT_EQ(s.cGame_continueFromCheckpoint, c.wantContinue);
    leave();
  }
}

// On the sample data: the best score of each bonus level under its row, and the mode choice's
// description under its two rows.
class SecondaryMenusLookTest : public sampletest::SampleScreensTest {
 protected:
  // The pairs keep the order of the draw records, and the expected lists compare that order too:
  // the bonus title comes last although it stands highest, at y 45.
  static std::vector<std::pair<std::string, int32_t>> texts(int32_t sprite) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const menutest::Drawn& d : menutest::drawn())
      if (d.kind == 1 && d.sprite == sprite && (d.frame == 0 || d.frame == 226)) out.push_back({d.text, d.y});
    return out;
  }
};

TEST_F(SecondaryMenusLookTest, BestScoresAndTheModeDescription) {
  ASSERT_TRUE(toMainMenu());
  ShortArray* scores = statics().cGame_bestScores;
  ASSERT_NE(scores, nullptr);
  scores->data()[0] = 120;
  // A score of zero must still be drawn, as "BEST: 0", and not left out.
  scores->data()[1] = 0;
  scores->data()[2] = 5;
  ASSERT_TRUE(frameOf(23));
  EXPECT_EQ(texts(1002), (std::vector<std::pair<std::string, int32_t>>{
                             {"BEST: 120", 220}, {"BEST: 0", 310}, {"BEST: 5", 400}, {"BONUS LEVELS", 45}}));
  statics().cGame_level = 7;
  std::optional<platform::headless::Frame> frame = frameOf(22);
  ASSERT_TRUE(frame);
  EXPECT_EQ(texts(1001), (std::vector<std::pair<std::string, int32_t>>{
                             {"CHOOSE A MODE FOR THE LEVEL. (SAMPLE DATA)", 320}}));
  // Its ink below the rows.
  int ink = 0;
  // Counts the pixels that differ from the background, sampled at the left edge beside the text;
  // more than 100 of the 25 x 400 must do so.
  for (int y = 320; y < 345; ++y)
    for (int x = 200; x < 600; ++x) ink += !sampletest::near(frame->at(x, y), frame->at(5, 330));
  EXPECT_GT(ink, 100);
}

}  // namespace
