// The start-up screens on the sample data set: boot, splash, start-up loading, sound question and
// title in their order and timing, the loading screen's texts, and start-up data that is missing.
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/GoldenFrames.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SaveRecordWriter.h"
#include "tools/datakit/TypedValueWriter.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using gametest::GameHarness;
namespace headless = platform::headless;

std::string ascii(String* s) {
  std::string out;
  if (s)
    for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(String::charAt(s, i));
  return out;
}

// One record per tick, taken at the tick's end.
struct Tick {
  int32_t state;
  int32_t stateTimeBefore;  // s_stateTime when the tick's update ran
  int32_t nextState;        // a change requested in this tick, -1 none
  bool spriteTable;
};
std::vector<Tick> g_ticks;
std::function<void()> g_afterTick;

void recordTick(int32_t stage) {
  if (stage != 1) return;
  GameStatics& s = gameStatics();
  g_ticks.push_back({s.cGame_state, s.cGame_stateTime - s.cGame_frameTime,
                     s.cGame_stateChangePending ? s.cGame_nextState : -1, s.cGame_spriteTable != nullptr});
  if (g_afterTick) g_afterTick();
}

struct Text {
  int32_t id;
  std::string text;
  int32_t tickCount;
  int32_t y = 0;
};
std::vector<Text> g_texts;
void recordText(const cGame::PaintCall& c) {
  if (c.kind == 1) g_texts.push_back({c.frame, ascii(c.text), gameStatics().cGame_tickCount, c.y});
}

class BootScreensTest : public GameHarness {
 protected:
  void SetUp() override {
    g_ticks.clear();
    g_texts.clear();
    g_afterTick = nullptr;
    GameHarness::SetUp();
    cGame::s_testFrameHook = recordTick;
  }
  void TearDown() override {
    cGame::s_testPaintRecorder = nullptr;
    g_afterTick = nullptr;
    gametest::FakeSoundPort::uninstall();
    GameHarness::TearDown();
  }
  // Steps until the state is reached (false after the bound).
  bool stepUntil(int32_t state, int bound = 600) {
    for (int i = 0; i < bound && !exited(); ++i) {
      if (statics().cGame_state == state && !statics().cGame_stateChangePending) return true;
      step();
    }
    return statics().cGame_state == state;
  }
  // Answers the sound question (yes moves the cursor first) and steps to the title.
  void answerSoundQuestion(bool yes) {
    ASSERT_TRUE(stepUntil(4));
    step();
    ASSERT_EQ(statics().cGame_dialogOpen, 1);
    EXPECT_EQ(statics().cGame_dialogId, 39);
    EXPECT_EQ(statics().cGame_dialogAnswer, 0) << "no is preselected";
    if (yes) {
      keyPress(VK_UP);
      step(2);
    }
    keyPress(VK_RETURN);
    ASSERT_TRUE(stepUntil(6, 40));
  }
  std::vector<int32_t> states() const {
    std::vector<int32_t> out;
    for (const Tick& t : g_ticks)
      if (out.empty() || out.back() != t.state) out.push_back(t.state);
    return out;
  }
  // The ticks of one state.
  std::vector<Tick> ticksOf(int32_t state) const {
    std::vector<Tick> out;
    for (const Tick& t : g_ticks)
      if (t.state == state) out.push_back(t);
    return out;
  }
};

