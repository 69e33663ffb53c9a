// The button prompt: how each kind advances and ends under presses, releases, drain, caps, time
// limits and difficulty; a start while one runs; what each kind paints.
#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/MenuTestSupport.h"

#include <string>
#include <vector>

namespace {

// Drives the prompt through cGame's static start, update and paint calls and reads the outcome
// back from the shared statics. Each simulated tick clears the key array, writes that tick's keys
// and then runs one update, so the keys must be set before the update that should see them. Prompt
// state lives in statics and a running prompt refuses a new start, so tests that start several
// prompts reset between them. Painting goes through a recorder into a shared list, which the
// fixture empties before each test.
class ButtonPromptTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    statics().cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    // Blink timing adds up from this value, so the phases expected below hold only for 66 ms a
    // tick.
    statics().cGame_frameTime = 66;
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    // A fixed seed gives the same random icon position on each run.
    random->initWithSeed(7);
    statics().cGame_random = random;
    menutest::drawn().clear();
    cGame::resetButtonPrompt();
  }
  void TearDown() override {
    // The recorder is a static pointer, so a test that sets it would otherwise leave it in place
    // for the next one.
    cGame::s_testPaintRecorder = nullptr;
    GameTest::TearDown();
  }
  static void setKey(int32_t key, int8_t value) {
    // A negative key writes nothing, which lets a table row use -1 for "no press".
    if (key >= 0) statics().cGame_keyStates->data()[key] = value;
  }
  static void clearKeys() {
    ByteArray* keys = statics().cGame_keyStates;
    std::fill(keys->data(), keys->data() + keys->m_length, 0);
  }
};

