// libFuzzer target for PNG decoding: the chunk walk and libpng's decoding into 16-bit pixels, over
// arbitrary bytes. The pixel buffer is exactly as large as the image the decoder reports (rows of an
// even pixel count, as Images keep them), so a row or a pixel too many is caught by AddressSanitizer.
// How to build and run it: fuzz/CMakeLists.txt.
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/host/draw/PngDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngHeader header;
  PngDecoder::readPngHeader(data, size, &header);

  PngDecoder decoder(data, size);
  if (!decoder.readInfo(javax_microedition_lcdui_Image::MAX_DIMENSION, javax_microedition_lcdui_Image::MAX_PIXELS))
    return 0;
  const size_t stride = decoder.width() + (decoder.width() & 1);
  std::vector<uint16_t> pixels(stride * decoder.height());
  decoder.decode(pixels.data(), stride, decoder.hasAlphaChannel());
  return 0;
}
