/*
 * Exercises the headless backend from other threads and from a second process. The first driving
 * test starts this same executable again, limited to the test that serves a game window, and
 * steers it over a named control channel, checking replies, saved screens and the exit status. The
 * remaining tests keep server, clients and injected input in one process and check what happens
 * when they overlap: stopping during waits, a full channel, missing windows, and scripted answers
 * taken by several threads. The server and the game window are shared by the whole process, so the
 * tests clear what they set before they end.
 */
#include "platform/headless/ControlChannel.h"
#include "platform/headless/Headless.h"

#include "platform/Threads.h"
#include "tests/platform/support/BackendTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace backendtest;
using namespace wintest;
namespace headless = platform::headless;

namespace {

// --- the driven process: a game window that shows what reached it ---

void fillPixel(int x, int y, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
  // The right and bottom edges of a RECT are exclusive, so adding 1 to each covers exactly one
  // pixel.
  RECT spot{x, y, x + 1, y + 1};
  FillRect(screen, &spot, brush);
  DeleteObject(brush);
  ReleaseDC(nullptr, screen);
}

// Each handled key or click ends in one fill of the screen. The driver relies on that: it waits
// for frame totals 1, 2, 3 and 4 after its four inputs, so a second fill in a branch would shift
// the later waits.
LRESULT drivenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_F1) {
        // The flags add up to 36 (4 for MB_YESNO, 32 for MB_ICONQUESTION), and the driver checks
        // that number along with the caption and the text. Changing any of them here breaks its
        // "box 0" line.
        int answer = MessageBoxW(hwnd, u"Do you want to connect to the Internet?", u"Skarnfell",
                                 MB_YESNO | MB_ICONQUESTION);
        fillScreen(answer == IDNO ? RGB(0, 0xFF, 0) : RGB(0xFF, 0, 0));
      } else if (wParam == VK_F2) {
        DWORD now = GetTickCount();
        // Spreads the low 24 bits of the tick count over the three colours, so that the driver can
        // read the clock from a pixel: tick 0x2182E7 gives red 0x21, green 0x82, blue 0xE7.
        fillScreen(RGB((now >> 16) & 0xFF, (now >> 8) & 0xFF, now & 0xFF));
      } else {
        fillScreen(RGB(static_cast<BYTE>(wParam), 0x40, 0x80));
      }
      return 0;
    case WM_LBUTTONDOWN:
      // The low word is x and the high word y. Both are cut to signed 16 bits, so a position left
      // of or above the window stays negative instead of turning into a large number.
      fillPixel(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16), RGB(0xFF, 0xFF, 0xFF));
      return 0;
    case WM_DESTROY:
      // Makes GetMessageW return 0, which ends the loop in the driven test and lets the process
      // finish normally.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Starts the running executable again with `settings` ("NAME=value") laid over the current
