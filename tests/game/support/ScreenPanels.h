// The panels the sample game's screens draw their texts on, and the probe of each screen's texts
// against its panels (PanelProbe.h): the fixed screens' tests and the playthrough ask the same.
//
//   menuHeaderFits(frame)                a menu's title on its header strip (the main menu, the bonus levels)
//   loadingFits(frame, level)            a level's loading screen: its texts inside the overlay's frame
//   pagesFit(frame, offset)              the page viewer's body, title and picture (drawn `offset` lower)
//   upgradeInfoFits(frame)               the level-end screen's info box, where the game placed it
//   pauseFits(frame)                     the pause menu's panel
//   splashFits(frame)                    the splash's third picture and its caption
//
// Screens that draw no panel for their texts, each text's ink kept to the area the screen lays it out
// in (never past the screen's edge):
//   titleFits(frame)                     the title's text right of the centre, below the picture
//   questionFits(frame)                  the sound question: its text and answers inside the dialog box
//   modeChoiceFits(frame)                the mode choice: labels on their bars, the description below
//   endingTextFits(frame)                the scrolling text: title above the body, body in its column
//   textPageFits(frame, textId)          the promotion's intro and exit pages: the whole text shown
//   promoPageFits(frame)                 a promotion page: nothing of it runs off the screen's edge
//
// ScreenFitWatch probes, once per kind of screen, the first settled frame of each screen a run shows.
#pragma once

#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/PanelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace screenpanels {

using panelprobe::Panel;
using panelprobe::Rect;
using platform::headless::Frame;

// The sample fonts' inks: white (small font palette 0, menu font palette 1), the yellow of the selected
// row and of the small font's palette 2, and the menu font's palette 3.
constexpr uint32_t WHITE = 0xFFFFFF, YELLOW = 0xFFD040, SELECTED = 0xFFC030;
inline const Rect SCREEN{0, 0, 800, 480};

inline ::testing::AssertionResult both(::testing::AssertionResult a, ::testing::AssertionResult b) {
  return a ? b : a;
}

inline ::testing::AssertionResult menuHeaderFits(const Frame& frame) {
  return panelprobe::textFits(frame, {{0, 0, 800, 84}, 3, 0x6080A0, "menu header"}, {0x949294}, {0, 0, 800, 90});
}

// Caption, level name, hint, progress and the invitation to tap inside the overlay's frame, clear of the
// story levels' picture.
inline ::testing::AssertionResult loadingFits(const Frame& frame, int32_t level) {
  ::testing::AssertionResult fits =
      panelprobe::textFits(frame, {{10, 50, 780, 390}, 3, 0x6080A0, "loading frame"}, {WHITE, YELLOW}, SCREEN);
  if (level >= 6) return fits;
  return both(fits, panelprobe::borderWhole(frame, {{20, 155, 100, 120}, 3, 0x8090A0, "level picture"}));
}

// The level-end screen's first visit draws its pages 26 lower.
constexpr int LEVEL_END_PAGES_OFFSET = 26;
inline ::testing::AssertionResult pagesFit(const Frame& frame, int offset) {
  const Panel body{{8, 10 + offset, 784, 340}, 3, 0x8090A0, "page"};
  return both(both(panelprobe::textFits(frame, body, {WHITE}, {0, 0, 800, 420}),
                   panelprobe::textFits(frame, {{120, 130 + offset, 128, 30}, 3, 0xE0C060, "page title"}, {WHITE},
                                        {body.rect.x + 3, 130 + offset - 10, 240, 50})),
              panelprobe::borderWhole(frame, {{15, 170 + offset, 100, 120}, 3, 0x8090A0, "page picture"}));
}

// The info box, an outline of (w + 1) x (h + 1) pixels where the game last placed it.
inline ::testing::AssertionResult upgradeInfoFits(const Frame& frame) {
  const GameStatics& s = gameStatics();
  const int x = s.cGame_upgradeInfoX, y = s.cGame_upgradeInfoY;
  const int w = s.cGame_upgradeInfoWidth, h = s.cGame_upgradeInfoHeight;
  return panelprobe::textFits(frame, {{x, y, w + 1, h + 1}, 1, 0xE6EDFA, "info box"}, {WHITE},
                              {520, y - 30, 280, h + 60});
}

