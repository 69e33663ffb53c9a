// libFuzzer target for the media server's WM_COPYDATA handler: any slot, dwData and data block,
// against the tests' recording graph. Bytes 0-7 are the slot, 8-15 dwData, the rest the block. Every
// player is closed after each input; a call through a released graph aborts.
// How to build and run it: fuzz/CMakeLists.txt.
#include "mediaserver/MediaServer.h"
#include "platform/Messages.h"
#include "tests/mediaserver/support/FakeGraph.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    setGraphFactory(&FakeGraph::kFactory);
    return true;
  }();
  (void)ready;
  uint64_t slot = 0;
  uint64_t dwData = 0;
  if (size >= 8) std::memcpy(&slot, data, 8);
  if (size >= 16) std::memcpy(&dwData, data + 8, 8);
  // A copy of exactly the block's bytes, so that a read past it is caught.
  std::vector<uint8_t> block(data + (size < 16 ? size : 16), data + size);
  COPYDATASTRUCT copy{dwData, static_cast<DWORD>(block.size()), block.empty() ? nullptr : block.data()};
  ServerWndProc(nullptr, WM_COPYDATA, static_cast<WPARAM>(slot), reinterpret_cast<LPARAM>(&copy));
  closeAllServerPlayers();
  if (FakeGraph::live() != 0 || FakeGraph::callsAfterRelease() != 0) std::abort();
  FakeGraph::reset();
  return 0;
}