// environment. Gives the child's process id, or -1 when the path can't be read or the start fails.
pid_t spawnDriven(const std::vector<std::string>& settings) {
  char exe[4096];
  // readlink adds no terminator, so one byte of the buffer is kept back for the one written below.
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return -1;
  exe[length] = '\0';
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    // Compares up to and including the '=', so "A=1" replaces "A=0" but leaves "AB=0" alone.
    // Dropping the old entry matters, as with two entries of one name the child might find the
    // inherited one.
    bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& s) {
      return entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  // The pointers go into the strings of `env`, so they are taken only after the last insertion,
  // which could have moved the strings, and `env` has to live until posix_spawn returns.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Keeps the child to the serving test. Without the filter it would run the driving test too and
  // start a child of its own.
  std::string filter = "--gtest_filter=HeadlessDriven.*";
  char* argv[] = {exe, filter.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The driven process; killed at the end of the test unless it ended by itself.
class Driven {
 public:
  explicit Driven(pid_t pid) : pid_(pid) {}
  // The waitpid after the kill reaps the child, which would otherwise stay as a zombie until the
  // test program ends.
  ~Driven() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // A copy would kill and reap the same process id a second time.
  Driven(const Driven&) = delete;
  Driven& operator=(const Driven&) = delete;
  bool started() const { return pid_ > 0; }

  // Its exit status, or -1 when it did not end within the limit.
  int waitForExit(std::chrono::seconds limit) {
    // Polls instead of blocking in waitpid, which has no time limit of its own.
    for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child is reaped and the system may give its id to another process, so the destructor
        // must not signal it any more.
        pid_ = -1;
        // An end by a signal shows as 128 plus its number, 137 for SIGKILL, so a crash can't pass
        // for exit status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  // Above 0 only while there is a child left to reap.
  pid_t pid_;
};

}  // namespace

// Runs only as the process that HeadlessControlThreadTest drives.
TEST(HeadlessDriven, ServesItsGameWindow) {
  // In a plain run of the whole suite the variable is not set. Going on would enter a message loop
  // that nobody ends.
  if (!std::getenv("SKARNFELL_CONTROL")) GTEST_SKIP() << "runs only as the driven process";
  registerClass(u"HeadlessDriven", drivenWindowProc);
  // The window starts at 0,0 with the size of the screen the driver asks for, so the client
  // position of a click is also the screen position that fillPixel draws at.
  HWND game = CreateWindowExW(0, u"HeadlessDriven", u"driven", WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(game, nullptr);
  platform::setGameWindow(game);
  // The channel opens with the backend: from then on the window is there for the driver.
  ASSERT_TRUE(platform::openBackend());
  ASSERT_EQ(platform::backendKind(), platform::BackendKind::Headless);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  platform::setGameWindow(nullptr);
  platform::closeBackend();
}

TEST(HeadlessControlThreadTest, ControlChannelDrivesAnotherProcess) {
  SessionFolder session;
  TempFolder files;
  const std::string name = "driven-" + std::to_string(getpid());
  // Declared after the two folders and so destroyed before them: the child is gone by the time the
  // folders it uses are cleaned up, also when an assertion leaves the test early.
  Driven driven(spawnDriven({"SKARNFELL_CONTROL=" + name, "SKARNFELL_BACKEND=headless",
                             "SKARNFELL_SESSION_DIR=" + session.path, "SKARNFELL_SCREEN=64x48"}));
  ASSERT_TRUE(driven.started());
  // The long limit covers the start of the child, whose channel does not exist until it has opened
  // its backend.
  std::optional<headless::ControlClient> client = headless::ControlClient::connect(name, 60000);
  ASSERT_TRUE(client);
  // A missing answer becomes a text of its own, so a lost connection shows as a failed comparison.
  auto reply = [&](const std::string& command) { return client->request(command, 30000).value_or("(no answer)"); };
  auto shown = [&](const char* file) {
    EXPECT_EQ(reply("png " + files.file(file)), "ok");
    return readPng(files.file(file)).value_or(Picture{});
  };

  EXPECT_EQ(reply("ping"), "ok");
  EXPECT_EQ(reply("jump"), "error unknown command");
  EXPECT_EQ(reply("key down"), "error usage: key down|up vk");
  EXPECT_EQ(reply("key down 0x26"), "ok");
  // The number is a total since the start, not a count of new frames. A frame drawn before this
  // command arrives therefore still satisfies it.
  EXPECT_EQ(reply("wait-frames 1 30000"), "ok");
  // The screen keeps 16 bits: 0x26, 0x40, 0x80 show as 0x21, 0x41, 0x84.
  EXPECT_EQ(shown("up.png").at(63, 47), 0x214184u);

  EXPECT_EQ(reply("pointer move 3 3"), "error refused") << "moves only while down, in the other process too";
  EXPECT_EQ(reply("pointer down 5 6"), "ok");
  EXPECT_EQ(reply("wait-frames 2 30000"), "ok");
  Picture touched = shown("touched.png");
  EXPECT_EQ(touched.at(5, 6), 0xFFFFFFu);
  // The neighbour keeps the colour of the key before, which shows that the click drew one pixel
  // and did not repaint the screen.
  EXPECT_EQ(touched.at(6, 6), 0x214184u);

  // Queued before the key that opens the box, so that the answer is there when the box asks. 7 is
  // IDNO, which the window shows as green.
  EXPECT_EQ(reply("answer 7"), "ok");
  // 112 is VK_F1 (0x70) in decimal; the key commands take both notations.
  EXPECT_EQ(reply("key down 112"), "ok");
  EXPECT_EQ(reply("wait-frames 3 30000"), "ok");
  EXPECT_EQ(reply("boxes"), "ok 1");
  EXPECT_EQ(reply("box 0"), "ok 36 7 Skarnfell\tDo you want to connect to the Internet?");
  EXPECT_EQ(reply("box 1"), "error no such box");
  EXPECT_EQ(shown("answered.png").at(0, 0), 0x00FF00u);

  EXPECT_EQ(reply("clock advance 5"), "error the clock is real");
  // A tick whose colour the screen's 16 bits hold exactly.
  EXPECT_EQ(reply("clock virtual 0x218200"), "ok");
  // 0x218200 + 0xE7 = 0x2182E7. Red 0x21 is 00100 in five bits, and repeating its top three bits
  // below gives 0x21 again, so the rounding of the screen loses nothing.
  EXPECT_EQ(reply("clock advance 0xE7"), "ok");
  EXPECT_EQ(reply("key down 113"), "ok");
  EXPECT_EQ(reply("wait-frames 4 30000"), "ok");
  EXPECT_EQ(shown("clock.png").at(0, 0), 0x2182E7u);

  EXPECT_EQ(reply("frames"), "ok 4");
  EXPECT_EQ(reply("close"), "ok");
  // Status 0 also says that the checks inside the driven test held, as a failed Google Test run
  // ends with another status.
  EXPECT_EQ(driven.waitForExit(std::chrono::seconds(60)), 0);
  EXPECT_FALSE(std::filesystem::exists(session.path + "/control-" + name + ".sock")) << "removed at close";
}

TEST(HeadlessControlThreadTest, ChannelRefusesBadNamesAndALiveOwner) {
  SessionFolder session;
  for (const char* bad : {"", "a/b", "..", "a b", "x\n"}) EXPECT_FALSE(headless::validControlName(bad)) << bad;
  EXPECT_FALSE(headless::validControlName(std::string(65, 'a')));
  EXPECT_TRUE(headless::validControlName(std::string(64, 'a')));
  EXPECT_FALSE(headless::startControlServer("../escape"));

  // Another process listening on the name keeps it; a socket nobody listens on any more is taken over.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = session.path + "/control-owned.sock";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A raw socket plays the other owner. bind alone creates the file; only listen makes connections
  // to it succeed, which is how a live owner differs from a leftover.
  int other = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(other, 1), 0);
  EXPECT_FALSE(headless::startControlServer("owned"));
  // Closing a Unix socket leaves its file in place, so the next start meets an existing path with
  // nobody behind it.
  close(other);
  ASSERT_TRUE(headless::startControlServer("owned"));
  EXPECT_FALSE(headless::startControlServer("other")) << "one server at a time";
  auto client = headless::ControlClient::connect("owned", 5000);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->request("ping"), "ok");
  headless::stopControlServer();
  EXPECT_FALSE(client->request("ping", 2000)) << "the server went away";
}

namespace {

// A raw connection to the channel `name`: what a client sees before it sends anything.
std::string firstLineFromChannel(const std::string& session, const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = session + "/control-" + name + ".sock";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::string line;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // Reads byte by byte up to the newline. A connection that closes first gives what came until
    // then, and a failed connect gives an empty line.
    char c;
    while (recv(fd, &c, 1, 0) == 1 && c != '\n') line += c;
  }
  close(fd);
  return line;
}

// Waits until as many frame waits are in progress as asked.
void awaitFrameWaiters(size_t count) {
  while (headless::frameWaiters() != count) std::this_thread::yield();
}

// A frame total out of reach for these tests, so the wait ends early only when the channel stops
// or its client leaves.
constexpr const char* LONG_WAIT = "wait-frames 1000000000 120000";

}  // namespace

