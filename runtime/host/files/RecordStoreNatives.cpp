// Natives of javax_microedition_rms_RecordStore: whether a file is there, replacing a file whole so
// that a crash or a full disk never leaves a torn record or index behind, clearing what interrupted
// saves left, and saying which saved data cannot be read.
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "platform/DeviceFiles.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/files/RecordStoreWriter.h"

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

// The file replacements of this thread's save being collected (saveFirstRecordLater), or null while
// they are written at once.
thread_local std::vector<RecordStoreWriter::FileWrite>* t_collected = nullptr;

// A record kept aside is named after its file with this suffix (then 2, 3, ... when taken). It ends
// in neither the store suffix nor the temporary one, so no store takes it for its own.
constexpr char KEPT_SUFFIX[] = ".kept";
constexpr int KEPT_NAMES = 100;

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
  if (!RecordStoreWriter::replace(path, {})) {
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
  const std::string indexTemporary = indexPath.substr(cut + 1) + RecordStoreWriter::TEMPORARY_SUFFIX;
  const std::string recordPrefix = probe.substr(cut + 1, static_cast<size_t>(prefixLength) - cut - 1);
  const std::string recordSuffix = probe.substr(static_cast<size_t>(prefixLength) + 1);
  const std::set<int32_t> kept(listed.begin(), listed.end());
  bool cleared = true;
  ApplicationImpl::instance()->safeRegion([&] {
    // A save of this store still on its way would be taken for leftovers.
    RecordStoreWriter::waitForFile(indexPath);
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
      bool temporary = endsWith(rest, RecordStoreWriter::TEMPORARY_SUFFIX);
      if (temporary) rest.remove_suffix(sizeof RecordStoreWriter::TEMPORARY_SUFFIX - 1);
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
    // A save that writes the file comes first.
    RecordStoreWriter::waitForFile(path);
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
  if (t_collected) {
    // Closing a store rewrites the index it has just written: one write of those bytes is enough.
    const bool repeated = !t_collected->empty() && t_collected->back().path == path && t_collected->back().bytes == bytes;
    if (!repeated) t_collected->push_back({path, std::move(bytes)});
    return true;
  }
  bool ok = false;
  ApplicationImpl::instance()->safeRegion([&] {
    RecordStoreWriter::waitForFile(path);
    ok = RecordStoreWriter::replace(path, bytes);
  });
  return ok;
}

void javax_microedition_rms_RecordStore::beginSaveBehind() {
  static thread_local std::vector<RecordStoreWriter::FileWrite> collected;
  collected.clear();
  t_collected = &collected;
}

void javax_microedition_rms_RecordStore::endSaveBehind(javax_microedition_io_File* index, bool submit) {
  std::vector<RecordStoreWriter::FileWrite>* collected = t_collected;
  t_collected = nullptr;
  RecordStoreWriter::Save save;
  if (!collected || !submit || !index || !index->narrowPath(&save.store)) return;
  save.files = std::move(*collected);
  if (!save.files.empty()) RecordStoreWriter::submit(std::move(save));
}

ByteArray* javax_microedition_rms_RecordStore::knownIndex(javax_microedition_io_File* index) {
  std::string store;
  std::vector<uint8_t> bytes;
  if (!index || !index->narrowPath(&store) || !RecordStoreWriter::knownIndex(store, &bytes)) return nullptr;
  ByteArray* copy = ByteArray::create(static_cast<int32_t>(bytes.size()));
  if (!copy || copy->m_length != static_cast<int32_t>(bytes.size())) return nullptr;
  std::memcpy(copy->data(), bytes.data(), bytes.size());
  return copy;
}

void javax_microedition_rms_RecordStore::noteIndex(javax_microedition_io_File* index, ByteArray* content) {
  // A save being collected is learnt from when it is handed over.
  std::string store;
  if (t_collected || !index || !index->narrowPath(&store)) return;
  std::vector<uint8_t> bytes;
  if (content && content->m_length > 0) {
    const auto* first = reinterpret_cast<const uint8_t*>(content->data());
    bytes.assign(first, first + content->m_length);
  }
  RecordStoreWriter::noteIndex(store, content ? &bytes : nullptr);
}

void javax_microedition_rms_RecordStore::finishSaves() { RecordStoreWriter::finish(); }
