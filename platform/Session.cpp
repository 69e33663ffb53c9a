#include "platform/Session.h"

#include "platform/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRequestMagic = 0x4D574B53u;  // "SKWM"
constexpr uint32_t kMetaMagic = 0x4E574B53u;     // "SKWN"
constexpr uint32_t kMaxNameChars = 4096;
constexpr uint32_t kLastUserMessage = 0x7FFF;

enum : uint32_t { kMessageRequest = 1, kForegroundRequest = 2 };

// One request, in the host's byte order (both ends are on this machine); cbData bytes follow.
// The reply is one int64_t.
struct WireRequest {
  uint32_t magic;
  uint32_t kind;
  uint32_t message;
  uint32_t cbData;
  uint64_t wParam;
  uint64_t lParam;
  uint64_t dwData;
};

struct Config {
  std::mutex mutex;
  std::string overrideDir;
  std::set<std::string> reported;
  std::set<std::string> swept;  // folders already cleared of entries whose owner is gone
};

Config& config() {
  static Config* c = new Config;
  return *c;
}

std::atomic<DWORD> g_timeoutMs{kDefaultRemoteSendTimeoutMs};

// How many of a window's requests have been handed to its thread and not yet dropped there.
using DeliveryCount = std::shared_ptr<std::atomic<size_t>>;

struct Published {
  HWND hwnd;
  int fd;
  std::string socketPath;
  std::string metaPath;
  DeliveryCount delivering;
};

// The listener thread runs while at least one window is published. Published listening sockets
// are closed only by it, so none is closed under a poll in progress.
struct State {
  std::mutex lifeMutex;  // serialises starting and stopping the listener
  std::mutex mutex;
  std::map<uint64_t, Published> published;
  std::vector<int> toClose;
  bool stopping = false;
  int wakeFd = -1;
  std::thread listener;
  // Written by the listener only.
  std::atomic<size_t> heldBytes{0};
  std::atomic<size_t> peakBytes{0};
};

State& state() {
  static State* s = new State;
  return *s;
}

void report(const std::string& text) {
  Config& c = config();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!c.reported.insert(text).second) return;
  std::fprintf(stderr, "skarnfell: %s\n", text.c_str());
}

std::string configuredDir() {
  {
    Config& c = config();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.overrideDir.empty()) return c.overrideDir;
  }
  const char* dir = std::getenv("SKARNFELL_SESSION_DIR");
  if (dir && *dir) return dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/skarnfell";
  return "/tmp/skarnfell-" + std::to_string(geteuid());
}

int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

Clock::time_point deadlineFromNow() {
  return Clock::now() + std::chrono::milliseconds(g_timeoutMs.load(std::memory_order_relaxed));
}

bool peerAllowed(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
  return peerCredentialAllowed(peer);
}

bool fillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool pidGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }

// --- metadata file: magic, class length, title length (UTF-16 units), class, title ---

bool writeMeta(const std::string& path, const std::u16string& className, const std::u16string& title) {
  if (className.size() > kMaxNameChars || title.size() > kMaxNameChars) return false;
  std::string bytes;
  uint32_t head[3] = {kMetaMagic, static_cast<uint32_t>(className.size()), static_cast<uint32_t>(title.size())};
  bytes.append(reinterpret_cast<const char*>(head), sizeof head);
  bytes.append(reinterpret_cast<const char*>(className.data()), className.size() * 2);
  bytes.append(reinterpret_cast<const char*>(title.data()), title.size() * 2);
  std::string temporary = path + ".new";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool readMeta(const std::string& path, std::u16string* className, std::u16string* title) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr size_t kMaxSize = 12 + 4 * kMaxNameChars;
  char buffer[kMaxSize + 1];
  size_t size = 0;
  ssize_t n;
  while (size <= kMaxSize && (n = read(fd, buffer + size, kMaxSize + 1 - size)) > 0) size += static_cast<size_t>(n);
  close(fd);
  uint32_t head[3];
  if (size < sizeof head || size > kMaxSize) return false;
  std::memcpy(head, buffer, sizeof head);
  if (head[0] != kMetaMagic || head[1] > kMaxNameChars || head[2] > kMaxNameChars) return false;
  if (size != sizeof head + 2u * (head[1] + head[2])) return false;
  className->resize(head[1]);
  title->resize(head[2]);
  std::memcpy(className->data(), buffer + sizeof head, head[1] * 2u);
  std::memcpy(title->data(), buffer + sizeof head + head[1] * 2u, head[2] * 2u);
  return true;
}

// --- sending side ---

