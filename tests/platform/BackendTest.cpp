/*
 * Checks how the platform layer picks a backend and how input, given directly or as SDL events,
 * turns into window messages. A test makes its windows, names one as the game's, delivers input,
 * then calls pump() before it compares what inputOf() recorded. Backend, game window and screen
 * size outlive a single test, so the fixture sets them back around each of its tests. The SDL
 * translator is fed events built by hand and needs no display; the two smoke tests open the real
 * SDL backend and skip themselves when neither display variable is set.
 */
#include "platform/Backend.h"

#include "platform/Gdi.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/platform/support/BackendTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace backendtest;
using namespace wintest;
using platform::BackendKind;
using platform::PointerAction;

namespace {

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    platform::setGameWindow(nullptr);
  }
  void TearDown() override {
    platform::setGameWindow(nullptr);
    platform::closeBackend();
    // Opening a backend can change the size, to 320 by 240 in one test, so it is set back here and
    // the next test doesn't inherit it.
    platform::setScreenSize(800, 480);
    reset();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it also covers the
  // closing of the backend.
  SessionFolder folder;
};

}  // namespace

TEST(BackendChoiceTest, EnvironmentChoosesTheBackend) {
  struct Case {
    const char* backend;
    const char* display;
    const char* wayland;
    std::optional<BackendKind> expected;  // nothing: refused
  };
  // A named backend wins over the display variables: "headless" stays headless with DISPLAY at
  // ":1". Without a name, either display variable is enough for SDL. Empty strings give the same
  // result as nulls, and a name has to match exactly, so "SDL" is refused instead of falling back
  // to a default.
  const Case cases[] = {
      {"headless", ":1", nullptr, BackendKind::Headless}, {"sdl", nullptr, nullptr, BackendKind::Sdl},
      {nullptr, ":1", nullptr, BackendKind::Sdl},         {nullptr, nullptr, "wayland-0", BackendKind::Sdl},
      {nullptr, nullptr, nullptr, BackendKind::Headless}, {"", "", "", BackendKind::Headless},
      {"vga", ":1", nullptr, std::nullopt},               {"SDL", nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    // All three variables are set in each pass, so the display settings of the machine running the
    // tests can't decide a row.
    EnvSetting backend("SKARNFELL_BACKEND", c.backend);
    EnvSetting display("DISPLAY", c.display);
    EnvSetting wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(platform::backendKindFromEnvironment(), c.expected)
        << (c.backend ? c.backend : "-") << " " << (c.display ? c.display : "-");
  }
}

TEST_F(BackendTest, OpenSetsTheScreenSizeAndRefusesASecondBackend) {
  EnvSetting screen("SKARNFELL_SCREEN", "320x240");
  ASSERT_TRUE(platform::openBackend(BackendKind::Headless));
  EXPECT_EQ(platform::screenSize().cx, 320);
  EXPECT_EQ(platform::screenSize().cy, 240);
  // Opening the kind that is already open succeeds; another kind is refused and leaves the first
  // one in place.
  EXPECT_TRUE(platform::openBackend(BackendKind::Headless));
  EXPECT_FALSE(platform::openBackend(BackendKind::Sdl));
  EXPECT_EQ(platform::backendKind(), BackendKind::Headless);
  platform::closeBackend();
  EXPECT_FALSE(platform::backendOpen());
}

TEST_F(BackendTest, KeysGoToTheWindowInFrontElseToTheGameWindow) {
  WindowGuard game(makeWindow(u"BtGame", u"game"));
  WindowGuard other(makeWindow(u"BtOther", u"other"));
  EXPECT_FALSE(platform::deliverKey(VK_UP, true)) << "no window in front and no game window";

  platform::setGameWindow(game.hwnd);
  EXPECT_TRUE(platform::deliverKey(VK_UP, true));
  // From here the keys go to the other window although the game window is still set: it is only
  // the fallback for when nothing is in front.
  SetForegroundWindow(other.hwnd);
  EXPECT_TRUE(platform::deliverKey(VK_DOWN, true));
  EXPECT_TRUE(platform::deliverKey(VK_DOWN, false));
  pump();

  EXPECT_EQ(inputOf(game.hwnd), std::vector<Input>{key(WM_KEYDOWN, VK_UP)});
  EXPECT_EQ(inputOf(other.hwnd), (std::vector<Input>{key(WM_KEYDOWN, VK_DOWN), key(WM_KEYUP, VK_DOWN)}));
}

TEST_F(BackendTest, PointerMovesOnlyWhileDownInScreenCoordinates) {
  EnvSetting screen("SKARNFELL_SCREEN", "800x480");
  ASSERT_TRUE(platform::openBackend(BackendKind::Headless));
  WindowGuard game(makeWindow(u"BtPointer", u"game"));
  platform::setGameWindow(game.hwnd);
  struct Step {
    PointerAction action;
    int x, y;
    bool posted;
  };
  // Down starts a stroke and Up ends it, so the Move and Up steps before the first Down or after
  // the last Up are refused. A position outside the screen is accepted during a stroke but
  // clamped: on 800 by 480, (-5, 99999) arrives as (0, 479). Four of the eight steps are posted.
  const Step steps[] = {
      {PointerAction::Move, 1, 1, false},  {PointerAction::Up, 2, 2, false},       {PointerAction::Down, 10, 20, true},
      {PointerAction::Move, 11, 21, true}, {PointerAction::Move, -5, 99999, true}, {PointerAction::Up, 799, 479, true},
      {PointerAction::Move, 13, 23, false}, {PointerAction::Up, 14, 24, false},
  };
  for (const Step& s : steps) EXPECT_EQ(platform::deliverPointer(s.action, s.x, s.y), s.posted) << s.x;
  // Sent last as a marker: finding it right behind the button-up shows that the refused steps left
  // no message in between.
  platform::deliverKey('5', true);
  pump();
  EXPECT_EQ(inputOf(game.hwnd), (std::vector<Input>{point(WM_LBUTTONDOWN, 10, 20), point(WM_MOUSEMOVE, 11, 21),
                                                     point(WM_MOUSEMOVE, 0, 479), point(WM_LBUTTONUP, 799, 479),
                                                     key(WM_KEYDOWN, '5')}));
}

TEST_F(BackendTest, CloseGoesToTheGameWindow) {
  WindowGuard game(makeWindow(u"BtClose", u"game"));
  WindowGuard front(makeWindow(u"BtCloseFront", u"front"));
  // A key would go to this window in front; the close has to pass it by.
  SetForegroundWindow(front.hwnd);
  platform::setGameWindow(game.hwnd);
  EXPECT_TRUE(platform::deliverClose());
  pump();
  EXPECT_FALSE(IsWindow(game.hwnd)) << "WM_CLOSE reached the default window procedure";
  EXPECT_TRUE(IsWindow(front.hwnd));
}

TEST_F(BackendTest, MessageBoxRefusesUnknownButtonsAndAMissingBackend) {
  SetLastError(0);
  EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", MB_OK), 0) << "no backend open";
  ASSERT_TRUE(platform::openBackend(BackendKind::Headless));
  // Cleared so that the error checked below can only come from the refused box.
  SetLastError(0);
  EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", 3 /* yes, no, cancel */ | MB_ICONQUESTION), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Null text and caption are accepted, and the headless backend answers at once with nobody to
  // press a button.
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK | MB_ICONERROR), IDOK);
}

