// Start-up as WinMain does it, piece by piece, in the test's process: the sample device folder, the
// headless backend, a fresh private session folder, the main window and the stand-in application
// class. The test opens the display and starts the runtime itself (start() does both as WinMain
// does); afterwards everything is shut down and put back, the runtime's shutdown state included.
#pragma once

#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/Orientation.h"
#include "platform/Shell.h"
#include "platform/Window.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/StaticClass.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/app/Startup.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/host/support/TestMIDlet.h"
#include "tests/platform/support/WindowTestSupport.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tools/datakit/SampleDevice.h"

#include <gtest/gtest.h>

namespace startuptest {

class StartupFixture : public ::testing::Test {
 protected:
  static constexpr int FRAME_WIDTH = 800;
  static constexpr int FRAME_HEIGHT = 480;

  void SetUp() override {
    StaticClass::clearTestConstants();
    testpaths::writeSampleDevice(m_device.root());
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    g_WindowState().reset();
    g_Running.store(1);
    g_StartRefused.store(0);
    TestMIDlet::install();
    TestMIDlet::resetCounts();
    g_RegisterWindowClass(nullptr);
    ASSERT_EQ(g_CreateMainWindow(nullptr, SW_SHOW), 1);
    m_window = g_WindowState().window;
  }

  void TearDown() override {
    ApplicationImpl* impl = ApplicationImpl::instance();
    impl->shutdown();
    impl->setShutdown(false);
    impl->resumeAllThreads();
    g_StopPowerNotifications();
    if (IsWindow(m_window)) DestroyWindow(m_window);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_WindowState().reset();
    platform::setGameWindow(nullptr);
    platform::closeBackend();
    platform::injectRotation(platform::kStartOrientation, false);
    AllKeys(FALSE);
    g_Running.store(1);
    TestMIDlet::uninstall();
    TestMIDlet::resetCounts();
  }

  static ApplicationImpl* impl() { return ApplicationImpl::instance(); }

  // WinMain's steps 8 to 12: the GDI display, the runtime, the Application handed to the window.
  void start() {
    ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
    ASSERT_EQ(impl()->startVM(), 1);
    g_WindowState().application = impl()->m_application;
  }

  static TestMIDlet* midlet() {
    Application* application = impl()->m_application;
    return application ? static_cast<TestMIDlet*>(application->m_midlet) : nullptr;
  }

  LogCapture m_log;
  devicetest::ScratchDevice m_device;
  wintest::SessionFolder m_session;
  HWND m_window = nullptr;
};

}  // namespace startuptest
