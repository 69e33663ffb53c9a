// The sample game played through on the harness, as a person would: from the boot through the sound
// question, the title and the main menu into a new game; the story levels in the game's order with
// their loading taps, level-end pages and upgrade screens and the mode choices; the ending text and the
// promotion screens; then the bonus levels from their menu. And on the way: a death retried from the
// checkpoint, play paused by switching away and resumed, a quit to the main menu and the level
// continued from it. Virtual clock, seed 0, sound on into a silent sound port. The autopilot gives
// every input through the keys and the screen; a failure saves its last frame, input log and the
// player's state under the build folder.
//
// The story run also hears the whole game through the usage seams: every request it makes of its data
// goes to <build>/sample-usage.txt and each one the data cannot meet fails, as does a kind of actor,
// play mode, trigger zone, script instruction or event step that no level puts to use. Every run probes
// the texts of each kind of screen it shows against the panel drawn for them, or the area the screen
// lays them out in where it draws no panel.
#include "tests/game/support/Autopilot.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameCoverage.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/ScreenPanels.h"
#include "tests/game/support/UsageLog.h"
#include "tests/support/TestPaths.h"

#include "classlib/util/java_util_Random.h"
#include "game/actor/cActor.h"
#include "game/promo/Plinq.h"
#include "runtime/DebugLog.h"
#include "tools/datakit/SampleLevels.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace playtest;

// Frames a level may take in play, and the screens around it.
constexpr int LEVEL_CAP = 3000, SCREENS_CAP = 3000;
constexpr int32_t STORY_LEVELS = 6;

// What the story run leaves off its road on purpose (it fails no level), each as coveragetest::missing
// names it, with the test that performs it instead; the run only reports them.
const std::map<std::string, std::string> PERFORMED_APART = {
    {"script opcode 25 never performed", "SampleLevelFailureTest"},
    {"event step 16 never performed", "SampleLevelFailureTest"},
};

class PlaythroughTest : public gametest::GameHarness {
 protected:
  void SetUp() override {
    // Before the start-up, so that boot's requests (and refusals) are heard too.
    g_ResetTallies();
    m_usage.install();
    GameHarness::SetUp();
    gametest::FakeSoundPort::instance().install();
    statics().cGame_random->setSeed(0);
  }
  void TearDown() override {
    if (HasFailure()) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::cout << "the failed run's frame, input log and player state: " << m_pilot.saveFailure(name) << "/"
                << name << ".{png,txt}\n";
    }
    gametest::FakeSoundPort::uninstall();
    GameHarness::TearDown();
    m_usage.uninstall();
  }

  static GameStatics& s() { return statics(); }
  static int32_t state() { return s().cGame_state; }
  static bool settledIn(int32_t st) { return state() == st && !s().cGame_stateChangePending; }
  bool reach(int32_t st, const std::string& what, int cap = SCREENS_CAP) {
    return m_pilot.runUntil([st] { return settledIn(st); }, cap, what);
  }
  // In play of the level, past its first ticks.
  bool playing(int32_t level, int cap = SCREENS_CAP) {
    return m_pilot.runUntil(
        [level] { return settledIn(GameState::PLAY) && s().cGame_level == level && s().cGame_levelFrames > 10; }, cap,
        "play of level " + std::to_string(level));
  }
  // Since the last call no leg of the route met its object absent or switched off, no level failed, and
  // every fire leg's enemy was locked on and shot down by the player, its pickups counted.
  void expectNoFailedLegsOrRetries() {
    for (size_t i = std::exchange(m_fightsSeen, m_pilot.fights().size()); i < m_fightsSeen; ++i)
      for (const std::string& fault : fightFaults(m_pilot.fights()[i])) ADD_FAILURE() << fault;
    for (size_t i = std::exchange(m_legsFailedSeen, m_pilot.legsFailed().size()); i < m_legsFailedSeen; ++i)
      ADD_FAILURE() << m_pilot.legsFailed()[i];
    for (size_t i = std::exchange(m_retriesSeen, m_pilot.retries().size()); i < m_retriesSeen; ++i)
      ADD_FAILURE() << "level " << m_pilot.retries()[i].level << " " << m_pilot.retries()[i].cause;
  }
  void expectAliveAtTheEnd(int32_t level) {
    const auto health = m_pilot.healthAtEnd().find(level);
    ASSERT_NE(health, m_pilot.healthAtEnd().end()) << "level " << level << " never completed";
    EXPECT_GT(health->second, 0) << "the player's health as level " << level << " completed";
  }
  // The screens passed since the last call, each once per visit.
  std::vector<int32_t> trail() { return std::exchange(m_trail, {}); }

  void frame() {
    step();
    m_coverage.frame();
    m_screenFit.frame();
    if (m_trail.empty() || m_trail.back() != state()) m_trail.push_back(state());
    if (state() == GameState::PROMO && s().Plinq_pageState == Plinq::PAGE_SHOWN) {
      m_promoPages.insert(s().Plinq_currentItem);
      m_promoPageCount = s().Plinq_itemCount;
    }
  }
  // The channels sounds were started on in the silent port.
  static std::set<int32_t> channelsStarted() {
    std::set<int32_t> out;
    for (const gametest::FakeSoundPort::Call& c : gametest::FakeSoundPort::instance().calls())
      if (c.op == "start") out.insert(c.channel);
    return out;
  }

  Autopilot m_pilot{Controls{[this] { frame(); }, [this](UINT vk, bool down) { key(vk, down); },
                             [this](int x, int y) {
                               pointer(platform::PointerAction::Down, x, y);
                               pointer(platform::PointerAction::Up, x, y);
                             }}};
  usagetest::UsageLog m_usage;
  coveragetest::CoverageWatch m_coverage;
  screenpanels::ScreenFitWatch m_screenFit;
  std::vector<int32_t> m_trail;
  size_t m_legsFailedSeen = 0, m_retriesSeen = 0, m_fightsSeen = 0;
  std::set<int32_t> m_promoPages;  // the promotion's pages shown
  int32_t m_promoPageCount = 0;
};

