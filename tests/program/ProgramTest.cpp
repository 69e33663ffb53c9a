// The test build of the program as a process: each test starts it in a device folder and a session
// folder of its own, drives it through the control channel of its backend and reads its log from its
// standard output. Under AddressSanitizer a child that leaks ends with a non-zero code, so every exit
// code 0 below also says that shutdown released everything.
#include "platform/headless/ControlChannel.h"
#include "tests/platform/support/BackendTestSupport.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tests/support/TestPaths.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace headless = platform::headless;
using Settings = std::map<std::string, std::optional<std::string>>;  // nothing: removed
using std::chrono::seconds;

constexpr DWORD REPLY_MS = 30000;
const seconds EXIT_LIMIT{30};

// The program as a child process with its standard output and error in a pipe (or its standard error
// in a file of its own); killed at the end of the test unless it ended by itself.
class Child {
 public:
  explicit Child(const Settings& settings, const char* path = SKARNFELL_TEST_PROGRAM_PATH,
                 const std::string& errorFile = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      if (!settings.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : settings)
      if (value) env.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (errorFile.empty()) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // Each child leads a process group of its own. A test that stops one (SIGSTOP) must not leave a
    // stopped member in the group of the test run: when that group loses its last link to a parent
    // outside it, the kernel hangs up (SIGHUP, then SIGCONT) every member of it, the stopped child too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string program(path);
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv, envp.data()) != 0) m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_fd = out[0];
  }
  ~Child() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_fd >= 0) close(m_fd);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  bool signal(int number) const { return m_pid > 0 && kill(m_pid, number) == 0; }
  const std::string& output() const { return m_output; }

  // Waits until the output holds `text` at least `count` times.
  bool waitFor(const std::string& text, int count = 1, seconds limit = seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (occurrences(text) < count) {
      if (m_eof || std::chrono::steady_clock::now() >= deadline) return false;
      readSome(50);
    }
    return true;
  }

  // Its exit code (-1 comes as 255), 128 + signal, or -1 when it did not end within the limit. Its
  // whole output has been read then.
  int waitForExit(seconds limit = EXIT_LIMIT) {
    for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
      readSome(20);
      if (!running()) {
        while (readSome(1000)) {
        }
        if (!m_status) return -1;
        return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
      }
    }
    return -1;
  }

  // Whether it still runs; one that ended is reaped here, its status kept for waitForExit.
  bool running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_pid = -1;
    m_status = status;
    return false;
  }

  // How often `text` appears in the output.
  int occurrences(const std::string& text) const {
    int n = 0;
    for (size_t at = m_output.find(text); at != std::string::npos; at = m_output.find(text, at + text.size())) ++n;
    return n;
  }

  // Whether the lines appear in the output in this order.
  bool logged(const std::vector<std::string>& lines) const {
    size_t at = 0;
    for (const std::string& line : lines) {
      at = m_output.find(line, at);
      if (at == std::string::npos) return false;
      at += line.size();
    }
    return true;
  }

 private:
  // Reads what arrives within timeoutMs; false when nothing came (or the pipe was closed).
  bool readSome(int timeoutMs) {
    if (m_fd < 0 || m_eof) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
      m_eof = true;
      return false;
    }
    m_output.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t m_pid = -1;
  std::optional<int> m_status;
  int m_fd = -1;
  bool m_eof = false;
  std::string m_output;
};

