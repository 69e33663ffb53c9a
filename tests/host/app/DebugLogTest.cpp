// The debug log and its redirect to "log.txt" beside the program, in the device's folder.
#include "runtime/DebugLog.h"

#include "platform/DeviceFiles.h"
#include "platform/Threads.h"
#include "runtime/host/app/HostSettings.h"
#include "tests/host/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using devicetest::ScratchDevice;

namespace {

// The program's folder as the device names it, plus the log file's name.
std::u16string logPathBesideProgram() {
  WCHAR module[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::u16string path(module, length);
  // rfind finds the last backslash and the + 1 keeps it, so the file name follows the folder
  // directly. Without a backslash, npos + 1 wraps to 0 and the bare file name is left.
  return path.substr(0, path.rfind(u'\\') + 1) + hostsettings::LOG_FILE_NAME;
}

std::string line(const std::string& text) {
  char prefix[32];
  // The expected prefix is the calling thread's id in upper-case hex, so this matches lines logged
  // by the same thread that builds the expectation.
  snprintf(prefix, sizeof prefix, "<%X> ", GetCurrentThreadId());
  return prefix + text + "\n";
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::deviceMakeFolders("\\Program Files\\Corvanet\\Skarnfell")); }
  // Closing here covers a test that stops at a failed ASSERT with its log still redirected. It
  // runs before m_device, which holds the file, is destroyed.
  void TearDown() override { g_CloseLogFile(); }
  std::string logText() const { return m_device.readDevice(u"\\Program Files\\Corvanet\\Skarnfell\\log.txt"); }

  ScratchDevice m_device;
};

TEST_F(DebugLogTest, RedirectWritesLogTxtBesideTheProgram) {
  ASSERT_EQ(g_RedirectLog(logPathBesideProgram().c_str()), 1);
  g_DebugLog("openDisplay: %s %d", "GDI", 1);
  // 3000 characters go in and 1023 are expected back, still with the prefix and the newline around
  // them.
  g_DebugLog("%s", std::string(3000, 'x').c_str());
  g_CloseLogFile();
  EXPECT_EQ(logText(), line("openDisplay: GDI 1") + line(std::string(1023, 'x'))) << "a long text is cut at 1023";

  g_DebugLog("after close");
  EXPECT_EQ(logText().find("after close"), std::string::npos) << "closed: the log is back on standard output";

  ASSERT_EQ(g_RedirectLog(logPathBesideProgram().c_str()), 1);
  g_DebugLog("second run");
  g_CloseLogFile();
  EXPECT_EQ(logText(), line("second run")) << "each redirect starts the file afresh";
}

TEST_F(DebugLogTest, RefusedPathsRedirectNothing) {
  const char16_t* refused[] = {
      nullptr,
      u"\\Program Files\\..\\..\\log.txt",
      u"\\Program Files\\Corvanet\\Skarnfell\\log\u263A.txt",  // not an 8-bit path
      u"\\Missing\\log.txt",
      u"log.txt",  // not a device path
  };
  for (const char16_t* path : refused) {
    // A good redirect comes first in each round: it empties the file, and it gives the refused
    // call an open log to close. The line logged afterwards must then be missing from that file.
    ASSERT_EQ(g_RedirectLog(logPathBesideProgram().c_str()), 1);
    EXPECT_EQ(g_RedirectLog(path), 0);
    g_DebugLog("refused");
    EXPECT_EQ(logText(), "") << "the earlier log file was closed all the same";
  }
  EXPECT_EQ(devicetest::ScratchDevice::read(m_device.scratch() / "log.txt"), "<none>");
}

}  // namespace