// The screens of a trail in their order, left out those between.
bool visitsInOrder(const std::vector<int32_t>& trail, const std::vector<int32_t>& screens) {
  auto at = trail.begin();
  for (int32_t sc : screens) {
    at = std::find(at, trail.end(), sc);
    if (at == trail.end()) return false;
    ++at;
  }
  return true;
}

std::string show(const std::vector<int32_t>& trail) {
  std::string out;
  for (int32_t st : trail) out += std::to_string(st) + " ";
  return out;
}

TEST_F(PlaythroughTest, FromTheBootThroughTheStoryTheEndingThePromotionAndTheBonusLevels) {
  // Start-up: the splash's load, the question answered yes, the title tapped.
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu"));
  EXPECT_TRUE(visitsInOrder(trail(), {GameState::SPLASH, GameState::LOADING, GameState::SOUND_QUESTION,
                                      GameState::TITLE, GameState::MAIN_MENU}));
  EXPECT_EQ(s().cGame_musicOn, 1);
  EXPECT_EQ(s().cGame_effectsOn, 1);

  // The story: a new game, then each level leads to the next: through the level end and its upgrades,
  // except after a level played in the alternate mode; levels 4 and 5 through the mode choice.
  m_pilot.chooseEntry(ENTRY_NEW_GAME);
  bool alternate = false;
  for (int32_t level = 0; level < STORY_LEVELS; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Level 4 in the alternate mode, chosen at its mode choice; level 5's mode choice reopens on that
    // mode and is moved back to the standard one.
    if (level >= 4) m_pilot.chooseMode(level == 4 ? ENTRY_ALTERNATE_MODE : ENTRY_STANDARD_MODE);
    ASSERT_TRUE(playing(level, LEVEL_CAP + SCREENS_CAP));
    const std::vector<int32_t> before = trail();
    std::vector<int32_t> way = {GameState::LOADING, GameState::PLAY};
    if (level >= 4) way.insert(way.begin(), {GameState::LOADING, GameState::MODE_CHOICE});
    if (level == 0) way.insert(way.begin(), GameState::MAIN_MENU);
    if (level > 0 && !alternate) way.insert(way.begin(), {GameState::LOADING, GameState::LEVEL_END});
    EXPECT_TRUE(visitsInOrder(before, way)) << show(before);
    EXPECT_EQ(visitsInOrder(before, {GameState::LEVEL_END}), level > 0 && !alternate) << show(before);
    EXPECT_EQ(visitsInOrder(before, {GameState::MODE_CHOICE}), level >= 4) << show(before);
    EXPECT_EQ(visitsInOrder(before, {GameState::LEVEL_END, GameState::PAGE_VIEWER}), level == 1)
        << "the explanation pages, once";
    alternate = s().cGame_alternateMode != 0;
    EXPECT_EQ(alternate, level == 3 || level == 4);
    const size_t legs = datakit::SampleLevels::level(level).route.size();
    // The tap after the level's end moves on to the next level.
    ASSERT_TRUE(m_pilot.runUntil([level] { return s().cGame_level != level; }, LEVEL_CAP, "the end of the level"));
    EXPECT_EQ(static_cast<size_t>(m_pilot.legsDone()), legs) << "every leg of the route";
    expectNoFailedLegsOrRetries();
    expectAliveAtTheEnd(level);
    EXPECT_EQ(s().cGame_highestLevel, level + 1);
  }
  // The last level leads to the ending text, then the promotion's intro, its pages and its exit.
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu after the ending"));
  const std::vector<int32_t> ending = trail();
  EXPECT_TRUE(
      visitsInOrder(ending, {GameState::LEVEL_END, GameState::LOADING, GameState::SCROLLING_TEXT,
                             GameState::PROMO_INTRO, GameState::PROMO, GameState::PROMO_EXIT, GameState::MAIN_MENU}))
      << show(ending);
  EXPECT_EQ(s().cGame_highestLevel, STORY_LEVELS);
  EXPECT_EQ(s().cGame_level, 0);
  EXPECT_EQ(s().cGame_gameCompleted, 0) << "the intro is shown once";
  EXPECT_EQ(s().cGame_showPromoExit, 0) << "so is the exit";
  EXPECT_GT(m_promoPageCount, 1);
  EXPECT_EQ(m_promoPages.size(), static_cast<size_t>(m_promoPageCount)) << "every page of the promotion seen";
  // Sound on: music (channel 0) and effects (channel 1) played on the way.
  EXPECT_EQ(channelsStarted(), (std::set<int32_t>{0, 1}));

  // The bonus levels, each from the bonus-level menu through the mode choice; each counts as the end of
  // the story again and passes the ending text on its way back.
  for (int32_t level = STORY_LEVELS; level < datakit::SampleLevels::COUNT; ++level) {
    SCOPED_TRACE("bonus level " + std::to_string(level));
    m_pilot.chooseEntry(ENTRY_BONUS_LEVELS);
    m_pilot.chooseBonusLevel(level);
    ASSERT_TRUE(playing(level));
    const std::vector<int32_t> before = trail();
    EXPECT_TRUE(visitsInOrder(before, {GameState::MAIN_MENU, GameState::BONUS_LEVEL_SELECT, GameState::MODE_CHOICE,
                                       GameState::LOADING, GameState::PLAY}))
        << show(before);
    ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu after the bonus level", LEVEL_CAP + SCREENS_CAP));
    const std::vector<int32_t> after = trail();
    EXPECT_TRUE(visitsInOrder(after, {GameState::PLAY, GameState::LOADING, GameState::LEVEL_END, GameState::LOADING,
                                      GameState::SCROLLING_TEXT}))
        << show(after);
    EXPECT_FALSE(visitsInOrder(after, {GameState::LEVEL_END, GameState::PAGE_VIEWER}))
        << "the explanation pages came once: " << show(after);
    expectNoFailedLegsOrRetries();
    expectAliveAtTheEnd(level);
  }
  // Nothing was refused or left out on the whole way, and no exception went uncaught.
  for (auto [tally, what] : {std::pair{DebugTally::Refused, "refused"}, std::pair{DebugTally::LeftOut, "left out"},
                             std::pair{DebugTally::MissingSprite, "sprites missing"},
                             std::pair{DebugTally::Uncaught, "uncaught exceptions"}})
    EXPECT_EQ(g_TallyCount(tally), 0) << what;
  for (const auto& [level, frames] : m_pilot.playFrames())
    std::cout << "level " << level << ": " << frames << " frames in play\n";

  // The whole game's requests, each met by the data.
  const std::string path = testpaths::binaryDir() + "/sample-usage.txt";
  EXPECT_TRUE(m_usage.write(path)) << path;
  const usagetest::Verdict verdict = usagetest::judge(m_usage, {});
  for (int32_t id : verdict.neverLoaded) std::cout << "never loaded by the code: sprite-table slot " << id << '\n';
  for (const std::string& f : verdict.unmet) ADD_FAILURE() << "the sample data cannot meet: " << f;

  // Every actor type built, run and painted, every play mode, zone variant, script opcode and event step
  // put to use somewhere in the game, but for what the story leaves off its road.
  for (const coveragetest::Unbuilt& u : coveragetest::unbuiltTypes())
    std::cout << "actor types " << u.first << ".." << u.last << " left out: " << u.why << '\n';
  const std::vector<std::string> missing = coveragetest::missing(m_usage, m_coverage);
  for (const std::string& m : missing) {
    if (auto apart = PERFORMED_APART.find(m); apart != PERFORMED_APART.end())
      std::cout << "off the story's road (performed by " << apart->second << "): " << m << '\n';
    else
      ADD_FAILURE() << "the sample game: " << m;
  }
  for (const auto& [use, test] : PERFORMED_APART)
    if (std::find(missing.begin(), missing.end(), use) == missing.end())
      std::cout << "the story run now covers what " << test << " performs: " << use << '\n';

  // Each kind of screen the run shows had its texts probed.
  for (const char* screen : {"splash", "level loading", "main menu", "level-end pages", "level end", "bonus levels",
                             "sound question", "title", "mode choice", "ending text", "promotion intro",
                             "promotion pages", "promotion exit"})
    EXPECT_TRUE(m_screenFit.probed().count(screen)) << "the " << screen << " screen was never probed";
}