// A tiny client of the X display that plays the person at the desktop: it gives the keyboard focus
// to a window, opens a window of its own to take it, minimises a window the way a window manager
// marks one (_NET_WM_STATE_HIDDEN), which is also how SDL learns of it, and finds and clicks the
// buttons of a message box. Errors of the display (a window gone while it is looked at) are ignored.
class Desktop {
 public:
  Desktop() : m_display(XOpenDisplay(nullptr)) { m_previousHandler = XSetErrorHandler(ignoreError); }
  ~Desktop() {
    XSetErrorHandler(m_previousHandler);
    if (!m_display) return;
    if (m_own) XDestroyWindow(m_display, m_own);
    XCloseDisplay(m_display);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool open() const { return m_display != nullptr; }

  // The top-level window of the process (its _NET_WM_PID), or 0.
  Window windowOf(pid_t pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data && format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found = children[i];
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  void focus(Window window) {
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
  }

  // A small window of this client, shown (waits until the server has mapped it).
  Window own() {
    if (m_own) return m_own;
    m_own = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 64, 64, 0, 0, 0);
    XSelectInput(m_display, m_own, StructureNotifyMask);
    XMapWindow(m_display, m_own);
    XEvent event;
    do XWindowEvent(m_display, m_own, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return m_own;
  }

  void minimise(Window window, bool minimised) {
    const Atom state = XInternAtom(m_display, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(m_display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden),
                    minimised ? 1 : 0);
    XSync(m_display, False);
  }

  // A shown top-level window titled `title` other than `except`, or 0.
  Window shownWindowTitled(const std::string& title, Window except) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      if (children[i] == except || !XGetWindowAttributes(m_display, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(m_display, children[i], XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &items,
                             &after, &data) == Success &&
          data && format == 8 && std::string(reinterpret_cast<char*>(data), items) == title)
        found = children[i];
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  // The buttons of a message box as it shows them, left to right: the rectangles of one colour
  // other than the box's own, at least 20 pixels wide and 8 rows high (text is neither). Empty
  // until the box has drawn them.
  std::vector<XRectangle> buttonsOf(Window box) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, box, &attributes)) return {};
    XImage* image = XGetImage(m_display, box, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    const unsigned long background = XGetPixel(image, 0, 0);
    struct Run {
      int x0, x1, y;
    };
    std::vector<Run> runs;
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0, end; x < attributes.width; x = end) {
        const unsigned long colour = XGetPixel(image, x, y);
        for (end = x + 1; end < attributes.width && XGetPixel(image, end, y) == colour;) ++end;
        if (colour != background && end - x >= 20) runs.push_back({x, end, y});
      }
    XDestroyImage(image);
    // Runs that start within two pixels of each other belong to one button.
    std::vector<std::pair<XRectangle, int>> boxes;  // bounds, rows
    for (const Run& run : runs) {
      auto same =
          std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) { return std::abs(b.first.x - run.x0) <= 2; });
      if (same == boxes.end()) {
        boxes.push_back({XRectangle{static_cast<short>(run.x0), static_cast<short>(run.y),
                                    static_cast<unsigned short>(run.x1 - run.x0), 1},
                         1});
        continue;
      }
      XRectangle& r = same->first;
      r.width = static_cast<unsigned short>(std::max<int>(r.x + r.width, run.x1) - r.x);
      r.height = static_cast<unsigned short>(run.y + 1 - r.y);
      ++same->second;
    }
    std::vector<XRectangle> buttons;
    for (const auto& [bounds, rows] : boxes)
      if (rows >= 8) buttons.push_back(bounds);
    std::sort(buttons.begin(), buttons.end(), [](const XRectangle& a, const XRectangle& b) { return a.x < b.x; });
    return buttons;
  }

  // A click of the first mouse button in the middle of the rectangle of the window.
  void click(Window window, const XRectangle& where) {
    XEvent event{};
    event.xbutton.display = m_display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(m_display);
    event.xbutton.x = where.x + where.width / 2;
    event.xbutton.y = where.y + where.height / 2;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    event.type = ButtonPress;
    XSendEvent(m_display, window, True, ButtonPressMask, &event);
    event.type = ButtonRelease;
    event.xbutton.state = Button1Mask;
    XSendEvent(m_display, window, True, ButtonReleaseMask, &event);
    XSync(m_display, False);
  }

  // The server's font path left with its built-in fonts only, which serve no message box, until the
  // guard ends.
  class BuiltInFontsOnly {
   public:
    explicit BuiltInFontsOnly(Desktop& desktop) : m_display(desktop.m_display) {
      int count = 0;
      char** path = XGetFontPath(m_display, &count);
      m_saved.assign(path, path + count);
      XFreeFontPath(path);
      char builtIns[] = "built-ins";
      char* only[] = {builtIns};
      XSetFontPath(m_display, only, 1);
      XSync(m_display, False);
    }
    ~BuiltInFontsOnly() {
      std::vector<char*> path;
      for (std::string& element : m_saved) path.push_back(element.data());
      XSetFontPath(m_display, path.data(), static_cast<int>(path.size()));
      XSync(m_display, False);
    }
    BuiltInFontsOnly(const BuiltInFontsOnly&) = delete;
    BuiltInFontsOnly& operator=(const BuiltInFontsOnly&) = delete;

   private:
    Display* m_display;
    std::vector<std::string> m_saved;
  };

 private:
  static int ignoreError(Display*, XErrorEvent*) { return 0; }

  Display* m_display;
  Window m_own = 0;
  XErrorHandler m_previousHandler = nullptr;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramTest : public ::testing::Test {
 public:
  void SetUp() override { testpaths::writeSampleDevice(m_root); }

  // A fresh channel name for each child of this test process.
  static std::string channelName() {
    static int next = 0;
    return "program-" + std::to_string(getpid()) + "-" + std::to_string(++next);
  }

  // The program on the headless backend with a control channel (none when `channel` is empty); a
  // null backend leaves the choice to the program.
  Settings settings(const std::string& channel, const char* displayType = nullptr, const char* backend = "headless") {
    Settings s{{"SKARNFELL_BACKEND", backend ? std::optional<std::string>(backend) : std::nullopt},
               {"SKARNFELL_SESSION_DIR", m_session.path},
               {"SKARNFELL_ROOT", m_root},
               {"SKARNFELL_SCREEN", "800x480"},
               {"SKARNFELL_CONTROL", std::nullopt},
               {"SKARNFELL_TEST_DISPLAY_TYPE", std::nullopt}};
    if (!channel.empty()) s["SKARNFELL_CONTROL"] = channel;
    if (displayType) s["SKARNFELL_TEST_DISPLAY_TYPE"] = displayType;
    return s;
  }

  // The channel of a started child; the test stops at a failure to connect.
  static headless::ControlClient connect(const std::string& channel) {
    std::optional<headless::ControlClient> client = headless::ControlClient::connect(channel, REPLY_MS);
    EXPECT_TRUE(client) << "no control channel " << channel;
    return client ? std::move(*client) : headless::ControlClient();
  }

  static std::string reply(headless::ControlClient& client, const std::string& command) {
    return client.request(command, REPLY_MS).value_or("(no answer)");
  }

  wintest::SessionFolder m_session;
  backendtest::TempFolder m_files;
  std::string m_root = m_files.file("device");
};

