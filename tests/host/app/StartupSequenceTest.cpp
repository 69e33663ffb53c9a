// Start-up, main loop, shutdown and device restore, step by step in this process: the display type
// decides the back-end, the runtime starts over a cleared frame, the loop ends on the quit message,
// a closed window or notifyDestroyed, shutdown releases everything once, and the device is put back
// once per process.
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/DeviceFiles.h"
#include "platform/Threads.h"
#include "runtime/DebugLog.h"
#include "runtime/host/display/DisplayDeviceDDraw.h"
#include "runtime/host/display/DisplayDeviceGDI.h"
#include "runtime/host/app/OrientationWatch.h"
#include "tests/host/support/StartupTestSupport.h"
#include "tests/support/TestClasses.h"
#include "tests/support/platform/FakeDirectDraw.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace startuptest;

namespace {

// Shared by the unknown, the lower-case and the empty type: names are matched exactly, and a type
// that fits none creates no back-end at all.
const std::string INVALID = "\nApplicationImpl::openDisplay(): Display type invalid.\n";

using StartupDisplayTest = StartupFixture;

// Runs each type with and without DirectDraw where that matters. AUTO tries DirectDraw first and
// falls back to GDI with two log lines, while a plain DDRAW request fails without a fallback.
TEST_F(StartupDisplayTest, TheTypeChoosesTheBackEndAndItsLogLines) {
  const struct {
    const char16_t* type;
    bool directDraw;  // a DirectDraw is installed
    int32_t result;
    const char* backEnd;  // "GDI", "DDRAW" or none
    std::vector<std::string> lines;
  } cases[] = {
      {u"GDI", false, 1, "GDI", {"\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"}},
      {u"DDRAW", false, 0, "DDRAW", {"openDisplay(DDRAW): Could not create a DDRAW display type."}},
      {u"DDRAW", true, 1, "DDRAW", {"openDisplay(DDRAW): Using DDRAW display type."}},
      {u"AUTO",
       false,
       1,
       "GDI",
       {"\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n",
        "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"}},
      {u"AUTO", true, 1, "DDRAW", {"\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n"}},
      {u"NOPE", false, 0, nullptr, {INVALID}},
      {u"gdi", false, 0, nullptr, {INVALID}},
      {u"", false, 0, nullptr, {INVALID}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(platform::detail::utf8Of(c.type)) + (c.directDraw ? " with DirectDraw" : ""));
    // Must stand before openDisplay, which looks for DirectDraw while it opens the back-end.
    if (c.directDraw) fake_ddraw::install(FRAME_WIDTH, FRAME_HEIGHT);
    m_log.clear();
    EXPECT_EQ(impl()->openDisplay(c.type), c.result);
    EXPECT_EQ(m_log.lines(), c.lines);
    DisplayDevice* display = impl()->m_display;
    // The class of the stored object tells the back-end. With no display the pointer is null, both
    // casts give null and the name is empty.
    const std::string backEnd = dynamic_cast<DisplayDeviceDDraw*>(display) ? "DDRAW"
                                : dynamic_cast<DisplayDeviceGDI*>(display) ? "GDI"
                                                                            : "";
    EXPECT_EQ(backEnd, c.backEnd ? c.backEnd : "") << "a back-end that did not open stays stored";
    // m_display and g_Display differ after a failed DDRAW: the first still owns the object, which
    // shutdown deletes, and the second stays null so that nothing is presented on it.
    EXPECT_EQ(g_Display.load(), c.result == 1 ? display : nullptr) << "only an open back-end is presented on";
    impl()->shutdown();
    EXPECT_EQ(impl()->m_display, nullptr);
    EXPECT_EQ(g_Display.load(), nullptr);
    // The module must be unloaded by the shutdown itself, so this is checked before the fake is
    // removed.
    if (c.directDraw) {
      EXPECT_FALSE(fake_ddraw::moduleLoaded()) << "closed and deleted";
      fake_ddraw::uninstall();
    }
    // A shutdown leaves g_Running at 0, and the next case needs it set again.
    g_Running.store(1);
  }
}

using StartupVMTest = StartupFixture;

// Checks the state startVM leaves behind: the cleared frame, the main thread in slot 0, the screen
// Image over the frame buffer, and one MIDlet that has been started and shows its canvas.
TEST_F(StartupVMTest, TheRuntimeStartsOnTheMainThreadOverAClearedFrame) {
  ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
  uint16_t* frame = static_cast<uint16_t*>(impl()->m_display->getFrameBuffer());
  ASSERT_NE(frame, nullptr);
  const size_t pixels = static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT;
  // A pattern other than 0 in each pixel, so that the black frame found later must come from
  // startVM and not from fresh memory.
  std::fill_n(frame, pixels, uint16_t{0xA5A5});
  // Taken before startVM, as the lower bound for the collection time it sets.
  const uint64_t before = platform::tickCount64();

  ASSERT_EQ(impl()->startVM(), 1);
  EXPECT_EQ(impl()->m_frameBuffer, frame);
  EXPECT_EQ(static_cast<size_t>(std::count(frame, frame + pixels, uint16_t{0})), pixels) << "the first frame is black";
  EXPECT_EQ(impl()->m_isPocketPC, g_IsPocketPC() ? 1 : 0);
  EXPECT_EQ(impl()->currentSlot(), 0);
  EXPECT_NE(impl()->m_threads[0].m_thread, nullptr);
  EXPECT_EQ(impl()->m_threads[0].m_threadId, GetCurrentThreadId());
  EXPECT_GE(impl()->m_lastCollectionTime.load(), before) << "the collection clock starts now";

  Application* application = impl()->m_application;
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(g_GetApplication(), application);
  javax_microedition_lcdui_Image* screen = application->m_screenImage;
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getWidth(), FRAME_WIDTH);
  EXPECT_EQ(screen->getHeight(), FRAME_HEIGHT);
  ASSERT_NE(screen->m_pixels, nullptr);
  // Compares addresses, not contents: drawing on the screen Image needs no copy to reach the frame
  // buffer.
  EXPECT_EQ(screen->m_pixels->m_elements, frame) << "the screen Image draws into the frame buffer itself";
  EXPECT_NE(application->m_screenGraphics, nullptr);
  ASSERT_NE(midlet(), nullptr);
  EXPECT_EQ(TestMIDlet::s_made, 1);
  EXPECT_EQ(midlet()->m_calls[TestMIDlet::START_APP], 1);
  EXPECT_EQ(application->m_currentDisplayable, midlet()->canvas);
}