TEST_F(PlaythroughTest, OnTheWayADeathIsRetriedPlayPausesAndResumesAndAQuitLevelContinuesFromTheMenu) {
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu"));
  m_pilot.chooseEntry(ENTRY_NEW_GAME);
  ASSERT_TRUE(playing(0));
  ASSERT_EQ(s().cGame_checkpointId, 0) << "the level's start is its checkpoint";

  // Switching away pauses play; the pause menu's resume entry goes back to it.
  focusAway();
  m_pilot.frame();
  focusBack();
  ASSERT_TRUE(reach(GameState::PAUSE_MENU, "the pause menu after a resume", 20));
  m_pilot.choosePauseEntry(ENTRY_RESUME);
  ASSERT_TRUE(reach(GameState::PLAY, "play resumed", 200));
  EXPECT_TRUE(m_screenFit.probed().count("pause menu")) << "the pause menu's texts were probed";
  EXPECT_EQ(s().cGame_level, 0);

  // A death: the failure prompt, and the retry from the checkpoint without leaving play.
  cActor* player = s().cActor_player;
  ASSERT_NE(player, nullptr);
  const int32_t startX = player->m_x;
  player->m_x += 40 * 256;
  player->m_health = 0;
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cGame_levelFailed != 0; }, 400, "the failure prompt"));
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cGame_levelFailed == 0; }, 100, "the retry"));
  ASSERT_EQ(m_pilot.retries().size(), 1u) << "the autopilot reports the retry";
  EXPECT_EQ(m_pilot.retries()[0].level, 0);
  EXPECT_NE(m_pilot.retries()[0].cause.find("retried from its checkpoint: the player's health ran out (health 0"),
            std::string::npos)
      << m_pilot.retries()[0].cause;
  ASSERT_EQ(state(), GameState::PLAY);
  ASSERT_NE(s().cActor_player, nullptr);
  EXPECT_EQ(s().cActor_player->m_x, startX) << "back at the checkpoint";
  EXPECT_GT(s().cActor_player->m_health, 0);

  // The retried level still plays to its end; the next one starts.
  ASSERT_TRUE(playing(1, LEVEL_CAP + SCREENS_CAP));
  trail();

  // The pause key opens the menu again; its main-menu entry, answered yes, quits the level.
  key(VK_F1, true);
  m_pilot.frame();
  key(VK_F1, false);
  ASSERT_TRUE(reach(GameState::PAUSE_MENU, "the pause menu", 20));
  m_pilot.choosePauseEntry(ENTRY_MAIN_MENU);
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu after quitting"));
  const std::vector<int32_t> quit = trail();
  EXPECT_TRUE(visitsInOrder(quit, {GameState::PAUSE_MENU, GameState::LOADING, GameState::MAIN_MENU})) << show(quit);

  // The main menu now offers to continue, which loads the level that was quit.
  m_pilot.chooseEntry(ENTRY_CONTINUE);
  ASSERT_TRUE(playing(1));
  const std::vector<int32_t> continued = trail();
  EXPECT_TRUE(visitsInOrder(continued, {GameState::MAIN_MENU, GameState::LOADING, GameState::PLAY})) << show(continued);
  ASSERT_TRUE(reach(GameState::LEVEL_END, "the level end", LEVEL_CAP + SCREENS_CAP));
  EXPECT_EQ(s().cGame_highestLevel, 2);
}