TEST_F(ProgramTest, BootsPaintsABlackFirstFrameAndEndsWithZeroWhenTheWindowCloses) {
  const std::string channel = channelName();
  Child program(settings(channel));
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  ASSERT_EQ(reply(control, "png " + m_files.file("first.png")), "ok");
  std::optional<backendtest::Picture> frame = backendtest::readPng(m_files.file("first.png"));
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 800);
  ASSERT_EQ(frame->height, 480);
  // Black everywhere but the 2 x 2 white square the stand-in canvas paints at the origin.
  std::vector<uint32_t> expected(frame->pixels.size(), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) expected[static_cast<size_t>(y) * 800 + x] = 0xFFFFFF;
  EXPECT_TRUE(frame->pixels == expected);

  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_TRUE(program.logged({"TestCanvas.paint", "Application::close", "TestMIDlet.destroyApp"})) << program.output();
  // Its windows, the shell's among them, and its control channel are gone from the session folder.
  EXPECT_EQ(m_session.entries(), std::vector<std::string>{});
}

TEST_F(ProgramTest, ASecondInstanceBringsTheFirstToTheFrontAndEndsWithZero) {
  const std::string channel = channelName();
  Child first(settings(channel));
  ASSERT_TRUE(first.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  ASSERT_EQ(reply(control, "focus away"), "ok");
  ASSERT_TRUE(first.waitFor("TestCanvas.hideNotify")) << first.output();

  Child second(settings(""));
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.waitForExit(), 0);
  EXPECT_EQ(second.output().find("new MemoryManagers"), std::string::npos) << "it ends before starting anything";
  EXPECT_TRUE(second.logged({"found a running instance; brought it to the front"})) << second.output();

  // The first is activated again and paints again.
  EXPECT_TRUE(first.waitFor("TestCanvas.showNotify")) << first.output();
  EXPECT_TRUE(first.waitFor("TestCanvas.paint", 2)) << first.output();
  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(first.waitForExit(), 0);
}