TEST_F(ButtonPromptTest, EachKindEndsOnItsUpdate) {
  struct Case {
    const char* what;
    // Here key is the index handed to the prompt, while pressKey is a slot in the key array, and
    // the two are numbered differently: index 5 is answered by slot 11, index 2 by slot 1 and
    // index 42 by slot 5.
    int32_t kind, duration, key, limit;
    int32_t difficulty = 0;
    int32_t zoneCount = 0;
    int32_t pressKey = -1;    // pressed before every update
    int32_t releaseAt = 0;    // game key 8 released before this update (0 never)
    // Follows from the gauge's start at 50: a limit of 10 drains 5 a tick and ends at update 10,
    // while gains of 10 fill it at update 5. Gains of 7 reach only 99 after seven presses, so the
    // eighth ends it.
    int32_t endsAt = -1;      // the update that ends it, -1 none within 200
    bool success = false;
  } cases[] = {
      {"timed press: fails on the update after it reaches 100", 1, 10, -1, 0, 0, 0, -1, 0, 11, false},
      {"timed press: a release in the first tick succeeds", 1, 10, -1, 0, 0, 0, -1, 1, 1, true},
      {"timed press: a release at 90 succeeds", 1, 10, -1, 0, 0, 0, -1, 10, 10, true},
      {"timed press, duration 0: one unit per tick", 1, 0, -1, 0, 0, 0, -1, 0, 101, false},
      {"mash, limit 0: drains one unit a tick from half", 5, 10, 5, 0, 0, 0, -1, 0, 50, false},
      {"mash, limit 10: drains from half in 10 ticks", 5, 10, 5, 10, 0, 0, -1, 0, 10, false},
      {"mash: digit 5 every tick fills it in 5", 5, 10, 5, 0, 0, 0, 11, 0, 5, true},
      {"mash: index 2 counts up as well", 5, 10, 2, 0, 0, 0, 1, 0, 5, true},
      {"mash: an index outside 0..9 is select", 5, 10, 42, 0, 0, 0, 5, 0, 5, true},
      {"mash: another key does not count", 5, 10, 5, 0, 0, 0, 6, 0, 50, false},
      {"mash at difficulty 2: 7 a press", 5, 10, 5, 0, 2, 0, 11, 0, 8, true},
      {"mash, duration 0 gains 10", 5, 0, 5, 0, 0, 0, 11, 0, 5, true},
      {"capped, zone count 0: never above 50", 7, 10, 5, 0, 0, 0, 11, 0, -1, false},
      {"capped, zone count 10: the whole gauge", 7, 10, 5, 0, 0, 10, 11, 0, 5, true},
      {"timed mash, limit 0: no time limit, only the drain", 8, 10, 5, 0, 0, 0, -1, 0, 50, false},
      {"timed mash, limit 30: fails after 30 ticks", 8, 10, 5, 30, 0, 0, -1, 0, 30, false},
      {"timed mash, limit 30, filled first", 8, 10, 5, 30, 0, 0, 11, 0, 5, true},
      {"another kind stays active", 3, 10, 5, 0, 0, 0, 11, 1, -1, false},
  };
  for (const Case& c : cases) {
    // A row that ends at -1 leaves its prompt running, and without this reset the next row's start
    // would be refused.
    cGame::resetButtonPrompt();
    statics().cGame_difficulty = static_cast<int8_t>(c.difficulty);
    statics().cGame_zoneActorCount = c.zoneCount;
    // Preset to the opposite of the expected result, so the check after the loop passes only if
    // the ending really wrote the flag.
    statics().cGame_promptSucceeded = c.success ? 0 : 1;
    cGame::startButtonPrompt(c.kind, c.duration, c.key, c.limit, 160);
    ASSERT_TRUE(cGame::isButtonPromptActive()) << c.what;
    int32_t endedAt = -1;
    // 200 updates leave ample room, as the slowest row that ends does so at update 101.
    for (int32_t u = 1; u <= 200 && endedAt < 0; ++u) {
      // Clearing first keeps a release confined to the one update it was meant for.
      clearKeys();
      setKey(c.pressKey, 1);
      if (u == c.releaseAt) setKey(8, -1);
      cGame::updateButtonPrompt();
      if (!cGame::isButtonPromptActive()) endedAt = u;
    }
    EXPECT_EQ(endedAt, c.endsAt) << c.what;
    if (c.endsAt < 0) {
      EXPECT_EQ(statics().cGame_promptActive, 1) << c.what;
      // With a zone count of 0, a press on each of the 200 updates still leaves the value at 50.
      if (c.kind == 7) {
        EXPECT_EQ(statics().cGame_promptValue, 50) << c.what;
      }
      continue;
    }
    EXPECT_EQ(statics().cGame_promptActive, 0) << c.what;
    EXPECT_EQ(statics().cGame_promptKind, -1) << c.what;
    EXPECT_EQ(statics().cGame_promptSucceeded, c.success ? 1 : 0) << c.what;
    // Only a success of a kind other than 1 is held to 100. At difficulty 2 this also shows the
    // clamp: eight presses of 7 on top of 50 make 106, yet the value reads 100.
    EXPECT_EQ(statics().cGame_promptValue, c.success && c.kind != 1 ? 100 : statics().cGame_promptValue) << c.what;
  }
}

TEST_F(ButtonPromptTest, AStartWhileOneRunsIsLoggedAndChangesNothing) {
  cGame::startButtonPrompt(5, 10, 5, 0, 160);
  clearKeys();
  // One update moves the gauge off its starting value, so a restart by the second call would show
  // in the saved value.
  cGame::updateButtonPrompt();
  const int32_t value = statics().cGame_promptValueFixed;
  // Kind, height and the other arguments differ from the running prompt's where they are checked,
  // so a partial overwrite would be caught too.
  cGame::startButtonPrompt(1, 10, -1, 0, 100);
  EXPECT_EQ(statics().cGame_promptKind, 5);
  EXPECT_EQ(statics().cGame_promptY, 160);
  EXPECT_EQ(statics().cGame_promptValueFixed, value);
  // The refusal is reported through the log alone; a pending exception would interrupt the
  // caller's tick.
  EXPECT_EQ(Application::getPendingException(), nullptr) << "the tick that asked goes on";
  EXPECT_TRUE(m_log.contains("cGame::startButtonPrompt"));
  // A reset lets the next one start.
  cGame::resetButtonPrompt();
  cGame::startButtonPrompt(8, 10, 5, 30, 100);
  EXPECT_EQ(statics().cGame_promptKind, 8);
  // The limit is loaded as the remaining tick count at the start, before any update has run.
  EXPECT_EQ(statics().cGame_promptTimeLeft, 30);
}