// Connects and checks the listener's user. -1 with *error set on failure.
int connectTo(const std::string& path, Clock::time_point deadline, int* error) {
  sockaddr_un address;
  if (!fillAddress(path, &address)) {
    *error = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // A blocking connect waits only while the listener's backlog is full; bound that wait.
  int ms = std::max(remainingMs(deadline), 1);
  timeval limit{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    *error = errno;
    close(fd);
    return -1;
  }
  if (!peerAllowed(fd)) {
    *error = EPERM;
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

bool writeAll(int fd, const void* data, size_t size, Clock::time_point deadline) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    int ms = remainingMs(deadline);
    if (ms == 0) return false;
    pollfd out{fd, POLLOUT, 0};
    poll(&out, 1, ms);
  }
  return true;
}

// Waits for the reply, delivering messages sent to this thread meanwhile. 0 when the other end
// closes or the deadline passes.
LRESULT waitReply(int fd, Clock::time_point deadline) {
  detail::QueueRef self = detail::currentQueue();
  int64_t reply = 0;
  size_t got = 0;
  for (;;) {
    int ms = remainingMs(deadline);
    if (ms == 0) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {detail::queueWakeFd(*self), POLLIN, 0}};
    if (poll(fds, 2, ms) < 0 && errno != EINTR) return 0;
    if (fds[1].revents & POLLIN) {
      detail::drainWakeFd(*self);
      detail::deliverSentMessages(self);
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = recv(fd, reinterpret_cast<char*>(&reply) + got, sizeof reply - got, 0);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return 0;
    }
    got += static_cast<size_t>(n);
    if (got == sizeof reply) return static_cast<LRESULT>(reply);
  }
}

LRESULT exchange(const std::string& path, const WireRequest& request, const void* payload) {
  Clock::time_point deadline = deadlineFromNow();
  int error = 0;
  int fd = connectTo(path, deadline, &error);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT result = 0;
  if (writeAll(fd, &request, sizeof request, deadline) &&
      (request.cbData == 0 || writeAll(fd, payload, request.cbData, deadline))) {
    result = waitReply(fd, deadline);
  }
  close(fd);
  return result;
}

// --- receiving side ---

// What the listener reads a request's bytes through: the request's own buffer grows only by what
// has arrived, so a header claiming a large block costs nothing until the block comes.
constexpr size_t kReadChunk = 64 * 1024;

struct Connection {
  int fd = -1;
  HWND hwnd = nullptr;
  DeliveryCount delivering;
  Clock::time_point deadline;
  Clock::time_point lastActivity;
  WireRequest head{};
  size_t got = 0;
  std::vector<unsigned char> data;
  size_t counted = 0;  // the part of data's capacity in State::heldBytes
};

void countHeld(Connection& c, size_t capacity) {
  State& s = state();
  if (capacity >= c.counted) {
    size_t now = s.heldBytes.fetch_add(capacity - c.counted, std::memory_order_relaxed) + (capacity - c.counted);
    if (now > s.peakBytes.load(std::memory_order_relaxed)) s.peakBytes.store(now, std::memory_order_relaxed);
  } else {
    s.heldBytes.fetch_sub(c.counted - capacity, std::memory_order_relaxed);
  }
  c.counted = capacity;
}

void dropConnection(Connection& c) {
  if (c.fd >= 0) close(c.fd);
  c.fd = -1;
  std::vector<unsigned char>().swap(c.data);
  countHeld(c, 0);
}

bool validRequest(const WireRequest& r) {
  if (r.magic != kRequestMagic) return false;
  if (r.kind == kForegroundRequest) return r.cbData == 0;
  if (r.kind != kMessageRequest) return false;
  if (r.message == WM_COPYDATA) return r.cbData <= kMaxCopyDataBytes;
  return r.message >= WM_USER && r.message <= kLastUserMessage && r.cbData == 0;
}

// Adds arrived bytes; the buffer at most doubles at a time and never exceeds the size announced.
void append(Connection& c, const unsigned char* bytes, size_t size) {
  const size_t needed = c.data.size() + size;
  if (needed > c.data.capacity())
    c.data.reserve(std::min<size_t>(c.head.cbData, std::max(needed, 2 * c.data.capacity())));
  c.data.insert(c.data.end(), bytes, bytes + size);
  countHeld(c, c.data.capacity());
}

