// PNG export of captured frames.
#include "platform/headless/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace platform::headless {
namespace {

// libpng reports errors by longjmp: nothing with a destructor lives in this frame.
bool writeRows(FILE* file, const Frame& frame, png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // setjmp answers 0 when first reached; a libpng error in a call below jumps back here with a
  // nonzero value, so one branch frees both structures. Neither pointer is assigned again after
  // this point, which keeps their values defined after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Level 1 trades a larger file for speed; the pixels are unaffected.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    const uint32_t* source = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) {
      // The casts keep the low byte of each shift: 0x00123456 is written as 0x12, 0x34, 0x56.
      row[3 * x] = static_cast<png_byte>(source[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(source[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Written beside the target and renamed over it, so a failed export never harms what was there.
bool savePng(const Frame& frame, const std::string& path) {
  // writeRows indexes by width and height alone, so the pixel count must match exactly.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
    return false;
  // mkstemp fills in the X's in place. The name stays in the target's folder, as rename cannot
  // cross filesystems.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    unlink(temporary.c_str());
    return false;
  }
  // Owned here because a longjmp inside writeRows must skip no destructor.
  std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
  bool written = writeRows(file, frame, row.data());
  // Each call stands left of the &&, so the file is flushed and closed even after an earlier
  // failure. The sync comes before the rename, so the target's name does not pass to data still
  // unwritten.
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) unlink(temporary.c_str());
  return written;
}

bool savePng(const std::string& path) {
  std::optional<Frame> frame = lastFrame();
  return frame && savePng(*frame, path);
}

}  // namespace platform::headless