TEST_F(ButtonPromptTest, TheTimedPressBlinksAfterHalfASecondAndSitsInItsBox) {
  // The icon (frame 11 of sprite 73) is 20 x 10: the random point is its centre.
  std::vector<std::pair<int32_t, int32_t>> frames(13, {2, 2});
  frames[11] = {20, 10};
  // The sprites must be in place before the start, because the icon's position depends on the size
  // of frame 11. Thirteen frames are needed since the paint below draws frame 12.
  menutest::installSprites({}, {{73, menutest::fixtureSprite(frames)}});
  cGame::s_testPaintRecorder = menutest::recordPaint;
  // A duration of 100 keeps the prompt running through all ten updates, so it can still be painted
  // afterwards.
  cGame::startButtonPrompt(1, 100, -1, 0, 160);
  const int32_t x = statics().cGame_promptX, y = statics().cGame_promptY;
  // The stored position is the icon's corner. Adding back half its size, 10 and 5, puts the centre
  // at 350 to 449 across and 90 to 145 down.
  EXPECT_GE(x, 340);
  EXPECT_LT(x, 440);
  EXPECT_GE(y, 85);
  EXPECT_LT(y, 141);
  std::vector<int32_t> phases;
  for (int32_t u = 1; u <= 10; ++u) {
    clearKeys();
    cGame::updateButtonPrompt();
    phases.push_back(statics().cGame_promptBlinkPhase);
  }
  // 66 ms a tick: 528 ms at the 8th update, then a flip every tick.
  EXPECT_EQ(phases, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 1}));
  cGame::paintButtonPrompt(statics().cGame_graphics);
  ASSERT_EQ(menutest::drawn().size(), 1u);
  // The tenth update left the blink phase at 1, and the frame drawn in that phase is 12.
  EXPECT_EQ(menutest::drawn()[0], (menutest::Drawn{0, 73, 12, x, y, 0, "-"}));
}

TEST_F(ButtonPromptTest, GaugesShowTheirFillAndHighlightTheActionButton) {
  cGame::s_testPaintRecorder = menutest::recordPaint;
  struct Case {
    const char* what;
    int32_t kind;
    int32_t ticks;  // updates after the start
    bool press;     // digit 5 pressed in each
    // The gauge is 120 pixels wide for 100 units and the width is cut to whole pixels: 49 * 120 /
    // 100 is 58.8, drawn as 58.
    int32_t fill;   // the clip's width over the gauge
    size_t calls;
  } cases[] = {
      {"a new gauge shows no fill before its first tick", 5, 0, false, 0, 3},
      {"49 of 100 units: 58 of 120 pixels", 5, 1, false, 58, 3},
      {"two presses: 70 units", 8, 2, true, 84, 3},
      {"any other kind paints nothing", 4, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    cGame::resetButtonPrompt();
    // Painting a gauge sets this to 1, so it must go back to 0 or the row that paints nothing
    // would see the previous row's value.
    statics().cGame_actionHint = 0;
    menutest::drawn().clear();
    cGame::startButtonPrompt(c.kind, 10, 5, 0, 160);
    for (int32_t i = 0; i < c.ticks; ++i) {
      clearKeys();
      if (c.press) setKey(11, 1);
      cGame::updateButtonPrompt();
    }
    cGame::paintButtonPrompt(statics().cGame_graphics);
    // Must stop the test on a mismatch, since the checks below index into the list.
    ASSERT_EQ(menutest::drawn().size(), c.calls) << c.what;
    if (!c.calls) {
      EXPECT_EQ(statics().cGame_actionHint, 0) << c.what;
      continue;
    }
    EXPECT_EQ(statics().cGame_actionHint, 1) << c.what;
    const int32_t x = statics().cGame_promptX;
    EXPECT_EQ(menutest::drawn()[0].sprite, 15) << c.what;
    EXPECT_EQ(menutest::drawn()[0].x, x + 50) << c.what;
    // The gauge's frame sits 50 below the start height of 160, and the fill is drawn after it, 2
    // pixels further in and down, clipped to the expected width.
    EXPECT_EQ(menutest::drawn()[1], (menutest::Drawn{0, 69, 1, x - 10, 210, 0, "-"})) << c.what;
    EXPECT_EQ(menutest::drawn()[2], (menutest::Drawn{0, 69, 0, x - 8, 212, c.fill, "-"})) << c.what;
  }
}

}  // namespace