// Left of x 100 the HUD shows through, with white digits of its own.
inline ::testing::AssertionResult pauseFits(const Frame& frame) {
  return panelprobe::textFits(frame, {{120, 50, 560, 420}, 3, 0xC0C8D0, "pause panel"}, {WHITE, SELECTED},
                              {100, 0, 700, 480});
}

inline ::testing::AssertionResult splashFits(const Frame& frame) {
  return panelprobe::textFits(frame, {{200, 140, 400, 230}, 3, 0xE0E0E0, "splash picture"}, {WHITE}, SCREEN);
}

// The screen less a margin: text whose ink reaches into it runs off the screen.
inline const Rect INSIDE{4, 4, 792, 472};
// The soft keys' boxes, whose labels are white ink of their own.
inline const Rect LEFT_SOFT_KEY{10, 433, 40, 32}, RIGHT_SOFT_KEY{750, 433, 40, 32};

inline Rect intersect(const Rect& a, const Rect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

// A frame's width and height in an entry of the sprite table (0 x 0 when it is not loaded).
inline Rect frameSize(int32_t sprite, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(sprite);
  return s ? Rect{0, 0, s->getFrameWidth(frame), s->getFrameHeight(frame)} : Rect{};
}

inline ::testing::AssertionResult shown(const Frame& frame, const char* what, const std::vector<uint32_t>& inks,
                                        const Rect& area) {
  if (panelprobe::inkCount(frame, inks, area) > 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": no ink of it at all";
}

// A text wrapped as a screen wraps it, measured in its font (entry 1 small, 2 menu of the interface
// sprites) by the font's own line table: no line wider than `width` (a word longer than the wrap width
// runs past it) and, with `height`, the lines' pitch times their count within it. For texts a screen
// draws only in part: a scrolling body, a page cut at its height.
inline ::testing::AssertionResult linesFit(int32_t font, String* text, int32_t wrap, const char* what, int width,
                                           int height = 0) {
  ObjectArray* sprites = gameStatics().cGame_sprites;
  ASprite* f = sprites && sprites->m_length > font ? static_cast<ASprite*>(sprites->data()[font]) : nullptr;
  if (!f || !text) return ::testing::AssertionFailure() << what << ": no font or no text";
  ShortArray* table = f->wrapText(text, wrap, 0, false);
  const int count = table && table->m_length > 0 ? table->data()[0] : 0;
  for (int j = 0; j < count && 2 + 3 * j < table->m_length; ++j)
    if (table->data()[2 + 3 * j] > width)
      return ::testing::AssertionFailure() << what << ": line " << j << " is " << table->data()[2 + 3 * j]
                                           << " pixels wide, more than " << width;
  const int step = f->getLineSpacing() + f->getFontHeight();
  if (height > 0 && count * step > height)
    return ::testing::AssertionFailure() << what << ": " << count << " lines of " << step << " pixels, more than "
                                         << height;
  return ::testing::AssertionSuccess();
}

// Text 47 is wrapped to the width w of the picture's frame (sprite 59 frame 4) and stands on the bottom
// line at x 400 + w / 2: in [400, 400 + w), below the picture. The invitation to tap blinks, anywhere
// inside the screen. The picture (white-framed, sprite 71 inside frame 4) is left out.
inline ::testing::AssertionResult titleFits(const Frame& frame) {
  const Rect picture{220, 39, 360, 141};
  const int below = picture.y + picture.h;
  const Rect text = intersect({400, below, frameSize(59, 4).w, 471 - below}, INSIDE);
  return both(both(shown(frame, "title text", {WHITE}, text),
                   panelprobe::inkConfined(frame, "title text", {WHITE}, {text}, SCREEN, {picture})),
              panelprobe::inkConfined(frame, "invitation to tap", {YELLOW}, {INSIDE}, SCREEN, {picture}));
}

// The dialog's box (a white outline 420 wide around the text's height plus 240, centred on y 265) holds
// every ink of it; inside it the question's lines stay in their band and each answer on its bar.
inline ::testing::AssertionResult questionFits(const Frame& frame) {
  const GameStatics& s = gameStatics();
  const int dh = s.cGame_dialogHeight, h = dh + 240, top = 265 - h / 2;
  const Rect box{190, top, 421, h + 1};
  const int y0 = dh / 2 - h / 2 + 285, y1 = y0 + dh / 2 + 100;
  const Rect bar = frameSize(60, 2);
  const Rect yes{(800 - bar.w) >> 1, y1 - 28, bar.w, bar.h}, no{yes.x, y1 + 42, bar.w, bar.h};
  const Rect question{box.x + 1, y0 - dh / 2, box.w - 2, dh};
  return both(both(shown(frame, "question", {YELLOW, WHITE}, question),
                   panelprobe::inkConfined(frame, "question box", {YELLOW, WHITE}, {box}, SCREEN)),
              panelprobe::inkConfined(frame, "question's lines and answers", {YELLOW, WHITE}, {question, yes, no},
                                      {box.x + 1, box.y + 1, box.w - 2, box.h - 2}));
}

// The rows (145 + 60 less 30 per further row, 70 apart) with their bars (sprite 60 frame 2, 28 above a
// row), the description (text 226 wrapped to 780 from y 320) above the soft keys.
inline ::testing::AssertionResult modeChoiceFits(const Frame& frame) {
  const GameStatics& s = gameStatics();
  const int n = std::min(s.cGame_menuCount, s.cGame_menuVisibleRows);
  const Rect bar = frameSize(60, 2);
  std::vector<Rect> bars;
  for (int i = 0; i < n; ++i)
    bars.push_back({(800 - bar.w) >> 1, 145 + 60 - (n - 1) * 30 + 70 * i - 28, bar.w, bar.h});
  if (bars.empty()) return ::testing::AssertionFailure() << "mode choice: no rows";
  const Rect labels{0, 84, 800, 236}, description{10, 320, 780, 433 - 320};
  return both(both(both(shown(frame, "mode labels", {WHITE, YELLOW}, bars.front()),
                        panelprobe::inkConfined(frame, "mode labels", {WHITE, YELLOW}, bars, labels)),
                   shown(frame, "mode description", {WHITE}, description)),
              panelprobe::inkConfined(frame, "mode description", {WHITE, YELLOW}, {description},
                                      {0, 320, 800, 160}, {LEFT_SOFT_KEY, RIGHT_SOFT_KEY}));
}

// The title (menu font palette 2) centred on y 18 above the body's clip at y 40; the body (text 97
// wrapped to 600, centred on x 400) in its column. The body scrolls, so a frame shows only some of its
// lines: each is measured too.
inline ::testing::AssertionResult endingTextFits(const Frame& frame) {
  constexpr uint32_t GREY = 0x909090;
  const Rect title = intersect({0, 0, 800, 40}, INSIDE), body{100, 40, 600, 430};
  const std::vector<Rect> softKeys = {LEFT_SOFT_KEY, RIGHT_SOFT_KEY};
  return both(both(shown(frame, "ending title", {GREY}, title),
                   panelprobe::inkConfined(frame, "ending title", {GREY}, {title}, SCREEN, softKeys)),
              both(panelprobe::inkConfined(frame, "ending body", {WHITE}, {body}, SCREEN, softKeys),
                   linesFit(1, cGame::scrollingBody(), body.w, "ending body", body.w)));
}

// A one-page text of the promotion (menu font palette 0) wrapped to 790 and centred on the screen, at
// most 460 high: lines past that height are not drawn, so the text's lines are measured too.
inline ::testing::AssertionResult textPageFits(const Frame& frame, int32_t textId) {
  const Rect page{5, 10, 790, 460};
  return both(both(shown(frame, "page text", {YELLOW}, page),
                   panelprobe::inkConfined(frame, "page text", {YELLOW}, {page}, SCREEN)),
              linesFit(2, cGame::getText(textId), page.w, "page text", page.w, page.h));
}

// The promotion's page on its own colour (white, black in its extra mode): nothing but that colour in
// the screen's edge bands, left out the page arrows at the sides and the soft key's close button.
inline ::testing::AssertionResult promoPageFits(const Frame& frame) {
  const uint32_t page = gameStatics().Plinq_extraMode ? 0x000000 : 0xFFFFFF;
  const std::vector<Rect> controls = {{0, 210, 34, 60}, {766, 210, 34, 60}, {696, 428, 104, 52}};
  return panelprobe::inkConfined(
      frame, "promotion page", [page](uint32_t c) { return !panelprobe::near(c, page); }, {INSIDE}, SCREEN, controls);
}

// Probes each kind of screen once, on the first frame that shows it settled: once its condition has
// held for `hold` more frames (what slides in has stopped; a screen left at once, like a loading screen
// tapped away, holds none). Call frame() after every pass; a probe that fails is a test failure naming
// the screen and the frame.
class ScreenFitWatch {
 public:
  struct Screen {
    const char* name;
    std::function<bool()> settled;
    int hold;
    std::function<::testing::AssertionResult(const Frame&)> fits;
  };

  ScreenFitWatch() : m_screens(standardScreens()), m_heldSince(m_screens.size(), -1) {}

  void frame() {
    ++m_frame;
    for (size_t i = 0; i < m_screens.size(); ++i) {
      const Screen& sc = m_screens[i];
      if (m_probed.count(sc.name)) continue;
      if (!sc.settled()) {
        m_heldSince[i] = -1;
        continue;
      }
      if (m_heldSince[i] < 0) m_heldSince[i] = m_frame;
      if (m_frame - m_heldSince[i] < sc.hold) continue;
      const std::optional<Frame> shown = platform::headless::lastFrame();
      if (!shown) continue;
      m_probed.insert(sc.name);
      EXPECT_TRUE(sc.fits(*shown)) << "on the " << sc.name << " screen, frame " << m_frame;
    }
  }
  const std::set<std::string>& probed() const { return m_probed; }

  // The sample game's screens by their state (see the game's state table) and what shows them settled.
  static std::vector<Screen> standardScreens() {
    auto in = [](int32_t st) {
      const GameStatics& s = gameStatics();
      return s.cGame_state == st && !s.cGame_stateChangePending && !s.cGame_dialogOpen;
    };
    auto menuStill = [] {
      const GameStatics& s = gameStatics();
      return s.cGame_menuCursorMoved == 1 && s.cGame_menuTransition == 0;
    };
    return {
        {"splash", [in] { return in(GameState::SPLASH) && gameStatics().cGame_stateTime >= 7000; }, 1, splashFits},
        {"level loading",
         [in] {
           return in(GameState::LOADING) && gameStatics().cGame_loadingType == 1 && gameStatics().cGame_loadingDone;
         },
         0,
         [](const Frame& f) { return loadingFits(f, gameStatics().cGame_level); }},
        {"main menu", [in, menuStill] { return in(GameState::MAIN_MENU) && menuStill(); }, 1, menuHeaderFits},
        {"bonus levels", [in, menuStill] { return in(GameState::BONUS_LEVEL_SELECT) && menuStill(); }, 1,
         menuHeaderFits},
        {"pause menu", [in, menuStill] { return in(GameState::PAUSE_MENU) && menuStill(); }, 1, pauseFits},
        {"level-end pages", [in] { return in(GameState::PAGE_VIEWER) && gameStatics().cGame_stateFrames >= 6; }, 0,
         [](const Frame& f) { return pagesFit(f, LEVEL_END_PAGES_OFFSET); }},
        {"level end", [in] { return in(GameState::LEVEL_END) && gameStatics().cGame_upgradeInfoWidth > 0; }, 1,
         upgradeInfoFits},
        {"title", [in] { return in(GameState::TITLE) && gameStatics().cGame_stateFrames >= 2; }, 0, titleFits},
        {"sound question",
         [] {
           const GameStatics& s = gameStatics();
           return s.cGame_state == GameState::SOUND_QUESTION && !s.cGame_stateChangePending && s.cGame_dialogOpen &&
                  s.cGame_menuTransition == 0;
         },
         0, questionFits},
        {"mode choice", [in] { return in(GameState::MODE_CHOICE) && gameStatics().cGame_menuTransition == 0; }, 0,
         modeChoiceFits},
        {"ending text", [in] { return in(GameState::SCROLLING_TEXT) && gameStatics().cGame_stateFrames >= 2; }, 0,
         endingTextFits},
        {"promotion intro", [in] { return in(GameState::PROMO_INTRO) && gameStatics().cGame_stateFrames >= 2; }, 0,
         [](const Frame& f) { return textPageFits(f, 241); }},
        {"promotion exit", [in] { return in(GameState::PROMO_EXIT) && gameStatics().cGame_stateFrames >= 2; }, 0,
         [](const Frame& f) { return textPageFits(f, 223); }},
        {"promotion pages",
         [in] { return in(GameState::PROMO) && gameStatics().Plinq_pageState == Plinq::PAGE_SHOWN; }, 2,
         promoPageFits},
    };
  }

 private:
  std::vector<Screen> m_screens;
  std::vector<int> m_heldSince;
  std::set<std::string> m_probed;
  int m_frame = 0;
};

}  // namespace screenpanels