// A first instance that does not answer (stopped here) still keeps a second one from starting; the
// second says what it found and did.
TEST_F(ProgramTest, ASecondInstanceFacingAFrozenFirstLogsWhatItDidAndEndsWithZero) {
  const std::string channel = channelName();
  Child first(settings(channel));
  ASSERT_TRUE(first.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  ASSERT_TRUE(first.signal(SIGSTOP));

  Child second(settings(""));
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.waitForExit(), 0);
  EXPECT_TRUE(second.logged({"found a running instance; it did not come to the front (no answer in time"}))
      << second.output();
  EXPECT_EQ(second.output().find("new MemoryManagers"), std::string::npos) << "it ends before starting anything";

  ASSERT_TRUE(first.signal(SIGCONT));
  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(ProgramTest, TheDisplayTypeChoosesTheBackEndOrEndsTheProgramWithMinusOne) {
  const struct {
    const char* displayType;
    bool sampleData;
    int exitCode;  // -1 is 255
    std::vector<std::string> lines;
  } cases[] = {
      {"NOPE", true, 255, {"\nApplicationImpl::openDisplay(): Display type invalid.\n"}},
      {"DDRAW", true, 255, {"openDisplay(DDRAW): Could not create a DDRAW display type."}},
      {"AUTO",
       true,
       0,
       {"\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n",
        "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n", "TestCanvas.paint"}},
      {"GDI", false, 255, {"StaticClass::loadConstants"}},  // no constants file: start-up fails cleanly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.displayType) + (c.sampleData ? "" : " without data"));
    const std::string channel = channelName();
    if (!c.sampleData) std::filesystem::remove_all(m_root);
    Child program(settings(channel, c.displayType));
    ASSERT_TRUE(program.started());
    if (c.exitCode == 0) {
      headless::ControlClient control = connect(channel);
      EXPECT_EQ(reply(control, "wait-frames 1 30000"), "ok");
      EXPECT_EQ(reply(control, "close"), "ok");
    }
    EXPECT_EQ(program.waitForExit(), c.exitCode);
    EXPECT_TRUE(program.logged(c.lines)) << program.output();
    EXPECT_EQ(m_session.entries(), std::vector<std::string>{});  // also after a failed start
  }
}

// The device root is the user's choice: reached through links it works; missing, the program says
// where it looked and how the data is made.
TEST_F(ProgramTest, TheDeviceRootMayBeALinkAndAMissingOneIsNamed) {
  const std::string linked = m_files.file("linked");
  ASSERT_EQ(symlink(m_files.path.c_str(), linked.c_str()), 0);
  {
    const std::string channel = channelName();
    Settings s = settings(channel);
    s["SKARNFELL_ROOT"] = linked + "/device";
    Child program(s);
    ASSERT_TRUE(program.started());
    headless::ControlClient control = connect(channel);
    EXPECT_EQ(reply(control, "wait-frames 1 30000"), "ok");
    EXPECT_EQ(reply(control, "close"), "ok");
    EXPECT_EQ(program.waitForExit(), 0) << program.output();
  }
  const std::string missing = m_files.file("no-device");
  Settings s = settings("");
  s["SKARNFELL_ROOT"] = missing;
  Child program(s);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.waitForExit(), 255);
  EXPECT_TRUE(program.logged({"no device folder at " + missing + ", SKARNFELL_ROOT", "tools/run.sh"}))
      << program.output();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A data archive the game cannot start on: standard error says what was refused and why, the program
// ends with -1, and no stray trace stands in the log.
TEST_F(ProgramTest, AnUnusableDataArchiveEndsTheStartWithItsReason) {
  namespace fs = std::filesystem;
  const fs::path archive = fs::path(m_root) / "program files" / "corvanet" / "skarnfell" / "data.bar";
  const std::string sample = readFile(archive);
  ASSERT_GT(sample.size(), 1000u);
  // The archive's fault is the one reason given: the start it stops adds none of its own.
  const std::string noArchive = "skarnfell: the game cannot start: its data archive cannot be used\n";
  const struct {
    const char* name;
    std::function<void()> lay;
    std::string says;
  } cases[] = {
      {"a link to the archive",
       [&] {
         writeFile(m_files.file("elsewhere.bar"), sample);
         ASSERT_EQ(symlink(m_files.file("elsewhere.bar").c_str(), archive.c_str()), 0);
       },
       ": the data archive is refused: it is a symbolic link, and only a plain file is read\n" + noArchive},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0); },
       ": the data archive is refused: it is a FIFO, and only a plain file is read\n" + noArchive},
      {"a folder", [&] { fs::create_directory(archive); },
       ": the data archive is refused: it is a folder, and only a plain file is read\n" + noArchive},
      {"bytes that are no archive", [&] { writeFile(archive, std::string("\x7f\xff\x7f\xff") + std::string(60, 'x')); },
       ": the data archive is damaged: its index ends inside entry 1 of 32767\n" + noArchive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(archive);
    c.lay();
    const std::string errors = m_files.file("stderr.txt");
    Child program(settings(""), SKARNFELL_GAME_PROGRAM_PATH, errors);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitForExit(), 255);
    const std::string err = readFile(errors);
    EXPECT_EQ(err.rfind("skarnfell: " + fs::canonical(archive.parent_path()).string() + "/data.bar" + c.says, 0), 0u)
        << err;
    EXPECT_EQ(err.find("constants.bin"), std::string::npos) << err;
    EXPECT_EQ(program.output().find("NullPointer"), std::string::npos) << program.output();
  }
  // Cut in half, the index and the constants are whole, but the game's start-up data is not. The
  // entries after the text package (levels, surfaces, shared images, the promotion file), which the
  // start does not read and some of which are large, are left out so that the text package lies past
  // the cut.
  auto entries = testpaths::sampleEntries();
  const auto text = std::find_if(entries.begin(), entries.end(),
                                 [](const auto& e) { return e.first == datakit::SampleGameData::TEXT_PACK; });
  ASSERT_NE(text, entries.end());
  entries.erase(text + 1, entries.end());
  const std::vector<uint8_t> bytes = datakit::SampleDevice::archive(entries);
  const std::string gameOnly(bytes.begin(), bytes.end());
  fs::remove_all(archive);
  writeFile(archive, gameOnly.substr(0, gameOnly.size() / 2));
  const std::string errors = m_files.file("stderr.txt");
  Child program(settings(""), SKARNFELL_GAME_PROGRAM_PATH, errors);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.waitForExit(), 255);
  const std::string err = readFile(errors);
  EXPECT_NE(err.find("entries end past its " + std::to_string(gameOnly.size() / 2) + " bytes\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("skarnfell: the game cannot start: its start-up data in the data archive is missing or damaged ("),
            std::string::npos)
      << err;
}

TEST_F(ProgramTest, NotifyDestroyedEndsTheProgramWithZero) {
  const std::string channel = channelName();
  Child program(settings(channel));
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  EXPECT_EQ(reply(control, "key down 0x78"), "ok");  // '#': the stand-in's quit
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_TRUE(program.logged({"TestCanvas.keyPressed 35", "Application::close", "TestMIDlet.destroyApp"}))
      << program.output();
  EXPECT_EQ(m_session.entries(), std::vector<std::string>{});
}

// A client in the middle of a long wait neither keeps another client out nor holds up the end.
TEST_F(ProgramTest, ClosingDuringALongFrameWaitEndsTheProgram) {
  const std::string channel = channelName();
  Child program(settings(channel));
  ASSERT_TRUE(program.started());
  headless::ControlClient waiter = connect(channel);
  ASSERT_EQ(reply(waiter, "wait-frames 1 30000"), "ok");
  std::string waited;
  std::thread waiting([&] { waited = reply(waiter, "wait-frames 1000000000 600000"); });
  headless::ControlClient closer = connect(channel);
  EXPECT_EQ(reply(closer, "close"), "ok");
  EXPECT_EQ(program.waitForExit(), 0);
  waiting.join();
  // Either the wait had begun and was ended, or the channel closed before it was read.
  EXPECT_TRUE(waited == "error the channel is closing" || waited == "(no answer)") << waited;
}

// A first run with settings that cannot work ends at once and says what to change.
TEST_F(ProgramTest, UnusableDisplaySettingsEndTheProgramWithAMessage) {
  const std::string sdlLeaks = "suppressions=" + testpaths::sourceDir() + "/tests/platform/sdl-lsan.supp";
  const struct {
    const char* backend;
    const char* screen;
    const char* display;  // DISPLAY; WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset
    std::string message;
  } cases[] = {
      {"headless", "800x", nullptr,
       "SKARNFELL_SCREEN: \"800x\" is not a screen size (WxH in decimal, each side 1 to 16384, e.g. 800x480)\n"},
      {"headless", "0x480", nullptr, "SKARNFELL_SCREEN: \"0x480\" is not a screen size (WxH"},
      {"sdl", "800x480", nullptr, "SDL: no display found"},
      {"sdl", "800x480", ":9731", "SDL: no display found"},  // a display nobody serves
      {"vga", "800x480", ":9731", "SKARNFELL_BACKEND: unknown backend \"vga\"; the accepted ones are sdl and headless\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.backend) + " " + c.screen + " " + (c.display ? c.display : "(no display)"));
    Settings s = settings("", nullptr, c.backend);
    s["SKARNFELL_SCREEN"] = c.screen;
    s["DISPLAY"] = c.display ? std::optional<std::string>(c.display) : std::nullopt;
    s["WAYLAND_DISPLAY"] = std::nullopt;
    s["SDL_VIDEODRIVER"] = std::nullopt;
    s["LSAN_OPTIONS"] = sdlLeaks;  // what SDL's desktop libraries keep to the end
    Child program(s);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitForExit(), 255);
    EXPECT_TRUE(program.logged({c.message, "skarnfell: the display could not be opened\n"})) << program.output();
    EXPECT_EQ(program.output().find("new MemoryManagers"), std::string::npos) << "nothing starts";
  }
}

// Ctrl-C, kill and a closed terminal close the program as its window's close button does.
TEST_F(ProgramTest, ACloseSignalEndsTheLifeCycleAndTheProgramWithZero) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    const std::string channel = channelName();
    Child program(settings(channel));
    ASSERT_TRUE(program.started());
    headless::ControlClient control = connect(channel);
    ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
    ASSERT_TRUE(program.signal(number));
    EXPECT_EQ(program.waitForExit(), 0) << program.output();
    EXPECT_TRUE(program.logged({"TestCanvas.paint", "Application::close", "TestMIDlet.destroyApp"})) << program.output();
    EXPECT_EQ(m_session.entries(), std::vector<std::string>{});
  }
}