TEST_F(BootScreensTest, StartUpRunsBootSplashLoadingQuestionTitleAndMenuOnTheSampleData) {
  // Taps and keys during the splash change nothing.
  g_afterTick = [this] {
    if (statics().cGame_state == GameState::SPLASH && g_ticks.size() % 7 == 0) {
      pointer(platform::PointerAction::Down, 400, 240);
      pointer(platform::PointerAction::Up, 400, 240);
      keyPress(VK_RETURN);
    }
  };
  answerSoundQuestion(false);
  g_afterTick = nullptr;
  key('5', true);
  step();
  key('5', false);
  ASSERT_TRUE(stepUntil(7, 10));
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 2, 5, 4, 6, 7}));
  EXPECT_FALSE(m_log.contains("start-up data missing")) << "the sample data set is complete";

  // The heavy load in the first splash tick at 1751 ms or later.
  const std::vector<Tick> splash = ticksOf(2);
  size_t load = 0;
  while (load < splash.size() && !splash[load].spriteTable) ++load;
  ASSERT_LT(load, splash.size());
  ASSERT_GT(load, 0u);
  EXPECT_GE(splash[load].stateTimeBefore, 1751);
  EXPECT_LT(splash[load - 1].stateTimeBefore, 1751);
  // The change to loading in the first tick past 10500 ms.
  EXPECT_GT(splash.back().stateTimeBefore, 10500);
  EXPECT_EQ(splash.back().nextState, 5);
  EXPECT_LE(splash[splash.size() - 2].stateTimeBefore, 10500);

  // What the start-up load left behind.
  GameStatics& s = statics();
  for (int32_t i : {1, 2, 26}) EXPECT_NE(s.cGame_sprites->data()[i], nullptr) << "interface sprite " << i;
  for (int32_t i : {0, 25}) EXPECT_EQ(s.cGame_sprites->data()[i], nullptr) << "dropped with the splash " << i;
  EXPECT_EQ(s.cGame_sprites->data()[24], nullptr) << "dropped with the loading screen";
  for (int32_t id : {51, 59, 60, 61, 62, 71}) EXPECT_NE(s.cGame_spriteTable->data()[id], nullptr) << "sprite " << id;
  EXPECT_EQ(s.cGame_spriteTable->data()[72], nullptr);
  EXPECT_NE(s.cGame_menuImages->data()[1], nullptr) << "the promotion badge decoded from its PNG";
  // The module prepared on the application object and the canvas: its links and the end of the
  // game go through the MIDlet.
  EXPECT_EQ(s.Plinq_screenWidth, 800);
  EXPECT_EQ(s.Plinq_midlet, s.cGame_midlet);
  EXPECT_EQ(s.Plinq_canvas, game());
  EXPECT_EQ(s.Plinq_enabled, 1) << "the sample's promotion file";
  EXPECT_EQ(s.cGame_loadingType, cGame::LOADING_NONE);
  EXPECT_EQ(ascii(s.cGame_textEncoding), "UTF-8");
  EXPECT_EQ(s.cGame_musicOn + s.cGame_effectsOn, 0);
  // Both fonts know the characters of the sample texts (frame 1 stands for a missing one).
  for (int32_t font : {1, 2})
    for (char16_t c : std::u16string(u"AZaz09.,%?!'")) {
      EXPECT_GT(static_cast<ASpriteEx*>(s.cGame_sprites->data()[font])->getCharFrame(c), 1)
          << "font " << font << " char " << static_cast<char>(c);
    }
}

// Each channel within a few steps (the screen stores 16-bit colour).
bool near(uint32_t got, uint32_t want) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (d < -12 || d > 12) return false;
  }
  return true;
}