TEST(BackendTextTest, Utf8OfUtf16) {
  // Covers characters of two, three and four UTF-8 bytes. The last is a surrogate pair in UTF-16
  // and has to come out as one character.
  EXPECT_EQ(platform::detail::utf8Of(u"Sm\u00f6rg\u20ac\U0001F600"), "Sm\xC3\xB6rg\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A lone surrogate becomes U+FFFD, the bytes EF BF BD, and the text after it is kept. The
  // literal is split because "\xBDb" would be read as one longer hex escape.
  EXPECT_EQ(platform::detail::utf8Of(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
}

// --- the SDL backend's keyboard map and events, without a display ---

TEST(SdlInputTest, KeyboardMap) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    UINT expected;
  };
  // An expected 0 means the key has no virtual key. Either shift turns 8 and 3 into the codes that
  // the asterisk and hash keys give, but leaves an arrow key alone. Keypad 0 has its own row
  // beside 1 and 9 because SDL numbers the keypad digits 1 to 9 and then 0, so one offset doesn't
  // fit them all.
  const Case cases[] = {
      {SDLK_UP, 0, VK_UP},           {SDLK_DOWN, 0, VK_DOWN},         {SDLK_LEFT, 0, VK_LEFT},
      {SDLK_RIGHT, 0, VK_RIGHT},     {SDLK_RETURN, 0, VK_RETURN},     {SDLK_KP_ENTER, 0, VK_RETURN},
      {SDLK_0, 0, '0'},              {SDLK_9, 0, '9'},                {SDLK_8, 0, '8'},
      {SDLK_KP_0, 0, VK_NUMPAD0},    {SDLK_KP_1, 0, VK_NUMPAD0 + 1},  {SDLK_KP_9, 0, VK_NUMPAD0 + 9},
      {SDLK_F1, 0, VK_F1},           {SDLK_F2, 0, VK_F2},             {SDLK_8, KMOD_LSHIFT, VK_F8},
      {SDLK_3, KMOD_RSHIFT, VK_F9},  {SDLK_KP_MULTIPLY, 0, VK_F8},    {SDLK_ASTERISK, 0, VK_F8},
      {SDLK_HASH, 0, VK_F9},         {SDLK_a, 0, 0},                  {SDLK_ESCAPE, 0, 0},
      {SDLK_F3, 0, 0},               {SDLK_UP, KMOD_LSHIFT, VK_UP},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::sdl::virtualKeyFor(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key) << " " << c.modifiers;
}

namespace {

// A repeat of 1 marks auto-repeat, which SDL reports as further key-down events without a key-up
// between them.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The motion's own button state stays zero, so only an earlier button event can tell the
// translator that a drag is under way.
SDL_Event motionEvent(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

}  // namespace

TEST_F(BackendTest, SdlEventsBecomeMessagesInOrder) {
  WindowGuard game(makeWindow(u"BtSdlEvents", u"game"));
  platform::setGameWindow(game.hwnd);
  platform::sdl::EventTranslator input;
  struct Step {
    SDL_Event event;
    bool translated;
  };
  // The key-up carries no shift, and 8 without shift maps to '8', yet it has to release the VK_F8
  // that went down, or that key would seem held. The flag says that the event was handled, not
  // that a message was posted: the motion at (1, 1) gives true but posts nothing, as no button is
  // down.
  const Step steps[] = {
      {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_8, SDLK_8, KMOD_LSHIFT), true},
      {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_8, SDLK_8, KMOD_LSHIFT, 1), true},  // auto-repeat
      {keyEvent(SDL_KEYUP, SDL_SCANCODE_8, SDLK_8, 0), true},                 // shift let go first
      {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0), false},
      {motionEvent(1, 1), true},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 2), false},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), true},
      {motionEvent(5, 6), true},
      {buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8), true},
      {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0), true},
  };
  for (const Step& s : steps) EXPECT_EQ(input.translate(s.event), s.translated) << s.event.type;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(input.translate(quit));
  pump();
  EXPECT_EQ(inputOf(game.hwnd),
            (std::vector<Input>{key(WM_KEYDOWN, VK_F8), key(WM_KEYDOWN, VK_F8), key(WM_KEYUP, VK_F8),
                                point(WM_LBUTTONDOWN, 3, 4), point(WM_MOUSEMOVE, 5, 6), point(WM_LBUTTONUP, 7, 8),
                                key(WM_KEYDOWN, VK_RETURN), key(WM_CLOSE, 0)}));
}

