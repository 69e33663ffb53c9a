// A promotion screen by keys and taps, painted into an image of its own: paging past unavailable
// items, a single item, list rows (a tap on another row only moves the highlight, a tap on the
// highlighted row chooses it) and list arrows, the page arrows' flash, the soft key, the select
// button's blink on the virtual clock and the progress bar's ends.
#include "classlib/lang/java_lang_System.h"
#include "tests/game/promo/support/PromoModuleSupport.h"

#include <string>
#include <vector>

namespace {

using datakit::PromoHeader;
using datakit::SamplePromoData;
using promotest::Properties;
using promotest::PromoModuleTest;

// Each colour is matched with a tolerance of 12 per channel. Every pair here differs by more than
// 24 in some channel, red and the button's 0xCF0900 by 48 in red, so one pixel can never count for
// two of them.
constexpr uint32_t BLUE = 0x00B4EF, ORANGE = 0xFC7704, RED = 0xFF0000, BUTTON = 0xCF0900;

// Each test loads a file, opens the screen and drives it with Plinq::update or pointer calls. It
// then reads the result from the module's static state and from the pixels of a canvas. Positions
// come from the fields a paint fills in, so a paint has to precede a tap or a pixel count that
// uses them.
class PromoScreenTest : public PromoModuleTest {
 protected:
  // The page of item, painted once so that its layout is recorded.
  void showItem(int32_t item, Graphics* g) {
    // The cap of 10 turns ends the loop when the item can't be reached. The assertion after it
    // then leaves only this helper, and the calling test goes on.
    for (int i = 0; i < 10 && s().Plinq_currentItem != item; ++i) Plinq::update(Plinq::ACTION_RIGHT);
    ASSERT_EQ(s().Plinq_currentItem, item);
    Plinq::paint(g);
  }
  // The sample with 14 rows in list A (codes RA to RN), more than its page shows.
  void loadLongListA() {
    PromoHeader h = SamplePromoData::header();
    h.listA.clear();
    Properties properties = promotest::sampleProperties();
    for (int i = 0; i < 14; ++i) {
      const std::u16string code = u"R" + std::u16string(1, static_cast<char16_t>(u'A' + i));
      h.listA.push_back(code);
      // The key ends in the code just put into the header, which is what ties a row to its link: i
      // = 13 gives row RN and the key Plinq-ListA-RN.
      properties.push_back({u"Plinq-ListA-" + code, u"http://example.com/sample/" + code});
    }
    // Loading prepares the module anew, so openScreen has to come after this helper.
    load(promotest::sampleWithHeader(h), properties);
  }
  // A tap may move the highlight at once, but an action it triggers waits for the next
  // Plinq::update.
  static void tap(int32_t x, int32_t y) {
    Plinq::pointerPressed(x, y);
    Plinq::pointerReleased(x, y);
  }
  // Moves the virtual clock on to the next point whose milliseconds modulo 1000 are phase.
  static void clockTo(int64_t phase) {
    const int64_t now = java_lang_System::currentTimeMillis();
    // Adding 1000 keeps the difference from going negative before the unsigned cast. From a clock
    // at 600 to phase 100 it gives (100 - 600 + 1000) % 1000 = 500. A clock already at the phase
    // gives 0 and is moved a whole second instead.
    int64_t wait = (phase - now % 1000 + 1000) % 1000;
    if (wait == 0) wait = 1000;
    platform::headless::advanceClock(static_cast<uint64_t>(wait));
  }
};

TEST_F(PromoScreenTest, LeftAndRightStepOverUnavailableItemsAndWrap) {
  Properties properties;
  // Without these two links items 1 and 3 can't be shown, so the first two steps to the right go
  // from 0 to 2 and from 2 to 4.
  for (const auto& p : promotest::sampleProperties())
    if (p.first != u"Plinq-Game-G2" && p.first != u"Plinq-Banner-Link") properties.push_back(p);
  load(promotest::sampleFile(), properties);
  ASSERT_TRUE(openScreen());
  const struct {
    int32_t action, item;
  } steps[] = {{Plinq::ACTION_RIGHT, 2}, {Plinq::ACTION_RIGHT, 4}, {Plinq::ACTION_LEFT, 2},
               {Plinq::ACTION_LEFT, 0},  {Plinq::ACTION_LEFT, 6},  {Plinq::ACTION_RIGHT, 0}};
  for (const auto& st : steps) {
    // Both flashes are cleared before each step, so that one left by an earlier turn isn't taken
    // for this step's. The checks below then want exactly 1 on the side turned to and 0 on the
    // other.
    s().Plinq_leftFlash = s().Plinq_rightFlash = 0;
    Plinq::update(st.action);
    EXPECT_EQ(s().Plinq_currentItem, st.item);
    EXPECT_EQ(s().Plinq_leftFlash, st.action == Plinq::ACTION_LEFT);
    EXPECT_EQ(s().Plinq_rightFlash, st.action == Plinq::ACTION_RIGHT);
  }
}

TEST_F(PromoScreenTest, ASingleItemHasNoPageArrowsAndIgnoresLeftAndRight) {
  // One link property leaves one available item, so the screen opens on item 6 instead of item 0.
  load(promotest::sampleFile(), {{u"Plinq-Site", u"http://example.com/"}});
  ASSERT_EQ(Plinq::countAvailable(), 1);
  ASSERT_TRUE(openScreen());
  EXPECT_EQ(s().Plinq_currentItem, 6) << "the boxed site link, the one item";
  for (int32_t action : {Plinq::ACTION_LEFT, Plinq::ACTION_RIGHT}) Plinq::update(action);
  EXPECT_EQ(s().Plinq_currentItem, 6);
  EXPECT_EQ(s().Plinq_leftFlash + s().Plinq_rightFlash, 0);
  Image* image = canvas();
  Plinq::paint(image->getGraphics());
  EXPECT_EQ(count(image, BLUE, 0, 200, 60, 80), 0) << "no left arrow";
  EXPECT_EQ(count(image, BLUE, 740, 200, 60, 80), 0) << "no right arrow";
}

TEST_F(PromoScreenTest, APageArrowTurnsThePageAndFlashesForAFewPaints) {
  load(promotest::sampleFile());
  ASSERT_TRUE(openScreen());
  Image* image = canvas();
  Graphics* g = image->getGraphics();
  // The hit tests below work on the layout this paint records.
  Plinq::paint(g);
  EXPECT_GT(count(image, BLUE, 0, 200, 60, 80), 100) << "the left arrow, normal";
  ASSERT_EQ(Plinq::getActionAt(10, 240), Plinq::ACTION_LEFT);
  ASSERT_EQ(Plinq::getActionAt(790, 240), Plinq::ACTION_RIGHT);
  EXPECT_EQ(Plinq::getActionAt(10, 100), Plinq::ACTION_NONE);
  Plinq::pointerPressed(10, 240);
  EXPECT_EQ(s().Plinq_pointerAction, Plinq::ACTION_LEFT);
  Plinq::paint(g);
  EXPECT_GT(count(image, ORANGE, 0, 200, 60, 80), 100) << "held: the flashing arrow";
  Plinq::pointerReleased(10, 240);
  // ACTION_RIGHT is passed to conflict with the tap on purpose. The pending left turn wins and
  // wraps from item 0 to item 6.
  Plinq::update(Plinq::ACTION_RIGHT);
  EXPECT_EQ(s().Plinq_currentItem, 6) << "the tap's action, not the update's own";
  // The turn flashes the arrow for a few paints (the held frame counted), then it is normal again.
  int flashing = 0;
  // Eight paints outlast the flash, so its end is seen too: four show the arrow in orange, and the
  // last leaves it blue for the check after the loop.
  for (int i = 0; i < 8; ++i) {
    Plinq::paint(g);
    flashing += count(image, ORANGE, 0, 200, 60, 80) > 100;
  }
  EXPECT_EQ(flashing, 4);
  EXPECT_GT(count(image, BLUE, 0, 200, 60, 80), 100);
}

TEST_F(PromoScreenTest, ATapOnAnotherRowOnlyMovesTheHighlightAndASecondTapChoosesIt) {
  load(promotest::sampleFile());
  ASSERT_TRUE(openScreen());
  Image* image = canvas();
  showItem(4, image->getGraphics());
  ASSERT_EQ(s().Plinq_listMode, 1);
  EXPECT_EQ(s().Plinq_canSelect, 0);
  const int32_t rowH = s().Plinq_listRowHeight;
  const int32_t x = s().Plinq_listBoxX + s().Plinq_listBoxWidth / 2;
  // Three halves of a row height below the list's top is the middle of row 1: with rows 30 high,
  // 45 down, and row 2's middle is 75 down.
  const int32_t row1 = s().Plinq_listTopY + rowH * 3 / 2, row2 = row1 + rowH;
  // Half a row above row 1's middle is the border between rows 0 and 1, so this strip, one pixel
  // high, crosses the lower edge of the frame.
  EXPECT_GT(count(image, ORANGE, 0, row1 - rowH / 2, 800, 1), 400) << "the frame around row 0";
  // A tap on row 1: the highlight moves there, nothing is chosen.
  tap(x, row1);
  EXPECT_EQ(s().Plinq_listCursor, 1);
  EXPECT_FALSE(Plinq::update(0));
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN);
  // Pressed on row 1 (highlighted) and dragged to row 2: the highlight follows; released there,
  // nothing is chosen either, as the gesture moved it.
  Plinq::pointerPressed(x, row1);
  EXPECT_EQ(s().Plinq_pointerAction, Plinq::ACTION_SELECT);
  Plinq::pointerDragged(x, row2);
  EXPECT_EQ(s().Plinq_listCursor, 2);
  Plinq::pointerReleased(x, row2);
  EXPECT_FALSE(Plinq::update(0));
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN);
  // A tap on the highlighted row chooses it.
  tap(x, row2);
  // Choosing takes two updates: this one moves the page to PAGE_LINK_CHOSEN, and the next puts the
  // link into Plinq_pendingUrl.
  Plinq::update(0);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_LINK_CHOSEN);
  Plinq::update(0);
  EXPECT_EQ(promotest::text(s().Plinq_pendingUrl), "http://example.com/sample/a") << "the last row's link";
}

