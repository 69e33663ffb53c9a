// The touch pass: the zone table of each screen, zones turned into game keys (strict edges, slides,
// one held zone in play, keys let go off the zones), touched rows moving the cursor, the soft-key
// corners and the pause button, and the layouts the pass writes into the tables.
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "game/GameArrays.h"
#include "game/promo/Plinq.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/PromoDeviceSupport.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;

std::vector<int32_t> g_effects;
void recordEffect(int32_t sound) { g_effects.push_back(sound); }
void idle(cGame*, int32_t) {}

class TouchTest : public GameHarness {
 protected:
  void SetUp() override {
    g_effects.clear();
    GameHarness::SetUp();
    cGame::s_testEffectRecorder = recordEffect;
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s)
      if (s != 3) installHandler(s, idle);
    step();
  }
  void TearDown() override {
    cGame::s_testEffectRecorder = nullptr;
    GameHarness::TearDown();
  }
  void enter(int32_t state) {
    cGame::setState(state);
    step();
  }
  static int32_t frame(int32_t k) { return statics().cGame_keyStates->data()[k]; }
  static IntArray* ints(const std::vector<int32_t>& values) {
    IntArray* a = IntArray::create(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), a->data());
    return a;
  }
  void press(int32_t x, int32_t y) {
    game()->pointerPressed(x, y);
    step();
  }
  void drag(int32_t x, int32_t y) {
    game()->pointerDragged(x, y);
    step();
  }
  void release(int32_t x, int32_t y) {
    game()->pointerReleased(x, y);
    step();
  }
};

