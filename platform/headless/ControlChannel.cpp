/*
 * Lets another process drive the headless program through text commands on a Unix socket in the
 * session folder, and provides the client for it. A listening thread checks each peer's
 * credentials and gives every admitted connection a thread of its own, which cuts the input into
 * lines, runs them one by one and sends one answer line for each. The connection list is shared
 * under the server's mutex, while starting and stopping are serialised by a separate lock.
 * Stopping joins the listener first, then waits for the connections, and only then closes the
 * descriptors they use. The client sends one line and waits for one line, and gives up the
 * connection when that fails.
 */
#include "platform/headless/ControlChannel.h"

#include "platform/Session.h"
#include "platform/Threads.h"
#include "platform/WindowInternal.h"
#include "platform/headless/Headless.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::headless {
namespace {

// Limits what may stay buffered without a line end, after the complete lines have been taken out.
constexpr size_t MAX_LINE = 4096;
constexpr size_t MAX_NAME = 64;
// Has to be whole seconds: serve divides it by 1000 and sets no microseconds.
constexpr int SEND_TIMEOUT_MS = 5000;
constexpr size_t MAX_CONNECTIONS = 8;

using Clock = std::chrono::steady_clock;

bool socketAddress(const std::string& name, sockaddr_un* address, std::string* path) {
  const std::string folder = sessionDir();
  if (folder.empty()) return false;
  *path = folder + "/control-" + name + ".sock";
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The path must fit with its terminating zero, so a path exactly as long as sun_path is refused
  // too.
  if (path->size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path->c_str(), path->size() + 1);
  return true;
}

// Asked at both ends: the server checks who connected, and the client checks who is listening. The
// credentials come from the kernel, not from the peer's own words.
bool peerAllowed(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peerCredentialAllowed(peer);
}

// Continues after partial sends. False may mean that part of the bytes has already left, so the
// stream cannot be used for another line afterwards. On the server's sockets a send that times out
// also ends here.
bool sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// --- command parsing ---

template <class T>
bool parseNumber(const std::string& text, T* out) {
  // The sign and the 0x prefix are taken off first and the rest is read as an unsigned magnitude:
  // "-0x10" becomes base 16, magnitude 16, result -16. A lone "0x" keeps base 10 and fails at the
  // x.
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool negative = begin != end && *begin == '-';
  if (negative) ++begin;
  int base = 10;
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  if (begin == end || *begin == '-' || *begin == '+') return false;
  uint64_t magnitude = 0;
  auto [stop, error] = std::from_chars(begin, end, magnitude, base);
  // The whole text has to be a number: "12a" stops before the end and is refused, as is a
  // magnitude beyond 64 bits.
  if (error != std::errc() || stop != end) return false;
  if constexpr (std::is_signed_v<T>) {
    // A negative value may be one larger in magnitude: for int, -2147483648 passes and 2147483648
    // does not.
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u)) return false;
    *out = negative ? static_cast<T>(-static_cast<int64_t>(magnitude)) : static_cast<T>(magnitude);
  } else {
    // Unsigned targets refuse every minus sign, even "-0", instead of wrapping around.
    if (negative || magnitude > std::numeric_limits<T>::max()) return false;
    *out = static_cast<T>(magnitude);
  }
  return true;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// An answer is a single line, and `box` separates caption from text with a tab, so neither
