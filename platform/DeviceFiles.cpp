#include "platform/DeviceFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_rootMutex;
std::string g_root;  // empty: the default

const char16_t PROGRAM_FILES[] = u"\\Program Files";
const char16_t MODULE_PATH[] = u"\\Program Files\\Corvanet\\Skarnfell\\Skarnfell.exe";

char16_t foldCase(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  return c;
}

void appendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The components of a device path, folded and encoded; false when the path is refused.
bool components(std::u16string_view path, std::vector<std::string>* out) {
  if (path.empty() || (path[0] != u'\\' && path[0] != u'/')) return false;
  std::u16string current;
  auto flush = [&]() -> bool {
    if (current.empty()) return true;
    if (current == u"." || current == u"..") return false;
    // Lone surrogates cannot name a file here.
    std::string encoded;
    for (char16_t c : current) {
      if (c >= 0xD800 && c <= 0xDFFF) return false;
      appendUtf8(encoded, foldCase(c));
    }
    out->push_back(std::move(encoded));
    current.clear();
    return true;
  };
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      if (!flush()) return false;
    } else if (c < 0x20 || c == 0x7F) {
      return false;
    } else {
      current += c;
    }
  }
  return flush();
}

std::u16string widen(std::string_view narrow) {
  std::u16string wide;
  wide.reserve(narrow.size());
  for (char c : narrow) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

bool ensureFolder(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ensureRoot(const std::string& root) {
  // Create the root and its parents (the default lies several levels below the home folder).
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = root.find('/', pos + 1);
    partial = root.substr(0, next);
    if (!partial.empty() && !ensureFolder(partial, 0700)) return false;
    pos = next;
  }
  return true;
}

// Opens the folder that holds the last component, walking from the root without following links.
// Returns its descriptor (or -1) and the last component's name.
int openParent(const std::vector<std::string>& parts, bool create, std::string* last) {
  std::string root = platform::deviceRoot();
  if (!ensureRoot(root)) return -1;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || parts.empty()) {
    if (fd >= 0) close(fd);
    return -1;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    bool temp = i == 0 && parts[0] == "temp";
    if (create || temp) {
      if (mkdirat(fd, parts[i].c_str(), temp ? 0700 : 0755) != 0 && errno != EEXIST) {
        close(fd);
        return -1;
      }
    }
    int child = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    if (child < 0) return -1;
    fd = child;
  }
  *last = parts.back();
  return fd;
}

bool parse(std::string_view devicePath, std::vector<std::string>* parts) {
  return components(widen(devicePath), parts) && !parts->empty();
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, WCHAR* path, int csidl, BOOL) {
  if (!path || csidl != CSIDL_PROGRAM_FILES) return FALSE;
  std::memcpy(path, PROGRAM_FILES, sizeof PROGRAM_FILES);
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE, WCHAR* fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  DWORD length = static_cast<DWORD>(sizeof MODULE_PATH / sizeof MODULE_PATH[0] - 1);
  DWORD copied = length < size ? length : size - 1;
  std::memcpy(fileName, MODULE_PATH, copied * sizeof(WCHAR));
  fileName[copied] = 0;
  return copied;
}

namespace platform {

std::string deviceRoot() {
  {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (!g_root.empty()) return g_root;
  }
  if (const char* root = getenv("SKARNFELL_ROOT"); root && *root) return root;
  if (const char* data = getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/skarnfell/device";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/skarnfell/device";
}

void setDeviceRoot(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_root = hostFolder;
}

bool mapDevicePath(std::u16string_view devicePath, std::string* hostPath) {
  std::vector<std::string> parts;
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
  int fd = openat(parent, last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  int saved = errno;
  close(parent);
  // Files only: a folder opened for reading would pass as an empty, unreadable file.
  struct stat info;
  if (fd >= 0 && !(flags & O_DIRECTORY) && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    fd = -1;
    saved = EISDIR;
  }
  errno = saved;
  return fd;
}

FILE* deviceFopen(std::string_view devicePath, const char* mode) {
  std::string m = mode ? mode : "";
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
  bool ok = unlinkat(parent, last.c_str(), 0) == 0;
  close(parent);
  return ok;
}

bool deviceRename(std::string_view from, std::string_view to) {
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
  bool ok = renameat(parentA, lastA.c_str(), parentB, lastB.c_str()) == 0;
  if (ok) ok = fsync(parentB) == 0;
  close(parentA);
  close(parentB);
  return ok;
}

bool deviceMakeFolders(std::string_view deviceFolder) {
  std::vector<std::string> parts;
  if (!parse(deviceFolder, &parts)) return false;
  parts.push_back("x");  // the walk creates every folder before the last component
  std::string last;
  int parent = openParent(parts, true, &last);
  if (parent < 0) return false;
  close(parent);
  return true;
}

bool deviceSyncFolderOf(std::string_view devicePath) {
  std::vector<std::string> parts;
  if (!parse(devicePath, &parts)) return false;
  std::string last;
  int parent = openParent(parts, false, &last);
  if (parent < 0) return false;
  bool ok = fsync(parent) == 0;
  close(parent);
  return ok;
}

}  // namespace platform
