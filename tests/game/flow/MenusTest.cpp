// The menu record: opening a menu, the cursor's moves and wraps over locked entries, hiding and
// removing entries, and the 300 ms transition that delays every action, run on the harness's clock.
#include "game/GameStates.h"
#include "tests/game/support/GameHarness.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;

// Or'ed onto a text id to make a locked entry.
constexpr int32_t L = cGame::MENU_LOCKED;

// Kept at namespace scope because the recorder is a free function with no fixture to write to;
// each SetUp must empty it.
std::vector<int32_t> g_effects;
void recordEffect(int32_t sound) { g_effects.push_back(sound); }

// Drives the menu functions directly: a test writes the menu statics and key states, calls one
// function, then reads the statics and the recorded sounds.
class MenusTest : public GameHarness {
 protected:
  void SetUp() override {
    g_effects.clear();
    GameHarness::SetUp();
    cGame::s_testEffectRecorder = recordEffect;
  }
  void TearDown() override {
    cGame::s_testEffectRecorder = nullptr;
    GameHarness::TearDown();
  }
  static IntArray* ints(const std::vector<int32_t>& values) {
    IntArray* a = IntArray::create(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), a->data());
    return a;
  }
  // Copies only the first cGame_menuCount slots; what lies beyond them is not part of the menu.
  static std::vector<int32_t> entries() {
    IntArray* e = statics().cGame_menuEntries;
    return std::vector<int32_t>(e->data(), e->data() + statics().cGame_menuCount);
  }
  // Game key k released in the current frame.
  static void released(int32_t k) {
    // Clearing first leaves k as the only key with a state. In this array -1 means released in
    // this frame and 1 means held.
    cGame::clearKeys();
    statics().cGame_keyStates->data()[k] = -1;
  }
};

// Ids count up from 100, so an id tells the entry's original position even after others are
// removed.
std::vector<int32_t> menu(int32_t n) {
  std::vector<int32_t> m;
  for (int32_t i = 0; i < n; ++i) m.push_back(100 + i);
  return m;
}

