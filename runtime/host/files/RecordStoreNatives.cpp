// Natives of javax_microedition_rms_RecordStore: whether a file is there, replacing a file whole so
// that a crash or a full disk never leaves a torn record or index behind, clearing what interrupted
// saves left, and saying which saved data cannot be read.
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "platform/DeviceFiles.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool (*javax_microedition_rms_RecordStore::s_replaceStepHook)(int32_t step) = nullptr;

namespace {

using Store = javax_microedition_rms_RecordStore;

// Beside the target, in its folder (a rename never crosses folders). It does not end in the store
// suffix, so it is never taken for a store or a record.
constexpr char TEMPORARY_SUFFIX[] = ".new";
// A record kept aside is named after its file with this suffix (then 2, 3, ... when taken). It ends
// in neither the store suffix nor the temporary one, so no store takes it for its own.
constexpr char KEPT_SUFFIX[] = ".kept";
constexpr int KEPT_NAMES = 100;

// False when the test hook fails the step (as an I/O error would).
bool reachStep(int32_t step) {
  if (!Store::s_replaceStepHook || Store::s_replaceStepHook(step)) return true;
  errno = EIO;
  return false;
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

bool replaceDeviceFile(const std::string& target, const std::vector<uint8_t>& bytes) {
  std::string temporary = target + TEMPORARY_SUFFIX;
  if (!reachStep(Store::REPLACE_STEP_CREATE)) {
    g_DebugLog("RecordStore: %s not replaced (%s)", target.c_str(), std::strerror(errno));
    return false;
  }
  // A file left by an earlier crash is truncated; a link in its place is refused.
  int fd = platform::deviceOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = reachStep(Store::REPLACE_STEP_WRITE);
  size_t half = bytes.size() / 2;
  ok = ok && writeAll(fd, bytes.data(), half);
  ok = ok && reachStep(Store::REPLACE_STEP_WRITE_REST);
  ok = ok && writeAll(fd, bytes.data() + half, bytes.size() - half);
  ok = ok && reachStep(Store::REPLACE_STEP_SYNC);
  ok = ok && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0) ok = false;
  else errno = saved;
  ok = ok && reachStep(Store::REPLACE_STEP_RENAME);
  // The rename flushes the folder too, so the new name survives a power loss.
  ok = ok && platform::deviceRename(temporary, target);
  if (!ok) {
    saved = errno;
    platform::deviceRemove(temporary);
    g_DebugLog("RecordStore: %s not replaced (%s)", target.c_str(), std::strerror(saved));
    return false;
  }
  reachStep(Store::REPLACE_STEP_DONE);
  return true;
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// An id as record file names spell it: decimal, no padding, no '+'.
bool parseId(std::string_view digits, int32_t* id) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || std::to_string(value) != digits) return false;
  *id = value;
  return true;
}

bool removeLeftover(const std::string& path) {
  if (platform::deviceRemove(path)) {
    g_DebugLog("RecordStore: removed the leftover %s", path.c_str());
    return true;
  }
  g_DebugLog("RecordStore: leftover %s not removed (%s)", path.c_str(), std::strerror(errno));
  return false;
}

// The length of a plain file at path; false (logged) when it cannot be had.
bool lengthOf(const std::string& path, off_t* length) {
  int fd = platform::deviceOpen(path, O_RDONLY);
  struct stat info;
  bool ok = fd >= 0 && fstat(fd, &info) == 0;
  if (!ok) g_DebugLog("RecordStore: %s cannot be looked at (%s)", path.c_str(), std::strerror(errno));
  else *length = info.st_size;
  if (fd >= 0) close(fd);
  return ok;
}

// A deleted record's file keeps its name but none of its bytes: replaced by an empty file, like any
// other write. True when it is empty afterwards.
bool emptyDeletedRecord(const std::string& path) {
  off_t length = 0;
  if (!lengthOf(path, &length)) return false;
  if (length == 0) return true;
  if (!replaceDeviceFile(path, {})) {
    g_DebugLog("RecordStore: deleted record %s not emptied", path.c_str());
    return false;
  }
  g_DebugLog("RecordStore: emptied the deleted record %s", path.c_str());
  return true;
}

