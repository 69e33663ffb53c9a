/*
 * Writes the bytes to a temporary file and renames it over the target as the last step, so a
 * failed write leaves an earlier file in place.
 */
#include "tools/datakit/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace datakit {

namespace {

// The error number is passed in because unlink may change errno.
[[noreturn]] void fail(int error, const std::string& what, const std::string& temporary) {
  if (!temporary.empty()) unlink(temporary.c_str());
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

void OutputFile::write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Placed beside the target, since rename cannot cross file systems. mkstemp fills in the X
  // characters in place.
  std::string temporary = path.string() + ".tmpXXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) fail(errno, "cannot create a file beside " + path.string(), "");
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the data, so the loop goes on from what was accepted.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of zero sets no errno, so EIO stands in.
      int error = n < 0 ? errno : EIO;
      close(fd);
      fail(error, "cannot write " + path.string(), temporary);
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; data files are ordinary readable files.
  if (fchmod(fd, 0644) != 0) {
    int error = errno;
    close(fd);
    fail(error, "cannot set the mode of " + path.string(), temporary);
  }
  if (close(fd) != 0) fail(errno, "cannot write " + path.string(), temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(errno, "cannot replace " + path.string(), temporary);
}

}  // namespace datakit
