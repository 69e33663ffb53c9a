// The list painters: where each member puts its rows, which entries fill them (wrapping from the
// first row), which row is highlighted, the bar and button styles, and the menu record left as it was.
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;
using menutest::Drawn;

// Painters are checked by the calls they make, not by pixels: a recorder turns each call into a
// Drawn, and the tests compare whole sequences, so a missing, extra or reordered call fails.
class MenuPaintersTest : public GameHarness {
 protected:
  void SetUp() override {
    // The record is shared by the tests, so it must start empty here.
    menutest::drawn().clear();
    GameHarness::SetUp();
    // The bar frames have the sizes the painters centre on: frame 1, highlighted, is 420 wide and
    // frame 2, normal, is 400. barRow repeats these widths, so the two must change together.
    ASpriteEx* font = menutest::fixtureSprite({{8, 10}});
    ASpriteEx* bars = menutest::fixtureSprite({{4, 4}, {420, 60}, {400, 56}});
    menutest::installSprites({{2, font}}, {{60, bars}});
    cGame::s_testPaintRecorder = menutest::recordPaint;
  }
  void TearDown() override {
    // The hook is static and would otherwise go on recording in later tests.
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  // A menu of entries 100, 101, ... with the cursor and first row given.
  static void menu(int32_t count, int32_t rows, int32_t cursor, int32_t firstRow, bool hidden) {
    IntArray* items = IntArray::create(count);
    for (int32_t i = 0; i < count; ++i) items->data()[i] = 100 + i;
    cGame::initMenu(-1, items, rows);
    // These fields must be written after initMenu, which puts the cursor at 0 for id -1 and hides
    // the highlight.
    statics().cGame_menuCursor = cursor;
    statics().cGame_menuFirstRow = firstRow;
    statics().cGame_menuHighlightHidden = hidden;
  }
  // The bar style's calls for one row: palette, bar (frame 1 25 above, or frame 2 28 above), label.
  static std::vector<Drawn> barRow(int32_t id, int32_t x, int32_t y, bool highlighted) {
    // A normal row at (400, 238) has its bar at (400 - 200, 238 - 28) = (200, 210); highlighted,
    // the bar would be at (190, 213). The label stays at (400, 238) either way.
    const int32_t frame = highlighted ? 1 : 2;
    const int32_t width = highlighted ? 420 : 400;
    return {{3, 1002, 0, 0, 0, highlighted ? 0 : 1, "-"},
            {0, 60, frame, x - width / 2, y - (highlighted ? 25 : 28), 0, "-"},
            {1, 1002, id, x, y, 3, "-"}};
  }
  // Each row is {text id, x, y, highlighted}, expanded to its three calls and joined in painting
  // order.
  static std::vector<Drawn> bars(const std::vector<std::vector<int32_t>>& rows) {
    std::vector<Drawn> out;
    for (const auto& r : rows) {
      const auto row = barRow(r[0], r[1], r[2], r[3] != 0);
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }
};

TEST_F(MenuPaintersTest, BarListsPlaceTheirRows) {
  const struct {
    const char* name;
    void (*paint)(int32_t);
    // Rows stay centred as their number changes: menu 1 puts two at 240 and 300, three at 210, 270
    // and 330, all around 270. The count painted is the smaller of count and rows. With 5 entries,
    // 3 rows and first row 3, the entries are 3, 4 and (3 + 2) mod 5 = 0.
    int32_t base, count, rows, cursor, firstRow;
    // When true, the row under the cursor is painted like the others.
    bool hidden;
    std::vector<std::vector<int32_t>> want;  // {text id, x, y, highlighted}
  } cases[] = {
      {"options, two entries", cGame::paintOptionsList, 250, 2, 5, 0, 0, true,
       {{100, 400, 238, 0}, {101, 400, 303, 0}}},
      {"options, three entries, the cursor shown", cGame::paintOptionsList, 250, 3, 5, 1, 0, false,
       {{100, 400, 206, 0}, {101, 400, 271, 1}, {102, 400, 336, 0}}},
      {"bonus levels", cGame::paintBonusLevelList, 250, 2, 4, 0, 0, false,
       {{100, 400, 215, 1}, {101, 400, 305, 0}}},
      {"mode choice", cGame::paintModeChoiceList, 145, 2, 2, 1, 0, false,
       {{100, 400, 175, 0}, {101, 400, 245, 1}}},
      {"menu 1", cGame::paintMenu1List, 250, 2, 2, 0, 0, true, {{100, 400, 240, 0}, {101, 400, 300, 0}}},
      {"menu 2", cGame::paintMenu2List, 250, 2, 2, 0, 0, true, {{100, 400, 240, 0}, {101, 400, 300, 0}}},
      {"more entries than rows wrap from the first row", cGame::paintMenu1List, 250, 5, 3, 4, 3, false,
       {{103, 400, 210, 0}, {104, 400, 270, 1}, {100, 400, 330, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu(c.count, c.rows, c.cursor, c.firstRow, c.hidden);
    // Only the calls of the painter under test may be compared.
    menutest::drawn().clear();
    c.paint(c.base);
    EXPECT_EQ(menutest::drawn(), bars(c.want));
  }
}

TEST_F(MenuPaintersTest, TheLevelListHasTwoColumns) {
  menu(6, 8, 5, 0, false);
  // Six entries split after the fourth: entry 4 starts again at the top row, y 180, in a column at
  // 250 + 300 = 550. The cursor on entry 5 checks that the highlight follows into the second
  // column.
  statics().cGame_menuColumnX = 250;
  statics().cGame_menuColumnSpacing = 300;
  cGame::paintLevelSelectList(250);
  EXPECT_EQ(menutest::drawn(), bars({{100, 250, 180, 0},
                                     {101, 250, 240, 0},
                                     {102, 250, 300, 0},
                                     {103, 250, 360, 0},
                                     {104, 550, 180, 0},
                                     {105, 550, 240, 1}}));
  // Up to four entries: one column.
  menu(2, 8, 0, 0, true);
  // A single column stands at the column x itself and is centred by its own two rows, 240 and 300,
  // instead of starting at 180.
  statics().cGame_menuColumnX = 400;
  menutest::drawn().clear();
  cGame::paintLevelSelectList(250);
  EXPECT_EQ(menutest::drawn(), bars({{100, 400, 240, 0}, {101, 400, 300, 0}}));
}

TEST_F(MenuPaintersTest, ButtonListsAndTheirOrderOfSteps) {
  // No label text here, so the centred button starts at (800 - 0) >> 1.
  const struct {
    const char* name;
    void (*paint)(int32_t);
    int32_t base;
    // The painters differ here: the pause sound list highlights the cursor's row even when this is
    // true, while the pause options list then paints both rows with palette 4 and frame 6.
    bool hidden;
    // Order matters within a row, because the palette call comes before the button in some cases
    // and after it in others. Labels sit 25 below their button's y: 196 gives 221.
    std::vector<Drawn> want;
  } cases[] = {
      {"pause menu: the highlighted button before its palette, the normal one after",
       cGame::paintPauseList,
       256,
       false,
       {{3, 1002, 0, 0, 0, 4, "-"},
        {2, 63, 6, 338, 196, 70, "-"},
        {1, 1002, 100, 338, 221, 6, "-"},
        {2, 63, 3, 338, 256, 70, "-"},
        {3, 1002, 0, 0, 0, 3, "-"},
        {1, 1002, 101, 338, 281, 6, "-"}}},
      {"pause sound list: always the button first, and the cursor shown while hidden",
       cGame::paintPauseSoundList,
       250,
       true,
       {{2, 63, 6, 370, 195, 35, "-"},
        {3, 1002, 0, 0, 0, 4, "-"},
        {1, 1002, 100, 365, 220, 6, "-"},
        {2, 63, 3, 370, 255, 35, "-"},
        {3, 1002, 0, 0, 0, 3, "-"},
        {1, 1002, 101, 365, 280, 6, "-"}}},
      {"pause options: centred, palette 0 when highlighted",
       cGame::paintPauseOptionsList,
       250,
       false,
       {{3, 1002, 0, 0, 0, 4, "-"},
        {2, 63, 6, 400, 195, 70, "-"},
        {1, 1002, 100, 400, 220, 3, "-"},
        {2, 63, 3, 400, 255, 70, "-"},
        {3, 1002, 0, 0, 0, 0, "-"},
        {1, 1002, 101, 400, 280, 3, "-"}}},
      {"pause options with the highlight hidden",
       cGame::paintPauseOptionsList,
       250,
       true,
       {{3, 1002, 0, 0, 0, 4, "-"},
        {2, 63, 6, 400, 195, 70, "-"},
        {1, 1002, 100, 400, 220, 3, "-"},
        {3, 1002, 0, 0, 0, 4, "-"},
        {2, 63, 6, 400, 255, 70, "-"},
        {1, 1002, 101, 400, 280, 3, "-"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor is on the second of two entries, so each case shows one normal row followed by
    // the one that may be highlighted.
    menu(2, 6, 1, 0, c.hidden);
    menutest::drawn().clear();
    c.paint(c.base);
    EXPECT_EQ(menutest::drawn(), c.want);
  }
}

TEST_F(MenuPaintersTest, ThePaintersLeaveTheMenuAsItWas) {
  // Nine entries in seven rows, with cursor and first row away from 0, so a painter that reset or
  // clamped any of them would show.
  menu(9, 7, 8, 2, true);
  statics().cGame_menuEntries->data()[3] |= cGame::MENU_LOCKED;
  IntArray* e = statics().cGame_menuEntries;
  // All 20 slots are copied, not just the nine in use, so a write past the count is caught as
  // well.
  const std::vector<int32_t> before(e->data(), e->data() + 20);
  for (auto paint : {cGame::paintOptionsList, cGame::paintBonusLevelList, cGame::paintModeChoiceList,
                     cGame::paintMenu1List, cGame::paintMenu2List, cGame::paintLevelSelectList, cGame::paintPauseList,
                     cGame::paintPauseOptionsList, cGame::paintPauseSoundList})
    paint(250);
  EXPECT_EQ(std::vector<int32_t>(e->data(), e->data() + 20), before);
  EXPECT_EQ(statics().cGame_menuCount, 9);
  EXPECT_EQ(statics().cGame_menuCursor, 8);
  EXPECT_EQ(statics().cGame_menuFirstRow, 2);
  EXPECT_EQ(statics().cGame_menuHighlightHidden, 1);
  // The flag bits are masked off the text id.
  const auto labels = menutest::drawnOf(1);
  // The labels of all nine painters have piled up by now. Without this check the loop below would
  // pass on an empty list.
  ASSERT_FALSE(labels.empty());
  // For a label, frame holds the text id.
  for (const Drawn& d : labels) EXPECT_GE(d.frame, 100);
  // An empty menu paints nothing.
  cGame::initMenu(-1, nullptr, 7);
  // With a count of 0 there is no entry to wrap to, so a painter must stop before taking any
  // remainder by the count.
  menutest::drawn().clear();
  cGame::paintOptionsList(250);
  cGame::paintLevelSelectList(250);
  EXPECT_TRUE(menutest::drawn().empty());
}

}  // namespace