// character may come from the text itself.
std::string flattened(const std::u16string& text) {
  std::string out = detail::utf8Of(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

std::string answerOf(bool done) { return done ? "ok" : "error refused"; }

// Input finds no window before the program has made its game window: the client is early, not wrong.
std::string inputAnswerOf(bool done) {
  if (done) return "ok";
  return gameWindow() ? "error refused" : "error no game window yet";
}

std::string runPointer(const std::vector<std::string>& w) {
  static const std::pair<const char*, PointerAction> ACTIONS[] = {
      {"down", PointerAction::Down}, {"move", PointerAction::Move}, {"up", PointerAction::Up}};
  int x = 0, y = 0;
  // The verb is word 0 and is counted, so a complete command has four words with the coordinates
  // at 2 and 3.
  if (w.size() != 4 || !parseNumber(w[2], &x) || !parseNumber(w[3], &y)) return "error usage: pointer down|move|up x y";
  for (const auto& [name, action] : ACTIONS)
    if (w[1] == name) return inputAnswerOf(pointer(action, x, y));
  return "error usage: pointer down|move|up x y";
}

std::string runBox(const std::vector<std::string>& w) {
  size_t index = 0;
  if (w.size() != 2 || !parseNumber(w[1], &index)) return "error usage: box index";
  // The index is checked and used on one local list, so a box recorded meanwhile cannot make the
  // two disagree.
  std::vector<MessageBoxRecord> boxes = messageBoxes();
  if (index >= boxes.size()) return "error no such box";
  const MessageBoxRecord& box = boxes[index];
  return "ok " + std::to_string(box.type) + " " + std::to_string(box.answer) + " " + flattened(box.caption) + "\t" +
         flattened(box.text);
}

std::string runClock(const std::vector<std::string>& w) {
  uint64_t ms = 0;
  // Handled first because it is the only form with two words; the others must carry a number.
  if (w.size() == 2 && w[1] == "real") {
    useRealClock();
    return "ok";
  }
  if (w.size() != 3 || !parseNumber(w[2], &ms)) return "error usage: clock virtual|advance ms, clock real";
  if (w[1] == "virtual") {
    useVirtualClock(ms);
    return "ok";
  }
  if (w[1] == "advance") {
    if (!virtualClockInUse()) return "error the clock is real";
    advanceClock(ms);
    return "ok";
  }
  return "error usage: clock virtual|advance ms, clock real";
}

// `cancelled` ends a wait early: the server is stopping or the client has gone.
std::string run(const std::string& line, const std::function<bool()>& cancelled) {
  const std::vector<std::string> w = wordsOf(line);
  // A verb with the wrong number of words either gets its usage text or, where the count is part
  // of the condition, falls through to "unknown command".
  if (w.empty()) return "error empty command";
  const std::string& verb = w[0];
  if (verb == "ping" && w.size() == 1) return "ok";
  if (verb == "key") {
    UINT vk = 0;
    if (w.size() != 3 || (w[1] != "down" && w[1] != "up") || !parseNumber(w[2], &vk)) return "error usage: key down|up vk";
    return inputAnswerOf(key(vk, w[1] == "down"));
  }
  if (verb == "pointer") return runPointer(w);
  if (verb == "close" && w.size() == 1) return inputAnswerOf(close());
  if (verb == "focus" && w.size() == 2 && w[1] == "game") return inputAnswerOf(deliverBack());
  if (verb == "focus" && w.size() == 2 && w[1] == "away") return inputAnswerOf(focusAway());
  if (verb == "power") {
    DWORD flags = 0;
    if (w.size() != 2 || !parseNumber(w[1], &flags)) return "error usage: power flags";
    return "ok " + std::to_string(power(flags));
  }
  if (verb == "orientation") {
    DWORD value = 0;
    if (w.size() != 2 || !parseNumber(w[1], &value)) return "error usage: orientation dmdo";
    return answerOf(orientation(value));
  }
  if (verb == "answer") {
    int id = 0;
    if (w.size() != 2 || !parseNumber(w[1], &id)) return "error usage: answer id";
    scriptMessageBoxAnswer(id);
    return "ok";
  }
  if (verb == "boxes" && w.size() == 1) return "ok " + std::to_string(messageBoxes().size());
  if (verb == "box") return runBox(w);
  if (verb == "frames" && w.size() == 1) return "ok " + std::to_string(frameCount());
  if (verb == "wait-frames") {
    uint64_t count = 0;
    DWORD timeout = 0;
    if (w.size() != 3 || !parseNumber(w[1], &count) || !parseNumber(w[2], &timeout)) return "error usage: wait-frames count ms";
    // Blocks this connection's thread until the frame count is reached, the time is up or
    // `cancelled` answers true. A false result does not say which of the last two it was, so
    // `cancelled` is asked again for the answer.
    if (waitForFrameCountUnless(count, timeout, cancelled)) return "ok";
    return cancelled() ? "error the channel is closing" : "error timed out";
  }
  if (verb == "png") {
    // The path is cut from the raw line, not from the words, so spaces inside it survive: in "png
    // /tmp/a b.png" the search starts at 3, finds the path at 4 and takes everything from there.
    size_t start = line.find("png") + 3;
    start = line.find_first_not_of(' ', start);
    if (start == std::string::npos) return "error usage: png path";
    return savePng(line.substr(start)) ? "ok" : "error cannot write the frame";
  }
  if (verb == "clock") return runClock(w);
  return "error unknown command";
}

// --- server ---

// One client. Its thread owns `fd` and closes it; others may only shut it down, under the server's
// lock while `fd` is still set.
struct Connection {
  int fd = -1;
  std::thread thread;
  bool busy = false;      // running a command
  bool dropped = false;   // shut down to make room
  bool finished = false;  // its thread is done
  // Set on admission and at the start and end of each command; admit compares it to find the
  // connection idle the longest.
  Clock::time_point lastUsed;
};

// The descriptors and the path are set before the listening thread starts and reset after the
// connections have been waited for, so the threads read the descriptors without a lock.
struct Server {
  std::mutex lifecycle;  // serialises start and stop
  std::thread thread;
  int listenFd = -1;
  int wakeFd = -1;  // readable from the moment the server stops
  int doneFd = -1;  // readable whenever a connection has finished
  std::string path;
  std::atomic<bool> stopping{false};
  std::mutex mutex;  // guards connections
  std::list<std::shared_ptr<Connection>> connections;
};

Server& server() {
  // Never deleted: destroying it at exit while the thread is still joinable would terminate the
  // process.
  static Server* s = new Server;
  return *s;
}

void notifyEvent(int eventFd) {
  uint64_t one = 1;
  (void)!write(eventFd, &one, sizeof one);
}

// Waits until `fd` is readable or the server stops; false when it stops.
bool waitReadable(int fd, int wakeFd) {
  // Nobody reads the wake descriptor, so once raised it stays readable and ends the waits of all
  // threads, not just the first.
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    int n = poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    // The wake descriptor is looked at first, so stopping wins over input that is already waiting.
    if (n < 0 || (fds[1].revents & POLLIN)) return false;
    // Any event counts, a hang-up included: the caller's recv then reports the end.
    if (fds[0].revents) return true;
  }
}

// Whether the client has closed its end (asked while a command waits). One that only stopped
// sending still reads its answers.
bool peerGone(int fd) {
  // No events are requested because poll reports hang-ups and errors regardless; the timeout of 0
  // makes it a mere look.
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
}

void setBusy(Server& s, Connection& c, bool busy) {
  std::lock_guard<std::mutex> lock(s.mutex);
  c.busy = busy;
  c.lastUsed = Clock::now();
}

void serve(Server& s, const std::shared_ptr<Connection>& c) {
  const int fd = c->fd;
  // Limits how long a client that does not read its answers can hold this thread in a send.
  timeval timeout{SEND_TIMEOUT_MS / 1000, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const std::function<bool()> cancelled = [&s, fd] { return s.stopping.load() || peerGone(fd); };
  std::string buffer;
  char chunk[1024];
  while (waitReadable(fd, s.wakeFd)) {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    bool open = true;
    // One chunk may hold several commands or a part of one: after "ping\nboxes\npi" two commands
    // run and "pi" waits for the next chunk.
    for (size_t end; open && (end = buffer.find('\n')) != std::string::npos;) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      setBusy(s, *c, true);
      const std::string answer = run(line, cancelled) + "\n";
      // Idle from before the answer leaves: the client may send its next command, and a newcomer may
      // arrive, as soon as it has read it; the order of last use is the order of the answers.
      setBusy(s, *c, false);
      open = sendAll(fd, answer);
    }
    if (!open) break;
    if (buffer.size() > MAX_LINE) {
      sendAll(fd, "error line too long\n");
      break;
    }
  }
  {
    // Closing and clearing `fd` under the lock keeps admit from shutting down a descriptor number
    // that the system has already given to something else.
    std::lock_guard<std::mutex> lock(s.mutex);
    ::close(c->fd);
    c->fd = -1;
    c->finished = true;
  }
  // Raised after `finished` is set, so whoever it wakes finds the flag in place.
  notifyEvent(s.doneFd);
}

// Caller holds the server's lock. Joins the threads of connections that have ended.
void reapFinished(Server& s) {
  for (auto it = s.connections.begin(); it != s.connections.end();) {
    if ((*it)->finished) {
      (*it)->thread.join();
      it = s.connections.erase(it);
    } else {
      ++it;
    }
  }
}

// Takes a new client. At the limit the connection idle the longest makes room; when every one is
// running a command the newcomer is told so and closed.
void admit(Server& s, int fd) {
  std::lock_guard<std::mutex> lock(s.mutex);
  // Comes first, so each connection looked at below still has an open descriptor.
  reapFinished(s);
  size_t live = 0;
  Connection* idlest = nullptr;
  for (const auto& c : s.connections) {
    // Dropped connections stay listed until their threads end, but no longer count towards the
    // limit.
    if (c->dropped) continue;
    ++live;
    if (!c->busy && (!idlest || c->lastUsed < idlest->lastUsed)) idlest = c.get();
  }
  if (live >= MAX_CONNECTIONS) {
    // The second bound caps the list at 16, eight live and eight on their way out, so quick
    // newcomers cannot pile up threads whose predecessors are still ending.
    if (!idlest || s.connections.size() >= 2 * MAX_CONNECTIONS) {
      sendAll(fd, "error busy\n");
      ::close(fd);
      return;
    }
    idlest->dropped = true;
    // Reading only: its thread sees the end and closes it, after any answer it is still sending.
    ::shutdown(idlest->fd, SHUT_RD);
  }
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  c->lastUsed = Clock::now();
  // The thread starts while the lock is held and needs that lock to finish, so it cannot be done
  // before it is in the list. Its own shared pointer keeps the connection alive meanwhile.
  c->thread = std::thread(serve, std::ref(s), c);
  s.connections.push_back(std::move(c));
}

void listenLoop(Server& s) {
  while (waitReadable(s.listenFd, s.wakeFd)) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A peer that is not allowed is closed without an answer.
    if (peerAllowed(fd))
      admit(s, fd);
    else
      ::close(fd);
  }
}