TEST_F(PromoScreenTest, AListLongerThanTheScreenShowsArrowsWhereTheCursorCanGo) {
  loadLongListA();
  ASSERT_TRUE(openScreen());
  Image* image = canvas();
  Graphics* g = image->getGraphics();
  showItem(4, g);
  const int32_t rows = s().Plinq_listRowCount, visible = s().Plinq_listVisibleRows;
  ASSERT_EQ(rows, 14);
  ASSERT_LT(visible, rows);
  ASSERT_GE(visible, 1);
  const int32_t cx = 400;
  // The image is captured by reference, so the call after the canvas is replaced counts in the new
  // one.
  auto arrows = [&] {
    // 480 * 7 / 100 is 33, the distance of each arrow's tip from the list. Only the 16 pixel rows
    // next to a tip are counted, which keeps the list's own pixels out.
    const int32_t m7 = 480 * 7 / 100;
    const int32_t upTip = s().Plinq_listTopY - m7, downTip = s().Plinq_listTopY + visible * s().Plinq_listRowHeight + m7;
    return std::make_pair(count(image, BLUE, cx - 20, upTip, 40, m7 / 2), count(image, BLUE, cx - 20, downTip - m7 / 2, 40, m7 / 2));
  };
  auto [up, down] = arrows();
  EXPECT_EQ(up, 0) << "at the first row: no up arrow";
  EXPECT_GT(down, 0);
  EXPECT_EQ(Plinq::getActionAt(cx, s().Plinq_downArrowY + 2), Plinq::ACTION_DOWN);
  // Thirteen steps take the cursor from row 0 to row 13. After each one the top row is at most the
  // cursor, and the cursor is less than the visible rows below it.
  for (int i = 0; i < rows - 1; ++i) {
    Plinq::update(Plinq::ACTION_DOWN);
    EXPECT_LT(s().Plinq_listCursor - s().Plinq_listTop, visible) << "the cursor stays in sight";
    EXPECT_GE(s().Plinq_listCursor, s().Plinq_listTop);
  }
  Plinq::update(Plinq::ACTION_DOWN);
  EXPECT_EQ(s().Plinq_listCursor, rows - 1) << "down on the last row does nothing";
  // A fresh canvas keeps the down arrow of the earlier paint from being counted.
  image = canvas();
  Plinq::paint(image->getGraphics());
  std::tie(up, down) = arrows();
  EXPECT_GT(up, 0);
  EXPECT_EQ(down, 0) << "at the last row: no down arrow";
  EXPECT_EQ(Plinq::getActionAt(cx, s().Plinq_upArrowY + 2), Plinq::ACTION_UP);
  EXPECT_EQ(Plinq::getActionAt(cx, s().Plinq_downArrowY + 2), Plinq::ACTION_NONE);
}

