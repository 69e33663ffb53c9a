// The test control channel: how a test drives the headless backend of another process.
//
// Guarantees:
// - The server listens on `control-<name>.sock` in the session folder (mode 0600, inside the
//   folder's 0700) from open to close of the headless backend. It refuses to take over a socket of
//   that name that another process still listens on. Peers of another user are dropped unread.
// - One command per line (at most 4096 bytes), one answer line per command: "ok" with the values
//   asked for, or "error <why>". Commands of one connection run in the order received; input
//   commands post their messages before their answer is written. Input refused while the program
//   has no game window yet (setGameWindow) answers "error no game window yet".
// - Up to 8 connections are served at once, each on its own thread, so an idle or abandoned client
//   never holds up the next one. A ninth takes the place of the one idle the longest; when all
//   eight are running a command it is answered "error busy" and closed. A client that hangs up
//   during wait-frames ends that wait.
// - Stopping the server ends every connection and every wait in progress (wait-frames then answers
//   "error the channel is closing") before it returns; messages sent meanwhile to the stopping
//   thread's windows by a command in progress are delivered, so a focus command cannot hold it up.
//
// Commands (numbers are decimal, or hexadecimal after 0x):
//   key down|up <vk>               pointer down|move|up <x> <y>        close
//   focus game                     focus away                          orientation <dmdo>
//   power <flags> -> ok <queues that took it>
//   answer <id>                    boxes -> ok <count>
//   box <index> -> ok <type> <answer> <caption>\t<text>   (UTF-8; tabs and line ends become spaces)
//   frames -> ok <count>           wait-frames <count> <timeout ms>    png <path>
//   clock virtual <ms>             clock advance <ms>                  clock real
//   ping -> ok
#pragma once
#include "platform/Win32Types.h"

#include <optional>
#include <string>

namespace platform::headless {

// Whether `name` may name a channel.
bool validControlName(const std::string& name);

// Starts the server for `name`; false when the name is refused, the socket cannot be made or
// another live process owns it. One server at a time.
bool startControlServer(const std::string& name);
void stopControlServer();

// The client end, for the test that drives.
class ControlClient {
 public:
  ControlClient() = default;
  ~ControlClient();
  ControlClient(ControlClient&& other) noexcept;
  ControlClient& operator=(ControlClient&& other) noexcept;
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  // Connects to the channel `name` in the session folder, trying again until it listens or
  // `timeoutMs` has passed.
  static std::optional<ControlClient> connect(const std::string& name, DWORD timeoutMs);

  // Sends one command (without its line end) and answers the reply line, or nothing when the
  // server did not answer within `timeoutMs` or went away; the connection is then dropped and
  // every later request answers nothing.
  std::optional<std::string> request(const std::string& command, DWORD timeoutMs = 10000);

 private:
  explicit ControlClient(int fd) : fd_(fd) {}
  void drop();
  int fd_ = -1;
  std::string pending_;
};

}  // namespace platform::headless
