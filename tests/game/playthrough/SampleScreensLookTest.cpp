// The sample game's screens as a new player meets them, probed on their pixels: the bonus levels' score
// lines stand clear of the bars around them, the mode choice's header strip is not left empty, the
// level-end pages' invitation to tap keeps off the screen's edge, and each story level's loading screen
// names, in its hint, the place its caption names.
#include "game/GameStates.h"
#include "tests/game/support/PanelProbe.h"
#include "tests/game/support/ScreenPanels.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleGameData.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

using panelprobe::Rect;
using platform::headless::Frame;
using startedtest::StartedGameTest;

constexpr int32_t LEVEL_LOADING = 1;

// The sample art's colours: the bars' border, the score lines' and the invitation's yellow (menu font
// palette 0), the small font's white and yellow (palettes 0 and 2), the game's name on the header strip.
constexpr uint32_t BAR_BORDER = 0xA0A0A0, MENU_YELLOW = 0xFFD040, WHITE = 0xFFFFFF, SMALL_YELLOW = 0xFFD040,
                   NAME_GOLD = 0xE0C060;

// A word of the small font (glyphs at scale 2, 12 apart) read back from the frame.
std::string smallWord(const Frame& frame, const Rect& box, uint32_t ink) {
  return panelprobe::readLabel(
      frame, box, ink, [](char16_t c) { return datakit::SampleGameData::glyphPixels(c, 2); }, 10, 14, 12,
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.");
}

// A line of the small font read back word by word: a space is narrower than a glyph, so the words are
// told apart by the empty columns between them (8 or more; the glyphs of a word leave at most 6).
std::string smallText(const Frame& frame, const Rect& box, uint32_t ink) {
  std::string text;
  int start = -1, empty = 0;
  auto word = [&](int end) {
    if (start < 0) return;
    if (!text.empty()) text += ' ';
    text += smallWord(frame, {start, box.y, end - start, box.h}, ink);
    start = -1;
  };
  for (int x = box.x; x < box.x + box.w; ++x) {
    bool inked = false;
    for (int y = box.y; y < box.y + box.h && !inked; ++y) inked = panelprobe::near(frame.at(x, y), ink);
    if (inked) {
      if (start < 0) start = x;
      empty = 0;
    } else if (start >= 0 && ++empty >= 8) {
      word(x - empty + 1);
    }
  }
  word(box.x + box.w);
  return text;
}

// The rows [top, bottom] holding ink of the colour in the box; top > bottom when none does.
struct Rows {
  int top = 480, bottom = -1;
};
Rows inkRows(const Frame& frame, uint32_t ink, const Rect& box) {
  Rows r;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x)
      if (panelprobe::near(frame.at(x, y), ink)) {
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
      }
  return r;
}

class SampleScreensLookTest : public StartedGameTest {
 protected:
  static GameStatics& s() { return statics(); }
  // The screen entered and left to settle (a menu's rows slid in); its last frame.
  std::optional<Frame> settled(int32_t state) {
    enter(state);
    if (!stepUntil([state] {
          return statics().cGame_state == state && !statics().cGame_stateChangePending &&
                 statics().cGame_menuTransition == 0;
        }))
      return std::nullopt;
    step(3);
    return lastFrame();
  }
};

// Rows at 170, 260 and 350 (bars 20 above to 19 below each), a score line centred 50 below each row.
TEST_F(SampleScreensLookTest, TheBonusLevelsScoreLinesStandClearOfTheBars) {
  std::optional<Frame> frame = settled(GameState::BONUS_LEVEL_SELECT);
  ASSERT_TRUE(frame);
  constexpr int GAP = 6;  // clear rows wanted between a score line and a bar
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("score line " + std::to_string(i));
    const int y = 220 + 90 * i;
    const Rows score = inkRows(*frame, MENU_YELLOW, {230, y - 25, 340, 50});
    ASSERT_LE(score.top, score.bottom) << "no score line";
    EXPECT_EQ(panelprobe::inkCount(*frame, {BAR_BORDER}, {230, score.top - GAP, 340, GAP}), 0)
        << "its row's bar comes within " << GAP << " rows above it";
    EXPECT_EQ(panelprobe::inkCount(*frame, {BAR_BORDER}, {230, score.bottom + 1, 340, GAP}), 0)
        << "the next row's bar comes within " << GAP << " rows below it";
  }
}

// The mode choice draws no title: the header strip shows the game's name. The menus that draw their
// title on the strip show both.
TEST_F(SampleScreensLookTest, TheHeaderStripShowsTheGamesNameBesideAnyTitle) {
  const Rect nameArea{3, 3, 200, 78};
  s().cGame_level = 4;
  std::optional<Frame> modes = settled(GameState::MODE_CHOICE);
  ASSERT_TRUE(modes);
  EXPECT_EQ(smallText(*modes, nameArea, NAME_GOLD), "SKARNFELL");
  for (int32_t state : {GameState::MAIN_MENU, GameState::BONUS_LEVEL_SELECT}) {
    SCOPED_TRACE("state " + std::to_string(state));
    std::optional<Frame> menu = settled(state);
    ASSERT_TRUE(menu);
    EXPECT_EQ(smallText(*menu, nameArea, NAME_GOLD), "SKARNFELL");
    EXPECT_TRUE(screenpanels::menuHeaderFits(*menu));
  }
}

// The page viewer after a level draws its left soft key, the invitation to tap, from the screen's left
// edge (bottom-left at (0, 478)): its ink keeps inside the screen's margin.
TEST_F(SampleScreensLookTest, TheLevelEndPagesInvitationToTapKeepsOffTheScreensEdge) {
  s().cGame_upgradeHelpShown = 0;
  enter(GameState::LEVEL_END);
  ASSERT_TRUE(stepUntilState(GameState::PAGE_VIEWER, 10));
  step(8);
  std::optional<Frame> pages = lastFrame();
  ASSERT_TRUE(pages);
  const Rect corner{0, 400, 400, 80};
  EXPECT_TRUE(screenpanels::shown(*pages, "invitation to tap", {MENU_YELLOW}, corner));
  EXPECT_TRUE(panelprobe::inkConfined(*pages, "invitation to tap", {MENU_YELLOW}, {screenpanels::INSIDE}, corner));
}

// Levels 0 and 1 lie in one place, 2 and 3 in the next, 4 and 5 in the last: the caption names it, and
// the level's hint below it names the same place.
TEST_F(SampleScreensLookTest, EachStoryLevelsLoadingScreenNamesItsOwnPlaceInItsHint) {
  for (int32_t level = 0; level < 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    s().cGame_level = level;
    s().cGame_checkpointId = -1;
    s().cGame_levelComplete = 0;
    cGame::loadThen(LEVEL_LOADING, GameState::PLAY);
    ASSERT_TRUE(stepUntil([] { return state() == GameState::LOADING && statics().cGame_loadingDone; }, 3000));
    s().cGame_repaint = 1;
    step();
    std::optional<Frame> frame = lastFrame();
    ASSERT_TRUE(frame);
    const std::string caption = smallText(*frame, {530, 110, 260, 40}, SMALL_YELLOW);
    const std::string hint = smallText(*frame, {135, 225, 660, 30}, WHITE);
    ASSERT_EQ(caption.rfind("THE ", 0), 0u) << "caption " << caption << ", hint " << hint;
    EXPECT_NE(hint.find(caption.substr(4)), std::string::npos) << "caption " << caption << ", hint " << hint;
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(GameState::PLAY, 10));
  }
}

}  // namespace