// A second signal does not wait for the close the first one asked for. Both arrive while the program
// is stopped, so the second comes while the first close is at most just asked for.
TEST_F(ProgramTest, ASecondCloseSignalEndsTheProgramAtOnce) {
  const std::string channel = channelName();
  Child program(settings(channel));
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  ASSERT_TRUE(program.signal(SIGSTOP));
  ASSERT_TRUE(program.signal(SIGINT));
  ASSERT_TRUE(program.signal(SIGTERM));
  ASSERT_TRUE(program.signal(SIGCONT));
  const int code = program.waitForExit();
  EXPECT_TRUE(code == 128 + SIGINT || code == 128 + SIGTERM) << code << "\n" << program.output();
}

// The log is written out line by line also into a pipe, so it can be read while the game runs, and
// it opens with where the game runs.
TEST_F(ProgramTest, TheLogReachesAPipeAtOnceAndOpensWithTheSetting) {
  const std::string channel = channelName();
  Settings s = settings(channel);
  s["SKARNFELL_AUDIO"] = std::nullopt;
  Child game(s, SKARNFELL_GAME_PROGRAM_PATH);
  ASSERT_TRUE(game.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  // Still running: nothing has ended the process and flushed its output.
  ASSERT_TRUE(game.waitFor("skarnfell: device root ")) << game.output();
  std::vector<std::string> lines;
  for (size_t at = 0, end; lines.size() < 3 && (end = game.output().find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(game.output().substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << game.output();
  EXPECT_NE(lines[0].find("> skarnfell: backend headless (nothing shown), screen 800x480"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("> skarnfell: audio sink none (silent)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("> skarnfell: device root " + std::filesystem::canonical(m_root).string()), std::string::npos)
      << lines[2];
  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(game.waitForExit(), 0) << game.output();
}

// Without a display and without a backend asked for, the program runs headless: it says so once,
// with how to get a window and how to quit.
TEST_F(ProgramTest, WithoutADisplayTheProgramSaysItRunsHeadless) {
  const std::string channel = channelName();
  Settings s = settings(channel, nullptr, nullptr);
  s["DISPLAY"] = std::nullopt;
  s["WAYLAND_DISPLAY"] = std::nullopt;
  Child program(s);
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_EQ(reply(control, "wait-frames 1 30000"), "ok");
  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_EQ(program.occurrences("skarnfell: no display found"), 1) << program.output();
  EXPECT_TRUE(program.logged({"the game runs headless and shows nothing", "set DISPLAY", "Ctrl-C quits"}))
      << program.output();
}

// Runs under a virtual X server (the program_sdl_smoke test); skipped without a display. The test
// build opens the control channel on the sdl backend too; what the program does shows in its log.
TEST_F(ProgramTest, SdlSmokePaintsTakesKeysPausesResumesAndEnds) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  const std::string channel = channelName();
  Child program(settings(channel, nullptr, "sdl"));
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_TRUE(program.waitFor("TestCanvas.paint")) << program.output();
  EXPECT_EQ(reply(control, "key down 0x26"), "ok");
  EXPECT_EQ(reply(control, "key up 0x26"), "ok");
  EXPECT_TRUE(program.waitFor("TestCanvas.keyPressed -1")) << program.output();
  EXPECT_EQ(reply(control, "focus away"), "ok");
  EXPECT_TRUE(program.waitFor("TestCanvas.hideNotify")) << program.output();
  EXPECT_EQ(reply(control, "focus game"), "ok");
  EXPECT_TRUE(program.waitFor("TestCanvas.showNotify")) << program.output();
  EXPECT_TRUE(program.waitFor("TestCanvas.paint", 2)) << program.output();
  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_TRUE(program.logged({"TestMIDlet.pauseApp", "TestCanvas.hideNotify", "TestMIDlet.startApp",
                              "TestCanvas.showNotify", "Application::close", "TestMIDlet.destroyApp"}))
      << program.output();
  EXPECT_EQ(m_session.entries(), std::vector<std::string>{});
  // One switch away, one pause: the game never pauses and resumes by itself.
  EXPECT_EQ(program.occurrences("TestMIDlet.pauseApp"), 1) << program.output();
}

// Runs under a virtual X server with the other SdlSmoke tests; skipped without a display. Switching
// away on the desktop pauses the game as the headless `focus away` does, and coming back resumes it:
// another window taking the keyboard focus, and the window minimised and restored. The window is
// given the focus first, so that whatever the desktop did at its start, losing it is a change.
TEST_F(ProgramTest, SdlSmokeSwitchingAwayOnTheDesktopPausesAndComingBackResumes) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  Desktop desktop;
  ASSERT_TRUE(desktop.open());
  const std::string channel = channelName();
  Child program(settings(channel, nullptr, "sdl"));
  ASSERT_TRUE(program.started());
  headless::ControlClient control = connect(channel);
  ASSERT_TRUE(program.waitFor("TestCanvas.paint")) << program.output();
  const Window game = desktop.windowOf(program.pid());
  ASSERT_NE(game, 0u) << "no window of the program on the display";
  const int shown = program.occurrences("TestCanvas.showNotify");
  desktop.focus(game);

  desktop.focus(desktop.own());
  EXPECT_TRUE(program.waitFor("TestCanvas.hideNotify", 1)) << program.output();
  desktop.focus(game);
  EXPECT_TRUE(program.waitFor("TestCanvas.showNotify", shown + 1)) << program.output();
  desktop.minimise(game, true);
  EXPECT_TRUE(program.waitFor("TestCanvas.hideNotify", 2)) << program.output();
  desktop.minimise(game, false);
  EXPECT_TRUE(program.waitFor("TestCanvas.showNotify", shown + 2)) << program.output();
  EXPECT_TRUE(program.waitFor("TestCanvas.paint", 2)) << program.output();

  EXPECT_EQ(reply(control, "close"), "ok");
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_EQ(program.occurrences("TestMIDlet.pauseApp"), 2) << program.output();
  EXPECT_EQ(m_session.entries(), std::vector<std::string>{});
}

// The game program on the sample data, walked over its channel on the virtual clock, which moves
// only when the walk moves it: before each frame waited for, by half a second while the splash runs
// and by one frame period (66 ms) after it.
class GameWalk {
 public:
  GameWalk(ProgramTest& test, headless::ControlClient& control) : m_test(test), m_control(control) {}

  std::string reply(const std::string& command) { return ProgramTest::reply(m_control, command); }

  // The first frame, then the virtual clock from where the real one is, so no time the game
  // measured runs backwards.
  bool start() {
    if (reply("wait-frames 1 30000") != "ok") return false;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowMs = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return reply("clock virtual " + std::to_string(nowMs)) == "ok";
  }

  // wait-frames waits for a total count: one more frame is the count so far plus one. Each frame
  // waited for comes after a step of the clock.
  bool nextFrames(int more) {
    for (int i = 0; i < more; ++i) {
      const std::string frames = reply("frames");
      if (frames.rfind("ok ", 0) != 0) return false;
      const long count = std::strtol(frames.c_str() + 3, nullptr, 10);
      if (reply("clock advance " + std::to_string(m_stepMs)) != "ok") return false;
      if (reply("wait-frames " + std::to_string(count + 1) + " 30000") != "ok") return false;
    }
    return true;
  }

  // Whether the next frame shows the colour at the point.
  bool shows(int x, int y, uint32_t colour) {
    const std::string file = m_test.m_files.file("screen.png");
    if (!nextFrames(1) || reply("png " + file) != "ok") return false;
    std::optional<backendtest::Picture> frame = backendtest::readPng(file);
    return frame && near(frame->at(x, y), colour);
  }

  // Waits (frame by frame, bounded) until the screen shows the colour at the point.
  bool waitForScreen(int x, int y, uint32_t colour) {
    for (int i = 0; i < 600; ++i)
      if (shows(x, y, colour)) return true;
    return false;
  }

  void press(const std::string& vk) {
    EXPECT_EQ(reply("key down " + vk), "ok");
    EXPECT_TRUE(nextFrames(2));
    EXPECT_EQ(reply("key up " + vk), "ok");
  }

  void tap(int x, int y) {
    EXPECT_EQ(reply("pointer down " + std::to_string(x) + " " + std::to_string(y)), "ok");
    EXPECT_EQ(reply("pointer up " + std::to_string(x) + " " + std::to_string(y)), "ok");
  }

  // A tap whose press the game sees in a frame of its own.
  void tapHeld(int x, int y) {
    EXPECT_EQ(reply("pointer down " + std::to_string(x) + " " + std::to_string(y)), "ok");
    EXPECT_TRUE(nextFrames(2));
    EXPECT_EQ(reply("pointer up " + std::to_string(x) + " " + std::to_string(y)), "ok");
  }

  // The splash and the sound question pass, the title panel is left: the main menu's header strip,
  // then the first row's bar once the rows have slid in (seven rows with the promotion entry: the
  // first bar spans y 92 to 140).
  bool toTheMainMenu() {
    if (!waitForScreen(5, 470, 0x102848)) return false;
    m_stepMs = 66;
    press("0x0D");
    if (!waitForScreen(400, 100, 0x4070B0)) return false;
    press("0x35");
    return waitForScreen(5, 40, 0x182838) && waitForScreen(240, 120, 0x304050);
  }

 private:
  static bool near(uint32_t got, uint32_t want) {
    for (int shift : {16, 8, 0}) {
      const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
      if (d < -12 || d > 12) return false;
    }
    return true;
  }

  ProgramTest& m_test;
  headless::ControlClient& m_control;
  int m_stepMs = 500;
};

// The game itself on the sample data set: the splash, the loading screen and the sound question
// pass by themselves and by keys until the title and then the main menu show, and its first entry
// plays level 0; nothing is reported missing. On the sdl backend the control channel sees the frames the window shows.
void playToTheLevelEnd(ProgramTest& test, const char* backend) {
  const std::string channel = ProgramTest::channelName();
  Child game(test.settings(channel, nullptr, backend), SKARNFELL_GAME_PROGRAM_PATH);
  ASSERT_TRUE(game.started());
  headless::ControlClient control = ProgramTest::connect(channel);
  GameWalk walk(test, control);
  ASSERT_TRUE(walk.start()) << game.output();
  ASSERT_TRUE(walk.toTheMainMenu()) << game.output();
  // Its first entry starts level 0 through the loading screen (its blue foot). A press while the rows
  // still slide in only settles them, which the screen does not tell apart, so select is pressed until
  // the loading screen shows; the loaded level waits for a tap (tapped until play shows its sky and
  // ground).
  bool loading = false;
  for (int i = 0; i < 100 && !loading; ++i) {
    walk.press("0x0D");
    for (int j = 0; j < 30 && !loading; ++j) loading = walk.shows(5, 470, 0x0069BD);
  }
  ASSERT_TRUE(loading) << game.output();
  bool playing = false;
  for (int i = 0; i < 600 && !playing; ++i) {
    walk.tap(400, 240);
    playing = walk.shows(400, 40, 0x101031) && walk.shows(600, 400, 0x4A2431);
  }
  ASSERT_TRUE(playing) << game.output();
  // The level's timer zone completes it: the result panel opens in the middle. Taps leave it once
  // the panel has stood long enough, then turn the level-end screen's first pages until the screen
  // itself shows (its first tab and its points panel).
  bool complete = false;
  for (int i = 0; i < 600 && !complete; ++i) complete = walk.shows(170, 150, 0x182838);
  ASSERT_TRUE(complete) << game.output();
  bool levelEnd = false;
  for (int i = 0; i < 600 && !levelEnd; ++i) {
    walk.tap(400, 240);
    levelEnd = walk.shows(100, 80, 0x3969A5) && walk.shows(516, 306, 0x312010);
  }
  ASSERT_TRUE(levelEnd) << game.output();
  EXPECT_EQ(walk.reply("close"), "ok");
  EXPECT_EQ(game.waitForExit(), 0) << game.output();
  EXPECT_EQ(game.output().find("start-up data missing"), std::string::npos) << game.output();
  EXPECT_EQ(game.output().find("uncaught"), std::string::npos) << game.output();
}

TEST_F(ProgramTest, TheGameReachesItsTitleOnTheSampleData) { playToTheLevelEnd(*this, "headless"); }

// Runs under a virtual X server with the other SdlSmoke tests; skipped without a display. A link
// chosen on a promotion page asks in a window of its own whether to connect, and the game waits for
// the answer: Yes hands the link to the browser (a stand-in xdg-open that prints what it got), No
// opens nothing, and the game ends after either. Where the server cannot show the box (built-in
// fonts only), the log says why, the link is not opened and the game ends all the same.
TEST_F(ProgramTest, GameSdlSmokeAsksInAWindowBeforeALinkIsOpened) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  const std::string bin = m_files.file("bin");
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  writeFile(bin + "/xdg-open", "#!/bin/sh\necho \"browser opened: $1\"\n");
  ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
  const struct {
    const char* what;
    int button;  // left to right; -1: no box can be shown
    bool opened;
  } cases[] = {{"yes", 0, true}, {"no", 1, false}, {"no box", -1, false}};
  // One client throughout: a server that loses its last client starts afresh and refuses
  // connections meanwhile.
  Desktop desktop;
  ASSERT_TRUE(desktop.open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string channel = channelName();
    Settings s = settings(channel, nullptr, "sdl");
    s["PATH"] = bin + ":" + std::getenv("PATH");
    Child game(s, SKARNFELL_GAME_PROGRAM_PATH);
    ASSERT_TRUE(game.started());
    headless::ControlClient control = connect(channel);
    GameWalk walk(*this, control);
    ASSERT_TRUE(walk.start()) << game.output();
    const Window window = desktop.windowOf(game.pid());
    ASSERT_NE(window, 0u) << "no window of the game on the display";
    ASSERT_TRUE(walk.toTheMainMenu()) << game.output();
    // More games: once the rows have slid in (the panel behind them shows; before, select only
    // settles them), a touch moves the cursor to the row and shows it highlighted, and select enters
    // it: the menu goes within 40 frames (its row blinks for 11). A touch or a press the game did not
    // take is made again. The first page shows the first game's picture.
    ASSERT_TRUE(walk.waitForScreen(400, 264, 0x2161A5)) << game.output();
    bool highlighted = false;
    for (int i = 0; i < 10 && !highlighted; ++i) {
      walk.tapHeld(400, 237);
      highlighted = !walk.shows(260, 225, 0x314152);
    }
    ASSERT_TRUE(highlighted) << game.output();
    bool left = false;
    for (int i = 0; i < 10 && !left; ++i) {
      walk.press("0x0D");
      for (int j = 0; j < 40 && !left; ++j) left = !walk.shows(5, 40, 0x182838);
    }
    ASSERT_TRUE(left) << game.output();
    ASSERT_TRUE(walk.waitForScreen(400, 150, 0x2E7D32)) << game.output();
    walk.press("0x27");
    ASSERT_TRUE(walk.waitForScreen(400, 150, 0x1565C0)) << game.output();
    // Select chooses on its release, and the next paint asks: from there the game waits for the
    // answer, so the clock is moved on without waiting for frames.
    std::optional<Desktop::BuiltInFontsOnly> noFonts;
    if (c.button < 0) noFonts.emplace(desktop);
    EXPECT_EQ(walk.reply("key down 0x0D"), "ok");
    EXPECT_TRUE(walk.nextFrames(2));
    EXPECT_EQ(walk.reply("key up 0x0D"), "ok");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(walk.reply("clock advance 66"), "ok");
    if (c.button >= 0) {
      Window box = 0;
      std::vector<XRectangle> buttons;
      for (auto deadline = std::chrono::steady_clock::now() + seconds(30);
           buttons.empty() && game.running() && std::chrono::steady_clock::now() < deadline;) {
        box = desktop.shownWindowTitled("Skarnfell", window);
        if (box) buttons = desktop.buttonsOf(box);
        if (buttons.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ASSERT_NE(box, 0u) << "no question window; the game " << (game.running() ? "runs" : "ended") << "\n"
                         << game.output();
      ASSERT_EQ(buttons.size(), 2u) << "Yes and No";
      EXPECT_TRUE(game.running()) << "the game waits for the answer";
      desktop.click(box, buttons[static_cast<size_t>(c.button)]);
    }
    EXPECT_EQ(game.waitForExit(), 0) << game.output();
    if (c.opened) {
      EXPECT_TRUE(game.waitFor("browser opened: http://example.com/sample/game2\n")) << game.output();
    } else {
      EXPECT_EQ(game.occurrences("browser opened"), 0) << game.output();
    }
    if (c.button < 0) {
      EXPECT_TRUE(game.logged(
          {"the message box \"Skarnfell: Do you want to connect to the Internet?\" could not be shown (SDL: ",
           "needs core fonts on the X server", "the question could not be asked; the link is not opened"}))
          << game.output();
    }
  }
}

// Runs under a virtual X server with the other SdlSmoke tests; skipped without a display.
TEST_F(ProgramTest, GameSdlSmokeReachesTheTitleAndTheMainMenuInAWindow) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  playToTheLevelEnd(*this, "sdl");
}

}  // namespace

