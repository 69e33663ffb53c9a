// The server program as a process, in a device folder and a session folder of its own, messaged from
// this process, which owns the game's window. Under AddressSanitizer a server that leaks ends with a
// non-zero code, so each exit code 0 also says that every player was closed and freed.
#include "mediaserver/MediaServer.h"
#include "platform/Messages.h"
#include "platform/Session.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(30);

struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/skarnfell-mediaserver-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// The server with its output discarded; killed at the end of the test unless it ended by itself.
class Server {
 public:
  Server(const std::string& device, const std::string& session, const std::string& wav) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      if (entry.rfind("SKARNFELL_", 0) != 0) env.push_back(entry);
    }
    env.push_back("SKARNFELL_ROOT=" + device);
    env.push_back("SKARNFELL_SESSION_DIR=" + session);
    env.push_back("SKARNFELL_AUDIO=wav:" + wav);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = SKARNFELL_MEDIA_SERVER_PATH;
    char* argv[] = {program, nullptr};
    if (posix_spawn(&m_pid, program, nullptr, nullptr, argv, envp.data()) != 0) m_pid = -1;
  }
  ~Server() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // Its exit code, 128 + signal, or -1 when it did not end in time.
  int waitForExit() {
    for (auto deadline = Clock::now() + kLimit; Clock::now() < deadline; std::this_thread::yield()) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  bool started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
};

LRESULT gameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A WAVE file of `ms` milliseconds, 44100 Hz stereo 16-bit, every sample `value`.
void writeWave(const std::string& path, int ms, int16_t value) {
  uint32_t frames = 44100u * static_cast<uint32_t>(ms) / 1000u;
  uint32_t data = frames * 4;
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  putLe(out, 36 + data, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  putLe(out, 16, 4);
  putLe(out, 1, 2);
  putLe(out, 2, 2);
  putLe(out, 44100, 4);
  putLe(out, 44100 * 4, 4);
  putLe(out, 4, 2);
  putLe(out, 16, 2);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  putLe(out, data, 4);
  for (uint32_t i = 0; i < frames * 2; ++i) putLe(out, static_cast<uint16_t>(value), 2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
}

// Samples of the recorded output that are not silence.
size_t soundingSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t sounding = 0;
  for (size_t at = 44; at + 2 <= bytes.size(); at += 2) {
    int16_t s;
    std::memcpy(&s, bytes.data() + at, 2);
    if (s != 0) ++sounding;
  }
  return sounding;
}

TEST(MediaServerProcess, PlaysForTheGameWhileItsWindowExists) {
  Folder device, session, output;
  platform::setSessionDir(session.path);
  platform::setRemoteSendTimeout(30000);
  writeWave(device.path + "/tone.wav", 200, 8000);
  WNDCLASSW game{};
  game.lpfnWndProc = &gameWndProc;
  game.lpszClassName = u"CorvanetClass";
  RegisterClassW(&game);
  HWND gameWindow = CreateWindowExW(0, u"CorvanetClass", u"Corvanet - Skarnfell", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(gameWindow, nullptr);

  const std::string wav = output.path + "/out.wav";
  Server server(device.path, session.path, wav);
  ASSERT_TRUE(server.started());
  HWND window = nullptr;
  for (auto deadline = Clock::now() + kLimit; !window && Clock::now() < deadline; std::this_thread::yield())
    window = FindWindowW(u"PelkDShowServer", u"PelkDShowServer");
  ASSERT_NE(window, nullptr);

  std::u16string path = u"\\Tone.WAV";
  std::vector<uint8_t> block(8 + (path.size() + 1) * 2, 0);
  int32_t open = MEDIA_CMD_OPEN;
  std::memcpy(block.data(), &open, 4);
  std::memcpy(block.data() + 8, path.data(), path.size() * 2);
  COPYDATASTRUCT copy{0, static_cast<DWORD>(block.size()), block.data()};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, MEDIA_OP_RUN), 0);
  // The tone plays in real time: on a busy machine it may have ended before the query.
  LRESULT state = SendMessageW(window, WM_USER, 0, MEDIA_OP_QUERY);
  EXPECT_TRUE(state == 400 || state == 600) << state;
  for (auto deadline = Clock::now() + kLimit; state != 600 && Clock::now() < deadline; std::this_thread::yield())
    state = SendMessageW(window, WM_USER, 0, MEDIA_OP_QUERY);
  EXPECT_EQ(state, 600);
  // 200 ms of two channels; the mixer may trim a few frames at either end.
  EXPECT_GE(soundingSamples(wav), 44100u * 2 / 5 * 9 / 10);

  Server second(device.path, session.path, output.path + "/second.wav");
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.waitForExit(), 0);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, MEDIA_OP_QUERY), 600);

  DestroyWindow(gameWindow);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, MEDIA_OP_QUERY), 0);
  EXPECT_EQ(server.waitForExit(), 0);
  platform::setSessionDir("");
}

}  // namespace