TEST_F(StartupVMTest, AMissingConstantsFileFailsStartUpCleanly) {
  // Empties the whole device, data archive included, and leaves the root folder itself in place.
  std::filesystem::remove_all(m_device.root());
  std::filesystem::create_directories(m_device.root());
  ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
  EXPECT_EQ(impl()->startVM(), 0);
  EXPECT_TRUE(m_log.contains("StaticClass::loadConstants"));
  // The constants are loaded before the MIDlet is made, so a failure there must leave none behind.
  EXPECT_EQ(TestMIDlet::s_made, 0);
  // After a failed start the display is still open and the main thread still holds its slot, so
  // shutdown has to cope with a half-started runtime.
  impl()->shutdown();
  EXPECT_EQ(impl()->m_application, nullptr);
  EXPECT_EQ(impl()->m_display, nullptr);
  EXPECT_EQ(impl()->currentSlot(), -1) << "the main thread's slot is free again";
}

// A data archive that is there but cannot serve: it is named on standard error with the reason, which
// is the one reason the start it stops gives (not a missing constants file). The exceptions its reader
// meets come before the constants exist and are made without them (before, a NullPointer trace stood
// in the log and standard error said nothing).
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file when
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// One way to spoil the data archive: lay puts something at the archive's path, and says is the
// reason that must follow the path on standard error. The name becomes part of the test's name.
struct BadArchive {
  const char* name;
  std::function<void(const std::filesystem::path& archive)> lay;
  const char* says;
};

