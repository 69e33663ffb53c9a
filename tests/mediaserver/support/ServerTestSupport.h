// Messages to the server's window procedure as a sender would build them, with the fake graph in
// place of the platform's for the length of a test.
#pragma once
#include "mediaserver/MediaServer.h"
#include "platform/Messages.h"
#include "tests/mediaserver/support/FakeGraph.h"
#include "tests/platform/support/WindowTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ServerTest : public ::testing::Test {
 protected:
  // The server's window is found by name across processes: each test has a session of its own, so
  // that servers of tests running at the same time never meet.
  wintest::SessionFolder m_session;

  void SetUp() override {
    FakeGraph::reset();
    setGraphFactory(&FakeGraph::kFactory);
  }
  void TearDown() override {
    closeAllServerPlayers();
    EXPECT_EQ(FakeGraph::live(), 0);
    EXPECT_EQ(FakeGraph::callsAfterRelease(), 0);
    setGraphFactory(nullptr);
    FakeGraph::reset();
  }

  static std::vector<uint8_t> block(int32_t command, const std::u16string& path = u"", bool terminate = true) {
    std::vector<uint8_t> bytes(8 + path.size() * 2 + (terminate ? 2 : 0), 0);
    std::memcpy(bytes.data(), &command, 4);
    if (!path.empty()) std::memcpy(bytes.data() + 8, path.data(), path.size() * 2);
    return bytes;
  }
  static LRESULT copyData(WPARAM slot, std::vector<uint8_t> bytes, ULONG_PTR dwData = 0) {
    COPYDATASTRUCT copy{dwData, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
    return ServerWndProc(nullptr, WM_COPYDATA, slot, reinterpret_cast<LPARAM>(&copy));
  }
  static LRESULT open(WPARAM slot, const std::u16string& path = u"\\My Documents\\tune.wav") {
    return copyData(slot, block(MEDIA_CMD_OPEN, path));
  }
  static LRESULT loop(WPARAM slot, ULONG_PTR plays) { return copyData(slot, block(MEDIA_CMD_LOOP), plays); }
  static LRESULT op(WPARAM slot, LPARAM operation) { return ServerWndProc(nullptr, WM_USER, slot, operation); }
  static FakeGraph* graphAt(WPARAM slot) { return static_cast<FakeGraph*>(g_ServerPlayers[slot]->m_control); }
};
