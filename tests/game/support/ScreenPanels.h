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
// ScreenFitWatch probes, once per kind of screen, the first settled frame of each screen a run shows.
#pragma once

#include "game/GameStatics.h"
#include "tests/game/support/PanelProbe.h"

#include <gtest/gtest.h>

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
    constexpr int32_t SPLASH = 2, LOADING = 5, MAIN_MENU = 7, PAUSE = 10, PAGES = 18, LEVEL_END = 19;
    constexpr int32_t BONUS_LEVELS = 23;
    auto in = [](int32_t st) {
      const GameStatics& s = gameStatics();
      return s.cGame_state == st && !s.cGame_stateChangePending && !s.cGame_dialogOpen;
    };
    auto menuStill = [] {
      const GameStatics& s = gameStatics();
      return s.cGame_menuCursorMoved == 1 && s.cGame_menuTransition == 0;
    };
    return {
        {"splash", [in] { return in(SPLASH) && gameStatics().cGame_stateTime >= 7000; }, 1, splashFits},
        {"level loading",
         [in] { return in(LOADING) && gameStatics().cGame_loadingType == 1 && gameStatics().cGame_loadingDone; }, 0,
         [](const Frame& f) { return loadingFits(f, gameStatics().cGame_level); }},
        {"main menu", [in, menuStill] { return in(MAIN_MENU) && menuStill(); }, 1, menuHeaderFits},
        {"bonus levels", [in, menuStill] { return in(BONUS_LEVELS) && menuStill(); }, 1, menuHeaderFits},
        {"pause menu", [in, menuStill] { return in(PAUSE) && menuStill(); }, 1, pauseFits},
        {"level-end pages", [in] { return in(PAGES) && gameStatics().cGame_stateFrames >= 6; }, 0,
         [](const Frame& f) { return pagesFit(f, LEVEL_END_PAGES_OFFSET); }},
        {"level end", [in] { return in(LEVEL_END) && gameStatics().cGame_upgradeInfoWidth > 0; }, 1,
         upgradeInfoFits},
    };
  }

 private:
  std::vector<Screen> m_screens;
  std::vector<int> m_heldSince;
  std::set<std::string> m_probed;
  int m_frame = 0;
};

}  // namespace screenpanels