TEST_F(PlaythroughTest, TheLevelEndsPointsAreSpentOnUpgradesBeforeTheNextLevel) {
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu"));
  m_pilot.chooseEntry(ENTRY_NEW_GAME);
  ASSERT_TRUE(playing(0));
  // Points as if earned on the level: one more than the first upgrade can take.
  const int32_t points = cGame::MAX_UPGRADE_LEVEL + 1;
  s().cGame_upgradePoints = points;
  ASSERT_TRUE(playing(1, LEVEL_CAP + SCREENS_CAP));
  EXPECT_EQ(s().cGame_upgradePoints, 0);
  IntArray* levels = s().cGame_upgradeLevels;
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->data()[0], cGame::MAX_UPGRADE_LEVEL);
  EXPECT_EQ(std::accumulate(levels->data(), levels->data() + levels->m_length, 0), points);
}

TEST_F(PlaythroughTest, TheAutopilotWalksFromObjectToObjectOfARoute) {
  // Two of level 0's flat props (painted, no height) as walks, then the level's own route.
  const datakit::SampleLevelSource level0 = datakit::SampleLevels::level(0);
  std::vector<datakit::RouteLeg> route;
  for (size_t i = 0; i < level0.model.objects.size() && route.size() < 2; ++i) {
    const datakit::LevelObjectSpec& o = level0.model.objects[i];
    if (o.kind == 0 && o.flags != 0 && o.params.size() > 2 && o.params[2] == 0)
      route.push_back({static_cast<int32_t>(i), datakit::RouteAction::Walk});
  }
  ASSERT_EQ(route.size(), 2u);
  route.insert(route.end(), level0.route.begin(), level0.route.end());
  m_pilot.useRoute(0, route);
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu"));
  m_pilot.chooseEntry(ENTRY_NEW_GAME);
  ASSERT_TRUE(playing(0));
  for (int leg = 0; leg < 2; ++leg) {
    SCOPED_TRACE("leg " + std::to_string(leg));
    ASSERT_TRUE(m_pilot.runUntil([this, leg] { return m_pilot.legsDone() > leg; }, 200, "the object"));
    ASSERT_FALSE(s().cGame_levelComplete) << "walked before the level's end";
    int32_t px = 0, py = 0, ox = 0, oy = 0;
    ASSERT_TRUE(Autopilot::playerAt(px, py));
    ASSERT_TRUE(Autopilot::objectAt(route[static_cast<size_t>(leg)].object, ox, oy));
    // Within the walk's reach, give or take the step the player still makes as the keys are let go.
    EXPECT_LE(std::abs(px - ox), 60) << px << " to " << ox;
    EXPECT_LE(std::abs(py - oy), 60) << py << " to " << oy;
  }
  ASSERT_TRUE(m_pilot.runUntil([] { return state() != GameState::PLAY; }, LEVEL_CAP, "the end of the level"));
  EXPECT_EQ(static_cast<size_t>(m_pilot.legsDone()), route.size());
}