// Queues the complete request on the window's thread, which writes the reply and closes.
void handOver(Connection& c) {
  auto sent = std::make_shared<detail::SentMessage>();
  sent->hwnd = c.hwnd;
  sent->replyFd = c.fd;
  c.fd = -1;
  countHeld(c, 0);
  DeliveryCount delivering = c.delivering;
  delivering->fetch_add(1);
  sent->servedBy = std::shared_ptr<void>(nullptr, [delivering](void*) { delivering->fetch_sub(1); });
  if (c.head.kind == kForegroundRequest) {
    sent->kind = detail::SentMessage::Kind::Foreground;
  } else {
    sent->message = c.head.message;
    sent->wParam = static_cast<WPARAM>(c.head.wParam);
    sent->lParam = static_cast<LPARAM>(c.head.lParam);
    if (c.head.message == WM_COPYDATA) {
      sent->bytes = std::move(c.data);
      sent->copy.dwData = static_cast<ULONG_PTR>(c.head.dwData);
      sent->copy.cbData = c.head.cbData;
      sent->copy.lpData = sent->bytes.empty() ? nullptr : sent->bytes.data();
      sent->lParam = reinterpret_cast<LPARAM>(&sent->copy);
    }
  }
  detail::WindowTarget target = detail::resolveWindow(sent->hwnd);
  if (target.kind == detail::WindowTarget::Kind::Local) detail::queueSentMessage(target.owner, std::move(sent));
  // Otherwise (window gone, or its thread ended) the message is dropped here and the sender sees
  // the connection close.
}

// Reads what has arrived. False once the connection is finished with (closed or handed over).
bool readRequest(Connection& c, std::vector<unsigned char>& chunk) {
  for (;;) {
    ssize_t n;
    if (c.got < sizeof c.head) {
      n = recv(c.fd, reinterpret_cast<char*>(&c.head) + c.got, sizeof c.head - c.got, 0);
    } else {
      n = recv(c.fd, chunk.data(), std::min(chunk.size(), c.head.cbData - c.data.size()), 0);
      if (n > 0) append(c, chunk.data(), static_cast<size_t>(n));
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) break;
    c.got += static_cast<size_t>(n);
    c.lastActivity = Clock::now();
    if (c.got == sizeof c.head && !validRequest(c.head)) break;
    if (c.got >= sizeof c.head && c.data.size() == c.head.cbData) {
      handOver(c);
      return false;
    }
  }
  dropConnection(c);
  return false;
}

// Makes room for one more connection to the window: at most kMaxConnectionsPerWindow are served at
// once, counting requests its thread has not finished with. The one idle the longest gives way;
// false when every one is with the window's thread.
bool makeRoom(HWND hwnd, const DeliveryCount& delivering, std::vector<Connection>& connections) {
  size_t serving = delivering->load();
  Connection* idlest = nullptr;
  for (Connection& c : connections) {
    if (c.fd < 0 || c.hwnd != hwnd) continue;
    ++serving;
    if (!idlest || c.lastActivity < idlest->lastActivity) idlest = &c;
  }
  if (serving < kMaxConnectionsPerWindow) return true;
  if (!idlest) return false;
  dropConnection(*idlest);
  return true;
}

void acceptAll(const Published& window, std::vector<Connection>& connections) {
  for (;;) {
    int fd = accept4(window.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!peerAllowed(fd) || !makeRoom(window.hwnd, window.delivering, connections)) {
      close(fd);
      continue;
    }
    Connection c;
    c.fd = fd;
    c.hwnd = window.hwnd;
    c.delivering = window.delivering;
    c.deadline = deadlineFromNow();
    c.lastActivity = Clock::now();
    connections.push_back(std::move(c));
  }
}

void listenerMain() {
  State& s = state();
  std::vector<Connection> connections;
  std::vector<pollfd> fds;
  std::vector<Published> windows;  // copies of the listening ends, with no paths
  std::vector<unsigned char> chunk(kReadChunk);
  auto closed = [](const Connection& c) { return c.fd < 0; };
  for (;;) {
    fds.assign(1, pollfd{s.wakeFd, POLLIN, 0});
    windows.clear();
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      for (int fd : s.toClose) close(fd);
      s.toClose.clear();
      if (s.stopping) break;
      for (auto& [id, p] : s.published) {
        fds.push_back(pollfd{p.fd, POLLIN, 0});
        windows.push_back(Published{p.hwnd, p.fd, {}, {}, p.delivering});
      }
    }
    size_t firstConnection = fds.size();
    int timeout = -1;
    for (const Connection& c : connections) {
      fds.push_back(pollfd{c.fd, POLLIN, 0});
      int ms = remainingMs(c.deadline);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) continue;
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      (void)!read(s.wakeFd, &count, sizeof count);
    }
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      bool keep = true;
      if (fds[firstConnection + i].revents) keep = readRequest(c, chunk);
      if (keep && remainingMs(c.deadline) == 0) dropConnection(c);  // partial for too long
    }
    std::erase_if(connections, closed);
    for (size_t i = 1; i < firstConnection; ++i)
      if (fds[i].revents & POLLIN) acceptAll(windows[i - 1], connections);
    std::erase_if(connections, closed);
  }
  for (Connection& c : connections) dropConnection(c);
}

