/*
 * Checks the shell calls a game makes: showing and hiding the task bar, input panel button and
 * start icon, finding the shell's windows, sending keys and opening a browser. The ShellTest
 * fixture stops any earlier shell, opens a game window and shows the three parts, so its tests
 * begin from one known state. The browser tests swap the launcher for one that records URLs and
 * answers as told, while the last test runs the default launcher against a script placed in PATH.
 * Shell and launcher state outlives a single test, so the order of set-up and clean-up matters.
 */
#include "platform/Shell.h"

#include "tests/platform/support/WindowTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wintest;
using platform::ShellWindow;

namespace {

struct Visibility {
  bool taskBar;
  bool button;
  bool startIcon;
  bool operator==(const Visibility&) const = default;
};

Visibility visibility() {
  return {platform::shellWindowVisible(ShellWindow::TaskBar),
          platform::shellWindowVisible(ShellWindow::InputPanelButton), platform::startIconVisible()};
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    // The shell's windows are made in the session folder current at their first use: an earlier
    // test's shell would sit in that test's folder.
    platform::stopShell();
    game = makeWindow(u"ShellTestGame", u"Game", WS_VISIBLE);
    ASSERT_NE(game, nullptr);
    // This call also makes the shell's windows, so the ones tests look up by class exist from here
    // on.
    ASSERT_TRUE(SHFullScreen(game, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON));
  }
  void TearDown() override {
    DestroyWindow(game);
    reset();
  }
  SessionFolder folder;
  HWND game = nullptr;
};

}  // namespace

TEST_F(ShellTest, FullScreenFlagsShowAndHideTheShellParts) {
  struct Case {
    DWORD flags;
    Visibility after;
  };
  const Case cases[] = {
      {SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON, {false, false, false}},  // 0x2A at start-up
      {SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON, {true, true, true}},     // 0x15 on focus loss
      {SHFS_HIDETASKBAR, {false, true, true}},
      {SHFS_HIDESIPBUTTON, {true, false, true}},
      {SHFS_HIDESTARTICON, {true, true, false}},
      {0, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(SHFullScreen(game, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON));
    EXPECT_TRUE(SHFullScreen(game, c.flags));
    EXPECT_EQ(visibility(), c.after);
  }
  // Showing one part leaves the others as they were.
  ASSERT_TRUE(SHFullScreen(game, 0x2A));
  EXPECT_TRUE(SHFullScreen(game, SHFS_SHOWTASKBAR));
  EXPECT_EQ(visibility(), (Visibility{true, false, false}));
}

TEST_F(ShellTest, FullScreenRefusesBadFlagsAndWindows) {
  // Everything starts hidden (0x2A = 0x02 | 0x08 | 0x20) and each refused call carries a show
  // flag, so one applied in part would be seen in the final check.
  ASSERT_TRUE(SHFullScreen(game, 0x2A));
  // Three pairs that ask to show and hide the same part, then a bit outside the six flags beside a
  // valid one.
  for (DWORD flags : {SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR, SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON,
                      SHFS_SHOWSTARTICON | SHFS_HIDESTARTICON, 0x40u | SHFS_SHOWTASKBAR}) {
    SCOPED_TRACE(flags);
    SetLastError(0);
    EXPECT_FALSE(SHFullScreen(game, flags));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  HWND gone = makeWindow(u"ShellTestGone", u"Gone");
  DestroyWindow(gone);
  for (HWND bad : {static_cast<HWND>(nullptr), gone}) {
    SetLastError(0);
    EXPECT_FALSE(SHFullScreen(bad, SHFS_SHOWTASKBAR));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  }
  EXPECT_EQ(visibility(), (Visibility{false, false, false}));
}

// What the host does with the shell's windows: finds them by class and shows or hides them itself.
TEST_F(ShellTest, HostFindsAndShowsTheShellWindows) {
  HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
  HWND panel = FindWindowW(u"SipWndClass", u"");
  HWND button = FindWindowW(u"MS_SIPBUTTON", nullptr);
  EXPECT_EQ(taskBar, platform::shellWindow(ShellWindow::TaskBar));
  EXPECT_EQ(panel, platform::shellWindow(ShellWindow::InputPanel));
  EXPECT_EQ(button, platform::shellWindow(ShellWindow::InputPanelButton));
  ASSERT_TRUE(taskBar && panel && button);

  ASSERT_TRUE(SHFullScreen(game, 0x2A));
  ShowWindow(taskBar, SW_HIDE);  // the device restore: the task bar is drawn again
  ShowWindow(taskBar, SW_SHOW);
  EXPECT_TRUE(platform::shellWindowVisible(ShellWindow::TaskBar));

  ShowWindow(panel, SW_SHOW);
  ShowWindow(button, SW_SHOW);
  EXPECT_TRUE(platform::shellWindowVisible(ShellWindow::InputPanel));
  ShowWindow(panel, SW_HIDE);  // hiding the input panel
  ShowWindow(button, SW_HIDE);
  EXPECT_FALSE(platform::shellWindowVisible(ShellWindow::InputPanel));
  EXPECT_FALSE(platform::shellWindowVisible(ShellWindow::InputPanelButton));

  // They outlive a close request and never come to front by themselves.
  SendMessageW(taskBar, WM_CLOSE, 0, 0);
  // DefWindowProcW would destroy a window on WM_CLOSE, so the shell's windows need their own
  // answer to it.
  EXPECT_TRUE(IsWindow(taskBar));
  EXPECT_NE(GetForegroundWindow(), taskBar);
}

// Stopping the shell (the backend's close) leaves nothing of it in the session folder; a later shell
// call makes its windows anew, as they are at start.
TEST_F(ShellTest, StoppedShellLeavesNoEntriesAndComesBackOnTheNextCall) {
  HWND taskBar = platform::shellWindow(ShellWindow::TaskBar);
  ASSERT_TRUE(SHFullScreen(game, SHFS_HIDETASKBAR | SHFS_HIDESTARTICON));
  // Each window has two entries: 4 * 2 = 8 now, and the game's 2 once the shell has stopped.
  EXPECT_EQ(folder.entries().size(), 8u);  // the game's window and the shell's three

  platform::stopShell();
  EXPECT_FALSE(IsWindow(taskBar));
  EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), nullptr);
  EXPECT_EQ(folder.entries().size(), 2u);
  platform::stopShell();  // twice: nothing more

  // The query itself starts the shell again; FindWindowW does not, as the lookup after the stop
  // shows, so this must come first.
  EXPECT_EQ(visibility(), (Visibility{true, true, true}));
  HWND again = FindWindowW(u"HHTaskBar", nullptr);
  EXPECT_TRUE(again && again != taskBar && IsWindow(again));
  EXPECT_EQ(folder.entries().size(), 8u);
}

