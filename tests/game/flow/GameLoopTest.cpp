// The game's life cycle and frame loop, stepped frame by frame through the harness: start, pause and
// resume by focus, frame timing and sleeps, stopping, and where failures are taken.
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/sprite/ASpriteEx.h"
#include "tools/datakit/FontBuilder.h"
#include "game/flow/PelkVortl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "tests/game/support/GameHarness.h"

#include <vector>

namespace {

using gametest::GameHarness;

struct Message {
  int32_t state;
  int32_t message;
  int32_t tick;
  bool operator==(const Message&) const = default;
};

std::vector<Message> g_messages;
// Milliseconds each update of the recording handler takes (the clock moves by this much).
int64_t g_updateWork = 0;
int32_t g_throwOn = -1;

void record(cGame*, int32_t message) {
  g_messages.push_back({gameStatics().cGame_state, message, gameStatics().cGame_tickCount});
  if (message == cGame::MSG_UPDATE && g_updateWork) platform::headless::advanceClock(static_cast<uint64_t>(g_updateWork));
  if (message == g_throwOn) g_Throw(ID_java_lang_IllegalStateException);
}

class GameLoopTest : public GameHarness {
 protected:
  void SetUp() override {
    g_messages.clear();
    g_updateWork = 0;
    g_throwOn = -1;
    GameHarness::SetUp();
    installHandler(1, record);
  }
  std::vector<int32_t> messagesOf(int32_t message) {
    std::vector<int32_t> ticks;
    for (const Message& m : g_messages)
      if (m.message == message) ticks.push_back(m.tick);
    return ticks;
  }
  static javax_microedition_midlet_MIDlet* midlet() { return impl()->m_application->m_midlet; }
};

TEST_F(GameLoopTest, StartMakesOneCanvasAndTheFirstTickEntersAndUpdatesTheBootState) {
  GameStatics& s = statics();
  EXPECT_EQ(s.cGame_runState.load(), 0);
  EXPECT_EQ(s.cGame_application, midlet());
  EXPECT_EQ(s.cGame_midlet, midlet());
  ASSERT_NE(s.cGame_keyStates, nullptr);
  EXPECT_EQ(s.cGame_keyStates->m_length, 24);
  ASSERT_NE(s.cGame_random, nullptr);
  // Seeded with the virtual clock's 0.
  EXPECT_EQ(s.cGame_random->seed, java_util_Random::MULTIPLIER);

  EXPECT_EQ(step(), 66);
  // The first frame paints state 1 before its first tick enters it; enter and update share the tick.
  EXPECT_EQ(g_messages, (std::vector<Message>{{1, cGame::MSG_PAINT, 0}, {1, cGame::MSG_ENTER, 1}, {1, cGame::MSG_UPDATE, 1}}));
  ASSERT_TRUE(lastFrame().has_value());

  // Focus away and back: the second startApp only resumes the one canvas.
  cGame* canvas = game();
  focusAway();
  focusBack();
  EXPECT_EQ(game(), canvas);
  EXPECT_EQ(s.cGame_runState.load(), 0);
}

TEST_F(GameLoopTest, PauseStopsTicksAndResumeStartsWithASmallFrameTime) {
  step(3);
  const int32_t ticks = statics().cGame_tickCount;
  focusAway();
  EXPECT_EQ(statics().cGame_paused.load(), 1);
  // A second pause (as after pauseApp then hideNotify) changes nothing.
  static_cast<PelkVortl*>(midlet())->pauseApp();
  EXPECT_EQ(statics().cGame_paused.load(), 1);

  g_messages.clear();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(step(), 1) << "1 ms per paused pass";
  EXPECT_EQ(statics().cGame_tickCount, ticks) << "no ticks while paused";
  // The hide message reached the state once, on the game thread's next pass.
  EXPECT_EQ(messagesOf(cGame::MSG_HIDE).size(), 1u);
  EXPECT_TRUE(messagesOf(cGame::MSG_UPDATE).empty());

  platform::headless::advanceClock(60000);
  focusBack();
  EXPECT_EQ(statics().cGame_paused.load(), 0);
  EXPECT_EQ(statics().cGame_resumed.load(), 1);
  g_messages.clear();
  step();
  EXPECT_EQ(messagesOf(cGame::MSG_SHOW).size(), 1u);
  EXPECT_EQ(statics().cGame_frameTime, 0) << "the clocks were set to the resume time";
  EXPECT_EQ(statics().cGame_resumed.load(), 0) << "cleared after the first tick";
  EXPECT_EQ(statics().cGame_tickCount, ticks + 1);
}

TEST_F(GameLoopTest, TheSleepIsTheRestOfTheFrameAndAtLeastOneMillisecond) {
  step();
  const struct {
    int64_t work;
    int64_t sleep;
  } cases[] = {{0, 66}, {20, 46}, {65, 1}, {66, 1}, {500, 1}};
  for (const auto& c : cases) {
    g_updateWork = c.work;
    EXPECT_EQ(step(), c.sleep) << c.work << " ms of work";
  }
  // A stall is counted as at most one second of frame time.
  g_updateWork = 0;
  platform::headless::advanceClock(5000);
  const int32_t before = statics().cGame_stateTime;
  step();
  EXPECT_EQ(statics().cGame_frameTime, 1000);
  EXPECT_EQ(statics().cGame_stateTime, before + 1000);
}

TEST_F(GameLoopTest, DestroyAppLetsTheFrameFinishThenTheLoopEndsOnce) {
  step();
  installHandler(1, [](cGame*, int32_t message) {
    record(nullptr, message);
    if (message == cGame::MSG_ENTER) static_cast<PelkVortl*>(impl()->m_application->m_midlet)->destroyApp(true);
  });
  statics().cGame_stateEntered = 1;
  step();
  // The rest of the tick ran after the stop was asked for.
  EXPECT_EQ(g_messages.back().message, cGame::MSG_UPDATE);
  EXPECT_EQ(statics().cGame_runState.load(), -1);
  EXPECT_FALSE(exited());
  step(3);
  EXPECT_TRUE(exited());
  EXPECT_EQ(statics().cGame_keyStates, nullptr);
  EXPECT_EQ(statics().cGame_pendingKeyStates, nullptr);
  EXPECT_EQ(g_Running.load(), 0) << "notifyDestroyed ends the main loop";
}

TEST_F(GameLoopTest, HandlerFailuresAreContainedButFrameFailuresStopTheGame) {
  // A failing screen handler, in a tick or a paint, is reported and the game goes on.
  for (int32_t message : {cGame::MSG_UPDATE, cGame::MSG_PAINT}) {
    g_throwOn = message;
    step(2);
    EXPECT_EQ(statics().cGame_runState.load(), 0);
    EXPECT_TRUE(m_log.contains("cGame.dispatchState: uncaught java_lang_IllegalStateException"));
  }
  g_throwOn = -1;
  const int32_t frames = statics().cGame_stateFrames;
  step();
  EXPECT_EQ(statics().cGame_stateFrames, frames + 1);

  // A failure of the frame's paint outside the handlers is taken by the paint, not by the host, and
  // stops the game after the frame: its tick still runs.
  cGame::s_testFrameHook = [](int32_t stage) {
    if (stage == 0) g_Throw(ID_java_lang_IllegalStateException);
  };
  g_messages.clear();
  const int64_t uncaught = g_TallyCount(DebugTally::Uncaught);
  step();
  EXPECT_TRUE(m_log.contains("cGame.paint: uncaught java_lang_IllegalStateException"));
  EXPECT_EQ(g_TallyCount(DebugTally::Uncaught), uncaught + 1) << "counted where it was taken";
  EXPECT_EQ(statics().cGame_runState.load(), -1);
  EXPECT_EQ(messagesOf(cGame::MSG_UPDATE).size(), 1u);
  EXPECT_EQ(g_Running.load(), 1) << "the host saw nothing";
  EXPECT_EQ(statics().cGame_paintGuard.load(), 0);
  step();
  EXPECT_TRUE(exited());
}

TEST_F(GameLoopTest, AFailedTickEndsTheLoop) {
  step();
  cGame::s_testFrameHook = [](int32_t stage) {
    if (stage == 1) g_Throw(ID_java_lang_IllegalStateException);
  };
  step();
  EXPECT_TRUE(m_log.contains("cGame.tick: uncaught java_lang_IllegalStateException"));
  EXPECT_EQ(statics().cGame_runState.load(), -1);
  step();
  EXPECT_TRUE(exited());
  EXPECT_EQ(g_Running.load(), 0);
}

TEST_F(GameLoopTest, APaintThatFindsTheGuardSetDrawsNothing) {
  step();
  const int32_t ticks = statics().cGame_tickCount;
  statics().cGame_paintGuard.store(1);
  g_messages.clear();
  step();
  EXPECT_EQ(messagesOf(cGame::MSG_PAINT).size(), 0u);
  EXPECT_EQ(statics().cGame_tickCount, ticks + 1) << "the tick still runs";
  statics().cGame_paintGuard.store(0);
  step();
  EXPECT_EQ(messagesOf(cGame::MSG_PAINT).size(), 1u);
}

TEST_F(GameLoopTest, OverlayModesCountFramesAndTimeTheTick) {
  statics().cGame_debugOverlayMode = 1;
  g_updateWork = 10;
  step(20);
  // Frames 66 ms apart: the window closes at the 17th frame, 1056 ms after the first.
  EXPECT_EQ(statics().cGame_fpsTenths, 17 * 10000 / 1056);
  EXPECT_EQ(statics().cGame_profileTotal->data()[6], 20 * 10) << "slot 6 times each tick";

  // Profiling runs only in mode 1.
  statics().cGame_debugOverlayMode = 2;
  step(5);
  EXPECT_EQ(statics().cGame_profileTotal->data()[6], 20 * 10);
}

// The small font of the overlays: datakit's test font as sprite 1 of the interface sprites.
void installSmallFont() {
  datakit::FontData data = datakit::buildFont();
  const std::vector<uint8_t> blob = datakit::writeSprite(data.sprite);
  ByteArray* bytes = newArray<ByteArray>(static_cast<int64_t>(blob.size()));
  std::copy(blob.begin(), blob.end(), reinterpret_cast<uint8_t*>(bytes->data()));
  ShortArray* map = newArray<ShortArray>(static_cast<int64_t>(data.charMap.size()));
  std::copy(data.charMap.begin(), data.charMap.end(), map->data());
  ASpriteEx* font = newDefault<ASpriteEx>(ID_ASpriteEx);
  font->init();
  font->loadFromData(bytes, 0);
  font->setCharMap(map);
  ObjectArray* sprites = newObjectArray(3);
  sprites->data()[1] = font;
  gameStatics().cGame_sprites = sprites;
}

// The first rows of the bands of drawn rows in the left half of the frame.
std::vector<int> inkBands(const platform::headless::Frame& frame) {
  std::vector<int> bands;
  bool before = false;
  for (int y = 0; y < frame.height; ++y) {
    bool ink = false;
    for (int x = 0; x < frame.width / 2 && !ink; ++x) ink = frame.at(x, y) != 0;
    if (ink && !before) bands.push_back(y);
    before = ink;
  }
  return bands;
}

TEST_F(GameLoopTest, OverlayLinesMemoryOnTopAndTheRateTwentyPixelsLower) {
  // The screen cleared by the state's paint, so each frame shows only what follows it.
  installHandler(1, [](cGame*, int32_t message) {
    if (message != cGame::MSG_PAINT) return;
    javax_microedition_lcdui_Graphics* g = gameStatics().cGame_graphics;
    javax_microedition_lcdui_Graphics::setColor(g, 0);
    javax_microedition_lcdui_Graphics::fillRect(g, 0, 0, 800, 480);
  });
  installSmallFont();
  // Below the rate and frame-time lines, the nine profile lines, 20 pixels apart.
  auto withProfile = [](std::vector<int> lines, int top) {
    for (int i = 0; i < 9; ++i) lines.push_back(top + 20 * i);
    return lines;
  };
  const struct {
    int32_t mode;
    std::vector<int> offsets;  // of the bands from the first
  } cases[] = {
      {0, {}}, {1, withProfile({0, 10}, 19)}, {2, withProfile({0, 20, 30}, 39)}, {3, withProfile({0, 10}, 19)}};
  int first = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    statics().cGame_debugOverlayMode = c.mode;
    step();
    std::vector<int> bands = inkBands(*lastFrame());
    if (!bands.empty()) {
      if (first < 0) first = bands.front();
      EXPECT_EQ(bands.front(), first) << "the top line is always at the top";
      for (int& b : bands) b -= first;
    }
    EXPECT_EQ(bands, c.offsets);
  }
}

}  // namespace