TEST_F(BootScreensTest, FramesOfTheStartUpScreens) {
  // Frames by screen phase.
  std::map<std::string, headless::Frame> frames;
  g_afterTick = [&] {
    GameStatics& s = statics();
    // From the state's second tick on, the pass painted the state.
    if (s.cGame_stateFrames < 2) return;
    const int32_t t = s.cGame_stateTime - s.cGame_frameTime;
    std::string phase;
    switch (s.cGame_state) {
      case 2: phase = t < 3500 ? "logo" : t < 7000 ? "notice" : "picture"; break;
      case 5: phase = "loading"; break;
      case 4: phase = "question"; break;
      case 6: phase = "title"; break;
      default: return;
    }
    if (!frames.count(phase))
      if (auto f = lastFrame()) frames[phase] = *f;
  };
  answerSoundQuestion(false);
  step(4);
  const struct {
    const char* phase;
    int x, y;
    uint32_t colour;
  } probes[] = {
      {"logo", 5, 5, 0xFFFFFF},        // white screen
      {"logo", 400, 240, 0x3060A0},    // the logo's bar, centred
      {"logo", 201, 181, 0x204080},    // its frame
      {"notice", 5, 5, 0x000000},      // the first splash background
      {"picture", 400, 240, 0x4A6A8A}, // the picture's gradient, centred
      {"picture", 241, 141, 0xE0E0E0}, // its frame
      {"loading", 5, 5, 0x000000},     // black under the dots
      {"question", 5, 5, 0x000008},    // the background's first band
      {"question", 5, 470, 0x102848},  // and its last
      {"title", 400, 100, 0x4070B0},   // the title panel
      {"title", 221, 41, 0xC0A040},    // the frame behind it
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(std::string(p.phase) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    ASSERT_TRUE(frames.count(p.phase));
    const uint32_t got = frames[p.phase].at(p.x, p.y);
    EXPECT_TRUE(near(got, p.colour)) << std::hex << got;
  }
  for (const auto& [phase, frame] : frames) EXPECT_TRUE(golden::matches(frame, "startup-" + phase));
}

// The settled main menu on the sample data: the background across the whole screen, every row a
// bar with its label readable on it, and titles and labels that are real words, not placeholders.
TEST_F(BootScreensTest, TheMainMenuShowsItsBackgroundTitleAndLabelledRows) {
  answerSoundQuestion(false);
  key('5', true);
  step();
  key('5', false);
  ASSERT_TRUE(stepUntil(7, 10));
  for (int i = 0; i < 100 && !statics().cGame_menuCursorMoved; ++i) step();
  ASSERT_EQ(statics().cGame_menuCursorMoved, 1) << "the rows have slid in";
  step();
  cGame::s_testPaintRecorder = recordText;
  g_texts.clear();
  step();
  cGame::s_testPaintRecorder = nullptr;
  std::optional<headless::Frame> frame = lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(golden::matches(*frame, "main-menu"));

  // The background is as wide as the screen: the same band left and right, and not black.
  const uint32_t left = frame->at(100, 300), right = frame->at(700, 300);
  EXPECT_TRUE(near(left, right)) << std::hex << left << " vs " << right;
  EXPECT_FALSE(near(left, 0x000000)) << std::hex << left;

  // The title first (recorded without a text id), then one label per row.
  ASSERT_EQ(g_texts.size(), 7u) << "title; new game, level select, promotion, bonus levels (locked), help, exit";
  EXPECT_EQ(g_texts[0].id, 0);
  EXPECT_EQ(g_texts[0].y, 45);
  EXPECT_FALSE(g_texts[0].text.empty());
  EXPECT_NE(g_texts[0].text.rfind("TEXT ", 0), 0u) << g_texts[0].text;
  for (const Text& t : std::vector<Text>(g_texts.begin() + 1, g_texts.end())) {
    SCOPED_TRACE("label " + std::to_string(t.id) + " " + t.text);
    EXPECT_NE(t.text.rfind("TEXT ", 0), 0u);
    // The whole label's ink (white, or yellow when highlighted) shows on its row: at least four
    // letters wide, not a sliver clipped to a narrow bar.
    int ink = 0, first = 800, last = -1;
    for (int y = t.y - 14; y < t.y + 12; ++y)
      for (int x = 233; x < 567; ++x) {
        const uint32_t c = frame->at(x, y);
        if (!near(c, 0xFFD040) && !near(c, 0xFFFFFF)) continue;
        ++ink;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    EXPECT_GT(ink, 40);
    EXPECT_GE(last - first, 60);
    EXPECT_TRUE(near(frame->at(236, t.y), 0x304050) || near(frame->at(236, t.y), 0x2060A0))
        << "the bar reaches the label's left " << std::hex << frame->at(236, t.y);
  }
}

TEST_F(BootScreensTest, TheSoundAnswerSetsMusicAndEffectsTogether) {
  answerSoundQuestion(true);
  EXPECT_EQ(statics().cGame_musicOn, 1);
  EXPECT_EQ(statics().cGame_effectsOn, 1);
  // A pointer release on the title leads on as well.
  pointer(platform::PointerAction::Down, 10, 10);
  pointer(platform::PointerAction::Up, 10, 10);
  ASSERT_TRUE(stepUntil(7, 5));
  EXPECT_EQ(statics().cGame_stateAfterLoading, 7);
}

// A tap of 5 whose press and release both come between two frames still leads on from the title.
TEST_F(BootScreensTest, ATapOf5BetweenTwoFramesLeavesTheTitle) {
  answerSoundQuestion(false);
  step(2);
  ASSERT_EQ(statics().cGame_state, GameState::TITLE);
  key('5', true);
  key('5', false);
  ASSERT_TRUE(stepUntil(7, 5));
  EXPECT_EQ(statics().cGame_stateAfterLoading, 7);
}

// The device starts empty: the start-up load writes a new game and cleared best scores; the settings
// are written only by the sound question's answer.
TEST_F(BootScreensTest, AFirstStartOnAnEmptyDeviceSavesANewGameAndNoSettingsBeforeTheQuestion) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(install(), ec))
    EXPECT_NE(e.path().filename().string().rfind("rms_", 0), 0u) << e.path();
  ASSERT_TRUE(stepUntil(4));
  datakit::ProgressRecord fresh;
  fresh.freshGame = 1;
  EXPECT_EQ(storeRecord("progress"), datakit::progressRecord(fresh));
  EXPECT_EQ(storeRecord("scores"), datakit::scoresRecord(0, 0, 0));
  EXPECT_EQ(storeRecord("settings"), std::vector<uint8_t>{});
  EXPECT_EQ(statics().cGame_firstRun, 1);
  EXPECT_EQ(statics().cGame_freshGame, 1);
}