// The first three are refused for what they are, before a byte counts; the others are plain files
// with a broken index. Contents holding zero bytes are given with their length, as the literal
// would otherwise end at the first one. The index starts with a signed 16-bit count, high byte
// first, so FF FE announces -2.
const BadArchive BAD_ARCHIVES[] = {
    {"Folder", [](const auto& a) { std::filesystem::create_directory(a); },
     "the data archive is refused: it is a folder, and only a plain file is read"},
    {"Fifo", [](const auto& a) { ASSERT_EQ(mkfifo(a.c_str(), 0600), 0); },
     "the data archive is refused: it is a FIFO, and only a plain file is read"},
    {"Link", [](const auto& a) { ASSERT_EQ(symlink("/dev/null", a.c_str()), 0); },
     "the data archive is refused: it is a symbolic link, and only a plain file is read"},
    {"Empty", [](const auto& a) { writeBytes(a, ""); },
     "the data archive is damaged: it ends before its index"},
    {"NegativeCount", [](const auto& a) { writeBytes(a, std::string("\xff\xfe", 2)); },
     "the data archive is damaged: its index announces -2 entries"},
    {"IndexCutShort",
     [](const auto& a) {
       // The count says 5. Entry 1 is complete: name length 1, "a", offset 0, size 1, which makes
       // 13 bytes with the count. Entry 2 has its name "b" and then just 2 of the 8 bytes for
       // offset and size, so the data ends at byte 18, inside entry 2.
       writeBytes(a, std::string("\0\5\0\1a\0\0\0\0\0\0\0\1\0\1b\0\0", 18));
     },
     "the data archive is damaged: its index ends inside entry 2 of 5"},
};

// GoogleTest finds this by its name and prints the case with it; otherwise it would dump the bytes
// of the struct.
void PrintTo(const BadArchive& c, std::ostream* out) { *out << c.name; }

class StartupArchiveTest : public StartupFixture, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(StartupArchiveTest, AnUnusableDataArchiveIsNamedWithItsReason) {
  // The message names the resolved path, so the expectation resolves symbolic links in the scratch
  // root too. On the host the device's folders are in lower case.
  const std::filesystem::path archive =
      std::filesystem::canonical(m_device.root()) / "program files" / "corvanet" / "skarnfell" / "data.bar";
  // Clears whatever stands at the path, since making a folder, a FIFO or a link there fails if
  // something exists already.
  std::filesystem::remove_all(archive);
  GetParam().lay(archive);
  ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
  // Capturing starts after openDisplay, so the exact comparison below covers the output of startVM
  // alone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(impl()->startVM(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // Compared as a whole: one line with the path and its reason, one line saying that the start is
  // off, and nothing besides.
  EXPECT_EQ(err, "skarnfell: " + archive.string() + ": " + GetParam().says +
                     "\nskarnfell: the game cannot start: its data archive cannot be used\n");
  EXPECT_FALSE(m_log.contains("NullPointer"));
  EXPECT_EQ(g_StartRefused.load(), 1);
  EXPECT_EQ(TestMIDlet::s_made, 0);
}

// The suffix must be unique and made of letters and digits, which is why the names in the table
// are written as one word.
INSTANTIATE_TEST_SUITE_P(Archives, StartupArchiveTest, ::testing::ValuesIn(BAD_ARCHIVES),
                         [](const auto& info) { return std::string(info.param.name); });

using StartupConstantsTest = StartupFixture;