TEST_F(TouchTest, ZonesAreHitOnlyStrictlyInside) {
  enter(GameState::TEXT_PAGES);  // the two halves of the screen: left -> 3, right -> 4, both 380 high
  const struct {
    int32_t x, y, key;
  } cases[] = {{0, 100, -1},   {1, 100, 3},   {399, 100, 3}, {400, 100, -1}, {401, 100, 4},
               {799, 1, 4},    {800, 100, -1}, {100, 0, -1},  {100, 379, 3},  {100, 380, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    cGame::clearKeys();
    press(c.x, c.y);
    EXPECT_EQ(cGame::getHeldKey(), c.key);
    EXPECT_EQ(statics().cGame_touchedKey.load(), c.key);
    release(c.x, c.y);
  }
}

TEST_F(TouchTest, EachScreenHasItsTable) {
  GameStatics& s = statics();
  const struct {
    const char* name;
    int32_t state;
    bool dialog;
    int32_t dialogType;
    bool fresh, failed, complete, scripted;
    IntArray* GameStatics::*table;
  } cases[] = {
      {"sound question", 4, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_DIALOG},
      {"main menu", 7, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MAIN_MENU},
      {"main menu's dialog", 7, true, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_DIALOG},
      {"options with progress", 8, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_OPTIONS_3},
      {"options of a fresh game", 8, false, 1, true, false, false, false, &GameStatics::IDefines_TOUCH_OPTIONS_2},
      {"options' question", 8, true, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_DIALOG},
      {"options' message", 8, true, 0, false, false, false, false, nullptr},
      {"sound menu", 9, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_SOUND_MENU},
      {"pause menu", 10, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_PAUSE_MENU},
      {"pause menu's dialog", 10, true, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_DIALOG},
      {"pause options", 11, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_PAUSE_OPTIONS},
      {"pause sound", 12, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_PAUSE_SOUND},
      {"play", 13, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_PLAY},
      {"play, level failed", 13, false, 1, false, true, false, false, nullptr},
      {"play, level complete", 13, false, 1, false, false, true, false, nullptr},
      {"play, scripted event", 13, false, 1, false, false, false, true, nullptr},
      {"level select", 15, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MENU_COLUMNS},
      {"menu 16", 16, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MENU_16},
      {"menu 17", 17, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MENU_17},
      {"upgrade screen", 19, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_LEVEL_END},
      {"upgrade screen's dialog", 19, true, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_DIALOG},
      {"text pages", 21, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_TEXT_PAGES},
      {"mode choice", 22, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MENU_22},
      {"bonus levels", 23, false, 1, false, false, false, false, &GameStatics::IDefines_TOUCH_MENU_23},
      {"scrolling text", 14, false, 1, false, false, false, false, nullptr},
      {"page viewer", 18, false, 1, false, false, false, false, nullptr},
  };
  cGame::initMenu(-1, ints({100, 101}), 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.cGame_state = c.state;
    s.cGame_dialogOpen = c.dialog;
    s.cGame_dialogType = c.dialogType;
    s.cGame_freshGame = c.fresh;
    s.cGame_levelFailed = c.failed;
    s.cGame_levelComplete = c.complete;
    s.cGame_scriptedEventRunning = c.scripted;
    cGame::selectTouchZones();
    EXPECT_EQ(s.cGame_touchZones, c.table ? s.*c.table : nullptr);
  }
}

TEST_F(TouchTest, PlayHoldsOneZoneAndSlidesLetGo) {
  enter(GameState::PLAY);
  // Up (105, 185, 95 x 95) held: a press on right (205, 282) is ignored while it is held.
  press(150, 230);
  EXPECT_GT(frame(1), 0);
  EXPECT_EQ(statics().cGame_touchedZone.load(), 0);
  press(250, 330);
  EXPECT_EQ(frame(4), 0);
  EXPECT_GT(frame(1), 0);
  release(150, 230);
  EXPECT_LT(frame(1), 0);
  EXPECT_EQ(statics().cGame_touchedZone.load(), -1);
  press(250, 330);
  EXPECT_GT(frame(4), 0);
  // A finger sliding off every zone lets go of all keys, the keypad's too, for as long as it rests.
  game()->keyPressed('5');
  drag(450, 100);
  EXPECT_EQ(cGame::getHeldKey(), -1);
  EXPECT_EQ(statics().cGame_touchedZone.load(), -1);
  game()->keyPressed(-2);
  step();
  EXPECT_EQ(cGame::getHeldKey(), -1);
  // Resting on a zone sends its slide again every frame: the held count goes up by two a frame.
  drag(250, 330);
  const int32_t held = frame(4);
  step();
  EXPECT_EQ(frame(4), held + 2);
}

TEST_F(TouchTest, ASlideBetweenButtonsLetsGoOfTheFirstAndPressesTheNextInOneFrame) {
  enter(GameState::LEVEL_END);  // the upgrade screen's arrows: (460, 180) -> 4 and (460, 260) -> 3, 50 x 50
  press(480, 200);
  EXPECT_GT(frame(4), 0);
  drag(480, 280);
  EXPECT_EQ(frame(4), 0);
  EXPECT_EQ(frame(3), 1);
  EXPECT_EQ(statics().cGame_touchedKey.load(), 3);
  release(480, 280);
  EXPECT_LT(frame(3), 0);
  EXPECT_EQ(statics().cGame_touchedKey.load(), -1);
  EXPECT_EQ(statics().cGame_touchKeyActive, 0);
}

TEST_F(TouchTest, TouchedRowsMoveTheCursorTheSelectedRowSelects) {
  // Options rows (216, 160 / 217 / 287, 383 x 90); the selected row grows 4 up and 8 taller.
  const struct {
    const char* name;
    int32_t state;
    std::vector<int32_t> entries;
    int32_t tapX, tapY;
    int32_t cursor, released;
    std::vector<int32_t> effects;
  } cases[] = {
      {"an unselected row only moves the cursor", 8, {100, 101, 102}, 400, 330, 2, -1, {10}},
      {"the selected row sends select", 8, {100, 101, 102}, 400, 200, 0, 5, {}},
      {"a locked row does nothing", 8, {100, 101, 102 | cGame::MENU_LOCKED}, 400, 330, 0, -1, {}},
      {"a row left from a longer list does nothing", 8, {100, 101}, 400, 330, 0, -1, {}},
      {"the upgrade screen's selected row selects nothing", 19, {100, 101, 102, 103, 104, 105}, 150, 120, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.state);
    cGame::initMenu(-1, ints(c.entries), 7);
    statics().cGame_touchTab = -1;
    step();
    g_effects.clear();
    game()->pointerPressed(c.tapX, c.tapY);
    step();
    game()->pointerReleased(c.tapX, c.tapY);
    step();
    EXPECT_EQ(statics().cGame_menuCursor, c.cursor);
    EXPECT_EQ(cGame::getReleasedKey(), c.released);
    EXPECT_EQ(g_effects, c.effects);
  }
  // Exactly the selected row carries the select key, grown.
  enter(GameState::OPTIONS);
  cGame::initMenu(-1, ints({100, 101, 102}), 7);
  statics().cGame_menuCursor = 1;
  step();
  IntArray* zones = statics().IDefines_TOUCH_OPTIONS_3;
  const std::vector<int32_t> want = {216, 160, 383, 90, -1, 216, 213, 383, 98, 5, 216, 287, 383, 90, -1};
  EXPECT_EQ(std::vector<int32_t>(zones->data(), zones->data() + 15), want);
}

TEST_F(TouchTest, TheFirstFrameAfterAResumeProcessesNothing) {
  enter(GameState::TEXT_PAGES);
  focusAway();
  step();
  focusBack();
  game()->pointerPressed(100, 100);
  step();
  EXPECT_EQ(frame(3), 0);
  EXPECT_EQ(statics().cGame_pointerPressed.load(), 1);
  step();
  EXPECT_EQ(frame(3), 1);
  EXPECT_EQ(statics().cGame_pointerPressed.load(), 0);
}

TEST_F(TouchTest, ThePauseButtonActsOnRelease) {
  enter(GameState::PLAY);
  press(750, 40);
  EXPECT_EQ(cGame::getHeldKey(), -1);
  EXPECT_EQ(statics().cGame_softKeyTouched, 1);
  EXPECT_EQ(statics().cGame_touchedKey.load(), 18);
  release(750, 40);
  EXPECT_EQ(frame(18), 1);
  EXPECT_EQ(statics().cGame_softKeyTouched, 0);
  EXPECT_EQ(statics().cGame_touchedKey.load(), -1);
  // Released elsewhere: cancelled.
  step(2);
  press(750, 40);
  release(400, 40);
  EXPECT_EQ(frame(18), 0);
  EXPECT_EQ(statics().cGame_softKeyTouched, 0);
  EXPECT_EQ(statics().cGame_pointerReleased.load(), 0);
}

// Falling (the player's states 79 and 80) hides the pause button: a press there is no press.
TEST_F(TouchTest, NoPauseButtonWhileThePlayerFalls) {
  cActor* p = newDefault<cActor>(ID_cActor);
  p->initFields();
  p->m_type = ActorType::PLAYER;
  statics().cActor_player = p;
  enter(GameState::PLAY);
  for (int32_t state : {79, 80, 0}) {
    p->m_state = state;
    press(750, 40);
    EXPECT_EQ(statics().cGame_softKeyTouched, state == 0 ? 1 : 0) << state;
    release(750, 40);
    step(2);
  }
}

TEST_F(TouchTest, SoftKeyCorners) {
  // Left corner (0, 380, 120 x 100) -> 18, right corner (680, 380) -> 19.
  const struct {
    const char* name;
    int32_t state;
    int32_t right, left;
    bool message;
    int32_t x;
    int32_t touched, key;
  } cases[] = {
      {"left", 8, -1, 5, false, 50, 18, 18},
      {"right", 8, 2, -1, false, 700, 19, 19},
      {"a corner without label", 8, -1, -1, false, 50, -1, -1},
      {"the text label 42 has no corner", 8, -1, 42, false, 50, -1, -1},
      {"but a message's left key has", 8, -1, -1, true, 50, 18, 18},
      {"the left corner sends nothing over the pause menu", 10, 2, 5, false, 50, 18, -1},
      {"its right corner does", 10, 2, 5, false, 700, 19, 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.state);
    cGame::setSoftKeys(c.right, c.left);
    statics().cGame_dialogOpen = c.message;
    statics().cGame_dialogType = 0;
    press(c.x, 430);
    EXPECT_EQ(statics().cGame_touchedKey.load(), c.touched);
    release(c.x, 430);
    // Without a zone table (a message in the options) the pass stops before the extra key update:
    // the key is seen a frame later.
    if (c.message) step();
    EXPECT_EQ(cGame::getPressedKey(), c.key);
    EXPECT_EQ(statics().cGame_softKeyTouched, 0);
    EXPECT_EQ(statics().cGame_touchedKey.load(), -1);
    statics().cGame_dialogOpen = 0;
  }
}

TEST_F(TouchTest, LayoutsWrittenIntoTheTables) {
  GameStatics& s = statics();
  // The prompt's button in play: its place with the icon's size, or nothing without a prompt.
  ASpriteEx* prompt = menutest::fixtureSprite(std::vector<std::pair<int32_t, int32_t>>(12, {64, 48}));
  ASpriteEx* bars = menutest::fixtureSprite({{4, 4}, {420, 60}, {400, 56}});
  menutest::installSprites({}, {{73, prompt}, {60, bars}});
  s.cGame_state = GameState::PLAY;
  s.cGame_promptActive = 1;
  s.cGame_promptKind = 1;
  s.cGame_promptX = 380;
  s.cGame_promptY = 100;
  cGame::selectTouchZones();
  IntArray* play = s.IDefines_TOUCH_PLAY;
  auto zone = [](IntArray* t, int32_t i) { return std::vector<int32_t>(t->data() + i * 5, t->data() + i * 5 + 5); };
  EXPECT_EQ(zone(play, 11), (std::vector<int32_t>{380, 100, 64, 48, 1}));
  s.cGame_promptKind = 5;
  s.cGame_promptX = 0;
  cGame::selectTouchZones();
  EXPECT_EQ(zone(play, 11), (std::vector<int32_t>{380, 100, 64, 48, 1}));
  s.cGame_promptActive = 0;
  cGame::selectTouchZones();
  EXPECT_EQ(zone(play, 11), (std::vector<int32_t>{0, 0, 0, 0, -1}));

  // Two columns of the level list: 6 entries, 8 rows, columns at 150 and 450.
  s.cGame_state = GameState::LEVEL_SELECT;
  cGame::initMenu(-1, ints({1, 2, 3, 4, 5, 6}), 8);
  s.cGame_menuColumnX = 250;
  s.cGame_menuColumnSpacing = 300;
  cGame::selectTouchZones();
  IntArray* columns = s.IDefines_TOUCH_MENU_COLUMNS;
  const int32_t want[][2] = {{50, 152}, {50, 212}, {50, 272}, {50, 332}, {350, 152}, {350, 212}};
  for (int32_t r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(cGame::getTouchZoneField(columns, r + 2, 0), want[r][0]);
    // The selected row 0 is grown 4 up once the layout has placed it.
    EXPECT_EQ(cGame::getTouchZoneField(columns, r + 2, 1), want[r][1] - (r == 0 ? 4 : 0));
    EXPECT_EQ(cGame::getTouchZoneField(columns, r + 2, 2), 343);
  }

  // The upgrade screen's tabs: the cursor's tab shows its rows, the others one tab zone each.
  s.cGame_state = GameState::LEVEL_END;
  cGame::initMenu(-1, ints({1, 2, 3, 4, 5, 6}), 6);
  s.cGame_menuCursor = 1;
  s.cGame_upgradeListTop = 50;
  s.cGame_upgradeTabWidth = 100;
  IntArray* heights = ints({40, 60, 70, 80, 90, 100});
  s.cGame_upgradeItemHeight = heights;
  s.cGame_touchTab = -1;
  cGame::selectTouchZones();
  IntArray* tabs = s.IDefines_TOUCH_LEVEL_END;
  EXPECT_EQ(zone(tabs, 2), (std::vector<int32_t>{30, 47, 144, 39, -1}));
  EXPECT_EQ(zone(tabs, 3), (std::vector<int32_t>{34, 145, 240, 50, 0}));
  EXPECT_EQ(zone(tabs, 4), (std::vector<int32_t>{34, 205, 240, 50, -1}));
  EXPECT_EQ(zone(tabs, 5), (std::vector<int32_t>{270, 47, 144, 39, -1}));
  EXPECT_EQ(zone(tabs, 6), (std::vector<int32_t>{0, 0, 0, 0, -1}));
  EXPECT_EQ(zone(tabs, 7), (std::vector<int32_t>{0, 0, 0, 0, -1}));
  EXPECT_EQ(s.cGame_touchTab, 1);

  // Zone access stays inside the table.
  cGame::setTouchZone(tabs, 8, 1, 1, 1, 1, 1);
  cGame::setTouchZoneField(tabs, 7, 5, 9);
  EXPECT_EQ(cGame::getTouchZoneField(tabs, 8, 0), -1);
  EXPECT_EQ(cGame::getTouchZoneField(nullptr, 0, 0), -1);
}

}  // namespace