// The answer is saved as {music, effects, volume, 0, 0}; the title then asks for the menu music (a
// looping start on channel 0) only when music is on.
TEST_F(BootScreensTest, TheSoundAnswerIsSavedAndTheTitlePlaysTheMenuMusicOnlyWithMusicOn) {
  gametest::FakeSoundPort& port = gametest::FakeSoundPort::instance();
  port.install();
  const struct {
    bool yes;
    std::vector<uint8_t> settings;
  } cases[] = {{false, {0, 0, 100, 0, 0}}, {true, {1, 1, 100, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yes ? "yes" : "no");
    if (statics().cGame_state == GameState::TITLE) cGame::setState(GameState::SOUND_QUESTION);
    port.clear();
    answerSoundQuestion(c.yes);
    EXPECT_EQ(storeRecord("settings"), c.settings);
    step(3);
    std::vector<std::string> music;
    for (const gametest::FakeSoundPort::Call& call : port.calls())
      if (call.channel == 0 && (call.op == "start" || call.op == "loop")) music.push_back(call.op + " " + std::to_string(call.arg));
    const std::vector<std::string> want = c.yes ? std::vector<std::string>{"loop -1", "start 0"} : std::vector<std::string>{};
    EXPECT_EQ(music, want);
  }
}

TEST_F(BootScreensTest, AStallDuringTheSplashShortensItByAtMostOneSecond) {
  bool stalled = false;
  g_afterTick = [&] {
    if (!stalled && statics().cGame_state == GameState::SPLASH && statics().cGame_spriteTable) {
      stalled = true;
      platform::headless::advanceClock(5000);
    }
  };
  ASSERT_TRUE(stepUntil(5));
  ASSERT_TRUE(stalled);
  const std::vector<Tick> splash = ticksOf(2);
  // The splash's own frames, the stalled one counted as the 1000 ms it adds at most.
  int32_t lengthOfOrdinaryFrames = 0;
  int32_t longest = 0;
  for (size_t i = 1; i < splash.size(); ++i) {
    const int32_t d = splash[i].stateTimeBefore - splash[i - 1].stateTimeBefore;
    longest = std::max(longest, d);
    if (d < 1000) lengthOfOrdinaryFrames += d;
  }
  EXPECT_EQ(longest, 1000);
  EXPECT_GE(lengthOfOrdinaryFrames + 1000, 10500);
  EXPECT_GT(lengthOfOrdinaryFrames, 10500 - 1000);
}

TEST_F(BootScreensTest, LoadingScreenHintsEllipsisAndProgress) {
  answerSoundQuestion(false);
  for (int32_t s : {7, 13}) installHandler(s, [](cGame*, int32_t) {});
  cGame::s_testPaintRecorder = recordText;

  // The hint by loading type and level (the random hints lie in 8..15).
  const struct {
    int32_t type, level, hint;
  } hints[] = {{1, 0, 98}, {1, 1, 98}, {1, 2, 100}, {1, 5, 103}, {1, 6, -2}, {2, 3, -2}, {0, 0, -1}};
  for (const auto& h : hints) {
    SCOPED_TRACE("type " + std::to_string(h.type) + " level " + std::to_string(h.level));
    statics().cGame_loadingHint = -1;
    statics().cGame_loadingType = h.type;
    statics().cGame_level = h.level;
    cGame::setState(GameState::LOADING);
    step();
    ASSERT_EQ(statics().cGame_state, GameState::LOADING);
    const int32_t hint = statics().cGame_loadingHint;
    if (h.hint == -2) {
      EXPECT_GE(hint, 8);
      EXPECT_LE(hint, 15);
    } else {
      EXPECT_EQ(hint, h.hint);
    }
    cGame::setState(GameState::MAIN_MENU);
    step();
  }

  // Leaving a level: "LOADING" with one, two or three dots by the tick count.
  cGame::s_testLoadingStepBudget = 1;
  statics().cGame_loadingType = 2;
  statics().cGame_stateAfterLoading = 7;
  cGame::setState(GameState::LOADING);
  step();
  g_texts.clear();
  step(3);
  ASSERT_EQ(g_texts.size(), 3u);
  ASSERT_NE(cGame::getText(40), nullptr) << "the sample data has the loading text";
  std::set<size_t> dots;
  for (const Text& t : g_texts) {
    EXPECT_EQ(t.id, 40);
    const size_t n = t.text.size() - t.text.find_last_not_of('.') - 1;
    EXPECT_EQ(n, static_cast<size_t>(t.tickCount % 3 + 1));
    EXPECT_EQ(t.text.substr(0, t.text.size() - n), "LOADING");
    dots.insert(n);
  }
  EXPECT_EQ(dots, (std::set<size_t>{1, 2, 3})) << "one more dot each tick";
  ASSERT_TRUE(stepUntil(7, 5));

  // A level: the percentage while loading, then the blinking invitation once done.
  statics().cGame_loadingType = 1;
  statics().cGame_level = 0;
  statics().cGame_stateAfterLoading = 13;
  cGame::s_testLoadingStepBudget = 100;
  cGame::setState(GameState::LOADING);
  g_texts.clear();
  step(3);
  std::vector<std::string> percentages;
  for (const Text& t : g_texts)
    if (t.id == -1) percentages.push_back(t.text);
  EXPECT_EQ(percentages, (std::vector<std::string>{"0%", "28%"})) << "step 0 alone, then 100 steps of 357";
  step(3);
  ASSERT_EQ(statics().cGame_loadingDone, 1);
  g_texts.clear();
  step(10);
  int blinks = 0;
  for (const Text& t : g_texts) {
    EXPECT_NE(t.id, -1) << "no percentage once the level is ready";
    if (t.id == 42) ++blinks;
  }
  ASSERT_NE(cGame::getText(42), nullptr) << "the sample data has the invitation to tap";
  EXPECT_EQ(blinks, 4) << "shown while the state's frame count mod 10 is above 5";
  EXPECT_EQ(statics().cGame_state, GameState::LOADING) << "a level waits for a tap";
}

// The rows of the frame between x 300 and 500 that show the grey of the sample icons, as runs
// (first row, row count).
std::vector<std::pair<int, int>> iconRows(const headless::Frame& frame) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < 480; ++y) {
    bool grey = false;
    for (int x = 300; x < 500 && !grey; ++x) grey = near(frame.at(x, y), 0x808080);
    if (!grey) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == y)
      ++runs.back().second;
    else
      runs.push_back({y, 1});
  }
  return runs;
}