// A sound archive whose index has no "constants.bin": that is the reason given.
TEST_F(StartupConstantsTest, AnArchiveWithoutTheConstantsFileSaysSo) {
  // The same resolved path as in the damaged-archive test, but here it does not appear in the
  // message: the archive itself is sound and the missing entry is the reason.
  const std::filesystem::path archive =
      std::filesystem::canonical(m_device.root()) / "program files" / "corvanet" / "skarnfell" / "data.bar";
  // One entry "x" of 0 bytes at offset 13, just past the index.
  writeBytes(archive, std::string("\0\1\0\1x\0\0\0\x0d\0\0\0\0", 13));
  ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(impl()->startVM(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skarnfell: the game cannot start: the string constants could not be loaded: no /constants.bin in the "
            "data archive\n");
  EXPECT_EQ(g_StartRefused.load(), 1);
}

using StartupShutdownTest = StartupFixture;

// Shuts a running game down twice. The first call has to empty every shared pointer that is
// checked here; the second must log nothing and destroy nothing.
TEST_F(StartupShutdownTest, EverythingIsReleasedOnceAndARepeatDoesNothing) {
  start();
  // The counter is static and outlives single tests, so it is set to 0 before the two objects are
  // made.
  Probe::s_destroyed = 0;
  Probe::create(1);
  Probe* permanent = Probe::create(2);
  ASSERT_NE(permanent, nullptr);
  // Marks the second object as not collectable. A collection would pass it over, so its destructor
  // can run just because shutdown frees all objects.
  permanent->m_collectable = 0;
  // Drops the start-up lines, so that the count of "Application::close" covers this shutdown
  // alone.
  m_log.clear();

  impl()->shutdown();
  EXPECT_EQ(g_Running.load(), 0);
  EXPECT_TRUE(impl()->isShutdown());
  EXPECT_EQ(TestMIDlet::s_destroyed, 1);
  // The MIDlet is told that its end is unconditional, so it cannot refuse.
  EXPECT_TRUE(TestMIDlet::s_lastUnconditional);
  EXPECT_EQ(Probe::s_destroyed.load(), 2) << "every object's destructor, permanent ones too";
  EXPECT_EQ(impl()->m_application, nullptr);
  EXPECT_EQ(g_GetApplication(), nullptr);
  EXPECT_EQ(g_WindowState().application, nullptr);
  EXPECT_EQ(impl()->m_display, nullptr);
  EXPECT_EQ(impl()->m_frameBuffer, nullptr);
  EXPECT_EQ(g_Display.load(), nullptr);
  EXPECT_EQ(impl()->currentSlot(), -1);
  const std::vector<std::string> lines = m_log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Application::close"), 1);

  // From here a single log line would show that the second shutdown did some of its work again.
  m_log.clear();
  impl()->shutdown();
  EXPECT_EQ(m_log.lines(), std::vector<std::string>{});
  EXPECT_EQ(TestMIDlet::s_destroyed, 1);
  EXPECT_EQ(Probe::s_destroyed.load(), 2);
}

// The main loop's sleeps on the main thread: two per pass (Sleep(20) and the runtime's 10 ms).
std::atomic<int> g_mainThreadSleeps{0};
// Written by the test before the hook is set and read inside the hook, which runs on whichever
// thread sleeps; hence the atomics.
std::atomic<DWORD> g_mainThreadId{0};
// Sleeps of other threads reach the hook as well and must not count, or the numbers would depend
// on timing.
void countSleep() {
  if (GetCurrentThreadId() == g_mainThreadId.load()) ++g_mainThreadSleeps;
}

using StartupLoopTest = StartupFixture;

// Each case posts one message and then enters the loop. The sleep count tells where the loop
// ended: 0 means before the first pass was through, 2 means after exactly one whole pass.
TEST_F(StartupLoopTest, TheLoopEndsOnQuitWindowCloseAndNotifyDestroyed) {
  const struct {
    const char* what;
    std::function<void(HWND)> end;
    int exitCode;
    int sleeps;
  } cases[] = {
      {"quit message", [](HWND) { PostQuitMessage(7); }, 7, 0},
      {"window closed", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }, 0, 0},
      {"notifyDestroyed within one pass", [](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_F9, 0); }, 0, 2},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      // Each further case needs a fresh fixture, as the loop has shut the previous one down. The
      // first uses the SetUp that GoogleTest has run, and the last is left to its TearDown.
      TearDown();
      SetUp();
    }
    first = false;
    start();
    g_mainThreadId.store(GetCurrentThreadId());
    g_mainThreadSleeps.store(0);
    // Set after start, so that sleeps during start-up are not counted.
    platform::setSleepHook(countSleep);
    c.end(m_window);
    // The exit code is the one given to PostQuitMessage, here 7; the other two ways of ending give
    // 0.
    EXPECT_EQ(impl()->mainLoop(), c.exitCode);
    // Removed before the checks and before the next case is torn down, whose sleeps would
    // otherwise still be counted.
    platform::setSleepHook(nullptr);
    EXPECT_EQ(g_mainThreadSleeps.load(), c.sleeps);
    EXPECT_EQ(g_Running.load(), 0);
    EXPECT_EQ(impl()->m_application, nullptr) << "the loop shuts down";
    EXPECT_EQ(TestMIDlet::s_destroyed, 1);
  }
}