TEST_F(MenusTest, CursorMovesWrapAndSkipLockedEntries) {
  const struct {
    const char* name;
    std::vector<int32_t> entries;
    // Keys 1 and 8 move up, 2 and 14 move down. The first row shifts just enough to show the
    // cursor: wrapping up to entry 8 with 7 rows gives 8 - 7 + 1 = 2, and moving down to entry 7
    // gives 1.
    int32_t rows, cursor, firstRow, key;
    int32_t wantCursor, wantFirstRow;
  } cases[] = {
      {"up from the first entry wraps to the last, its rows at the end", menu(9), 7, 0, 0, 1, 8, 2},
      {"down from the last entry wraps to the first", menu(9), 7, 8, 2, 2, 0, 0},
      {"down past the window scrolls it", menu(9), 7, 6, 0, 14, 7, 1},
      {"up above the window scrolls it", menu(9), 7, 2, 2, 8, 1, 1},
      {"down skips a locked entry", {100, 101 | L, 102}, 7, 0, 0, 2, 2, 0},
      {"up skips a locked entry", {100, 101 | L, 102}, 7, 2, 0, 1, 0, 0},
      {"up skips locked entries across the wrap", {100, 101, 102 | L}, 7, 0, 0, 1, 1, 0},
      {"down skips locked entries across the wrap", {100 | L, 101, 102}, 7, 2, 0, 2, 1, 0},
      {"a menu with every entry locked keeps its cursor", {100 | L, 101 | L}, 7, 1, 0, 2, 1, 0},
      {"an empty menu keeps its cursor", {}, 7, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cGame::initMenu(-1, ints(c.entries), c.rows);
    // initMenu chooses its own cursor and first row, so a case's values have to be written after
    // it.
    statics().cGame_menuCursor = c.cursor;
    statics().cGame_menuFirstRow = c.firstRow;
    statics().cGame_menuCursorMoved = 0;
    statics().cGame_repaint = 0;
    g_effects.clear();
    released(c.key);
    cGame::updateMenuCursor();
    EXPECT_EQ(statics().cGame_menuCursor, c.wantCursor);
    EXPECT_EQ(statics().cGame_menuFirstRow, c.wantFirstRow);
    // A move key sets these flags and plays sound 10 even when the cursor ends where it was, as
    // with an empty menu or one with every entry locked. The search for an unlocked entry must end
    // in those cases too.
    EXPECT_EQ(statics().cGame_menuCursorMoved, 1);
    EXPECT_EQ(statics().cGame_repaint, 1);
    EXPECT_EQ(g_effects, std::vector<int32_t>{10});
  }
  // Other keys, and keys still held, move nothing.
  cGame::initMenu(-1, ints(menu(3)), 7);
  statics().cGame_menuCursorMoved = 0;
  for (int32_t k : {3, 4, 5, 19}) {
    released(k);
    cGame::updateMenuCursor();
  }
  cGame::clearKeys();
  // Held, not released: the cursor acts on release only, or holding a key would run it through the
  // list frame by frame.
  statics().cGame_keyStates->data()[2] = 1;
  cGame::updateMenuCursor();
  EXPECT_EQ(statics().cGame_menuCursor, 0);
  EXPECT_EQ(statics().cGame_menuCursorMoved, 0);
}

TEST_F(MenusTest, OpeningAMenuRestoresItsRememberedCursor) {
  const struct {
    const char* name;
    // Only ids 0 to 8 have a remembered cursor, one for each slot of cGame_menuCursors, so -1 and
    // 9 must neither index the array nor take its value.
    int32_t menuId, remembered, entries, rows;
    int32_t wantCursor, wantFirstRow;
  } cases[] = {
      {"the remembered cursor", 3, 2, 5, 7, 2, 0},
      {"the first row follows a cursor below the window", 0, 8, 9, 7, 8, 2},
      {"a cursor outside the menu becomes 0", 4, 5, 3, 7, 0, 0},
      {"a negative cursor becomes 0", 4, -1, 3, 7, 0, 0},
      {"lists without a remembered cursor start at 0", -1, 2, 5, 7, 0, 0},
      {"an id beyond the remembered ones starts at 0", 9, 2, 5, 7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cGame::ensureMenuRecord();
    IntArray* cursors = statics().cGame_menuCursors;
    ASSERT_EQ(cursors->m_length, 9);
    // Every slot gets the same value, so the cases that start at 0 show that the memory was not
    // used, rather than that another slot was read.
    std::fill(cursors->data(), cursors->data() + 9, c.remembered);
    // Set to 0 so that the 1 expected below can only come from initMenu.
    statics().cGame_menuHighlightHidden = 0;
    IntArray* items = ints(menu(c.entries));
    cGame::initMenu(c.menuId, items, c.rows);
    // The array passed in is kept by reference, while the working entries are held separately in
    // cGame_menuEntries, where locking and removing take effect.
    EXPECT_EQ(statics().cGame_menuItems, items);
    EXPECT_EQ(statics().cGame_menuCount, c.entries);
    EXPECT_EQ(entries(), menu(c.entries));
    EXPECT_EQ(statics().cGame_menuVisibleRows, c.rows);
    EXPECT_EQ(statics().cGame_menuCursor, c.wantCursor);
    EXPECT_EQ(statics().cGame_menuFirstRow, c.wantFirstRow);
    EXPECT_EQ(statics().cGame_menuHighlightHidden, 1);
  }
  // A menu holds at most 20 entries; the rest are reported and left out.
  cGame::initMenu(-1, ints(menu(23)), 7);
  // 23 entries are offered and the first 20 kept, in order; the log line is the only sign that
  // three were dropped.
  EXPECT_EQ(statics().cGame_menuCount, 20);
  EXPECT_EQ(entries(), menu(20));
  EXPECT_TRUE(m_log.contains("initMenu"));
  // A null item array is valid and opens an empty menu.
  cGame::initMenu(-1, nullptr, 7);
  EXPECT_EQ(statics().cGame_menuCount, 0);
}

TEST_F(MenusTest, HidingLocksEveryMatchRemovingTakesTheFirstOut) {
  cGame::initMenu(-1, ints({100, 101, 102, 101}), 7);
  // With false, matches stay in place and get the locked flag, so count and positions don't
  // change; with true, one entry is taken out and the later ones move up.
  cGame::hideMenuItem(101, false);
  EXPECT_EQ(entries(), (std::vector<int32_t>{100, 101 | L, 102, 101 | L}));
  // Flags are part of the value compared.
  cGame::replaceMenuItem(101 | L, 105);
  // Slots 1 and 3 both held 101 | L, and only the first was replaced.
  EXPECT_EQ(entries(), (std::vector<int32_t>{100, 105, 102, 101 | L}));
  cGame::replaceMenuItem(999, 1);
  EXPECT_EQ(entries(), (std::vector<int32_t>{100, 105, 102, 101 | L}));

  const struct {
    const char* name;
    // The cursor is kept as a position, not as an entry: removing 100 from nine leaves it at 6,
    // now on 107, and three rows then need first row 6 - 3 + 1 = 4. A position past the new end,
    // such as 3 in a menu of three, becomes 0.
    int32_t entries, rows, cursor, firstRow, remove;
    int32_t wantCursor, wantFirstRow;
  } cases[] = {
      {"a cursor on the removed last entry goes to 0", 4, 7, 3, 0, 103, 0, 0},
      {"a cursor before the removed entry stays", 4, 7, 1, 0, 102, 1, 0},
      {"an absent entry changes nothing", 4, 7, 2, 0, 999, 2, 0},
      {"the first row follows the cursor into the window", 9, 3, 6, 0, 100, 6, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cGame::initMenu(-1, ints(menu(c.entries)), c.rows);
    statics().cGame_menuCursor = c.cursor;
    statics().cGame_menuFirstRow = c.firstRow;
    cGame::hideMenuItem(c.remove, true);
    EXPECT_EQ(statics().cGame_menuCount, c.entries - (c.remove == 999 ? 0 : 1));
    EXPECT_EQ(statics().cGame_menuCursor, c.wantCursor);
    EXPECT_EQ(statics().cGame_menuFirstRow, c.wantFirstRow);
  }
  cGame::initMenu(-1, ints({100, 101, 101}), 7);
  // Only one of the two equal entries goes, unlike locking, which marks both.
  cGame::hideMenuItem(101, true);
  EXPECT_EQ(entries(), (std::vector<int32_t>{100, 101}));
}

// ---- the transition on the loop's clock ----

struct Update {
  // 1 while opening, 0 when idle, -1 while closing.
  int32_t transition;
  int64_t time;
  // What handleMenuAction returned in that update: true when the menu is idle or the action has
  // just run, false during closing.
  bool done;
};
std::vector<Update> g_updates;
// Index of the update that chooses the action; -1 matches none.
int32_t g_chooseAtUpdate = -1;
int32_t g_chosenAction = 0;

// A menu screen as the screens build them: opening transition on entry, an action chosen at one
// update, handleMenuAction at the end of every update.
void menuScreen(cGame*, int32_t message) {
  GameStatics& s = gameStatics();
  if (message == cGame::MSG_ENTER) {
    s.cGame_menuTransition = 1;
    s.cGame_menuTransitionTime = 0;
  } else if (message == cGame::MSG_UPDATE) {
    // The size is the index of the current update, since the entry is added at the end. The action
    // is set before handleMenuAction so that it is seen in the same update.
    if (static_cast<int32_t>(g_updates.size()) == g_chooseAtUpdate) s.cGame_menuAction = g_chosenAction;
    const bool done = cGame::handleMenuAction(true);
    // Recorded after the call, so each entry shows the state that update left behind.
    g_updates.push_back({s.cGame_menuTransition, s.cGame_menuTransitionTime, done});
  }
}

// Runs the transition through the real loop, with menuScreen standing as the main menu and empty
// handlers for the states that actions lead to, so nothing but handleMenuAction changes the
// transition after entry.
class MenuTransitionTest : public MenusTest {
 protected:
  void SetUp() override {
    g_updates.clear();
    g_chooseAtUpdate = -1;
    g_chosenAction = 0;
    MenusTest::SetUp();
    installHandler(7, menuScreen);
    installHandler(8, [](cGame*, int32_t) {});
    installHandler(5, [](cGame*, int32_t) {});
    step();
  }
  void enter(int32_t state, const std::vector<int32_t>& items, int32_t cursor) {
    // menuScreen builds no menu of its own, so the entries and cursor must be ready before the
    // state is entered.
    cGame::initMenu(-1, ints(items), 7);
    statics().cGame_menuCursor = cursor;
    cGame::setState(state);
  }
};

TEST_F(MenuTransitionTest, AnActionChosenWhileOpeningWaitsThenClosesAsLongAsItOpened) {
  // The second update falls in the middle of the opening, so the action has to wait for it to
  // finish.
  g_chooseAtUpdate = 1;
  g_chosenAction = cGame::ACTION_AFTER_LOADING;
  // ACTION_AFTER_LOADING enters whatever state this holds when the closing ends.
  statics().cGame_stateAfterLoading = 8;
  enter(GameState::MAIN_MENU, {100, 101}, 0);
  step(14);
  // The frame counts below depend on this step: 66, 132, 198 and 264 are opening and 330 passes
  // 300; closing from 300 gives 234, 168, 102 and 36, and the fifth frame reaches 0.
  ASSERT_EQ(statics().cGame_frameTime, 66);
  // Opening: 66 ms a frame until past 300, then idle at 300 (that call reports it).
  int opening = 0, closing = 0;
  // One index walks through all phases, so an update out of sequence ends a count early and fails
  // a check below.
  size_t i = 0;
  for (; i < g_updates.size() && g_updates[i].transition == 1; ++i) ++opening;
  ASSERT_LT(i, g_updates.size());
  EXPECT_EQ(g_updates[i].transition, 0);
  EXPECT_EQ(g_updates[i].time, 300);
  EXPECT_TRUE(g_updates[i].done);
  for (++i; i < g_updates.size() && g_updates[i].transition == -1; ++i) {
    EXPECT_FALSE(g_updates[i].done);
    ++closing;
  }
  EXPECT_EQ(opening, 4);
  EXPECT_EQ(closing, opening);
  // The closing's last frame runs the action: the state after loading is entered.
  ASSERT_LT(i, g_updates.size());
  EXPECT_TRUE(g_updates[i].done);
  EXPECT_EQ(g_updates[i].time, 0);
  // Once the action has run, the new state's handler gets the updates, so the screen's record must
  // end here.
  EXPECT_EQ(i + 1, g_updates.size());
  EXPECT_EQ(statics().cGame_state, GameState::OPTIONS);
  EXPECT_EQ(statics().cGame_menuAction, 0);
  // The select sound plays once for the whole transition, not once a frame.
  EXPECT_EQ(g_effects, std::vector<int32_t>{9});
}

TEST_F(MenuTransitionTest, TheOffEntryOfASoundListPlaysNoSelectSound) {
  const struct {
    // The entry under the cursor decides the sound: 85 is silent, also with a flag bit set, so
    // flags must be removed before the comparison. Its neighbours 84 and 86 play sound 9.
    int32_t entry;
    std::vector<int32_t> effects;
  } cases[] = {{85, {}}, {85 | 0x20000000, {}}, {84, {9}}, {86, {9}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The choice is made at index 0, so the list must be empty again or later cases would never
    // choose an action.
    g_updates.clear();
    g_effects.clear();
    g_chooseAtUpdate = 0;
    g_chosenAction = cGame::ACTION_LOADING;
    enter(GameState::MAIN_MENU, {100, c.entry}, 1);
    // Longer than opening and closing together, which take ten updates.
    step(30);
    EXPECT_EQ(statics().cGame_state, GameState::LOADING);
    EXPECT_EQ(g_effects, c.effects);
  }
}

TEST_F(MenuTransitionTest, ActionsTwoAndThreeOpenAndCloseTheDialog) {
  enter(GameState::MAIN_MENU, {100, 101}, 0);
  // Lets the opening finish, so the action below starts its closing at once.
  step(10);
  cGame::setSoftKeys(23, 25);
  // The dialog is prepared first; the action opens it only when the menu below has finished
  // closing.
  cGame::showConfirmDialog(43, 0, false);
  statics().cGame_menuAction = cGame::ACTION_OPEN_DIALOG;
  step(10);
  EXPECT_EQ(statics().cGame_dialogOpen, 1);
  EXPECT_EQ(statics().cGame_menuAction, 0);
  // While it is open the screen below gets no update.
  const size_t updates = g_updates.size();
  step(3);
  EXPECT_EQ(g_updates.size(), updates);
  // Closing takes the whole reveal back (4 frames of 66 ms, the fifth closes); the screen is updated
  // again in the tick that closed it.
  statics().cGame_menuAction = cGame::ACTION_CLOSE_DIALOG;
  // The dialog must still be open after four frames, so closing it early or all at once fails.
  step(4);
  EXPECT_EQ(statics().cGame_dialogOpen, 1);
  step();
  EXPECT_EQ(statics().cGame_dialogOpen, 0);
  // The menu closed when it opened the dialog, so it has to open again from the start.
  EXPECT_EQ(statics().cGame_menuTransition, 1);
  EXPECT_EQ(g_updates.size(), updates + 1);
  // Closing in the main menu drops its soft keys.
  EXPECT_EQ(statics().cGame_softKeyLeft, -1);
  EXPECT_EQ(statics().cGame_softKeyRight, -1);
}

}  // namespace