// The hint of a level's loading screen is drawn with the icons of sprite 62 (8 x 8 grey squares in the
// sample data): its lines at least 15 pixels apart below level 6, 25 from it on; under a hint picture
// the page's top is 4/3 of picture 10's height below y 100, each icon centred on its line's top.
TEST_F(BootScreensTest, TheLoadingHintShowsItsIconsWithTheSpacingOfItsLevel) {
  answerSoundQuestion(false);
  for (int32_t s : {7, 13}) installHandler(s, [](cGame*, int32_t) {});
  cGame::s_testLoadingStepBudget = 1;
  ASpriteEx* font = static_cast<ASpriteEx*>(statics().cGame_sprites->data()[1]);
  ASSERT_NE(font, nullptr);
  const int32_t fontHeight = font->getFontHeight(), lineSpacing = font->getLineSpacing();
  constexpr int32_t PICTURE = -1;  // a hint with a picture (12 to 14, chosen at random)
  const struct {
    const char* name;
    int32_t level, hint;
    std::u16string text;
    int32_t icons;
    int32_t gap;  // between the icons' rows, 0: not checked
  } cases[] = {
      {"no icon code", 0, 98, u"T\nT", 0, 0},
      {"one icon", 0, 98, u"~T", 1, 0},
      {"two lines, level 0", 0, 98, u"~T\n~T", 2, fontHeight + std::max(lineSpacing, 15)},
      {"two lines, level 6", 6, 8, u"~T\n~T", 2, fontHeight + std::max(lineSpacing, 25)},
      {"under the picture", 6, PICTURE, u"~T", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statics().cGame_loadingType = 1;
    statics().cGame_level = c.level;
    statics().cGame_stateAfterLoading = 13;
    cGame::setState(GameState::LOADING);
    step();
    // A random hint comes out as one with a picture within a few entries.
    for (int i = 0; i < 200 && c.hint == PICTURE && (statics().cGame_loadingHint < 12 || statics().cGame_loadingHint > 14); ++i) {
      cGame::setState(GameState::MAIN_MENU);
      step();
      cGame::setState(GameState::LOADING);
      step();
    }
    ASSERT_EQ(statics().cGame_state, GameState::LOADING);
    if (c.hint != PICTURE) statics().cGame_loadingHint = c.hint;
    const int32_t hint = statics().cGame_loadingHint;
    ASSERT_TRUE(c.hint != PICTURE || (hint >= 12 && hint <= 14)) << hint;
    cGame::cacheAllTexts();
    ObjectArray* texts = statics().cGame_textCache;
    ASSERT_TRUE(texts && hint < texts->m_length);
    texts->data()[hint] = String::fromUtf16(c.text);
    step();
    std::optional<headless::Frame> frame = lastFrame();
    ASSERT_TRUE(frame);
    const std::vector<std::pair<int, int>> rows = iconRows(*frame);
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.icons));
    for (const auto& [top, height] : rows) EXPECT_EQ(height, 8) << "at " << top;
    if (c.gap) {
      EXPECT_EQ(rows[1].first - rows[0].first, c.gap);
    }
    if (c.hint == PICTURE) {
      ASpriteEx* pictures = static_cast<ASpriteEx*>(statics().cGame_spriteTable->data()[29]);
      ASSERT_NE(pictures, nullptr);
      EXPECT_EQ(rows[0].first, 100 + pictures->getFrameHeight(10) * 4 / 3 - 4);
    }
    cGame::setState(GameState::MAIN_MENU);
    step();
  }
}

