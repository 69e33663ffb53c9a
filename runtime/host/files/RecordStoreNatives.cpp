// Natives of javax_microedition_rms_RecordStore: whether a file is there, and replacing a file whole
// so that a crash or a full disk never leaves a torn record or index behind.
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "platform/DeviceFiles.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void (*javax_microedition_rms_RecordStore::s_replaceStepHook)(int32_t step) = nullptr;

namespace {

using Store = javax_microedition_rms_RecordStore;

// Beside the target, in its folder (a rename never crosses folders). It does not end in the store
// suffix, so it is never taken for a store or a record.
constexpr char TEMPORARY_SUFFIX[] = ".new";

void reachStep(int32_t step) {
  if (Store::s_replaceStepHook) Store::s_replaceStepHook(step);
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
  reachStep(Store::REPLACE_STEP_CREATE);
  // A file left by an earlier crash is truncated; a link in its place is refused.
  int fd = platform::deviceOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  reachStep(Store::REPLACE_STEP_WRITE);
  size_t half = bytes.size() / 2;
  bool ok = writeAll(fd, bytes.data(), half);
  if (ok) {
    reachStep(Store::REPLACE_STEP_WRITE_REST);
    ok = writeAll(fd, bytes.data() + half, bytes.size() - half);
  }
  if (ok) {
    reachStep(Store::REPLACE_STEP_SYNC);
    ok = fsync(fd) == 0;
  }
  if (close(fd) != 0) ok = false;
  if (ok) {
    reachStep(Store::REPLACE_STEP_RENAME);
    // The rename flushes the folder too, so the new name survives a power loss.
    ok = platform::deviceRename(temporary, target);
  }
  if (!ok) {
    int saved = errno;
    platform::deviceRemove(temporary);
    g_DebugLog("RecordStore: %s not replaced (%s)", target.c_str(), std::strerror(saved));
    return false;
  }
  reachStep(Store::REPLACE_STEP_DONE);
  return true;
}

}  // namespace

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