namespace {

TEST_F(TouchTest, ThePromotionScreensPointerEventsReachTheModuleInOrderOnTheGameThread) {
  installHandler(25, nullptr);
  promotest::reload(m_device, promotest::sampleFile(), promotest::sampleProperties());
  GameStatics& s = statics();
  enter(GameState::PROMO);
  for (int i = 0; i < 40 && s.Plinq_pageState != Plinq::PAGE_SHOWN; ++i) step();
  ASSERT_EQ(s.Plinq_pageState, Plinq::PAGE_SHOWN);
  step();
  // The right page arrow, beside the screen's right edge at mid height.
  const int32_t x = 790, y = 240;
  ASSERT_EQ(Plinq::getActionAt(x, y), Plinq::ACTION_RIGHT);
  // The stylus through the window: the callbacks only record the point.
  pointer(platform::PointerAction::Down, x, y);
  EXPECT_EQ(s.Plinq_pointerAction, 0);
  step();
  EXPECT_EQ(s.Plinq_pointerAction, Plinq::ACTION_RIGHT) << "held: the arrow lights";
  EXPECT_EQ(s.Plinq_currentItem, 0);
  pointer(platform::PointerAction::Up, x, y);
  step();
  EXPECT_EQ(s.Plinq_pointerAction, 0);
  EXPECT_EQ(s.Plinq_currentItem, 1) << "the release turned the page in the same frame's update";

  // Pressed, dragged off and released elsewhere: nothing happens.
  cGame::recordPromoPointer(cGame::PROMO_PRESS, x, y);
  cGame::recordPromoPointer(cGame::PROMO_DRAG, 400, 100);
  cGame::recordPromoPointer(cGame::PROMO_RELEASE, 400, 100);
  step();
  EXPECT_EQ(s.Plinq_currentItem, 1);
  EXPECT_EQ(s.Plinq_pointerAction, 0);

  // Events that arrive while another screen is current are dropped, not fed to the module later.
  s.cGame_state = GameState::MAIN_MENU;
  cGame::recordPromoPointer(cGame::PROMO_RELEASE, x, y);
  step();
  s.cGame_state = GameState::PROMO;
  step();
  EXPECT_EQ(s.Plinq_currentItem, 1);
}

}  // namespace