TEST_F(BootScreensTest, ALevelIsLoadedEnteredLeftAndTextsAndSoundsReloaded) {
  answerSoundQuestion(false);
  for (int32_t s : {7, 13}) installHandler(s, [](cGame*, int32_t) {});
  cGame::s_testLoadingStepBudget = 400;

  statics().cGame_loadingType = 1;
  statics().cGame_level = 0;
  statics().cGame_stateAfterLoading = 13;
  cGame::setState(GameState::LOADING);
  step(3);
  ASSERT_EQ(statics().cGame_loadingDone, 1);
  EXPECT_EQ(statics().cGame_loadingStep, 357);
  pointer(platform::PointerAction::Down, 400, 240);
  pointer(platform::PointerAction::Up, 400, 240);
  ASSERT_TRUE(stepUntil(13, 5)) << "a tap starts the level";
  ASSERT_NE(statics().cActor_player, nullptr);
  EXPECT_EQ(statics().cActor_sprites, statics().cGame_spriteTable);
  // The sample level's sprites are all there.
  for (const std::string& line : m_log.lines()) EXPECT_EQ(line.find("missing or bad"), std::string::npos) << line;

  statics().cGame_loadingType = 2;
  statics().cGame_stateAfterLoading = 7;
  cGame::setState(GameState::LOADING);
  ASSERT_TRUE(stepUntil(7, 10));
  EXPECT_EQ(statics().cActor_player, nullptr);
  EXPECT_EQ(statics().cGame_spriteTable->data()[17], nullptr);

  statics().cGame_stringTable = nullptr;
  statics().cGame_loadingType = 18;
  statics().cGame_stateAfterLoading = 7;
  cGame::setState(GameState::LOADING);
  ASSERT_TRUE(stepUntil(7, 10));
  EXPECT_NE(statics().cGame_stringTable, nullptr);
  EXPECT_EQ(statics().BraeLibPlayer_soundInitialized, 1);
  cGame::s_testLoadingStepBudget = 0;
}

