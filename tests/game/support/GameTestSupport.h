// The game's classes over a running runtime: everything registered as the program does it, fresh
// statics (and so fresh static initialisers) per test.
#pragma once

#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/sprite/SpriteHooks.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <vector>

namespace gametest {

class GameTest : public RuntimeTest {
 protected:
  GameTest() : RuntimeTest(constants()) {}
  static std::vector<std::string> constants() {
    std::vector<std::string> c(300, "");
    for (int i = 1; i <= 19; ++i) c[i] = "u" + std::to_string(i);
    c[171] = ".";
    return c;
  }
  void SetUp() override {
    registerGameClasses();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    setSpriteHooks(defaultSpriteHooks());
  }
  static GameStatics& statics() { return gameStatics(); }
};

}  // namespace gametest
