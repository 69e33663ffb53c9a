/*
 * Runs a hidden window whose messages are turned into calls on player records, held in a table
 * indexed by slot number. WM_COPYDATA brings the commands that carry data (open, loop, seek) and
 * WM_USER the plain operations, both with the slot in wParam. Each message first checks that the
 * game's window still exists, and the process ends when it does not. The table and the list of
 * replaced players have no lock, because they are touched only on the thread that runs the message
 * loop.
 */
#include "mediaserver/MediaServer.h"

#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <cstdlib>
#include <cstring>
#include <vector>

ServerPlayer* g_ServerPlayers[kServerPlayerSlots] = {};

namespace {

constexpr const WCHAR* kServerClass = u"PelkDShowServer";
constexpr const WCHAR* kGameClass = u"CorvanetClass";
constexpr const WCHAR* kGameTitle = u"Corvanet - Skarnfell";
// Offset of the path in an open command's data block.
constexpr size_t kPathOffset = 8;

// Players pushed out of their slot by a new open: unreachable to senders, still closed at the end.
std::vector<ServerPlayer*> s_replacedPlayers;
HWND s_serverWindow = nullptr;

// An out-of-range slot and an empty one both give null. WPARAM is unsigned, so a negative number
// sent as a slot turns into a huge one and fails the same test.
ServerPlayer* playerAt(WPARAM slot) {
  if (slot >= static_cast<WPARAM>(kServerPlayerSlots)) return nullptr;
  return g_ServerPlayers[slot];
}

// The server lives only while the game's window does.
void endIfGameGone() {
  // The handle is null until CreateWindowExW has returned, so messages that arrive while the
  // window is being created cannot end the process.
  if (!s_serverWindow || FindWindowW(kGameClass, kGameTitle)) return;
  // std::exit does not return to ServerWinMain, so its clean-up after the message loop would not
  // run; the players are closed here instead.
  closeAllServerPlayers();
  std::exit(0);
}

void openPlayer(WPARAM slot, const uint8_t* data, size_t size) {
  if (slot >= static_cast<WPARAM>(kServerPlayerSlots)) return;
  // The path must end inside the block.
  if (size < kPathOffset + sizeof(WCHAR)) return;
  // Characters are copied out with memcpy because the block need not be aligned for WCHAR. A
  // two-character path needs 8 + 3 * 2 = 14 bytes with its terminator; with 12 bytes the loop runs
  // out before a zero and the open is dropped.
  std::u16string path;
  bool terminated = false;
  for (size_t at = kPathOffset; at + sizeof(WCHAR) <= size; at += sizeof(WCHAR)) {
    WCHAR c;
    std::memcpy(&c, data + at, sizeof c);
    if (c == 0) {
      terminated = true;
      break;
    }
    path.push_back(c);
  }
  if (!terminated) return;
  auto* player = new ServerPlayer();
  player->m_playerState = 100;
  player->m_pathCopy = std::move(path);
  // m_path points into the record's own string, so m_pathCopy must not change while m_path is in
  // use.
  player->m_path = player->m_pathCopy.c_str();
  player->buildGraph();
  player->m_playerState = 300;
  // The new player takes the slot only after its graph has been built; the old record is kept for
  // closeAllServerPlayers rather than deleted.
  if (g_ServerPlayers[slot]) s_replacedPlayers.push_back(g_ServerPlayers[slot]);
  g_ServerPlayers[slot] = player;
}

LRESULT onCopyData(WPARAM slot, const COPYDATASTRUCT* copy) {
  // The command is the first four bytes of the block, so a shorter block has none to read.
  if (!copy || !copy->lpData || copy->cbData < 4) return 0;
  const auto* data = static_cast<const uint8_t*>(copy->lpData);
  int32_t command;
  std::memcpy(&command, data, sizeof command);
  switch (command) {
    case MEDIA_CMD_OPEN:
      openPlayer(slot, data, copy->cbData);
      return 0;
    case MEDIA_CMD_LOOP:
      if (ServerPlayer* p = playerAt(slot)) {
        // For a loop command the number of plays travels in dwData, not in the block.
        p->startLoopThread(p->m_event, p->m_control, p->m_seeking, static_cast<int32_t>(copy->dwData),
                           &p->m_loopThreadId);
      }
      return 0;
    case MEDIA_CMD_SEEK:
      if (ServerPlayer* p = playerAt(slot)) {
        // The reply is the low 32 bits of the stop time (or of -1).
        return static_cast<LRESULT>(static_cast<uint32_t>(p->seek(static_cast<int64_t>(slot))));
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT onOperation(WPARAM slot, LPARAM operation) {
  ServerPlayer* p = playerAt(slot);
  if (!p) return 0;
  switch (operation) {
    case MEDIA_OP_RUN:
    case MEDIA_OP_RESUME:
      if (p->m_control) {
        p->m_control->Run();
        // The states set here (400 running, 500 paused, 600 stopped) are the ones queryState
        // derives from the graph, so both must stay in step.
        p->m_playerState = 400;
      }
      return 0;
    case MEDIA_OP_PAUSE:
      if (p->m_control) {
        p->m_control->Pause();
        p->m_playerState = 500;
      }
      return 0;
    case MEDIA_OP_STOP:
      if (p->m_control) {
        p->m_control->Stop();
        p->m_playerState = 600;
      }
      return 0;
    case MEDIA_OP_CLOSE:
      // The closed record stays in its slot with its interfaces null: later operations do nothing
      // and a query answers 0 until an open replaces it.
      if (p->close()) p->m_playerState = 0;
      return 0;
    case MEDIA_OP_QUERY:
      return p->queryState();
    default:
      return 0;
  }
}

}  // namespace

void closeAllServerPlayers() {
  // Taken by reference so that the table entry itself is cleared and no later message can reach
  // the deleted record.
  for (ServerPlayer*& p : g_ServerPlayers) {
    if (p) {
      p->close();
      delete p;
      p = nullptr;
    }
  }
  for (ServerPlayer* p : s_replacedPlayers) {
    p->close();
    delete p;
  }
  s_replacedPlayers.clear();
}

LRESULT ServerWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent from other processes are handled inside GetMessageW and never come out of it, so
  // the game-window check runs here for them too.
  endIfGameGone();
  switch (message) {
    case WM_COPYDATA:
      return onCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_USER:
      return onOperation(wParam, lParam);
    case WM_CLOSE:
      // DestroyWindow sends WM_DESTROY, which posts the quit message that ends the loop in
      // ServerWinMain.
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

int ServerWinMain(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ServerWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(0));
  wc.lpszClassName = kServerClass;
  if (!RegisterClassW(&wc)) return 0;
  // The window title equals the class name, so this finds a server that is already running, and
  // the second one leaves.
  if (FindWindowW(kServerClass, kServerClass)) return 0;
  HWND hwnd = CreateWindowExW(WS_EX_NOACTIVATE, kServerClass, kServerClass, WS_DISABLED, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 0;
  s_serverWindow = hwnd;
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    endIfGameGone();
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  s_serverWindow = nullptr;
  closeAllServerPlayers();
  return 1;
}