TEST_F(BootScreensTest, InDebugModeSelectRunsTheLoaderToItsEnd) {
  answerSoundQuestion(false);
  for (int32_t s : {7, 13}) installHandler(s, [](cGame*, int32_t) {});
  cGame::s_testLoadingStepBudget = 1;
  const struct {
    int32_t debug;
    bool done;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("debug mode " + std::to_string(c.debug));
    statics().cGame_debugMode = c.debug;
    statics().cGame_loadingType = 1;
    statics().cGame_level = 0;
    statics().cGame_stateAfterLoading = 13;
    cGame::setState(GameState::LOADING);
    step(2);
    key(VK_RETURN, true);
    step();
    EXPECT_EQ(statics().cGame_loadingDone, c.done ? 1 : 0);
    EXPECT_EQ(statics().cGame_loadingStep, c.done ? 357 : 3);
    key(VK_RETURN, false);
    cGame::setState(GameState::MAIN_MENU);
    step();
  }
}

// A tap on a level's loading screen counts only once the loader is done: one that came earlier,
// even in the frame before the last steps ran, is dropped, and the screen waits for a new tap.
TEST_F(BootScreensTest, ATapBeforeTheLevelIsLoadedDoesNotEndTheLoadingScreen) {
  answerSoundQuestion(false);
  for (int32_t s : {7, 13}) installHandler(s, [](cGame*, int32_t) {});
  cGame::s_testLoadingStepBudget = 100;  // step 0 alone, then 100 steps a tick: done in the fifth tick
  const struct {
    const char* when;
    int32_t stepsBefore;  // the loader's steps done when the tap comes
  } cases[] = {{"right after the screen is entered", 1}, {"in the frame before the last steps", 301}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    statics().cGame_loadingType = 1;
    statics().cGame_level = 0;
    statics().cGame_stateAfterLoading = 13;
    cGame::setState(GameState::LOADING);
    ASSERT_TRUE(stepUntil(5, 3));
    while (statics().cGame_loadingStep < c.stepsBefore) step();
    ASSERT_EQ(statics().cGame_loadingStep, c.stepsBefore);
    pointer(platform::PointerAction::Down, 400, 240);
    pointer(platform::PointerAction::Up, 400, 240);
    step();
    for (int i = 0; i < 6 && !statics().cGame_loadingDone; ++i) step();
    ASSERT_EQ(statics().cGame_loadingDone, 1);
    step(10);
    EXPECT_EQ(statics().cGame_state, GameState::LOADING) << "the early tap is not taken";
    EXPECT_EQ(statics().cGame_stateChangePending, 0);
    pointer(platform::PointerAction::Down, 400, 240);
    pointer(platform::PointerAction::Up, 400, 240);
    EXPECT_TRUE(stepUntil(13, 3)) << "a new tap starts the level";
    cGame::setState(GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntil(7, 3));
  }
  cGame::s_testLoadingStepBudget = 0;
}

// ---- start-up data that is missing or bad ----

using Entries = std::vector<std::pair<std::u16string, std::vector<uint8_t>>>;

std::vector<uint8_t> typed(const datakit::TypedValue& v) { return datakit::writeTypedValue(v); }