// The only test of this binary that calls g_RestoreDevice: it acts once per process.
using StartupRestoreTest = StartupFixture;

// Puts the device into a changed state piece by piece, restores it and checks each piece. Then it
// changes two of them again to show that a second call leaves them alone.
TEST_F(StartupRestoreTest, TheDeviceIsPutBackOnce) {
  start();
  WindowState& state = g_WindowState();
  // Empties the message queue first, so that the WM_PAINT looked for later can come just from the
  // restore.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  ASSERT_TRUE(SHFullScreen(m_window, SHFS_HIDETASKBAR));
  ASSERT_FALSE(platform::shellWindowVisible(platform::ShellWindow::TaskBar));
  // Planted by hand with a value other than the current one, so that the turn back can be seen.
  state.restoreOrientation = DMDO_90;  // as found when the window was made
  g_StartPowerNotifications();
  ASSERT_NE(state.powerQueue, nullptr);
  ASSERT_NE(state.windowDC, nullptr);
  ASSERT_EQ(g_RedirectLog(u"\\restore.txt"), 1);
  // An empty sink takes the place of the one set for the tests, so the next lines go to the
  // redirected file.
  g_SetDebugLogSink({});
  g_DebugLog("before the restore");

  g_RestoreDevice();
  EXPECT_EQ(state.powerQueue, nullptr);
  EXPECT_EQ(impl()->m_application, nullptr);
  EXPECT_EQ(impl()->m_display, nullptr);
  EXPECT_EQ(platform::displayOrientation(), DMDO_90);
  EXPECT_EQ(state.windowDC, nullptr);
  EXPECT_TRUE(platform::shellWindowVisible(platform::ShellWindow::TaskBar));
  bool repaint = false;
  // Takes messages off the queue without dispatching them until the window's WM_PAINT turns up. An
  // empty queue ends the loop with repaint still false.
  while (!repaint && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    repaint = msg.message == WM_PAINT && msg.hwnd == m_window;
  EXPECT_TRUE(repaint) << "the whole desktop repaints";
  g_DebugLog("after the restore");
  std::fflush(nullptr);  // a log file still open would take the line now
  const std::string logged = devicetest::ScratchDevice::read(m_device.root() / "restore.txt");
  EXPECT_NE(logged.find("before the restore"), std::string::npos) << "written out by the close";
  EXPECT_EQ(logged.find("after the restore"), std::string::npos) << "the log file is closed";

  // A second call does nothing.
  ASSERT_TRUE(SHFullScreen(m_window, SHFS_HIDETASKBAR));
  // Differs from the DMDO_90 that the first call restored, so a second restore that did act would
  // be noticed.
  g_SetDisplayOrientation(DMDO_180);
  g_RestoreDevice();
  EXPECT_FALSE(platform::shellWindowVisible(platform::ShellWindow::TaskBar));
  EXPECT_EQ(platform::displayOrientation(), DMDO_180);
}

// Checks two helpers that need no fixture: the folder of the program, which ends in a backslash so
// that a file name can be added directly, and the handler for a failed operator new.
TEST(StartupHelpersTest, ModuleFolderAndOutOfMemoryHandler) {
  WCHAR folder[MAX_PATH];
  g_GetModuleFolder(folder, MAX_PATH);
  EXPECT_EQ(std::u16string(folder), u"\\Program Files\\Corvanet\\Skarnfell\\");
  // The folder has 34 characters and cannot fit into 8. The buffer starts with text in it, so the
  // empty result shows that the helper wrote the terminator itself.
  WCHAR small[8] = {u'x', u'x'};
  g_GetModuleFolder(small, 8);
  EXPECT_EQ(small[0], 0) << "a folder that does not fit is empty";

  testing::internal::CaptureStdout();
  EXPECT_THROW(g_NewHandler(), std::bad_alloc);
  // The message may still be in the C library's buffer, so it is flushed before the captured text
  // is read.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Operator new failed: out of store.\n");
}

}  // namespace
