/*
 * Maps the device's absolute paths onto a host folder and does file work there without following
 * links below that folder. A path is split, checked and case-folded into components; openParent
 * then walks from the root one folder descriptor at a time, and the operation acts on the last
 * name relative to the folder it reached. mapDevicePath shares the splitting but only builds text.
 * The root is resolved on first successful use and cached under a mutex. Many failures reach the
 * caller through errno, so cleanup steps save and restore it.
 */
#include "platform/DeviceFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Guards the three variables below. It is not recursive and report() takes it, so report() must
// not be called while it is held.
std::mutex g_rootMutex;
std::string g_root;          // set by tests; empty: the environment's or the default
std::string g_resolvedRoot;  // the root with its links resolved; empty until the first use succeeds
std::set<std::string> g_reported;

constexpr char DATA_HINT[] =
    "the build writes the sample data into <build>/device, and tools/run.sh points SKARNFELL_ROOT there";

// Each problem once per run: the same refusal would otherwise repeat at every file access.
void report(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    // The whole text is the key, so the same file failing for a new reason is still printed.
    if (!g_reported.insert(text).second) return;
  }
  std::fprintf(stderr, "skarnfell: %s\n", text.c_str());
}

// The root as configured, and where that came from (for messages).
std::string configuredRoot(const char** source) {
  {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (!g_root.empty()) {
      *source = "as set in-process";
      return g_root;
    }
  }
  // An empty variable counts as unset, here and for the two below; without a usable HOME the
  // folder falls under /tmp.
  if (const char* root = getenv("SKARNFELL_ROOT"); root && *root) {
    *source = "SKARNFELL_ROOT";
    return root;
  }
  *source = "the default device folder (SKARNFELL_ROOT is not set)";
  if (const char* data = getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/skarnfell/device";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/skarnfell/device";
}

const char16_t PROGRAM_FILES[] = u"\\Program Files";
const char16_t MODULE_PATH[] = u"\\Program Files\\Corvanet\\Skarnfell\\Skarnfell.exe";

char16_t foldCase(char16_t c) {
  // Covers A-Z and the accented capitals of Latin-1, whose small forms lie 32 higher: 0xC4 becomes
  // 0xE4. 0xD7 is the multiplication sign and has no small form; adding 32 would turn it into the
  // division sign.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  return c;
}

// Writes one code point in one to four bytes: 0xE4 becomes 0xC3 0xA4. Surrogates must be joined or
// refused beforehand, since the three-byte branch would encode a lone one as it stands.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A host name back in the device's 8-bit form; false when the device cannot name it (a character
// above 0xFF, or bytes that are not UTF-8).
bool narrowHostName(std::string_view name, std::string* out) {
  out->clear();
  for (size_t i = 0; i < name.size(); ++i) {
    auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      out->push_back(static_cast<char>(b));
    } else if ((b & 0xE0) == 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
      // 0xC3 0xA4 gives (3 << 6) | 0x24 = 0xE4. The index moves on here, so the loop does not read
      // the second byte again.
      unsigned c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(name[++i]) & 0x3Fu);
      // A value below 0x80 means an overlong form, such as 0xC1 0x81 for the letter A, which is
      // not valid UTF-8.
      if (c < 0x80 || c > 0xFF) return false;
      out->push_back(static_cast<char>(c));
    } else {
      return false;
    }
  }
  return true;
}

// The components of a device path, folded and encoded; false when the path is refused.
bool components(std::u16string_view path, std::vector<std::string>* out) {
  // Only absolute paths are accepted, with either slash. On a refusal here or further down, the
  // output may already hold some components, so callers use it only after true.
  if (path.empty() || (path[0] != u'\\' && path[0] != u'/')) return false;
  std::u16string current;
  auto flush = [&]() -> bool {
    // Doubled and trailing separators yield empty pieces, which are skipped: "\a\\b\" gives a and
    // b, and "\" alone gives no component at all.
    if (current.empty()) return true;
    // Refusing these two names keeps a path from climbing above the root, because the walk takes
    // each component as a literal name.
    if (current == u"." || current == u"..") return false;
    // A surrogate pair is one character; a lone surrogate cannot name a file here.
    std::string encoded;
    for (size_t i = 0; i < current.size(); ++i) {
      char16_t c = current[i];
      if (isHighSurrogate(c) && i + 1 < current.size() && isLowSurrogate(current[i + 1])) {
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        char32_t pair = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{current[i + 1]} - 0xDC00);
        appendUtf8(encoded, pair);
        ++i;
      } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
        return false;
      } else {
        appendUtf8(encoded, foldCase(c));
      }
    }
    out->push_back(std::move(encoded));
    current.clear();
    return true;
  };
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      if (!flush()) return false;
    } else if (isControl(c)) {
      return false;
    } else {
      current += c;
    }
  }
  // The last component has no separator after it, so it is still pending here.
  return flush();
}

