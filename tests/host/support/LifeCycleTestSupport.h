// A running runtime with an 800 x 480 screen Image over a frame buffer of the test's, the stand-in
// application class registered as class 132, and the main loop's flag and display put back after
// each test.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/display/DisplayDevice.h"
#include "runtime/host/display/ScreenImage.h"
#include "runtime/host/app/WindowState.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/host/support/TestMIDlet.h"

#include <cstdint>
#include <vector>

namespace lifecycletest {

// A back-end that only counts presents.
class CountingDisplay : public DisplayDevice {
 public:
  CountingDisplay() : DisplayDevice(800, 480, 800, 480) {}
  int32_t open(HWND) override { return 1; }
  void close() override {}
  int32_t setNormalMode() override { return 1; }
  int32_t setFullScreenMode() override { return 1; }
  void setScaleNearest() override {}
  void setScaleSmooth() override {}
  int32_t getScreenWidth() override { return m_screenWidth; }
  int32_t getScreenHeight() override { return m_screenHeight; }
  int32_t getBitsPerPixel() override { return 16; }
  int32_t getBytesPerPixel() override { return 2; }
  int32_t getScreenPitch() override { return 1600; }
  int32_t getFramePitch() override { return 1600; }
  int32_t lockFrame() override { return 1; }
  int32_t unlockFrame() override { return 1; }
  void* getFrameBuffer() override { return nullptr; }
  int32_t present() override {
    ++m_presents;
    return 1;
  }
  int m_presents = 0;
};

class LifeCycleTest : public devicetest::DeviceTest {
 protected:
  static constexpr int WIDTH = 800;
  static constexpr int HEIGHT = 480;

  void SetUp() override {
    DeviceTest::SetUp();
    TestMIDlet::install();
    TestMIDlet::resetCounts();
    g_Running.store(1);
    app()->setScreenImage(ScreenImage::create(WIDTH, HEIGHT, m_frame.data()));
  }
  void TearDown() override {
    DeviceTest::TearDown();
    TestMIDlet::uninstall();
    g_Running.store(1);
    g_Display.store(nullptr);
  }

  TestMIDlet* midlet() { return static_cast<TestMIDlet*>(app()->m_midlet); }
  TestCanvas* canvas() { return midlet() ? midlet()->canvas : nullptr; }
  // startApp of the stand-in, which makes its canvas current.
  TestMIDlet* started() {
    app()->startApp();
    return midlet();
  }
  uint16_t framePixel(int x, int y) const { return m_frame[static_cast<size_t>(y) * WIDTH + x]; }

  std::vector<uint16_t> m_frame = std::vector<uint16_t>(static_cast<size_t>(WIDTH) * HEIGHT);
};

}  // namespace lifecycletest
