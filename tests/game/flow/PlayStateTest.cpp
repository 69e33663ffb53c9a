// The play state through the loop on a device whose level pack holds the sample level: the level
// continued on entry, the pause key and a resume opening the pause menu only after nine ticks, and a
// level the pack refuses taking the player back to the main menu. Then what follows a finished level
// and the progress table.
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "game/GameArrays.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/ScreenTestSupport.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/PackWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace screentest;

constexpr int32_t LEFT_SOFT_KEY = -6;

class PlayStateTest : public ScreenTest {
 protected:
  // The sample data, with a level pack ("levels", string constant 144): level 0 the sample level,
  // level 1 a broken item, the geometry at item 9.
  void writeDevice() override {
    std::vector<std::u16string> constants = datakit::SampleDevice::constants();
    if (constants.size() <= cGame::LEVEL_PACK_TEXT) constants.resize(cGame::LEVEL_PACK_TEXT + 1);
    constants[cGame::LEVEL_PACK_TEXT] = u"levels";
    datakit::ConstantsWriter constantsFile;
    for (const std::u16string& text : constants) constantsFile.add(text);
    auto entries = testpaths::sampleEntries();
    for (auto& [name, bytes] : entries)
      if (name == u"constants.bin") bytes = constantsFile.bytes();
    // This pack stands in for the sample's own.
    std::erase_if(entries, [](const auto& entry) { return entry.first.starts_with(u"levels"); });
    datakit::LevelPair pair = datakit::writeLevelPair(datakit::sampleLevel(), datakit::sampleGeometry());
    datakit::PackWriter levels;
    levels.addPlain(0, pair.level);
    levels.addPlain(0, {1, 2, 3});
    for (int i = 2; i < 9; ++i) levels.addPlain(0, {});
    levels.addPlain(0, pair.geometry);
    std::vector<std::vector<uint8_t>> parts = levels.parts();
    for (size_t p = 0; p < parts.size(); ++p)
      entries.push_back({datakit::PackWriter::partName(u"levels", static_cast<int>(p)), parts[p]});
    m_device.write(datakit::SampleDevice::ARCHIVE_PATH, datakit::SampleDevice::archive(entries));
  }
  void SetUp() override {
    ScreenTest::SetUp();
    installHandler(13, nullptr);
  }
  // Play entered at level `level`, continued from its start as the main menu asks for it.
  void enterLevel(int32_t level) {
    GameStatics& s = statics();
    s.cGame_level = level;
    s.cGame_checkpointId = -1;
    s.cGame_continueFromCheckpoint = 1;
    // Music on, so that the level's music reaches channel 0.
    s.cGame_musicOn = 1;
    port().clear();
    enter(GameState::PLAY);
  }
  static bool pauseRequested() {
    return state() == GameState::PAUSE_MENU ||
           (statics().cGame_stateChangePending && statics().cGame_nextState == GameState::PAUSE_MENU);
  }
  void resume() {
    focusAway();
    focusBack();
    step();
  }
};

TEST_F(PlayStateTest, TheLevelIsContinuedOnEntryWithItsMusic) {
  statics().cGame_playSuspended = 1;
  enterLevel(0);
  GameStatics& s = statics();
  ASSERT_EQ(state(), GameState::PLAY);
  EXPECT_EQ(s.cGame_continueFromCheckpoint, 0);
  ASSERT_NE(s.cActor_player, nullptr);
  EXPECT_EQ(s.cActor_player->m_health, s.cActor_player->m_maxHealth);
  EXPECT_EQ(s.cGame_levelRestarted, 1);
  EXPECT_EQ(s.cGame_currentZone, -1);
  EXPECT_EQ(s.cGame_loadingType, cGame::LOADING_NONE);
  EXPECT_EQ(s.cGame_playSuspended, 0);
  EXPECT_EQ(s.cGame_levelFrames, 1) << "enter and the first tick in one frame";
  EXPECT_EQ(s.cGame_softKeyRight, -1);
  EXPECT_EQ(s.cGame_softKeyLeft, -1);
  const std::vector<std::string> started = played();
  EXPECT_NE(std::find(started.begin(), started.end(), "start 1@0"), started.end()) << "level 0: music 1";
}