std::u16string widen(std::string_view narrow) {
  std::u16string wide;
  wide.reserve(narrow.size());
  // The step through unsigned char matters where char is signed: byte 0xE4 would otherwise widen
  // to 0xFFE4 instead of 0xE4.
  for (char c : narrow) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

// Makes an existing "\temp" ours alone (mode 0700), or refuses it: the sound players write their
// files there.
bool privateTemp(int fd, const std::string& root) {
  // Works on the open descriptor, so the folder checked is the very one the walk continues in,
  // even if the name is replaced meanwhile.
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  if (info.st_uid != geteuid()) {
    report("the temporary folder " + root + "/temp belongs to another user; remove it");
    errno = EACCES;
    return false;
  }
  if ((info.st_mode & 0777) != 0700 && fchmod(fd, 0700) != 0) {
    report("the temporary folder " + root + "/temp cannot be made private (" + std::strerror(errno) + ")");
    return false;
  }
  return true;
}

// Opens the folder that holds the last component, walking from the root without following links.
// Returns its descriptor (or -1) and the last component's name.
int openParent(const std::vector<std::string>& parts, bool create, std::string* last) {
  std::string root = platform::deviceRoot();
  // A path with no component has no last name to hand back.
  if (parts.empty()) {
    errno = EINVAL;
    return -1;
  }
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Stops before the last component. For a single component the loop does not run and the root's
  // own descriptor is returned; the caller closes whatever it gets.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // Only a "temp" directly below the root that has something after it counts. It is made on
    // demand even when create is false, so opening a file in it works on a fresh device folder.
    bool temp = i == 0 && parts[0] == "temp";
    if (create || temp) {
      // A folder that exists already is fine; whether it really is a folder shows in the openat
      // below.
      if (mkdirat(fd, parts[i].c_str(), temp ? 0700 : 0755) != 0 && errno != EEXIST) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
      }
    }
    int child = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    // The child's descriptor stands on its own, so the walk holds just one at a time. errno was
    // saved above because close may change it.
    close(fd);
    // A plain file gives ENOTDIR, while a link may give either code, depending on which of the two
    // open flags the system checks first.
    if (child < 0 && temp && (saved == ENOTDIR || saved == ELOOP)) {
      report("the temporary folder " + root + "/temp is not a folder; remove it");
    }
    if (child >= 0 && temp && !privateTemp(child, root)) {
      saved = errno;
      close(child);
      child = -1;
    }
    if (child < 0) {
      errno = saved;
      return -1;
    }
    fd = child;
  }
  *last = parts.back();
  return fd;
}

bool parse(std::string_view devicePath, std::vector<std::string>* parts) {
  // Refuses the root itself, since every caller needs a last component to act on.
  return components(widen(devicePath), parts) && !parts->empty();
}

// rename within the device, flushing the target's folder; without replace, a file at `to` stays and
// the rename fails with EEXIST.
bool renameWithin(std::string_view from, std::string_view to, bool replace) {
  std::vector<std::string> a, b;
  if (!parse(from, &a) || !parse(to, &b)) return false;
  std::string lastA, lastB;
  int parentA = openParent(a, false, &lastA);
  if (parentA < 0) return false;
  int parentB = openParent(b, false, &lastB);
  if (parentB < 0) {
    close(parentA);
    return false;
  }
  bool ok = false;
  if (replace) {
    ok = renameat(parentA, lastA.c_str(), parentB, lastB.c_str()) == 0;
  } else {
    // The kernel checks for the target and renames in one step, so a file appearing at the same
    // moment is not overwritten.
    ok = renameat2(parentA, lastA.c_str(), parentB, lastB.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the flag: a second link never replaces either, then the first name goes.
      ok = linkat(parentA, lastA.c_str(), parentB, lastB.c_str(), 0) == 0 && unlinkat(parentA, lastA.c_str(), 0) == 0;
    }
  }
  int saved = errno;
  // Syncing the folder makes the new name survive a power loss. If only the sync fails the answer
  // is false although the rename has taken effect.
  if (ok) ok = fsync(parentB) == 0;
  else errno = saved;
  close(parentA);
  close(parentB);
  return ok;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, WCHAR* path, int csidl, BOOL) {
  if (!path || csidl != CSIDL_PROGRAM_FILES) return FALSE;
  // Copies the terminating zero too, so the caller's buffer needs room for 15 characters.
  std::memcpy(path, PROGRAM_FILES, sizeof PROGRAM_FILES);
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE, WCHAR* fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  DWORD length = static_cast<DWORD>(sizeof MODULE_PATH / sizeof MODULE_PATH[0] - 1);
  // Keeps one place for the terminating zero and cuts a longer path: the path has 47 characters,
  // so a size of 48 takes it whole and a size of 5 gives "\Pro" and returns 4.
  DWORD copied = length < size ? length : size - 1;
  std::memcpy(fileName, MODULE_PATH, copied * sizeof(WCHAR));
  fileName[copied] = 0;
  return copied;
}

