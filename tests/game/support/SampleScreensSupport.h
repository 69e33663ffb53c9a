// The screens on the sample data set: the program started and taken through its start-up (no sound)
// and the title to the main menu, from where a test enters the screen it looks at.
#pragma once

#include "game/GameStates.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"

#include <cstdint>
#include <optional>

namespace sampletest {

// Each channel within a few steps (the screen stores 16-bit colour).
inline bool near(uint32_t got, uint32_t want) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (d < -12 || d > 12) return false;
  }
  return true;
}

class SampleScreensTest : public gametest::GameHarness {
 protected:
  void TearDown() override {
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  bool stepUntilState(int32_t state, int bound) {
    for (int i = 0; i < bound && !exited(); ++i) {
      if (statics().cGame_state == state && !statics().cGame_stateChangePending) return true;
      step();
    }
    return statics().cGame_state == state;
  }
  // Start-up to the main menu: no sound, then the title.
  bool toMainMenu() {
    if (!stepUntilState(GameState::SOUND_QUESTION, 600)) return false;
    step();
    keyPress(VK_RETURN);
    if (!stepUntilState(GameState::TITLE, 40)) return false;
    key('5', true);
    step();
    key('5', false);
    return stepUntilState(GameState::MAIN_MENU, 10);
  }
  // The state entered, and its frame once the opening transition has run; what that frame painted is
  // in menutest::drawn().
  std::optional<platform::headless::Frame> frameOf(int32_t state) {
    cGame::setState(state);
    if (!stepUntilState(state, 10)) return std::nullopt;
    step(8);
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
    statics().cGame_repaint = 1;
    step();
    cGame::s_testPaintRecorder = nullptr;
    return lastFrame();
  }
};

}  // namespace sampletest