// The program stops its channel on its main thread as it ends, while clients may be in the middle
// of a wait or of a focus change that waits for that very thread.
TEST(HeadlessControlThreadTest, StoppingEndsEveryWaitInProgress) {
  SessionFolder session;
  reset();
  WindowGuard game(makeWindow(u"HttStopGame", u"game"));
  platform::setGameWindow(game.hwnd);
  ASSERT_TRUE(headless::startControlServer("stopping"));
  // With the focus client this makes eight connections, the number at which the channel is full.
  constexpr size_t WAITERS = 7;
  // One element for each client, sized beforehand: every thread writes only its own, and they are
  // read after the join, so no lock is needed.
  std::vector<std::string> answers(WAITERS + 1);
  std::vector<std::thread> clients;
  for (size_t i = 0; i <= WAITERS; ++i)
    clients.emplace_back([i, &answers] {
      auto client = headless::ControlClient::connect("stopping", 30000);
      if (client) answers[i] = client->request(i < WAITERS ? LONG_WAIT : "focus game", 300000).value_or("(no answer)");
    });
  // Stopping before all seven waits have begun would not test how they are ended.
  awaitFrameWaiters(WAITERS);
  while (GetForegroundWindow() != game.hwnd) std::this_thread::yield();  // its messages wait for this thread
  EXPECT_EQ(firstLineFromChannel(session.path, "stopping"), "error busy") << "every connection is running a command";

  // This thread owns the game window and has not pumped since the focus command came in. The focus
  // client can get its "ok" only if the stop itself lets those messages through; a stop that
  // merely waited for its clients would hang here.
  headless::stopControlServer();
  for (std::thread& c : clients) c.join();
  for (size_t i = 0; i < WAITERS; ++i) EXPECT_EQ(answers[i], "error the channel is closing");
  EXPECT_EQ(answers[WAITERS], "ok");
  EXPECT_EQ(focusMessages(game.hwnd).size(), 2u) << "delivered here while the channel stopped";
  EXPECT_EQ(headless::frameWaiters(), 0u);
  platform::setGameWindow(nullptr);
  reset();
}

