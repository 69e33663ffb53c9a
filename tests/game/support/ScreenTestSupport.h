// The menu screens through the loop: every other state idle, the screen entered with setState, and
// a stand-in for what the screens ask of the sound manager, the saves and the promotion module
// (channels busy, promotion answers) with every sound and save request recorded in order.
#pragma once

#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace screentest {

inline std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

inline std::vector<int32_t>& effects() {
  static std::vector<int32_t> e;
  return e;
}

// A fresh game after a reset: what the saves do to the flag the options read.
inline void recordCall(const char* call, int32_t a, int32_t b) {
  std::string s = call;
  if (s.rfind("play", 0) == 0) s += " " + std::to_string(a) + " " + std::to_string(b);
  // The settings record's two switch bytes, as they stand when it is written.
  if (s == "saveSettings")
    s += " " + std::to_string(gameStatics().cGame_musicOn) + std::to_string(gameStatics().cGame_effectsOn);
  if (s == "newGame") gameStatics().cGame_freshGame = 1;
  calls().push_back(s);
}

inline void recordEffect(int32_t sound) { effects().push_back(sound); }

inline void idle(cGame*, int32_t) {}

class ScreenTest : public gametest::GameHarness {
 protected:
  void SetUp() override {
    calls().clear();
    effects().clear();
    menutest::drawn().clear();
    m_fake = {};
    m_fake.record = recordCall;
    GameHarness::SetUp();
    cGame::s_testScreens = &m_fake;
    cGame::s_testEffectRecorder = recordEffect;
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s)
      if (s != 3 && s != 7 && s != 8 && s != 9 && s != 14) installHandler(s, idle);
    step();
  }
  void TearDown() override {
    cGame::s_testScreens = nullptr;
    cGame::s_testEffectRecorder = nullptr;
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  // The state entered (its enter and first update run in this frame).
  void enter(int32_t state) {
    cGame::setState(state);
    step();
  }
  // A key pressed and released between two frames (the soft keys take a second frame).
  void tapKey(int32_t code) {
    game()->keyPressed(code);
    game()->keyReleased(code);
    step(code == -6 || code == -7 ? 2 : 1);
  }
  // Frames until the condition holds, at most n; whether it held.
  template <class F>
  bool stepUntil(F done, int n = 60) {
    for (int i = 0; i < n && !done(); ++i) step();
    return done();
  }
  static std::vector<int32_t> entries() {
    IntArray* e = statics().cGame_menuEntries;
    return std::vector<int32_t>(e->data(), e->data() + statics().cGame_menuCount);
  }
  static int32_t state() { return statics().cGame_state; }

  cGame::ScreenFake m_fake;
};

}  // namespace screentest