TEST_F(ShellTest, KeysSentToTheSystemAreRecordedInOrder) {
  // Drops whatever earlier calls left in the record.
  platform::takeKeyEvents();
  // The talk key replayed after the game minimised itself, then the escape key's release.
  keybd_event(114, 0, 0, 0);
  keybd_event(114, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(27, 5, KEYEVENTF_KEYUP, 77);
  const std::vector<platform::KeyEvent> expected = {
      {114, 0, 0, 0}, {114, 0, KEYEVENTF_KEYUP, 0}, {27, 5, KEYEVENTF_KEYUP, 77}};
  EXPECT_EQ(platform::takeKeyEvents(), expected);
  EXPECT_TRUE(platform::takeKeyEvents().empty());
}

TEST_F(ShellTest, AllKeysRecordsTheGrab) {
  // The 5 checks that a non-zero BOOL other than TRUE counts as true; the last row leaves the keys
  // released for later tests.
  for (auto [argument, grabbed] : {std::pair{TRUE, true}, {FALSE, false}, {5, true}, {FALSE, false}}) {
    EXPECT_TRUE(AllKeys(argument));
    EXPECT_EQ(platform::allKeysGrabbed(), grabbed);
  }
}

namespace {

class ShellBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setBrowserLauncher([this](const std::string& url) {
      launched.push_back(url);
      return launcherAnswer;
    });
  }
  // The launcher captures this fixture, so it must be gone before the fixture is.
  void TearDown() override { platform::setBrowserLauncher({}); }
  // url is taken by value because CreateProcessW wants a writable command line.
  BOOL open(const char16_t* application, std::u16string url) {
    return CreateProcessW(application, url.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr);
  }
  std::vector<std::string> launched;
  bool launcherAnswer = true;
};

std::u16string with(std::u16string text, char16_t unit) { return text + unit; }

}  // namespace