// A pack of one part whose items are the given bytes (type 0).
std::vector<uint8_t> pack(const std::vector<std::vector<uint8_t>>& items) {
  datakit::PackWriter w;
  for (const auto& item : items) {
    if (item.empty())
      w.addEmpty();
    else
      w.addPlain(0, item);
  }
  return w.parts()[0];
}

struct BootFailure {
  const char* name;
  std::function<void(Entries&)> change;
  const char* reason;
};

void removeEntry(Entries& entries, std::u16string_view name) {
  std::erase_if(entries, [&](const auto& e) { return e.first == name; });
}
void replaceEntry(Entries& entries, std::u16string_view name, std::vector<uint8_t> bytes) {
  for (auto& e : entries)
    if (e.first == name) e.second = std::move(bytes);
}

const BootFailure FAILURES[] = {
    {"NoBootPack", [](Entries& e) { removeEntry(e, u"boot"); }, "boot pack"},
    {"BootItem0TooShort",
     [](Entries& e) { replaceEntry(e, u"boot", pack({typed(datakit::TypedValue::ints({1, 2, 3})), {1}})); },
     "boot pack item 0"},
    {"NoFontPack", [](Entries& e) { removeEntry(e, u"fonts"); }, "font pack"},
    {"CharacterMapNotShorts",
     [](Entries& e) { replaceEntry(e, u"fonts", pack({typed(datakit::TypedValue::ints({1, 2}))})); },
     "character map"},
    {"NoSmallFont",
     [](Entries& e) { replaceEntry(e, u"fonts", pack({typed(datakit::TypedValue::shorts({1, 65, 2})), {}, {}})); },
     "small font"},
    {"NoTextPack", [](Entries& e) { removeEntry(e, datakit::SampleGameData::TEXT_PACK); }, "text package"},
    {"EmptyTextPackage", [](Entries& e) { replaceEntry(e, datakit::SampleGameData::TEXT_PACK, pack({{0, 0, 0, 0}})); }, "text package"},
};

class BootFailureTest : public GameHarness, public ::testing::WithParamInterface<BootFailure> {
 protected:
  void writeDevice() override {
    Entries entries = testpaths::sampleEntries();
    GetParam().change(entries);
    m_device.write(datakit::SampleDevice::ARCHIVE_PATH, datakit::SampleDevice::archive(entries));
  }
};

TEST_P(BootFailureTest, TheMissingPieceIsNamedAndTheGameEnds) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < 400 && !exited(); ++i) step();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(exited());
  EXPECT_EQ(g_Running.load(), 0) << "notifyDestroyed";
  EXPECT_TRUE(m_log.contains(std::string("start-up data missing or bad: ") + GetParam().reason));
  EXPECT_LT(statics().cGame_state, GameState::LOADING) << "never reached the loading screen";
  // Standard error says why, and the program is to end with a failure.
  EXPECT_EQ(err, std::string("skarnfell: the game cannot start: its start-up data in the data archive is missing or "
                             "damaged (") + GetParam().reason + ")\n");
  EXPECT_EQ(g_StartRefused.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Data, BootFailureTest, ::testing::ValuesIn(FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

// A promotion image that is not a PNG is refused with a log line; the start-up load goes on.
class BadPromoImageTest : public GameHarness {
 protected:
  void writeDevice() override {
    Entries entries = testpaths::sampleEntries();
    replaceEntry(entries, u"promo", pack({{'n', 'o', 't', ' ', 'p', 'n', 'g'}}));
    m_device.write(datakit::SampleDevice::ARCHIVE_PATH, datakit::SampleDevice::archive(entries));
  }
};

TEST_F(BadPromoImageTest, TheStartUpLoadGoesOn) {
  for (int i = 0; i < 400 && statics().cGame_state != GameState::SOUND_QUESTION; ++i) step();
  EXPECT_EQ(statics().cGame_state, GameState::SOUND_QUESTION);
  EXPECT_TRUE(m_log.contains("PNG header refused"));
  EXPECT_EQ(statics().Plinq_screenWidth, 800) << "the module was still prepared";
}

}  // namespace