void wakeListener(State& s) {
  uint64_t one = 1;
  (void)!write(s.wakeFd, &one, sizeof one);
}

// Caller holds lifeMutex.
void ensureListener(State& s) {
  if (s.listener.joinable()) return;
  s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  s.stopping = false;
  s.listener = std::thread(listenerMain);
}

struct EntryName {
  long pid = 0;
  std::string stem;    // "w-<pid>-<id>"
  std::string suffix;  // after the first '.'
};

bool parseEntryName(const char* name, EntryName* out) {
  std::string_view text(name);
  if (!text.starts_with("w-")) return false;
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view stem = text.substr(0, dot);
  size_t dash = stem.find('-', 2);
  if (dash == std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(stem.data() + 2, stem.data() + dash, out->pid);
  if (ec != std::errc() || end != stem.data() + dash) return false;
  out->stem = std::string(stem);
  out->suffix = std::string(text.substr(dot + 1));
  return true;
}

bool nameMatches(const std::u16string& name, const char16_t* wanted) {
  return wanted == nullptr || detail::sameName(name, std::u16string(wanted));
}

// Whether nothing listens on the socket any more. A listener with a full backlog is still there.
bool listenerGone(const std::string& path) {
  sockaddr_un address;
  if (!fillAddress(path, &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  const int error = rc == 0 ? 0 : errno;
  close(fd);
  return error == ECONNREFUSED;
}

// Removes the entries of windows whose owner is gone: their socket has no listener, or, for an
// entry without a socket (half published or half removed), their process has ended.
void removeOrphans(const std::string& dir) {
  std::map<std::string, std::vector<EntryName>> stems;
  if (DIR* folder = opendir(dir.c_str())) {
    while (dirent* d = readdir(folder)) {
      EntryName entry;
      if (parseEntryName(d->d_name, &entry)) stems[entry.stem].push_back(entry);
    }
    closedir(folder);
  }
  for (const auto& [stem, entries] : stems) {
    const bool hasSocket = std::any_of(entries.begin(), entries.end(), [](const EntryName& e) { return e.suffix == "sock"; });
    const bool gone = hasSocket ? listenerGone(dir + "/" + stem + ".sock") : pidGone(entries.front().pid);
    if (!gone) continue;
    for (const EntryName& e : entries) unlink((dir + "/" + e.stem + "." + e.suffix).c_str());
  }
}

}  // namespace

void setSessionDir(const std::string& path) {
  Config& c = config();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.overrideDir = path;
}

std::string sessionDir() {
  std::string dir = configuredDir();
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    report("session folder cannot be made: " + dir);
    return {};
  }
  struct stat info;
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    report("session folder refused (not a private folder of this user): " + dir);
    return {};
  }
  bool first;
  {
    Config& c = config();
    std::lock_guard<std::mutex> lock(c.mutex);
    first = c.swept.insert(dir).second;
  }
  if (first) removeOrphans(dir);
  return dir;
}

bool peerCredentialAllowed(const ucred& peer) { return peer.uid == geteuid(); }

void setRemoteSendTimeout(DWORD milliseconds) { g_timeoutMs.store(milliseconds, std::memory_order_relaxed); }

ReceiveBuffers receiveBuffers() {
  State& s = state();
  return ReceiveBuffers{s.heldBytes.load(std::memory_order_relaxed), s.peakBytes.load(std::memory_order_relaxed)};
}

}  // namespace platform