// The desktop's focus and visibility of the game's own SDL window switch the game away and back.
TEST_F(BackendTest, SdlWindowEventsSwitchAwayAndBack) {
  WindowGuard game(makeWindow(u"BtSdlFocus", u"game"));
  platform::setGameWindow(game.hwnd);
  SetForegroundWindow(game.hwnd);
  platform::sdl::EventTranslator input;
  // The id only has to match the one in the events; no SDL window is made.
  input.setWindow(7);
  struct Step {
    Uint32 window;
    Uint8 event;
    bool translated;
    bool inFront;  // the game window afterwards
  };
  // Losing the focus twice is harmless. Restoring brings the game back by itself, but after
  // hiding, being shown is not enough: the game stays away until its window gains the focus.
  // Events of window 8 change nothing in either state.
  const Step steps[] = {
      {8, SDL_WINDOWEVENT_FOCUS_LOST, false, true},  // another window of the process
      {7, SDL_WINDOWEVENT_FOCUS_LOST, true, false},   {7, SDL_WINDOWEVENT_FOCUS_LOST, true, false},
      {7, SDL_WINDOWEVENT_FOCUS_GAINED, true, true},  {7, SDL_WINDOWEVENT_MINIMIZED, true, false},
      {7, SDL_WINDOWEVENT_EXPOSED, false, false},     {7, SDL_WINDOWEVENT_RESTORED, true, true},
      {7, SDL_WINDOWEVENT_HIDDEN, true, false},       {7, SDL_WINDOWEVENT_SHOWN, false, false},
      {8, SDL_WINDOWEVENT_FOCUS_GAINED, false, false}, {7, SDL_WINDOWEVENT_FOCUS_GAINED, true, true},
  };
  for (const Step& s : steps) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = s.window;
    e.window.event = s.event;
    EXPECT_EQ(input.translate(e), s.translated) << s.window << " " << int(s.event);
    // Checked without pump(), so the switch has to be done by the time translate() returns.
    EXPECT_EQ(GetForegroundWindow() == game.hwnd, s.inFront) << s.window << " " << int(s.event);
  }
}

