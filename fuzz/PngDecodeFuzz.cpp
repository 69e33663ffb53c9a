// libFuzzer target for PNG images: the input, placed inside a larger byte array, becomes an Image the
// way the game makes one (createImage over a range: header, libpng decoding into 16-bit pixels, key
// detection), then the chunk walk runs over the same range and every pixel is read back. The image
// must keep within the size limits and its pixel array must hold its rows exactly; ASan catches a
// read outside the range or a row too many. The fuzz build lets libpng ignore CRCs and Adler-32 sums
// (SKARNFELL_PNG_IGNORE_CRC), or mutated data would hardly get past them. Seed the corpus with the
// PNG fixtures; how to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzRuntime.h"

#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/JavaArray.h"
#include "runtime/ObjectManager.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PngDecoder.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

using Image = javax_microedition_lcdui_Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20 || !fuzzruntime::Runtime::shared().started()) return 0;
  // A few bytes before and after the range, which the decoder must never read.
  constexpr int32_t BEFORE = 3;
  constexpr int32_t AFTER = 5;
  const int32_t length = static_cast<int32_t>(size);
  ByteArray* bytes = ByteArray::create(BEFORE + length + AFTER);
  if (!bytes) return 0;
  std::memset(bytes->data(), 0x49, static_cast<size_t>(bytes->m_length));
  if (size) std::memcpy(bytes->data() + BEFORE, data, size);

  Image* image = Image::createImage(bytes, BEFORE, length);
  if (Application::getPendingException()) __builtin_trap();
  if (!image) return 0;  // the heap had no room for it
  const int32_t width = image->m_width;
  const int32_t height = image->m_height;
  if (width < 0 || height < 0 || width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION ||
      int64_t{width} * height > Image::MAX_PIXELS)
    __builtin_trap();
  if (image->m_pixelType != PIXEL_RGB565 && image->m_pixelType != PIXEL_RGB565_KEYED &&
      image->m_pixelType != PIXEL_ARGB4444)
    __builtin_trap();

  PngHeader header;
  if (Image::readPngHeader(bytes, BEFORE, length, &header) != 1) __builtin_trap();

  if (width > 0 && height > 0 && int64_t{width} * height <= 1 << 20) {
    IntArray* argb = IntArray::create(width * height);
    if (argb) Image::getRGB(image, argb, 0, width, 0, 0, width, height);
  }
  if (Application::getPendingException()) __builtin_trap();
  // The images of earlier inputs are garbage now.
  static int s_inputs = 0;
  if (++s_inputs % 64 == 0) g_GetObjectManager()->gc(ObjectManager::GC_REQUESTED);
  return 0;
}