namespace platform::detail {

void publishWindow(HWND hwnd, uint64_t windowId, const std::u16string& className, const std::u16string& title) {
  std::string dir = sessionDir();
  if (dir.empty()) return;
  std::string stem = dir + "/w-" + std::to_string(getpid()) + "-" + std::to_string(windowId);
  Published entry{hwnd, -1, stem + ".sock", stem + ".meta", nullptr};
  std::string temporary = entry.socketPath + ".new";
  sockaddr_un address;
  if (!fillAddress(temporary, &address)) {
    report("session folder path too long for a socket: " + dir);
    return;
  }
  if (!writeMeta(entry.metaPath, className, title)) return;
  // Listening before the socket takes its name: a socket found under its name always has a
  // listener unless its process has gone.
  entry.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  unlink(temporary.c_str());
  if (entry.fd < 0 || bind(entry.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(entry.fd, 16) != 0 || rename(temporary.c_str(), entry.socketPath.c_str()) != 0) {
    if (entry.fd >= 0) close(entry.fd);
    unlink(temporary.c_str());
    unlink(entry.metaPath.c_str());
    return;
  }
  entry.delivering = std::make_shared<std::atomic<size_t>>(0);
  State& s = state();
  std::lock_guard<std::mutex> life(s.lifeMutex);
  ensureListener(s);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.published[windowId] = std::move(entry);
  }
  wakeListener(s);
}

void unpublishWindow(uint64_t windowId) {
  State& s = state();
  std::lock_guard<std::mutex> life(s.lifeMutex);
  bool last;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.published.find(windowId);
    if (it == s.published.end()) return;
    unlink(it->second.metaPath.c_str());
    unlink(it->second.socketPath.c_str());
    s.toClose.push_back(it->second.fd);
    s.published.erase(it);
    last = s.published.empty();
    if (last) s.stopping = true;
  }
  wakeListener(s);
  if (!last) return;
  s.listener.join();
  close(s.wakeFd);
  s.wakeFd = -1;
}

std::string findPublishedWindow(const char16_t* className, const char16_t* title) {
  std::string dir = sessionDir();
  if (dir.empty()) return {};
  std::set<std::string> own;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& [id, p] : s.published) own.insert(p.socketPath);
  }
  std::vector<EntryName> candidates;
  std::set<std::string> metas;
  std::vector<EntryName> others;
  if (DIR* folder = opendir(dir.c_str())) {
    while (dirent* d = readdir(folder)) {
      EntryName entry;
      if (!parseEntryName(d->d_name, &entry)) continue;
      if (entry.suffix == "meta") {
        metas.insert(entry.stem);
        candidates.push_back(entry);
      } else {
        others.push_back(entry);
      }
    }
    closedir(folder);
  }
  // Leftovers of processes that ended half-way through publishing or unpublishing.
  for (const EntryName& e : others)
    if ((e.suffix != "sock" || !metas.count(e.stem)) && pidGone(e.pid))
      unlink((dir + "/" + e.stem + "." + e.suffix).c_str());

  for (const EntryName& e : candidates) {
    std::string stem = dir + "/" + e.stem;
    std::string socketPath = stem + ".sock", metaPath = stem + ".meta";
    // This process's own windows are found in its own table. Its entries appear in the folder a
    // moment before they are recorded as its own (and before the window is in the table), and a
    // remote handle to one of them would carry only the messages that may cross processes.
    if (own.count(socketPath) || e.pid == static_cast<long>(getpid())) continue;
    std::u16string foundClass, foundTitle;
    if (!readMeta(metaPath, &foundClass, &foundTitle)) {
      if (pidGone(e.pid)) unlink(metaPath.c_str());
      continue;
    }
    if (!nameMatches(foundClass, className) || !nameMatches(foundTitle, title)) continue;
    int error = 0;
    int fd = connectTo(socketPath, deadlineFromNow(), &error);
    if (fd >= 0) {
      close(fd);
      return socketPath;
    }
    // Refused: nobody listens any more. Missing: unpublished, or its process ended before naming it.
    if (error == ECONNREFUSED || (error == ENOENT && pidGone(e.pid))) {
      unlink(socketPath.c_str());
      unlink(metaPath.c_str());
    }
  }
  return {};
}

bool publishedWindowAlive(const std::string& socketPath) {
  int error = 0;
  int fd = connectTo(socketPath, deadlineFromNow(), &error);
  if (fd < 0) return false;
  close(fd);
  return true;
}

LRESULT sendToPublishedWindow(const std::string& socketPath, UINT message, WPARAM wParam, LPARAM lParam) {
  WireRequest request{kRequestMagic, kMessageRequest, message, 0, wParam, static_cast<uint64_t>(lParam), 0};
  const void* payload = nullptr;
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!copy || copy->cbData > kMaxCopyDataBytes || (copy->cbData != 0 && !copy->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    request.cbData = copy->cbData;
    request.dwData = copy->dwData;
    request.lParam = 0;
    payload = copy->lpData;
  } else if (message < WM_USER || message > kLastUserMessage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return exchange(socketPath, request, payload);
}

BOOL foregroundPublishedWindow(const std::string& socketPath) {
  WireRequest request{kRequestMagic, kForegroundRequest, 0, 0, 0, 0, 0};
  return exchange(socketPath, request, nullptr) != 0 ? TRUE : FALSE;
}

}  // namespace platform::detail