TEST_F(PromoScreenTest, TapsOnALayoutOfALongerListHitOnlyTheRowsTheListHas) {
  loadLongListA();
  ASSERT_TRUE(openScreen());
  Image* image = canvas();
  showItem(4, image->getGraphics());
  const int32_t x = s().Plinq_listBoxX + s().Plinq_listBoxWidth / 2;
  // Eleven halves of a row height is the middle of row 5, a row that list A has and the two rows
  // of list B don't reach. The tap must leave the cursor at 0, so that the select below opens the
  // first link of list B.
  const int32_t row5 = s().Plinq_listTopY + s().Plinq_listRowHeight * 11 / 2;
  // List B (two rows) before its first paint: the hit test still has list A's layout.
  Plinq::update(Plinq::ACTION_RIGHT);
  ASSERT_EQ(s().Plinq_listRowCount, 2);
  tap(x, row5);
  EXPECT_EQ(s().Plinq_listCursor, 0);
  Plinq::update(Plinq::ACTION_SELECT);
  Plinq::update(0);
  EXPECT_EQ(promotest::text(s().Plinq_pendingUrl), "http://example.com/sample/b1");
  EXPECT_FALSE(m_log.contains("ArrayIndexOutOfBounds"));
}

TEST_F(PromoScreenTest, AFontWithoutLineHeightStillLaysOutTheListPage) {
  datakit::PromoFont font = SamplePromoData::font();
  // The space glyph's height becomes the line height, so setting it to 0 gives Plinq_lineHeight 0.
  for (auto& glyph : font.glyphs)
    if (glyph.code == u' ') glyph.height = 0;
  // No row images either: nothing gives a row its height.
  load(promotest::sampleWith({{2, datakit::PromoWriter().font(font)}, {6, {}}}));
  ASSERT_TRUE(openScreen());
  ASSERT_EQ(s().Plinq_lineHeight, 0);
  Image* image = canvas();
  showItem(4, image->getGraphics());
  // A row height of 0 would put all rows in the same place, so at least 1 is required even with
  // nothing to derive it from.
  EXPECT_GE(s().Plinq_listRowHeight, 1);
  EXPECT_GE(s().Plinq_listVisibleRows, 1);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(PromoScreenTest, TheSelectButtonShowsInTheSecondHalfOfEachSecondOrWhileHeld) {
  load(promotest::sampleFile());
  ASSERT_TRUE(openScreen());
  ASSERT_EQ(s().Plinq_canSelect, 1);
  Image* image = canvas();
  Graphics* g = image->getGraphics();
  // The box is read at each call, so the count follows the place recorded by the latest paint.
  auto button = [&] {
    return count(image, BUTTON, s().Plinq_selectBoxX, s().Plinq_selectBoxY, s().Plinq_selectBoxWidth,
                 s().Plinq_selectBoxHeight);
  };
  clockTo(600);
  Plinq::paint(g);
  EXPECT_GT(button(), 20);
  // The clock only runs forward: from phase 600 this goes 500 milliseconds on, into the first half
  // of the next second.
  clockTo(100);
  Plinq::paint(g);
  EXPECT_EQ(button(), 0);
  const int32_t x = s().Plinq_selectBoxX + 2, y = s().Plinq_selectBoxY + 2;
  Plinq::pointerPressed(x, y);
  EXPECT_EQ(s().Plinq_pointerAction, Plinq::ACTION_SELECT_BUTTON);
  // The clock still stands at phase 100, where the button was just seen hidden, so only the press
  // can make it show.
  Plinq::paint(g);
  EXPECT_GT(count(image, 0x5800F2, s().Plinq_selectBoxX, s().Plinq_selectBoxY, s().Plinq_selectBoxWidth,
                  s().Plinq_selectBoxHeight),
            20)
      << "held: shown in its pressed colour";
  Plinq::pointerReleased(x, y);
  Plinq::update(0);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_LINK_CHOSEN);
}