TEST_F(PlayStateTest, ThePauseKeyOpensThePauseMenuOnlyAfterNineTicks) {
  enterLevel(0);
  ASSERT_EQ(state(), GameState::PLAY);
  while (statics().cGame_levelFrames < 9) {
    tapKey(LEFT_SOFT_KEY);
    ASSERT_FALSE(pauseRequested()) << "tick " << statics().cGame_levelFrames;
  }
  effects().clear();
  for (int i = 0; i < 5 && !pauseRequested(); ++i) tapKey(LEFT_SOFT_KEY);
  ASSERT_TRUE(pauseRequested());
  EXPECT_GE(statics().cGame_levelFrames, 10);
  EXPECT_EQ(statics().cGame_playSuspended, 1);
  EXPECT_EQ(effects(), (std::vector<int32_t>{9}));
  step();
  EXPECT_EQ(state(), GameState::PAUSE_MENU);
}

TEST_F(PlayStateTest, AResumeOpensThePauseMenuOnceTheLevelRunsOutsideCutScenes) {
  enterLevel(0);
  ASSERT_EQ(state(), GameState::PLAY);
  step(3);
  resume();
  EXPECT_FALSE(pauseRequested()) << "in the first ticks";
  step(10);
  ASSERT_GT(statics().cGame_levelFrames, 9);
  statics().cGame_scriptedEventRunning = 1;
  resume();
  EXPECT_FALSE(pauseRequested()) << "during a cut-scene";
  statics().cGame_scriptedEventRunning = 0;
  statics().cGame_playSuspended = 1;
  resume();
  EXPECT_FALSE(pauseRequested()) << "play was left for the pause menu since this entry";
  statics().cGame_playSuspended = 0;
  resume();
  EXPECT_TRUE(pauseRequested());
}

TEST_F(PlayStateTest, ALevelThePackRefusesLeavesForTheMainMenu) {
  enterLevel(1);
  GameStatics& s = statics();
  EXPECT_EQ(s.cGame_continueFromCheckpoint, 0);
  ASSERT_EQ(s.cGame_stateChangePending, 1);
  EXPECT_EQ(s.cGame_nextState, GameState::LOADING);
  EXPECT_EQ(s.cGame_loadingType, 2);
  EXPECT_EQ(s.cGame_stateAfterLoading, 7);
  EXPECT_EQ(effects(), (std::vector<int32_t>{9}));
  EXPECT_TRUE(m_log.contains("could not be loaded again"));
  for (const std::string& c : played()) EXPECT_EQ(c.find("@0"), std::string::npos) << "no level music: " << c;
}

class FinishLevelTest : public gametest::GameTest {};

TEST_F(FinishLevelTest, TheNextLevelTheModeChoiceOrTheEnding) {
  struct Case {
    const char* what;
    int32_t next, highest, state;
    int32_t loadingType, after;
    int8_t alternate;
    bool released;
    int32_t levelAfter;
  } cases[] = {
      {"level 1 from play", 1, 1, 13, 1, 13, 0, true, 1},
      {"level 2 from the level end", 2, 2, 19, 1, 13, 0, false, 2},
      {"level 3: the alternate mode", 3, 3, 13, 1, 13, 1, true, 3},
      {"level 4: the mode choice", 4, 4, 19, 2, 22, 1, false, 4},
      {"level 5: the mode choice", 5, 5, 19, 2, 22, 1, false, 5},
      {"story done before: the mode choice", 2, 6, 13, 2, 22, 1, false, 2},
      {"after level 5: the ending", 6, 6, 13, 2, 14, 1, false, 0},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    s.cGame_level = c.next;
    s.cGame_highestLevel = static_cast<int8_t>(c.highest);
    s.cGame_state = c.state;
    s.cGame_alternateMode = 1;
    s.cGame_gameCompleted = 0;
    s.cGame_stateChangePending = 0;
    // The span tables go with the level's sprites.
    s.cGame_quadSpanTableA = newArray<IntArray>(1);
    cGame::finishLevel();
    EXPECT_EQ(s.cGame_stateChangePending, 1) << c.what;
    EXPECT_EQ(s.cGame_nextState, GameState::LOADING) << c.what;
    EXPECT_EQ(s.cGame_loadingType, c.loadingType) << c.what;
    EXPECT_EQ(s.cGame_stateAfterLoading, c.after) << c.what;
    EXPECT_EQ(s.cGame_alternateMode, c.alternate) << c.what;
    EXPECT_EQ(statics().cGame_quadSpanTableA == nullptr, c.released) << c.what << ": level sprites released";
    EXPECT_EQ(s.cGame_level, c.levelAfter) << c.what;
    EXPECT_EQ(s.cGame_gameCompleted, c.after == 14 ? 1 : 0) << c.what;
  }
}

