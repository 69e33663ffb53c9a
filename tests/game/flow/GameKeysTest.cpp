// Game keys: the key map, the life of a key from its events through the frame updates, the queries,
// the touch layer's virtual keys, the tap counters and the pointer's rectangle tests.
#include "tests/game/support/GameHarness.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;

class GameKeysTest : public GameHarness {
 protected:
  static int32_t frame(int32_t k) { return statics().cGame_keyStates->data()[k]; }
};

TEST_F(GameKeysTest, TheKeyMapBindsEveryCodeAndTheDigitsAfterTheirRebinding) {
  const struct {
    int32_t code;
    int32_t key;
  } cases[] = {{'0', 6},  {'1', 7},  {'2', 8},  {'3', 9},  {'4', 10}, {'5', 11}, {'6', 12}, {'7', 13},
               {'8', 14}, {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18},  {-7, 19},  {-5, 5},   {-1, 1},
               {-2, 2},   {-3, 3},   {-4, 4},   {'a', 0},  {-8, 0},   {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(cGame::getGameKey(c.code), c.key) << "code " << c.code;

  // The alternative map answers only where the main one has nothing.
  cGame::setKeyMapping(1, 'a', 20);
  cGame::setKeyMapping(1, '1', 21);
  EXPECT_EQ(cGame::getGameKey('a'), 20);
  EXPECT_EQ(cGame::getGameKey('1'), 7);
  // A new mapping replaces the old one.
  cGame::setKeyMapping(0, '1', 3);
  EXPECT_EQ(cGame::getGameKey('1'), 3);
}

TEST_F(GameKeysTest, KeyLives) {
  // Events: 'P' press, 'R' release (of the code), 'U' one frame update whose frame value is read.
  const struct {
    const char* name;
    int32_t code;
    int32_t key;
    std::string events;
    std::vector<int32_t> frames;
  } cases[] = {
      {"pressed and released between frames: pressed one frame, then released", -1, 1, "PRUUU", {1, -2, 0}},
      {"pressed, released and pressed again between frames: held", -1, 1, "PRPUU", {1, 2}},
      {"a tap of a soft key", -6, 18, "PRUUU", {1, -2, 0}},
      {"held three frames", -1, 1, "PUUURUU", {1, 2, 3, -4, 0}},
      {"a press while the release is pending drops the release", -2, 2, "PURPUU", {1, 1, 2}},
      {"repeats of a held key are ignored", -3, 3, "PUPUPU", {1, 2, 3}},
      {"a release with nothing pressed does nothing", -4, 4, "RUU", {0, 0}},
      {"the soft keys are never held", -6, 18, "PUUUU", {1, -2, 0, 0}},
      {"a late release of a soft key does nothing", -7, 19, "PUURU", {1, -2, 0}},
      {"an unbound code is game key 0", 'z', 0, "PUU", {1, 2}},
      {"the keypad 5 after its rebinding", '5', 11, "PURU", {1, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cGame::clearKeys();
    std::vector<int32_t> seen;
    for (char e : c.events) {
      if (e == 'P') game()->keyPressed(c.code);
      if (e == 'R') game()->keyReleased(c.code);
      if (e == 'U') {
        cGame::updateKeyStates();
        seen.push_back(frame(c.key));
      }
    }
    EXPECT_EQ(seen, c.frames);
  }
}

TEST_F(GameKeysTest, AHeldKeyStopsAt126AndItsReleaseReadsMinus126) {
  game()->keyPressed(-5);
  for (int i = 0; i < 200; ++i) cGame::updateKeyStates();
  EXPECT_EQ(frame(5), 126);
  EXPECT_TRUE(cGame::isKeyDown(5));
  EXPECT_FALSE(cGame::isKeyPressed(5));
  game()->keyReleased(-5);
  cGame::updateKeyStates();
  EXPECT_EQ(frame(5), -126);
  EXPECT_TRUE(cGame::isKeyReleased(5));
}

TEST_F(GameKeysTest, QueriesAnswerTheHighestKeyAndTheFirstPressStampsThePressTime) {
  statics().cGame_paintTime.store(1234);
  game()->keyPressed(-1);
  game()->keyPressed(-4);
  cGame::updateKeyStates();
  EXPECT_EQ(statics().cGame_keyPressTime, 1234);
  EXPECT_EQ(cGame::getPressedKey(), 4);
  EXPECT_EQ(cGame::getHeldKey(), 4);
  EXPECT_EQ(cGame::getReleasedKey(), -1);
  game()->keyReleased(-1);
  game()->keyReleased(-4);
  cGame::updateKeyStates();
  EXPECT_EQ(cGame::getReleasedKey(), 4) << "two released in one frame: the higher one";
  EXPECT_EQ(cGame::getPressedKey(), -1);

  cGame::clearKeys();
  EXPECT_EQ(cGame::getReleasedKey(), -1);
  game()->keyPressed('2');
  cGame::updateKeyStates();
  cGame::clearKey(8);
  cGame::updateKeyStates();
  EXPECT_EQ(frame(8), 0) << "cleared in both arrays";
}

TEST_F(GameKeysTest, VirtualKeysPressReleaseAndSlide) {
  cGame::pressVirtualKey(1, 0);
  cGame::updateKeyStates();
  EXPECT_TRUE(cGame::isKeyPressed(1));
  // A slide onto the next button lets go of the first.
  cGame::pressVirtualKey(9, 2);
  cGame::updateKeyStates();
  EXPECT_EQ(frame(1), 0);
  EXPECT_TRUE(cGame::isKeyPressed(9));
  EXPECT_EQ(statics().cGame_virtualKey.load(), 9);
  EXPECT_EQ(statics().cGame_virtualKeyAction.load(), 2);
  cGame::pressVirtualKey(9, 1);
  cGame::updateKeyStates();
  EXPECT_TRUE(cGame::isKeyReleased(9));
  // Outside 0..23 or an unknown action: only recorded.
  cGame::pressVirtualKey(24, 0);
  cGame::pressVirtualKey(3, 7);
  cGame::updateKeyStates();
  EXPECT_EQ(cGame::getHeldKey(), -1);
  EXPECT_EQ(statics().cGame_virtualKey.load(), 3);
  // A second update in the same frame turns a press into a hold.
  cGame::pressVirtualKey(2, 0);
  cGame::updateKeyStates();
  cGame::updateKeyStates();
  EXPECT_EQ(frame(2), 2);
}

TEST_F(GameKeysTest, DoubleTapsCountPlayTicksBetweenPresses) {
  // Ticks between the two presses of key 1 -> double tap on the second.
  for (const auto& [gap, expected] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {4, true}, {5, false}}) {
    SCOPED_TRACE(gap);
    cGame::clearKeys();
    statics().cGame_keyTapGap->data()[1] = 50;
    bool doubled = false;
    for (int t = 0; t <= gap; ++t) {
      if (t == 0 || t == gap) game()->keyPressed(-1);
      cGame::updateKeyStates();
      if (t == gap) doubled = cGame::isKeyDoubleTapped(1);
      cGame::updateKeyTapGap(1);
      if (t == 0) game()->keyReleased(-1);
    }
    EXPECT_EQ(doubled, expected);
  }
  // Hold counts grow while held after the press frame.
  cGame::clearKeys();
  game()->keyPressed(-5);
  for (int t = 0; t < 4; ++t) {
    cGame::updateKeyStates();
    cGame::updateKeyHoldCount(5);
  }
  EXPECT_EQ(statics().cGame_keyHoldFrames->data()[5], 3);
}

TEST_F(GameKeysTest, WithoutKeyArraysEverythingIsANoOp) {
  statics().cGame_keyStates = nullptr;
  statics().cGame_pendingKeyStates = nullptr;
  game()->keyPressed(-1);
  game()->keyReleased(-1);
  cGame::pressVirtualKey(1, 0);
  cGame::updateKeyStates();
  cGame::clearKeys();
  cGame::clearKey(1);
  EXPECT_FALSE(cGame::isKeyDown(1));
  EXPECT_EQ(cGame::getHeldKey(), -1);
  EXPECT_FALSE(cGame::isKeyDoubleTapped(1));
}

TEST_F(GameKeysTest, InjectedInputReachesTheKeysAndThePointer) {
  // A screen that changes state would clear the keys: the boot screen stays put here.
  installHandler(1, [](cGame*, int32_t) {});
  key(VK_UP, true);
  step();
  EXPECT_TRUE(cGame::isKeyPressed(1));
  key(VK_UP, false);
  step();
  EXPECT_TRUE(cGame::isKeyReleased(1));
  step();
  EXPECT_EQ(frame(1), 0);

  // Down and up between two frames, as a quick tap comes: pressed for one frame, then released.
  key(VK_UP, true);
  key(VK_UP, false);
  step();
  EXPECT_TRUE(cGame::isKeyPressed(1));
  EXPECT_EQ(cGame::getPressedKey(), 1);
  step();
  EXPECT_TRUE(cGame::isKeyReleased(1));
  step();
  EXPECT_EQ(frame(1), 0);

  pointer(platform::PointerAction::Down, 100, 50);
  EXPECT_EQ(statics().cGame_pointerPressed.load(), 1);
  EXPECT_EQ(statics().cGame_pressX.load(), 100);
  EXPECT_EQ(statics().cGame_pressY.load(), 50);
  // Strictly inside only: a point on the edge is outside.
  EXPECT_FALSE(cGame::isPressedInRect(100, 0, 50, 100));
  EXPECT_FALSE(cGame::isPressedInRect(0, 0, 100, 100));
  EXPECT_TRUE(cGame::isPressedInRect(99, 49, 2, 2));
  EXPECT_FALSE(cGame::isPressedInRect(99, 49, 2, 2)) << "consumed";

  pointer(platform::PointerAction::Move, 300, 200);
  EXPECT_TRUE(cGame::isDraggedInRect(250, 150, 100, 100));
  EXPECT_TRUE(cGame::isDraggedInRect(250, 150, 100, 100)) << "a drag stays pending";
  pointer(platform::PointerAction::Up, 300, 200);
  EXPECT_FALSE(cGame::isDraggedInRect(250, 150, 100, 100));
  EXPECT_EQ(statics().cGame_pointerPressed.load() + statics().cGame_pointerDragged.load(), 0);
  EXPECT_FALSE(cGame::isReleasedInRect(300, 0, 10, 480));
  EXPECT_TRUE(cGame::isReleasedInRect(0, 0, 800, 480));
  EXPECT_FALSE(cGame::isReleasedInRect(0, 0, 800, 480));

  // Hiding the game forgets the pending input and the pointer.
  game()->keyPressed(-2);
  pointer(platform::PointerAction::Down, 10, 10);
  focusAway();
  EXPECT_EQ(statics().cGame_pendingKeyStates->data()[2], 0);
  EXPECT_EQ(statics().cGame_pointerPressed.load(), 0);
  EXPECT_EQ(statics().cGame_pressX.load(), -1000);
  EXPECT_EQ(statics().cGame_touchedKey.load(), -1);
}

}  // namespace