TEST(HeadlessControlThreadTest, IdleAndAbandonedClientsDoNotHoldUpOthers) {
  SessionFolder session;
  ASSERT_TRUE(headless::startControlServer("crowd"));
  auto idle = headless::ControlClient::connect("crowd", 30000);
  ASSERT_TRUE(idle);
  auto next = headless::ControlClient::connect("crowd", 30000);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->request("ping", 30000), "ok") << "served while another client sits idle";

  // A client that gives up during a wait frees the channel of that wait.
  {
    auto quitter = headless::ControlClient::connect("crowd", 30000);
    ASSERT_TRUE(quitter);
    // The limit of 1 runs out long before the wait could end, so the client goes away while the
    // server may still be busy with its command.
    std::thread gaveUp([&] { EXPECT_FALSE(quitter->request(LONG_WAIT, 1)); });  // gives up at once
    gaveUp.join();
  }
  awaitFrameWaiters(0);
  // The restart clears out the two clients still connected, so that the eight below fill the
  // channel exactly.
  headless::stopControlServer();

  // At the limit a newcomer takes the place of the client idle the longest.
  ASSERT_TRUE(headless::startControlServer("crowd"));
  // Holds the connections open; a client left in the loop's own scope would go away at the end of
  // its round.
  std::vector<headless::ControlClient> crowd;
  for (int i = 0; i < 8; ++i) {
    auto client = headless::ControlClient::connect("crowd", 30000);
    ASSERT_TRUE(client);
    ASSERT_EQ(client->request("ping", 30000), "ok");  // in order: the first is idle the longest
    crowd.push_back(std::move(*client));
  }
  auto newcomer = headless::ControlClient::connect("crowd", 30000);
  ASSERT_TRUE(newcomer);
  EXPECT_EQ(newcomer->request("ping", 30000), "ok");
  EXPECT_FALSE(crowd[0].request("ping", 30000)) << "dropped to make room";
  // Only one client had to go: the second longest idle is still served.
  EXPECT_EQ(crowd[1].request("ping", 30000), "ok");
  headless::stopControlServer();
}

