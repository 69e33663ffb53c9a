// The game program: opens the display backend the environment asks for (platform/Backend.h), logs
// what it runs on, runs WinMain and ends with its exit code. It reads no command line. Ctrl-C, kill
// and a closed terminal close it as its window's close button does (platform/CloseSignals.h).
//
// The test build (SKARNFELL_TEST_PROGRAM) runs the stand-in application class of the tests
// (tests/host/support/TestMIDlet.h) and takes a few test-only settings from the environment, so that
// the process tests can drive it from outside:
//   SKARNFELL_TEST_DISPLAY_TYPE   the display type WinMain opens instead of the built-in one
#include "classlib/ClassLibrary.h"
#include "game/GameRegistration.h"
#include "platform/Backend.h"
#include "platform/CloseSignals.h"
#include "platform/DeviceFiles.h"
#include "platform/Gdi.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "runtime/DebugLog.h"
#include "runtime/host/app/Startup.h"

#include <cstdio>
#include <cstdlib>

#ifdef SKARNFELL_TEST_PROGRAM
#include "tests/host/support/TestMIDlet.h"

#include <cstdlib>
#include <string>

namespace {

std::u16string g_displayType;

// Before WinMain.
void prepareTestProgram() {
  TestMIDlet::install();
  TestMIDlet::s_frameThread = true;
  if (const char* type = std::getenv("SKARNFELL_TEST_DISPLAY_TYPE")) {
    for (const char* c = type; *c; ++c) g_displayType += static_cast<char16_t>(static_cast<unsigned char>(*c));
    g_TestDisplayType = g_displayType.c_str();
  }
}

}  // namespace
#endif

namespace {

// The first lines of the log: where the game runs, so that a log read later says it.
void logSetting() {
  const SIZE screen = platform::screenSize();
  g_DebugLog("skarnfell: backend %s, screen %dx%d",
             platform::backendKind() == platform::BackendKind::Sdl ? "sdl (a window)" : "headless (nothing shown)",
             static_cast<int>(screen.cx), static_cast<int>(screen.cy));
  g_DebugLog("skarnfell: audio sink %s", platform::audio::sinkDescription().c_str());
  g_DebugLog("skarnfell: device root %s", platform::deviceRoot().c_str());
}

}  // namespace

int main() {
  // Before any thread starts: every thread inherits the blocked close signals.
  platform::watchCloseSignals();
  registerClassLibrary();
  registerGameClasses();
  if (!platform::openBackend()) {
    std::fputs("skarnfell: the display could not be opened\n", stderr);
    return -1;
  }
  logSetting();
  // Out of this process only the last frame is ever read, and only through the control channel (its
  // png); the tests' history of frames would hold 768 KB a frame. Without a channel none is kept.
  const char* control = std::getenv("SKARNFELL_CONTROL");
  platform::headless::setFrameCapacity(control != nullptr && *control != '\0' ? 1 : 0);
#ifdef SKARNFELL_TEST_PROGRAM
  prepareTestProgram();
#endif
  const int exitCode = WinMain(nullptr, nullptr, u"", SW_SHOW);
  platform::closeBackend();
  platform::stopCloseSignalWatch();
  return exitCode;
}
