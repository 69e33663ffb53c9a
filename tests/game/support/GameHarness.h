// The headless game harness: the program's start-up in the test's process with the real PelkVortl
// (sample device folder, headless backend, a private session folder, the game window in front, the
// GDI display), on a virtual clock that starts at 0, with the game thread left out: the test runs the
// loop's own pass itself, frame by frame.
//
//   step(n)        n passes of the loop; after each, the clock moves by the sleep the pass chose
//   pump()         delivers injected input and focus changes (window procedure -> canvas callbacks)
//   key*/pointer*  input through the headless backend (then pump), or straight MIDP codes
//   focusAway/Back the person switches away from the game and back
//   lastFrame()    the last presented frame
//   storeRecord    the bytes a record store holds on the device
//
// With threaded() the game thread is real and the clock is the real one (threaded tests).
#pragma once

#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/SpriteHooks.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/StaticClass.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/app/Startup.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/platform/support/WindowTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tools/datakit/SampleDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace gametest {

namespace headless = platform::headless;

class GameHarness : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 800;
  static constexpr int HEIGHT = 480;

  // Threaded tests call this from their constructor: a real game thread on the real clock.
  void threaded() { m_threaded = true; }

  void SetUp() override {
    StaticClass::clearTestConstants();
    writeDevice();
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    if (!m_threaded) headless::useVirtualClock(0);
    g_WindowState().reset();
    g_Running.store(1);
    g_StartRefused.store(0);
    registerGameClasses();
    cGame::s_threadless = !m_threaded;
    g_RegisterWindowClass(nullptr);
    ASSERT_EQ(g_CreateMainWindow(nullptr, SW_SHOW), 1);
    m_window = g_WindowState().window;
    ASSERT_EQ(impl()->openDisplay(u"GDI"), 1);
    ASSERT_EQ(impl()->startVM(), 1);
    g_WindowState().application = impl()->m_application;
    ASSERT_NE(game(), nullptr);
    if (!m_threaded) game()->enterLoop();
  }

  void TearDown() override {
    ApplicationImpl* i = impl();
    i->shutdown();
    i->setShutdown(false);
    i->resumeAllThreads();
    g_StopPowerNotifications();
    if (IsWindow(m_window)) DestroyWindow(m_window);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_WindowState().reset();
    platform::setGameWindow(nullptr);
    platform::closeBackend();
    g_Running.store(1);
    cGame::s_threadless = false;
    cGame::s_testFrameHook = nullptr;
    cGame::s_testLoadingStepBudget = 0;
    std::fill(std::begin(cGame::s_testHandlers), std::end(cGame::s_testHandlers), nullptr);
    setSpriteHooks(defaultSpriteHooks());
  }

  // The device folder the game starts on: the sample data set, unless a fixture writes another.
  virtual void writeDevice() { testpaths::writeSampleDevice(m_device.root()); }

  static ApplicationImpl* impl() { return ApplicationImpl::instance(); }
  static GameStatics& statics() { return gameStatics(); }
  static cGame* game() { return impl()->m_application ? gameStatics().cGame_game : nullptr; }

  // n passes of the loop; the clock moves by each pass's sleep. Once the game stops, the exit steps
  // run (once) and further steps do nothing. Answers the last sleep.
  int64_t step(int n = 1) {
    int64_t sleepMs = 0;
    for (int i = 0; i < n; ++i) {
      if (statics().cGame_runState.load() < 0) {
        finish();
        break;
      }
      bool ranFrame = false;
      sleepMs = game()->runPass(&ranFrame);
      headless::advanceClock(static_cast<uint64_t>(sleepMs));
      game()->endPass(ranFrame);
      ++m_passes;
    }
    return sleepMs;
  }
  // The loop's end after the game was stopped.
  void finish() {
    if (m_exited) return;
    m_exited = true;
    game()->exitSteps();
  }
  bool exited() const { return m_exited; }

  void pump() { g_PumpMessages(); }
  void key(UINT virtualKey, bool down) {
    headless::key(virtualKey, down);
    pump();
  }
  void keyPress(UINT virtualKey) {
    headless::keyPress(virtualKey);
    pump();
  }
  void pointer(platform::PointerAction action, int x, int y) {
    headless::pointer(action, x, y);
    pump();
  }
  void focusAway() {
    headless::focusAway();
    pump();
  }
  void focusBack() {
    headless::focus(m_window);
    pump();
  }
  static std::optional<headless::Frame> lastFrame() { return headless::lastFrame(); }

  // The record stores of the install folder, as files.
  std::filesystem::path install() const { return m_device.root() / "program files" / "corvanet" / "skarnfell"; }
  // The bytes of a store's first record, empty when there is none; saves still on their way to the
  // disk are waited for.
  std::vector<uint8_t> storeRecord(const std::string& store) const {
    javax_microedition_rms_RecordStore::finishSaves();
    std::ifstream in(install() / ("rms_" + store + ".dat_1.dat"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // A handler for one state, in place of the game's.
  static void installHandler(int32_t state, cGame::StateHandler handler) { cGame::s_testHandlers[state] = handler; }

  LogCapture m_log;
  devicetest::ScratchDevice m_device;
  wintest::SessionFolder m_session;
  HWND m_window = nullptr;
  bool m_threaded = false;
  bool m_exited = false;
  int m_passes = 0;
};

}  // namespace gametest