// A record file that holds bytes beside an index that reads as a deleted store: the index may have
// been damaged, not deleted (deleteRecordStore empties every record before its index), so the bytes
// may be a save. They move to a name of their own, never over another file. True when nothing of
// them is left under the record's name.
bool keepAside(const std::string& path) {
  off_t length = 0;
  if (!lengthOf(path, &length)) return false;
  if (length == 0) return true;
  for (int n = 1; n <= KEPT_NAMES; ++n) {
    std::string kept = path + KEPT_SUFFIX + (n == 1 ? std::string() : std::to_string(n));
    if (platform::deviceRenameNew(path, kept)) {
      g_DebugLog("RecordStore: %s holds %lld bytes beside a deleted store's index; kept as %s", path.c_str(),
                 static_cast<long long>(length), kept.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  g_DebugLog("RecordStore: %s holds bytes beside a deleted store's index and cannot be kept aside (%s)", path.c_str(),
             std::strerror(errno));
  return false;
}

}  // namespace

bool javax_microedition_rms_RecordStore::removeLeftoverFiles(javax_microedition_io_File* index,
                                                             javax_microedition_io_File* recordZero,
                                                             int32_t prefixLength, int32_t lastId, bool lastIdKnown,
                                                             const std::vector<int32_t>& listed) {
  std::string indexPath, probe;
  if (!index || !recordZero || !index->narrowPath(&indexPath) || !recordZero->narrowPath(&probe)) return false;
  size_t cut = indexPath.find_last_of("\\/");
  // Record files are named after the index, in its folder: the id "0" of the probe sits at prefixLength.
  if (cut == std::string::npos || cut == 0 || prefixLength <= static_cast<int32_t>(cut) ||
      static_cast<size_t>(prefixLength) >= probe.size() || probe[static_cast<size_t>(prefixLength)] != '0' ||
      probe.compare(0, cut + 1, indexPath, 0, cut + 1) != 0 ||
      probe.find_first_of("\\/", cut + 1) != std::string::npos) {
    return false;
  }
  const std::string folder = indexPath.substr(0, cut);
  const std::string indexTemporary = indexPath.substr(cut + 1) + TEMPORARY_SUFFIX;
  const std::string recordPrefix = probe.substr(cut + 1, static_cast<size_t>(prefixLength) - cut - 1);
  const std::string recordSuffix = probe.substr(static_cast<size_t>(prefixLength) + 1);
  const std::set<int32_t> kept(listed.begin(), listed.end());
  bool cleared = true;
  ApplicationImpl::instance()->safeRegion([&] {
    std::vector<std::string> names;
    if (!platform::deviceListFolder(folder, &names)) {
      cleared = false;
      return;
    }
    for (const std::string& name : names) {
      const std::string path = folder + "\\" + name;
      if (name == indexTemporary) {
        removeLeftover(path);
        continue;
      }
      if (!startsWith(name, recordPrefix)) continue;
      std::string_view rest = std::string_view(name).substr(recordPrefix.size());
      bool temporary = endsWith(rest, TEMPORARY_SUFFIX);
      if (temporary) rest.remove_suffix(sizeof TEMPORARY_SUFFIX - 1);
      int32_t id = 0;
      if (!endsWith(rest, recordSuffix) || !parseId(rest.substr(0, rest.size() - recordSuffix.size()), &id)) continue;
      if (temporary) removeLeftover(path);
      else if (kept.count(id)) continue;
      else if (!lastIdKnown) cleared = keepAside(path) && cleared;
      else if (id > lastId) cleared = removeLeftover(path) && cleared;
      else cleared = emptyDeletedRecord(path) && cleared;
    }
  });
  return cleared;
}

void javax_microedition_rms_RecordStore::reportUnreadable(javax_microedition_io_File* file, const char* reason) {
  std::string path;
  if (!file || !file->narrowPath(&path)) return;
  ApplicationImpl::instance()->safeRegion([&] {
    std::string why = reason ? std::string(reason) : platform::deviceFileProblem(path);
    if (why.empty()) why = "it cannot be read";
    platform::reportDeviceFile(path, "saved data that cannot be read (" + why + "); it is kept as it is");
  });
}

int32_t javax_microedition_rms_RecordStore::fileState(javax_microedition_io_File* file) {
  std::string path;
  if (!file || !file->narrowPath(&path)) return FILE_UNREADABLE;
  int32_t state = FILE_UNREADABLE;
  ApplicationImpl::instance()->safeRegion([&] {
    // Non-blocking: a FIFO in the file's place must not hold the game.
    int fd = platform::deviceOpen(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
      state = errno == ENOENT ? FILE_MISSING : FILE_UNREADABLE;
      return;
    }
    struct stat info;
    state = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? FILE_PRESENT : FILE_UNREADABLE;
    close(fd);
  });
  return state;
}

bool javax_microedition_rms_RecordStore::replaceFile(javax_microedition_io_File* file, ByteArray* data, int32_t offset,
                                                     int32_t count) {
  std::string path;
  if (!file || !file->narrowPath(&path)) return false;
  // A native copy: the array's elements may move once this thread is in its safe region.
  std::vector<uint8_t> bytes;
  if (data && count > 0) {
    if (!data->holdsRange(offset, count)) return false;
    const auto* first = reinterpret_cast<const uint8_t*>(data->data()) + offset;
    bytes.assign(first, first + count);
  }
  bool ok = false;
  ApplicationImpl::instance()->safeRegion([&] { ok = replaceDeviceFile(path, bytes); });
  return ok;
}