TEST(HeadlessControlThreadTest, InputBeforeTheGameWindowExistsSaysSo) {
  SessionFolder session;
  reset();
  ASSERT_EQ(GetForegroundWindow(), nullptr);
  platform::setGameWindow(nullptr);
  ASSERT_TRUE(headless::startControlServer("early"));
  auto client = headless::ControlClient::connect("early", 30000);
  ASSERT_TRUE(client);
  for (const char* command : {"key down 0x26", "pointer down 1 1", "focus game", "focus away", "close"})
    EXPECT_EQ(client->request(command, 30000), "error no game window yet") << command;

  WindowGuard game(makeWindow(u"HttEarlyGame", u"game"));
  platform::setGameWindow(game.hwnd);
  // The same connection works as soon as the window is set, without connecting again.
  EXPECT_EQ(client->request("key down 0x26", 30000), "ok");
  EXPECT_EQ(client->request("pointer up 1 1", 30000), "ok");
  EXPECT_EQ(client->request("pointer move 1 1", 30000), "error refused") << "moves only while down";
  headless::stopControlServer();
  platform::setGameWindow(nullptr);
  reset();
}

TEST(HeadlessThreadTest, MessageBoxesFromManyThreadsEachTakeOneAnswer) {
  ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
  constexpr int THREADS = 4, BOXES = 25;
  // A hundred different answers, 1000 to 1099, are queued before a thread starts, so a doubled or
  // lost one can be told by its number.
  for (int i = 0; i < THREADS * BOXES; ++i) headless::scriptMessageBoxAnswer(1000 + i);
  std::vector<std::vector<int>> answers(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([t, &answers] {
      for (int i = 0; i < BOXES; ++i) answers[t].push_back(MessageBoxW(nullptr, u"q", u"c", MB_YESNO));
    });
  for (std::thread& t : threads) t.join();

  std::vector<int> all;
  for (const auto& a : answers) {
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end())) << "each thread takes answers in script order";
    all.insert(all.end(), a.begin(), a.end());
  }
  std::sort(all.begin(), all.end());
  // Each thread may get any share of the numbers, but sorted together they have to be 1000 to 1099
  // without a gap or a repeat.
  for (int i = 0; i < THREADS * BOXES; ++i) EXPECT_EQ(all[i], 1000 + i);
  EXPECT_EQ(headless::messageBoxes().size(), size_t{THREADS * BOXES});
  platform::closeBackend();
}

TEST(HeadlessThreadTest, InputInjectedFromAnotherThreadArrivesInOrderWhileFramesAreDrawn) {
  // Set before the backend opens so that it applies to this screen; the pixel count checked below
  // depends on it.
  EnvSetting screen("SKARNFELL_SCREEN", "64x48");
  SessionFolder session;
  reset();
  ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
  WindowGuard game(makeWindow(u"HttInput", u"game"));
  platform::setGameWindow(game.hwnd);
  constexpr UINT KEYS = 200;
  std::atomic<bool> drawing{true};
  std::thread painter([&] {
    // The BYTE wraps from 255 to 0, so the painter goes on until `drawing` is cleared.
    for (BYTE i = 0; drawing; ++i) fillScreen(RGB(i, i, i));
  });
  // The input goes in from the painter's first frame on, so that it arrives while frames are drawn
  // however fast the injector runs.
  std::atomic<bool> drawnBeforeInput{false};
  std::thread injector([&] {
    drawnBeforeInput = headless::waitForFrameCount(1, 60000);
    for (UINT vk = 1; vk <= KEYS; ++vk) headless::key(vk, true);
  });
  size_t got = 0;
  // The window belongs to this thread, so its messages arrive only while it pumps. The deadline
  // turns a lost key into a failed comparison instead of an endless loop.
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       got < KEYS && std::chrono::steady_clock::now() < deadline;) {
    pump();
    got = inputOf(game.hwnd).size();
    std::optional<headless::Frame> last = headless::lastFrame();
    if (last) {
      EXPECT_EQ(last->pixels.size(), 64u * 48u);
    }
  }
  // The injector is joined while the painter still runs: it may be waiting for the first frame,
  // and stopping the painter first could leave it waiting out its limit.
  injector.join();
  drawing = false;
  painter.join();

  std::vector<Input> expected;
  for (UINT vk = 1; vk <= KEYS; ++vk) expected.push_back(key(WM_KEYDOWN, vk));
  // Comparing the whole list catches keys that are lost, doubled or out of order.
  EXPECT_EQ(inputOf(game.hwnd), expected);
  EXPECT_TRUE(drawnBeforeInput);
  platform::setGameWindow(nullptr);
  platform::closeBackend();
  // Puts back the size that the 64x48 setting had changed for the process.
  platform::setScreenSize(800, 480);
  reset();
}
