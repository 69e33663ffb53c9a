// The game program: opens the display backend the environment asks for (platform/Backend.h), runs
// WinMain and ends with its exit code. It reads no command line.
//
// The test build (SKARNFELL_TEST_PROGRAM) runs the stand-in application class of the tests
// (tests/host/support/TestMIDlet.h) and takes a few test-only settings from the environment, so that
// the process tests can drive it from outside:
//   SKARNFELL_TEST_DISPLAY_TYPE   the display type WinMain opens instead of the built-in one
// and its log is line-buffered, so that a test reading it sees each line as it is written.
#include "classlib/ClassLibrary.h"
#include "game/GameRegistration.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "runtime/host/app/Startup.h"

#include <cstdio>

#ifdef SKARNFELL_TEST_PROGRAM
#include "tests/host/support/TestMIDlet.h"

#include <cstdlib>
#include <string>

namespace {

std::u16string g_displayType;

// Before WinMain.
void prepareTestProgram() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TestMIDlet::install();
  TestMIDlet::s_frameThread = true;
  if (const char* type = std::getenv("SKARNFELL_TEST_DISPLAY_TYPE")) {
    for (const char* c = type; *c; ++c) g_displayType += static_cast<char16_t>(static_cast<unsigned char>(*c));
    g_TestDisplayType = g_displayType.c_str();
  }
}

}  // namespace
#endif

int main() {
  registerClassLibrary();
  registerGameClasses();
  if (!platform::openBackend()) {
    std::fputs("skarnfell: the display could not be opened\n", stderr);
    return -1;
  }
#ifdef SKARNFELL_TEST_PROGRAM
  prepareTestProgram();
#endif
  const int exitCode = WinMain(nullptr, nullptr, u"", SW_SHOW);
  platform::closeBackend();
  return exitCode;
}
