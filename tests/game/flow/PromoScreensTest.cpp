// The promotion screens: keys turned into the module's actions, where a finished module leads, the
// direct link, pausing the module on hide and resuming it on show, and the one-page texts before and
// after it. The module runs on the sample device's promotion file (or one written for the test).
#include "game/GameStates.h"
#include "game/promo/Plinq.h"
#include "platform/Shell.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"
#include "tests/game/support/PromoDeviceSupport.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;
namespace headless = platform::headless;

void stay(cGame*, int32_t) {}

class PromoScreensTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Only the promotion screens run; the others stay put when entered.
    for (int32_t s = 1; s <= 23; ++s) installHandler(s, stay);
    step();
    // What the start-up loader does for the module.
    Plinq::init(statics().cGame_midlet, game(), 800, 480, nullptr);
  }
  // Enters the state and runs its first tick.
  void enter(int32_t state) {
    cGame::setState(state);
    step();
    ASSERT_EQ(statics().cGame_state, state);
  }
  // Presses and lets go of a key: its release is seen by the next tick.
  void tap(UINT vk) {
    key(vk, true);
    step();
    key(vk, false);
    step();
  }
  // Frames until the module shows its first page.
  bool loaded() {
    for (int i = 0; i < 40 && statics().Plinq_pageState != Plinq::PAGE_SHOWN; ++i) step();
    return statics().Plinq_pageState == Plinq::PAGE_SHOWN;
  }
  int32_t requested() const { return statics().cGame_stateChangePending ? statics().cGame_nextState : -1; }
};

// The first list page (rows A1, A2, A3) shown and painted, its link offered to a recording browser
// and accepted when asked.
class PromoListChoiceTest : public PromoScreensTest {
 protected:
  void SetUp() override {
    PromoScreensTest::SetUp();
    platform::setBrowserLauncher([this](const std::string& url) {
      m_launched.push_back(url);
      return true;
    });
    headless::clearMessageBoxes();
    headless::scriptMessageBoxAnswer(IDYES);
    enter(GameState::PROMO);
    ASSERT_TRUE(loaded());
    for (int i = 0; i < 10 && !statics().Plinq_listMode; ++i) tap(VK_RIGHT);
    ASSERT_EQ(statics().Plinq_listMode, 1);
    ASSERT_EQ(statics().Plinq_listIndex, 0);
    ASSERT_EQ(statics().Plinq_listCursor, 0);
    step();
  }
  void TearDown() override {
    platform::setBrowserLauncher({});
    PromoScreensTest::TearDown();
  }
  // A tap through the window on list row k, then a frame for the module to take it.
  void tapRow(int32_t k) {
    const GameStatics& s = statics();
    const int32_t x = s.Plinq_listBoxX + s.Plinq_listBoxWidth / 2;
    const int32_t y = s.Plinq_listTopY + s.Plinq_listRowHeight * k + s.Plinq_listRowHeight / 2;
    pointer(platform::PointerAction::Down, x, y);
    pointer(platform::PointerAction::Up, x, y);
    step();
  }
  // Frames until the platform asks whether to go online (at most a few); the links it opened.
  std::vector<std::string> asked() {
    for (int i = 0; i < 6 && headless::messageBoxes().empty(); ++i) step();
    return m_launched;
  }

  std::vector<std::string> m_launched;
};

TEST_F(PromoScreensTest, ReleasedKeysBecomeTheModulesActions) {
  const int32_t expected[cGame::GAME_KEYS] = {0, 21, 32, 23, 24, 25, 0, 0, 21, 0, 23, 25,
                                              24, 0, 32, 0, 0, 0, 25, 26, 0, 0, 0, 0};
  ByteArray* keys = statics().cGame_keyStates;
  for (int32_t k = 0; k < cGame::GAME_KEYS; ++k) {
    std::fill(keys->data(), keys->data() + keys->m_length, 0);
    keys->data()[k] = -1;
    EXPECT_EQ(cGame::getPromoAction(), expected[k]) << "game key " << k;
    keys->data()[k] = 1;
    EXPECT_EQ(cGame::getPromoAction(), 0) << "a press is not a release, game key " << k;
  }
}