// Runs under a virtual X server (the platform_sdl_smoke test); skipped without a display.
TEST_F(BackendTest, SdlSmokePresentsAFrameDrawnByAnotherThread) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  EnvSetting screen("SKARNFELL_SCREEN", "320x200");
  ASSERT_TRUE(platform::openBackend(BackendKind::Sdl));
  std::thread([] { fillScreen(RGB(0x21, 0x82, 0xE7)); }).join();  // a colour the 16-bit screen holds
  // The window shows the screen's 16 bits widened by SDL, whose rounding may give a channel one step
  // less than the GDI's widening.
  auto near = [](uint32_t shown, uint32_t wanted) {
    // Compares blue, green and red and ignores the top byte. For a wanted 0x21, 0x21 and 0x20 pass
    // while 0x22 and 0x1F fail.
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((shown >> shift) & 0xFF), b = static_cast<int>((wanted >> shift) & 0xFF);
      if (a != b && a != b - 1) return false;
    }
    return true;
  };

  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  bool shown = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !shown && std::chrono::steady_clock::now() < deadline;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // The size is checked before the pixel is read: at 320 by 200 the index 100 * 320 + 160 =
    // 32160 lies within the 64000 pixels, while a smaller picture could end before it.
    shown = platform::sdl::readPresented(&pixels, &width, &height) && width == 320 && height == 200 &&
            near(pixels[100 * 320 + 160], 0x2182E7u);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(shown) << width << "x" << height;
}

// Runs under a virtual X server too. Whichever comes first, the box being queued for the main thread
// or the close, the box answers 0 and its thread goes on.
TEST_F(BackendTest, SdlSmokeBoxWaitingAtCloseAnswersZero) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  ASSERT_TRUE(platform::openBackend(BackendKind::Sdl));
  // Starts at a value other than the expected 0, so the check can't pass unless the box has
  // answered.
  int answer = -1;
  std::thread asker([&answer] { answer = MessageBoxW(nullptr, u"text", u"caption", MB_YESNO); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the box be queued, mostly
  // This thread runs no message loop meanwhile, so a box already queued gets its answer from the
  // close; without one, join() would wait for good.
  platform::closeBackend();
  asker.join();
  EXPECT_EQ(answer, 0);
}