TEST_F(FinishLevelTest, TheProgressTableByTotalUpgradePoints) {
  IntArray* levels = newArray<IntArray>(6);
  statics().cGame_upgradeLevels = levels;
  struct Case {
    int32_t points, level0, value;
  } cases[] = {{0, 0, 50}, {9, 0, 50}, {6, 3, 50}, {10, 0, 100}, {7, 3, 100}, {18, 0, 100}, {19, 0, 100}, {90, 0, 100}};
  for (const Case& c : cases) {
    statics().cGame_upgradePoints = c.points;
    statics().cGame_upgradeLevels->data()[0] = c.level0;
    EXPECT_EQ(cGame::getProgressTableValue(), c.value) << c.points << " + " << c.level0;
  }
}

}  // namespace

namespace {

// The tap that ends a completed level asks for the level end; a resume in that same tick leaves the
// request alone instead of replacing it with the pause menu.
TEST_F(PlayStateTest, AResumeInTheTickOfTheLevelEndKeepsTheLevelEnd) {
  enterLevel(0);
  step(12);
  ASSERT_EQ(state(), GameState::PLAY);
  GameStatics& s = statics();
  s.cGame_levelComplete = 1;
  s.cGame_levelCompleteFrames = 30;
  focusAway();
  focusBack();
  s.cGame_releaseX.store(400);
  s.cGame_releaseY.store(240);
  s.cGame_pointerReleased.store(1);
  step();
  EXPECT_EQ(s.cGame_levelComplete, 0) << "the tap was taken";
  ASSERT_EQ(s.cGame_stateChangePending, 1);
  EXPECT_EQ(s.cGame_nextState, GameState::LOADING);
  EXPECT_EQ(s.cGame_stateAfterLoading, 19);
  EXPECT_EQ(s.cGame_playSuspended, 0);
}

}  // namespace

namespace {

// With a checkpoint the level is built for restoring and its snapshot and view mode come back.
TEST_F(PlayStateTest, AContinuedLevelWithACheckpointComesBackFromItsSnapshot) {
  enterLevel(0);
  ASSERT_NE(statics().cActor_player, nullptr);
  GameStatics& s = statics();
  ByteArray* snapshot = cGame::snapshotActors();
  ASSERT_NE(snapshot, nullptr);
  s.cGame_checkpointSnapshot = snapshot;
  s.cGame_checkpointId = 0;
  s.cGame_checkpointViewMode = 1;
  s.cGame_levelRestarted = 0;
  s.cGame_continueFromCheckpoint = 1;
  enter(GameState::PLAY);
  ASSERT_EQ(state(), GameState::PLAY);
  EXPECT_EQ(s.cGame_continueFromCheckpoint, 0);
  ASSERT_NE(s.cActor_player, nullptr) << "the player is rebuilt from the snapshot";
  EXPECT_EQ(s.cActor_player->m_health, s.cActor_player->m_maxHealth);
  EXPECT_EQ(s.cActor_viewMode, 1);
  EXPECT_EQ(s.cGame_levelRestarted, 1);
}

}  // namespace