namespace platform {

std::string deviceRoot() {
  {
    // The lock is dropped again before the work below, because configuredRoot and report take it
    // themselves.
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (!g_resolvedRoot.empty()) return g_resolvedRoot;
  }
  // The root is the user's choice and may be reached through links: it is resolved once, and the
  // no-link rule holds below it.
  const char* source = "";
  std::string configured = configuredRoot(&source);
  char resolved[PATH_MAX];
  struct stat info;
  std::string problem;
  if (!realpath(configured.c_str(), resolved) || stat(resolved, &info) != 0) problem = std::strerror(errno);
  else if (!S_ISDIR(info.st_mode)) problem = "not a folder";
  if (!problem.empty()) {
    report("no device folder at " + configured + ", " + source + " (" + problem + "); " + DATA_HINT);
    // A failure is not cached: the next call tries again, so a folder created later is picked up
    // without a restart.
    return configured;
  }
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_resolvedRoot = resolved;
  return g_resolvedRoot;
}

void setDeviceRoot(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_root = hostFolder;
  // Without this the root resolved earlier would stay in use. An empty folder name returns the
  // choice to the environment.
  g_resolvedRoot.clear();
}

void reportMissingDeviceFile(std::string_view devicePath) {
  std::string host;
  // A path that cannot be mapped is shown as the caller gave it.
  if (!mapDevicePath(devicePath, &host)) host = std::string(devicePath);
  report("no " + host + " in the device folder " + deviceRoot() + "; " + DATA_HINT);
}

void reportDeviceFile(std::string_view devicePath, std::string_view text) {
  std::string host;
  if (!mapDevicePath(devicePath, &host)) host = std::string(devicePath);
  report(host + ": " + std::string(text));
}

std::string deviceFileProblem(std::string_view devicePath, DeviceFileTrouble* trouble) {
  DeviceFileTrouble ignored;
  DeviceFileTrouble& kind = trouble ? *trouble : ignored;
  // The kind for the early returns and for links, folders and FIFOs below; the other branches
  // overwrite it. An empty answer goes with None.
  kind = DeviceFileTrouble::NotAFile;
  std::vector<std::string> parts;
  if (!parse(devicePath, &parts)) return "the device cannot name it";
  std::string last;
  int parent = openParent(parts, false, &last);
  if (parent < 0) {
    if (errno == ENOENT) {
      kind = DeviceFileTrouble::Missing;
      return "it is not there";
    }
    if (errno == ELOOP || errno == ENOTDIR) return "a folder on its path is a symbolic link or no folder";
    kind = DeviceFileTrouble::Unreadable;
    return std::strerror(errno);
  }
  struct stat info {};
  std::string problem;
  // Looks at the entry itself: following a link would describe its target, which deviceOpen
  // refuses to reach.
  if (fstatat(parent, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    kind = errno == ENOENT ? DeviceFileTrouble::Missing : DeviceFileTrouble::Unreadable;
    problem = errno == ENOENT ? "it is not there" : std::strerror(errno);
  } else if (S_ISLNK(info.st_mode)) {
    problem = "it is a symbolic link";
  } else if (S_ISDIR(info.st_mode)) {
    problem = "it is a folder";
  } else if (S_ISFIFO(info.st_mode)) {
    problem = "it is a FIFO";
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a plain file";
  } else {
    // Opening is the real test of whether the file can be read, as the type alone says nothing
    // about permissions. The descriptor is closed again at once.
    int fd = openat(parent, last.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    kind = fd < 0 ? DeviceFileTrouble::Unreadable : DeviceFileTrouble::None;
    if (fd < 0) problem = std::strerror(errno);
    else close(fd);
  }
  close(parent);
  return problem;
}

bool mapDevicePath(std::u16string_view devicePath, std::string* hostPath) {
  std::vector<std::string> parts;
  // Calls components rather than parse, so "\" maps to the root itself. With a root of /r,
  // "\Temp\A.TXT" becomes /r/temp/a.txt; whether anything exists there is not checked.
  if (!components(devicePath, &parts)) return false;
  std::string path = deviceRoot();
  for (const std::string& part : parts) path += "/" + part;
  *hostPath = path;
  return true;
}

bool mapDevicePath(std::string_view devicePath, std::string* hostPath) {
  return mapDevicePath(std::u16string_view(widen(devicePath)), hostPath);
}

int deviceOpen(std::string_view devicePath, int flags, int mode) {
  std::vector<std::string> parts;
  if (!parse(devicePath, &parts)) {
    errno = EINVAL;
    return -1;
  }
  std::string last;
  int parent = openParent(parts, false, &last);
  if (parent < 0) return -1;
  // Non-blocking first: opening a FIFO (or a device) in a file's place must not hold the caller.
  int fd = openat(parent, last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  int saved = errno;
  close(parent);
  if (fd < 0) {
    errno = saved;
    return -1;
  }
  // Files only: a folder opened for reading would pass as an empty, unreadable file.
  struct stat info {};
  // A caller passing O_DIRECTORY wants a folder and skips the check. The zeroed info makes a
  // failed fstat end as EINVAL rather than EISDIR.
  if (!(flags & O_DIRECTORY) && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  // Takes the flag off again unless the caller asked for it, so the descriptor behaves as the
  // given flags say.
  if (!(flags & O_NONBLOCK)) {
    int current = fcntl(fd, F_GETFL);
    if (current < 0 || fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0) {
      saved = errno;
      close(fd);
      errno = saved;
      return -1;
    }
  }
  return fd;
}

FILE* deviceFopen(std::string_view devicePath, const char* mode) {
  std::string m = mode ? mode : "";
  // Dropping the b lets "rb+" and "r+b" both match "r+". A null mode has become an empty text,
  // which matches nothing and is refused before fdopen could see it.
  m.erase(std::remove(m.begin(), m.end(), 'b'), m.end());
  int flags;
  if (m == "r") flags = O_RDONLY;
  else if (m == "r+") flags = O_RDWR;
  else if (m == "w") flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (m == "w+") flags = O_RDWR | O_CREAT | O_TRUNC;
  else if (m == "a") flags = O_WRONLY | O_CREAT | O_APPEND;
  else if (m == "a+") flags = O_RDWR | O_CREAT | O_APPEND;
  else {
    errno = EINVAL;
    return nullptr;
  }
  int fd = deviceOpen(devicePath, flags, 0644);
  if (fd < 0) return nullptr;
  // Creating, truncating and appending were settled by the open flags; fdopen itself does not
  // truncate. From here the stream owns the descriptor, and only on failure is it closed by hand.
  FILE* file = fdopen(fd, mode);
  if (!file) close(fd);
  return file;
}

bool deviceRemove(std::string_view devicePath) {
  std::vector<std::string> parts;
  if (!parse(devicePath, &parts)) return false;
  std::string last;
  int parent = openParent(parts, false, &last);
  if (parent < 0) return false;
  // Without AT_REMOVEDIR this removes no folders, and a link is removed itself, not its target.
  bool ok = unlinkat(parent, last.c_str(), 0) == 0;
  close(parent);
  return ok;
}

bool deviceRename(std::string_view from, std::string_view to) { return renameWithin(from, to, true); }

bool deviceRenameNew(std::string_view from, std::string_view to) { return renameWithin(from, to, false); }

bool deviceMakeFolders(std::string_view deviceFolder) {
  std::vector<std::string> parts;
  if (!parse(deviceFolder, &parts)) return false;
  parts.push_back("x");  // the walk creates every folder before the last component
  std::string last;
  // "\Save\Slots" becomes save, slots, x: the first two are created and x never is. Folders that
  // exist already count as success, and those made before a failure stay.
  int parent = openParent(parts, true, &last);
  if (parent < 0) return false;
  close(parent);
  return true;
}

bool deviceListFolder(std::string_view deviceFolder, std::vector<std::string>* names) {
  std::vector<std::string> parts;
  if (!parse(deviceFolder, &parts)) return false;
  parts.push_back("x");  // the walk opens every folder before the last component
  std::string last;
  int fd = openParent(parts, false, &last);
  if (fd < 0) return false;
  // On success the stream takes over the descriptor and closedir closes it; only a failure leaves
  // it to be closed here.
  DIR* folder = fdopendir(fd);
  if (!folder) {
    close(fd);
    return false;
  }
  // Cleared only once the folder is open, so an earlier failure leaves the caller's list as it
  // was.
  names->clear();
  std::string name;
  while (dirent* entry = readdir(folder)) {
    std::string_view host = entry->d_name;
    if (host == "." || host == "..") continue;
    // Names the device's 8-bit form cannot hold are left out without failing the listing.
    // Subfolders are listed like files, in the order the host returns them.
    if (narrowHostName(host, &name)) names->push_back(name);
  }
  closedir(folder);
  return true;
}

bool deviceSyncFolderOf(std::string_view devicePath) {
  std::vector<std::string> parts;
  if (!parse(devicePath, &parts)) return false;
  std::string last;
  int parent = openParent(parts, false, &last);
  if (parent < 0) return false;
  // Makes the folder's entries durable, such as a file just created or removed in it; the file's
  // own contents need their own sync.
  bool ok = fsync(parent) == 0;
  close(parent);
  return ok;
}

}  // namespace platform
