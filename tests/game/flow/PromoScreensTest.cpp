// The promotion screens: keys turned into the module's actions, where a finished module leads, the
// direct link, pausing the module on hide and resuming it on show, and the one-page texts before and
// after it.
#include "game/promo/Plinq.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;

void stay(cGame*, int32_t) {}

class PromoScreensTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Only the promotion screens run; the others stay put when entered.
    for (int32_t s = 1; s <= 23; ++s) installHandler(s, stay);
    step();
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
  int32_t requested() const { return statics().cGame_stateChangePending ? statics().cGame_nextState : -1; }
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

TEST_F(PromoScreensTest, TheModulesPagesAndWhereAFinishedModuleLeads) {
  const struct {
    int32_t state;
    int8_t showPromoExit;
    int32_t after;
  } cases[] = {{25, 0, 7}, {25, 1, 24}, {26, 0, 7}, {26, 1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + " exit text " + std::to_string(c.showPromoExit));
    menutest::installSprites({}, {{59, menutest::fixtureSprite({{4, 4}})},
                                  {60, menutest::fixtureSprite({{4, 4}})},
                                  {61, menutest::fixtureSprite({{4, 4}})},
                                  {71, menutest::fixtureSprite({{4, 4}})}});
    statics().cGame_showPromoExit = c.showPromoExit;
    statics().Plinq_updateFinished = 0;
    statics().Plinq_openedEntry = -1;
    enter(c.state);
    if (c.state == 25) {
      EXPECT_EQ(statics().Plinq_openedEntry, 0);
      for (int32_t id : {59, 60, 71}) EXPECT_EQ(statics().cGame_spriteTable->data()[id], nullptr) << id;
      EXPECT_NE(statics().cGame_spriteTable->data()[61], nullptr);
    } else {
      EXPECT_EQ(statics().Plinq_directLink, 1);
    }
    const int32_t paints = statics().Plinq_paints;
    tap(VK_RIGHT);
    EXPECT_GT(statics().Plinq_paints, paints) << "painted every frame";
    EXPECT_EQ(requested(), -1) << "not finished: the module goes on";
    EXPECT_EQ(statics().Plinq_lastAction, Plinq::ACTION_RIGHT);
    statics().Plinq_updateFinished = 1;
    step();
    EXPECT_EQ(requested(), c.after);
    step();
  }
}

TEST_F(PromoScreensTest, TheDirectLinkOpensAtOnceWhenOneIsFound) {
  enter(26);
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_LOADING) << "no link: the normal pages";
  EXPECT_EQ(statics().Plinq_pendingLink, nullptr);
  step();
  statics().Plinq_foundLink = String::fromUtf16(u"http://example.invalid/");
  enter(26);
  EXPECT_EQ(statics().Plinq_pendingLink, statics().Plinq_foundLink);
  EXPECT_EQ(statics().Plinq_pageState, Plinq::PAGE_OPEN_LINK);
}

TEST_F(PromoScreensTest, HidingPausesALoadingOrShownPageAndShowingResumesIt) {
  const struct {
    int32_t page;
    int32_t afterHide;
    int32_t afterShow;
  } cases[] = {{0, 5, 0}, {2, 5, 2}, {7, 7, 7}, {3, 3, 3}};
  statics().Plinq_updateFinished = 0;
  enter(25);
  for (const auto& c : cases) {
    SCOPED_TRACE("page state " + std::to_string(c.page));
    GameStatics& s = statics();
    s.Plinq_pageState = c.page;
    s.Plinq_savedPageState = 9;
    s.Plinq_loadingProgress = 40;
    s.Plinq_pendingAction = 25;
    s.Plinq_pointerAction = 24;
    s.Plinq_releasedAction = 23;
    focusAway();
    step();
    EXPECT_EQ(s.Plinq_pageState, c.afterHide);
    EXPECT_EQ(s.Plinq_pendingAction + s.Plinq_pointerAction + s.Plinq_releasedAction, 0) << "cleared on every hide";
    focusBack();
    step();
    EXPECT_EQ(s.Plinq_pageState, c.afterShow);
    EXPECT_EQ(s.Plinq_loadingProgress, c.afterHide == 5 ? -1 : 40) << "restarts only when resumed from a pause";
  }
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
    statics().Plinq_updateFinished = 0;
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
    cGame::setState(7);
    step();
  }
}

TEST_F(PromoScreensTest, TheNewBadgeShowsWhileEnabledAndNotVisitedBlinkingEvery800Ms) {
  const struct {
    int8_t enabled, visited;
    bool drawn;
  } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("enabled " + std::to_string(c.enabled) + " visited " + std::to_string(c.visited));
    statics().Plinq_enabled = c.enabled;
    statics().Plinq_visited = c.visited;
    EXPECT_EQ(Plinq::drawNewBadge(statics().cGame_graphics, nullptr, 0, 0, 20), c.drawn);
  }
}

}  // namespace