bool allFinished(Server& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& c : s.connections)
    if (!c->finished) return false;
  return true;
}

// Waits for every connection to end. A command may be waiting for a message sent to this thread's
// windows (focus changes are delivered on the window's thread): those are delivered meanwhile.
void awaitConnections(Server& s) {
  const detail::QueueRef self = detail::currentQueue();
  for (;;) {
    // Drained before delivering: a message queued after the drain raises the descriptor again, so
    // the poll below cannot sleep through it. A connection that finishes after the check likewise
    // leaves doneFd readable.
    detail::drainWakeFd(*self);
    detail::deliverSentMessages(self);
    if (allFinished(s)) break;
    pollfd fds[2] = {{s.doneFd, POLLIN, 0}, {detail::queueWakeFd(*self), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    // Reading resets the counter; without it the poll would return at once every time until the
    // last connection ended.
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      (void)!read(s.doneFd, &count, sizeof count);
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  reapFinished(s);
}

// Whether a process listens on the socket at `address`.
bool someoneListens(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return live;
}

}  // namespace

bool validControlName(const std::string& name) {
  // The name becomes part of a file name, so slashes and dots are refused and it cannot lead out
  // of the session folder.
  if (name.empty() || name.size() > MAX_NAME) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool startControlServer(const std::string& name) {
  Server& s = server();
  std::lock_guard<std::mutex> lock(s.lifecycle);
  // A joinable thread means that a server is already running; a second start is refused, whatever
  // its name.
  if (s.thread.joinable() || !validControlName(name)) return false;
  sockaddr_un address;
  std::string path;
  if (!socketAddress(name, &address, &path)) return false;
  struct stat info;
  // lstat judges a symbolic link itself, so a link is not taken for a socket. A socket file on
  // which nobody answers is removed because bind refuses an existing path.
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || someoneListens(address)) return false;
    unlink(path.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  // The mode is set before listen, as connections are refused until then; nobody gets in under the
  // wider mode.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0) {
    ::close(fd);
    unlink(path.c_str());
    return false;
  }
  int wake = eventfd(0, EFD_CLOEXEC);
  // Non-blocking, so that reading it never holds up the stopping thread.
  int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0 || done < 0) {
    if (wake >= 0) ::close(wake);
    if (done >= 0) ::close(done);
    ::close(fd);
    unlink(path.c_str());
    return false;
  }
  s.listenFd = fd;
  s.wakeFd = wake;
  s.doneFd = done;
  s.path = path;
  s.stopping.store(false);
  s.thread = std::thread(listenLoop, std::ref(s));
  return true;
}

void stopControlServer() {
  Server& s = server();
  std::lock_guard<std::mutex> lock(s.lifecycle);
  if (!s.thread.joinable()) return;
  // Everything that waits looks at one of these: input polls the wake descriptor, frame waits ask
  // whether the server is stopping.
  s.stopping.store(true);
  notifyEvent(s.wakeFd);
  // Called after the flag is set, so a waiter that asks `cancelled` again gets true.
  wakeFrameWaiters();
  // With the listener gone no connection can be added, so the list waited for next only shrinks.
  s.thread.join();
  awaitConnections(s);
  unlink(s.path.c_str());
  ::close(s.listenFd);
  ::close(s.wakeFd);
  ::close(s.doneFd);
  s.listenFd = s.wakeFd = s.doneFd = -1;
  s.path.clear();
}

// --- client ---

ControlClient::~ControlClient() {
  if (fd_ >= 0) ::close(fd_);
}

ControlClient::ControlClient(ControlClient&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pending_(std::move(other.pending_)) {}

ControlClient& ControlClient::operator=(ControlClient&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The source is left with -1, so exactly one object closes the descriptor.
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::move(other.pending_);
  }
  return *this;
}

// Tries every 20 ms until the deadline, which lets a client start before its server. A timeout of
// 0 still makes one attempt, and a peer that is not allowed is treated like a failed connect.
std::optional<ControlClient> ControlClient::connect(const std::string& name, DWORD timeoutMs) {
  sockaddr_un address;
  std::string path;
  if (!validControlName(name) || !socketAddress(name, &address, &path)) return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && peerAllowed(fd))
      return ControlClient(fd);
    ::close(fd);
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Final for this object: later requests answer nothing until a new connection is assigned to it.
// Leftover bytes go too, so they cannot mix with a new stream.
void ControlClient::drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
}

std::optional<std::string> ControlClient::request(const std::string& command, DWORD timeoutMs) {
  // An embedded line end would make two commands with two answers, and the second would be taken
  // for the reply to a later request.
  if (fd_ < 0 || command.find('\n') != std::string::npos) return std::nullopt;
  if (!sendAll(fd_, command + "\n")) {
    drop();
    return std::nullopt;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Buffered bytes are looked at before polling, because the line may already be complete.
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fds{fd_, POLLIN, 0};
    // Once the time is up this counts as a poll without result, so a timeout, a poll error and a
    // closed peer all reach the same exit below.
    int n = left <= 0 ? 0 : poll(&fds, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    char chunk[1024];
    ssize_t got = n > 0 ? recv(fd_, chunk, sizeof chunk, 0) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A reply that comes later would be taken for the next command's.
      drop();
      return std::nullopt;
    }
    pending_.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace platform::headless
