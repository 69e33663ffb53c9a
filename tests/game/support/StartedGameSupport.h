// The game started on the sample data set up to its main menu (fonts, texts, sprite table and saves
// loaded by the real start-up screens), for screens that measure and draw real texts. The splash's
// waits are skipped by moving its state time on.
#pragma once

#include "game/GameStates.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace startedtest {

inline std::vector<int32_t>& effects() {
  static std::vector<int32_t> e;
  return e;
}
inline void recordEffect(int32_t sound) { effects().push_back(sound); }

inline std::string ascii(String* s) {
  std::string out;
  if (s)
    for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(String::charAt(s, i));
  return out;
}

class StartedGameTest : public gametest::GameHarness {
 protected:
  void SetUp() override {
    effects().clear();
    menutest::drawn().clear();
    GameHarness::SetUp();
    startUp();
    cGame::s_testEffectRecorder = recordEffect;
  }
  void TearDown() override {
    cGame::s_testEffectRecorder = nullptr;
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  // The sound question's answer; a fixture that wants sound sets it before SetUp.
  bool m_soundOn = false;
  static int32_t state() { return statics().cGame_state; }
  // Frames until the condition holds, at most n; whether it held.
  template <class F>
  bool stepUntil(F done, int n = 60) {
    for (int i = 0; i < n && !done(); ++i) step();
    return done();
  }
  bool stepUntilState(int32_t s, int n = 60) {
    return stepUntil([s] { return state() == s && !statics().cGame_stateChangePending; }, n);
  }
  void startUp() {
    ASSERT_TRUE(stepUntilState(GameState::SPLASH, 10));
    statics().cGame_stateTime = cGame::SPLASH_LOAD_MS;
    step();
    statics().cGame_stateTime = cGame::SPLASH_END_MS + 1;
    ASSERT_TRUE(stepUntilState(GameState::SOUND_QUESTION, 200));
    step();
    if (m_soundOn) {
      // Yes lies one row above the preselected no.
      keyPress(VK_UP);
      step(2);
    }
    keyPress(VK_RETURN);
    ASSERT_TRUE(stepUntilState(GameState::TITLE, 40));
    key('5', true);
    step();
    key('5', false);
    ASSERT_TRUE(stepUntilState(GameState::MAIN_MENU, 20));
  }
  // The state entered (its enter and first update run in this frame).
  void enter(int32_t s) {
    cGame::setState(s);
    step();
  }
  // A MIDP key pressed and released between two frames: it reads pressed in the next frame,
  // released in the one after.
  void tapKey(int32_t code) {
    game()->keyPressed(code);
    game()->keyReleased(code);
    step(2);
  }
  // A stylus tap at (x, y), seen by the next frame.
  void tap(int x, int y) {
    pointer(platform::PointerAction::Down, x, y);
    pointer(platform::PointerAction::Up, x, y);
    step();
  }
  // What the next frame paints, with the screen marked for a repaint.
  std::vector<menutest::Drawn> paintedFrame() {
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    statics().cGame_repaint = 1;
    step();
    cGame::s_testPaintRecorder = nullptr;
    return menutest::drawn();
  }
};

}  // namespace startedtest
