// javax_microedition_lcdui_Image (class id 94): a picture whose pixels are an array in the data heap,
// a short array for pixel types 0-2 and a byte array for types 3 and 4 (runtime/host/draw/PixelFormat.h).
//
// Rows are m_stride bytes apart: 2 x width rounded up to an even pixel count for types 0-2, width for
// type 3, (width + 1) / 2 for type 4. Sizes are capped (MAX_DIMENSION per side, MAX_PIXELS in all) so
// that no size, stride or product can wrap; a refused size leaves an empty 0 x 0 image.
//
// The constructors, accessors and factories are compiled code (javax_microedition_lcdui_Image.cpp); the
// pixel work is native (runtime/host/draw/ImageNatives.cpp, PNG decoding in runtime/host/draw/PngDecoder.cpp). The
// screen Image (runtime/host/display/ScreenImage.h) is an Image over the display's frame buffer.
#pragma once

#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>

class JavaArray;
class ByteArray;
class ShortArray;
class IntArray;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;
struct PngHeader;

class javax_microedition_lcdui_Image : public Object {
 public:
  // Bit 24 of the type-and-flags word of allocatePixels: the image is mutable.
  static constexpr int32_t MUTABLE_FLAG = 1 << 24;
  static constexpr int32_t MAX_DIMENSION = 8192;
  static constexpr int64_t MAX_PIXELS = int64_t{1} << 24;

  JavaArray* m_pixels = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_stride = 0;
  uint8_t m_mutable = 0;
  int32_t m_pixelType = 0;

  // Table after Object's prefix: getGraphics (native), getWidth, getHeight.
  // A new Graphics on the image (an immutable image logs "!mutable" and still gets one).
  virtual javax_microedition_lcdui_Graphics* getGraphics();
  virtual int32_t getWidth();
  virtual int32_t getHeight();

  void initFields();
  // Fields cleared, no pixels: the screen Image before wrapFrameBuffer.
  void init();
  // Fields cleared, then allocatePixels.
  void initWithSurface(int32_t width, int32_t height, int32_t typeAndFlags, int32_t extra);
  bool isMutable();

  // createImage(width, height): a mutable, all-black RGB565 image.
  static javax_microedition_lcdui_Image* createMutableImage(int32_t width, int32_t height);
  // createImage(InputStream): the stream's bytes, read while available() reports more (at most 512 at
  // a time), decoded as PNG. An exception from the stream leaves null with the exception pending; the
  // stream is not closed.
  static javax_microedition_lcdui_Image* createImageFromStream(java_io_InputStream* stream);
  // createImage(image, x, y, width, height, transform): a new mutable RGB565 image of width x height
  // (height x width for transforms 4-7) holding the region drawn with the transform at its top-left.
  static javax_microedition_lcdui_Image* createImageRegion(javax_microedition_lcdui_Image* image, int32_t x,
                                                           int32_t y, int32_t width, int32_t height,
                                                           int32_t transform);

  // ---- natives ----
  // False for a size above the caps (a negative side counts by its magnitude).
  static bool sizeAllowed(int64_t width, int64_t height);
  // Pixel storage for the type (typeAndFlags without bit 24) with extra bytes after the indices of
  // types 3 and 4; fills m_pixels, m_width, m_height, m_stride, m_pixelType and, with bit 24, m_mutable.
  static void allocatePixels(javax_microedition_lcdui_Image* image, int32_t width, int32_t height,
                             int32_t typeAndFlags, int32_t extra);
  // The pixel array as a short or byte array; null (logged) when it is of the other class.
  static ShortArray* shortPixels(javax_microedition_lcdui_Image* image);
  static ByteArray* bytePixels(javax_microedition_lcdui_Image* image);
  // Type 1 when any 16-bit entry (row padding included) is the key colour, else type 0.
  static void detectColorKey(javax_microedition_lcdui_Image* image);
  // createImage(byte[], offset, length): an immutable image decoded from PNG (createPngImage).
  static javax_microedition_lcdui_Image* createImage(ByteArray* data, int32_t offset, int32_t length);
  // An immutable image of ARGB pixels: type 2 when processAlpha finds partial alpha, else type 1 when
  // processAlpha left transparent pixels, else type 0. Null (logged) when a check fails.
  static javax_microedition_lcdui_Image* createRGBImage(IntArray* rgb, int32_t width, int32_t height,
                                                        bool processAlpha);
  // The pixels of a region as ARGB; nothing is written when a check fails (logged).
  static void getRGB(javax_microedition_lcdui_Image* image, IntArray* argb, int32_t offset, int32_t scanLength,
                     int32_t x, int32_t y, int32_t width, int32_t height);
  // The header as the PNG chunks state it, read up to IEND or the end of the range. Always 1.
  static int32_t readPngHeader(ByteArray* data, int32_t offset, int32_t length, PngHeader* header);
  // Decodes PNG data into the image's pixels; nothing when the image has no pixels or libpng's size of
  // the data differs from the image's. Data cut short or corrupt keeps the rows decoded before the error.
  static void decodePng(javax_microedition_lcdui_Image* image, const uint8_t* data, size_t length);
  // An immutable image sized and typed by libpng's reading of the header: type 2 for data with an
  // alpha channel, else 0 or (key colour found) 1. Data libpng refuses before the image data gives an
  // empty 0 x 0 image; an error inside the image data keeps the rows decoded before it, the rest black
  // (transparent black for type 2). Null (logged) for a null array or a range outside it.
  static javax_microedition_lcdui_Image* createPngImage(ByteArray* data, int32_t offset, int32_t length);
};