TEST_F(PromoScreensTest, ThePagesTurnByKeysAndTheBackKeyLeadsOnByTheExitFlag) {
  const struct {
    int8_t showPromoExit;
    int32_t after;
  } cases[] = {{0, 7}, {1, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE("exit text " + std::to_string(c.showPromoExit));
    menutest::installSprites({}, {{59, menutest::fixtureSprite({{4, 4}})},
                                  {60, menutest::fixtureSprite({{4, 4}})},
                                  {61, menutest::fixtureSprite({{4, 4}})},
                                  {71, menutest::fixtureSprite({{4, 4}})}});
    statics().cGame_showPromoExit = c.showPromoExit;
    enter(GameState::PROMO);
    for (int32_t id : {59, 60, 71}) EXPECT_EQ(statics().cGame_spriteTable->data()[id], nullptr) << id;
    EXPECT_NE(statics().cGame_spriteTable->data()[61], nullptr);
    EXPECT_EQ(statics().Plinq_shown, 1);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(statics().Plinq_currentItem, 0);
    tap(VK_RIGHT);
    EXPECT_EQ(statics().Plinq_currentItem, 1) << "the right key turns the page";
    tap('4');
    EXPECT_EQ(statics().Plinq_currentItem, 0) << "so does keypad 4 back";
    EXPECT_EQ(requested(), -1) << "not finished: the module goes on";
    key(VK_F2, true);
    step();
    key(VK_F2, false);
    for (int i = 0; i < 4 && requested() == -1; ++i) step();
    EXPECT_EQ(requested(), c.after);
    step();
    EXPECT_EQ(statics().Plinq_shown, 0);
    EXPECT_EQ(statics().Plinq_texts, nullptr) << "what the screen loaded is released";
  }
}

TEST_F(PromoScreensTest, WithoutADirectLinkTheReturnScreenLeadsStraightToTheMainMenu) {
  enter(GameState::PROMO_RETURN);
  EXPECT_EQ(statics().Plinq_directMode, 1);
  EXPECT_EQ(statics().Plinq_pendingUrl, nullptr);
  EXPECT_EQ(requested(), 7) << "the first update answers finished";
}

TEST_F(PromoScreensTest, ADirectLinkIsPendingAtOnceWhenOneIsFound) {
  promotest::reload(m_device, promotest::fileWithLanguages({u"en", u"zz"}),
                    promotest::with(promotest::sampleProperties(), {{u"Plinq-Direct", u"http://example.com/direct"}}));
  enter(GameState::PROMO_RETURN);
  ASSERT_NE(statics().Plinq_pendingUrl, nullptr);
  EXPECT_EQ(statics().Plinq_pendingUrl->toStdUtf8(), "http://example.com/direct");
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_DIRECT_LINK);
  EXPECT_EQ(requested(), -1) << "waits for the paint that opens the link";
}

TEST_F(PromoScreensTest, HidingPausesALoadingScreenAndDropsTheActionOfAShownPage) {
  enter(GameState::PROMO);
  step(2);
  ASSERT_EQ(statics().Plinq_pageState, Plinq::PAGE_LOADING);
  focusAway();
  step();
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_PAUSED);
  const int32_t paused = statics().Plinq_loadStep;
  EXPECT_GT(paused, 0);
  step(3);
  EXPECT_EQ(statics().Plinq_loadStep, paused) << "nothing loads while paused";
  focusBack();
  step();
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_LOADING);
  EXPECT_LE(statics().Plinq_loadStep, 0) << "loading starts again from step -1";

  ASSERT_TRUE(loaded());
  GameStatics& s = statics();
  s.Plinq_action = Plinq::ACTION_RIGHT;
  s.Plinq_pointerAction = Plinq::ACTION_LEFT;
  focusAway();
  step();
  EXPECT_EQ(s.Plinq_pageState, Plinq::PAGE_SHOWN) << "a shown page is not paused";
  EXPECT_EQ(s.Plinq_action + s.Plinq_pointerAction, 0);
  focusBack();
  step();
  EXPECT_EQ(s.Plinq_pageState, Plinq::PAGE_SHOWN);
  EXPECT_EQ(s.Plinq_currentItem, 0) << "the dropped action turned no page";
}

TEST_F(PromoScreensTest, IntroAndExitTextsLeadOnWithTheLeftSoftKeyAndAreShownOnce) {
  const struct {
    int32_t state;
    int32_t after;
  } cases[] = {{27, 25}, {24, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    statics().cGame_gameCompleted = 1;
    statics().cGame_showPromoExit = 1;
    enter(c.state);
    EXPECT_EQ(statics().cGame_softKeyLeft, 25);
    EXPECT_EQ(statics().cGame_softKeyRight, -1);
    step();
    EXPECT_EQ(statics().cGame_repaint, 0) << "painted once, then only on a resume";
    tap(VK_RETURN);
    EXPECT_EQ(statics().cGame_state, c.state) << "only the left soft key leads on";
    tap(VK_F1);
    step();
    EXPECT_EQ(statics().cGame_state, c.after);
    EXPECT_EQ(statics().cGame_gameCompleted, c.state == 27 ? 0 : 1);
    EXPECT_EQ(statics().cGame_showPromoExit, c.state == 24 ? 0 : 1);
    cGame::setState(GameState::MAIN_MENU);
    step();
  }
}

// A stray tap on a row must not open a link (which ends the game): it only moves the highlight, and a
// second tap on the highlighted row chooses it.
TEST_F(PromoListChoiceTest, ATapOnAnotherRowOnlyMovesTheHighlightASecondTapChoosesIt) {
  tapRow(1);
  step(3);
  EXPECT_EQ(statics().Plinq_listCursor, 1);
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_SHOWN);
  EXPECT_TRUE(headless::messageBoxes().empty()) << "nothing was chosen";
  EXPECT_EQ(g_Running.load(), 1);
  tapRow(1);
  EXPECT_EQ(asked(), std::vector<std::string>{"http://example.com/sample/a2"});
  EXPECT_EQ(headless::messageBoxes().size(), 1u);
}

TEST_F(PromoListChoiceTest, ATapOnTheHighlightedRowChoosesItAtOnce) {
  tapRow(0);
  EXPECT_EQ(asked(), std::vector<std::string>{"http://example.com/sample/a1"});
}

TEST_F(PromoListChoiceTest, TheKeysMoveTheHighlightAndChooseAtOnce) {
  tap(VK_DOWN);
  EXPECT_EQ(statics().Plinq_listCursor, 1);
  EXPECT_TRUE(headless::messageBoxes().empty());
  tap(VK_RETURN);
  EXPECT_EQ(asked(), std::vector<std::string>{"http://example.com/sample/a2"});
}

}  // namespace