// A leg whose object is not there as the leg begins fails, named, and is passed over: an object the
// level does not have, a fire leg at a prop (no actor), a walk to the opening timer zone after it has
// fired and switched itself off. The legs between and the level's end are played as usual.
TEST_F(PlaythroughTest, ARouteLegWhoseObjectIsAbsentOrSwitchedOffFailsNamingTheLevelLegAndObject) {
  constexpr int32_t NOT_THERE = 99, FLAT_FLOOR = 2, ITEM = 8, OPENING_TIMER = 10, END_TIMER = 11;
  m_pilot.useRoute(0, {{NOT_THERE, datakit::RouteAction::Walk},
                       {FLAT_FLOOR, datakit::RouteAction::Fire},
                       {ITEM, datakit::RouteAction::Walk},
                       {OPENING_TIMER, datakit::RouteAction::Walk},
                       {END_TIMER, datakit::RouteAction::Wait}});
  ASSERT_TRUE(reach(GameState::MAIN_MENU, "the main menu"));
  m_pilot.chooseEntry(ENTRY_NEW_GAME);
  ASSERT_TRUE(playing(0));
  ASSERT_TRUE(m_pilot.runUntil([] { return state() != GameState::PLAY; }, LEVEL_CAP, "the end of the level"));
  EXPECT_EQ(m_pilot.legsFailed(),
            (std::vector<std::string>{
                "level 0 leg 0 (walk object 99): the object is not in the level as the leg begins",
                "level 0 leg 1 (fire object 2): the object has no active actor to fire at as the leg begins",
                "level 0 leg 3 (walk object 10): the object is switched off as the leg begins"}));
  EXPECT_EQ(m_pilot.legsDone(), 2);
}

}  // namespace