TEST_F(ShellBrowserTest, OnlyHttpAndHttpsUrlsReachTheLauncher) {
  struct Case {
    std::u16string url;
    const char* launched;  // null: refused
  };
  // Accepted URLs reach the launcher unchanged but for the conversion to UTF-8: the scheme matches
  // in any case, and shell characters are kept as they are. Refused are other schemes, anything
  // before the scheme, control characters (U+007F and U+0085 included) and unpaired surrogates,
  // which have no UTF-8 form.
  const Case cases[] = {
      {u"http://example.com/", "http://example.com/"},
      {u"https://example.com/a?b=c&d=e", "https://example.com/a?b=c&d=e"},
      {u"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
      {u"HtTpS://x", "HtTpS://x"},
      {u"https://x/a b;$(id)`id`'\"", "https://x/a b;$(id)`id`'\""},
      {u"https://x/\u00e4\U0001F600", "https://x/\xc3\xa4\xf0\x9f\x98\x80"},
      {u"file:///etc/passwd", nullptr},
      {u"javascript:alert(1)", nullptr},
      {u"ftp://example.com/", nullptr},
      {u"http://x\n-rf", nullptr},
      {u"", nullptr},
      {u"http", nullptr},
      {u" http://x", nullptr},
      {u"httpx://x", nullptr},
      {u"-http://x", nullptr},
      {u"https://x\tb", nullptr},
      {u"http://x\u007f", nullptr},
      {u"http://x\u0085", nullptr},
      {with(u"http://x", 0xD800), nullptr},
      {with(u"http://x", 0xDC00) + u"y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.url.begin(), c.url.end())));
    launched.clear();
    SetLastError(0);
    EXPECT_EQ(open(u"iexplore", c.url), c.launched ? TRUE : FALSE);
    if (c.launched) {
      EXPECT_EQ(launched, std::vector<std::string>{c.launched});
    } else {
      EXPECT_TRUE(launched.empty());
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
  }
}

TEST_F(ShellBrowserTest, OnlyTheBrowserStartsAndFailuresAreReported) {
  EXPECT_TRUE(open(u"IExplore", u"http://x"));
  // An .exe suffix or a path is refused just as another program is; the bare name matches, in
  // upper or lower case.
  for (const char16_t* application : {static_cast<const char16_t*>(nullptr), u"cmd", u"iexplore.exe", u"/bin/sh"}) {
    SetLastError(0);
    EXPECT_FALSE(open(application, u"http://x"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  SetLastError(0);
  EXPECT_FALSE(CreateProcessW(u"iexplore", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(launched, std::vector<std::string>{"http://x"});

  launcherAnswer = false;
  // Filled with non-zero values so that the checks below show the failed call clearing them.
  PROCESS_INFORMATION info{reinterpret_cast<HANDLE>(1), reinterpret_cast<HANDLE>(2), 3, 4};
  std::u16string url = u"https://x";
  SetLastError(0);
  EXPECT_FALSE(CreateProcessW(u"iexplore", url.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(info.hProcess, nullptr);
  EXPECT_EQ(info.hThread, nullptr);
  EXPECT_EQ(info.dwProcessId, 0u);
}

namespace {

// Everything written to the FIFO by its first writer, waiting at most 10 s for each piece.
bool readFifo(const std::string& path, std::string* out) {
  // Without O_NONBLOCK the open would block until a writer appears, and the 10 s limit would not
  // apply to that wait.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out->append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      // End of file comes when the writer has closed, so the text is complete; before the first
      // writer opens the FIFO, poll waits instead of reporting it.
      ok = true;
      break;
    } else if (errno != EAGAIN && errno != EINTR) {
      break;
    }
  }
  close(fd);
  return ok;
}

// Each part must end in a NUL; text after the last one is dropped. "1\0url\0" gives "1" and "url".
std::vector<std::string> splitAtNul(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  return parts;
}

}  // namespace

// A stand-in xdg-open, first in PATH, writes its argument count and arguments to a FIFO.
TEST(ShellLauncherTest, XdgOpenGetsTheUrlAsOneArgument) {
  char dirName[] = "/tmp/skarnfell-xdg-XXXXXX";
  ASSERT_NE(mkdtemp(dirName), nullptr);
  const std::string dir = dirName;
  const std::string fifo = dir + "/argv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    // The inner scope closes the script, so it is written out before anything runs it.
    std::ofstream script(dir + "/xdg-open");
    // The braces give both printf calls one opening of the FIFO, so the reader sees a single end
    // of file, after the last argument.
    script << "#!/bin/sh\n{ printf '%s\\0' \"$#\"; printf '%s\\0' \"$@\"; } > '" << fifo << "'\n";
  }
  ASSERT_EQ(chmod((dir + "/xdg-open").c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
  platform::setBrowserLauncher({});

  std::u16string url = u"https://example.invalid/a b?c=$(id)&d=`id`;e='f' -rf \u00e4";
  const BOOL started =
      CreateProcessW(u"iexplore", url.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr);
  setenv("PATH", savedPath.c_str(), 1);
  std::string written;
  // A launch that failed has no writer, so the read is skipped rather than left to time out.
  const bool complete = started && readFifo(fifo, &written);
  // Removed before the assertions, which would leave the test early.
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(started);
  ASSERT_TRUE(complete);
  // The count of 1 shows that the URL was not split at its spaces, and the text that $(id) and the
  // backticks were not expanded by a shell.
  EXPECT_EQ(splitAtNul(written),
            (std::vector<std::string>{"1", "https://example.invalid/a b?c=$(id)&d=`id`;e='f' -rf \xc3\xa4"}));
}