TEST_F(PromoScreenTest, TheSoftKeyGoesBack) {
  load(promotest::sampleFile());
  ASSERT_TRUE(openScreen());
  Image* image = canvas();
  Plinq::paint(image->getGraphics());
  EXPECT_EQ(Plinq::getActionAt(780, 470), Plinq::ACTION_BACK);
  EXPECT_EQ(Plinq::getActionAt(20, 470), Plinq::ACTION_NONE) << "the left soft-key place does nothing";
  Plinq::pointerPressed(780, 470);
  Plinq::paint(image->getGraphics());
  EXPECT_GT(count(image, BLUE, 700, 430, 100, 50), 1000) << "held: the pressed key";
  Plinq::pointerReleased(780, 470);
  // Going back takes two updates: this one sets PAGE_FINISHED but still returns false, and the
  // next returns true.
  EXPECT_FALSE(Plinq::update(0));
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_FINISHED);
  EXPECT_TRUE(Plinq::update(0));
}

TEST_F(PromoScreenTest, TheProgressBarIsEmptyAtStepMinusOneAndFullAtTheEnd) {
  load(promotest::sampleFile());
  // The inside of the bar is 597 columns wide. Step 0 already fills one column, and a value past
  // the end, 20 of 11, is held at the full width.
  const struct {
    int32_t value, filled;
  } cases[] = {{-1, 0}, {0, 1}, {11, 597}, {20, 597}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Image* image = canvas();
    Plinq::drawProgressBar(image->getGraphics(), 100, 600, c.value, 11);
    // The fill is three rows high, so a full bar has 3 * 597 = 1791 red pixels in columns 102 to
    // 698. Column 699 stays free of red as the gap before the outline at 700.
    EXPECT_EQ(count(image, RED, 102, 102, 597, 3), 3 * c.filled);
    EXPECT_EQ(count(image, RED, 699, 100, 1, 7), 0);
    EXPECT_TRUE(promotest::near(pixel(image, 100, 100), 0xFFFFFF)) << "the outline";
    EXPECT_TRUE(promotest::near(pixel(image, 700, 106), 0xFFFFFF));
  }
}

}  // namespace
