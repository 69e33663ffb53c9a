/*
 * Makes images in three ways: blank, from a region of another image, and from a stream of PNG
 * data. The first two allocate a mutable 16-bit surface through initWithSurface, and the region is
 * then drawn into it with an ordinary Graphics. The stream is first gathered whole in memory,
 * because createPngImage takes one array. The factories return null when an object they need
 * cannot be allocated.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"

#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_InputStream.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/host/draw/PixelFormat.h"

void javax_microedition_lcdui_Image::initFields() {
  m_pixels = nullptr;
  m_width = 0;
  m_height = 0;
  m_stride = 0;
  m_mutable = 0;
  m_pixelType = 0;
  StaticClass::registerReferenceFields(this, {&m_pixels});
}

void javax_microedition_lcdui_Image::init() { initFields(); }

void javax_microedition_lcdui_Image::initWithSurface(int32_t width, int32_t height, int32_t typeAndFlags,
                                                     int32_t extra) {
  // Clearing comes first because allocatePixels sets m_mutable only when the flag is given;
  // without the flag the image stays immutable.
  initFields();
  allocatePixels(this, width, height, typeAndFlags, extra);
}

int32_t javax_microedition_lcdui_Image::getWidth() { return m_width; }

int32_t javax_microedition_lcdui_Image::getHeight() { return m_height; }

bool javax_microedition_lcdui_Image::isMutable() { return m_mutable != 0; }

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createMutableImage(int32_t width, int32_t height) {
  CallTraceGuard trace("javax_microedition_lcdui_Image::createMutableImage");
  javax_microedition_lcdui_Image* image = newDefault<javax_microedition_lcdui_Image>(ID_javax_microedition_lcdui_Image);
  if (!image) return nullptr;
  image->initWithSurface(width, height, MUTABLE_FLAG | PIXEL_RGB565, 0);
  return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageRegion(
    javax_microedition_lcdui_Image* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t transform) {
  CallTraceGuard trace("javax_microedition_lcdui_Image::createImage");
  using Graphics = javax_microedition_lcdui_Graphics;
  // Transforms 4 to 7 include a quarter turn, so the sides swap: a 30 by 10 region with
  // TRANS_ROT90 needs a surface 10 wide and 30 high.
  const bool turned = transform >= Graphics::TRANS_MIRROR_ROT270 && transform <= Graphics::TRANS_MIRROR_ROT90;
  javax_microedition_lcdui_Image* region =
      newDefault<javax_microedition_lcdui_Image>(ID_javax_microedition_lcdui_Image);
  if (!region) return nullptr;
  region->initWithSurface(turned ? height : width, turned ? width : height, MUTABLE_FLAG | PIXEL_RGB565, 0);
  Graphics* g = region->getGraphics();
  // Without a Graphics the new image is returned with nothing drawn on it.
  if (!g) return region;
  Graphics::drawRegion(g, image, x, y, width, height, transform, 0, 0, Graphics::TOP | Graphics::LEFT);
  return region;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageFromStream(java_io_InputStream* stream) {
  CallTraceGuard trace("javax_microedition_lcdui_Image::createImage");
  constexpr int32_t CHUNK = 512;
  if (!Application::nullCheck(stream)) return nullptr;
  java_io_ByteArrayOutputStream* collected =
      newDefault<java_io_ByteArrayOutputStream>(ID_java_io_ByteArrayOutputStream);
  if (!collected) return nullptr;
  collected->initWithSize(32);
  ByteArray* chunk = ByteArray::create(CHUNK);
  if (!chunk) return nullptr;
  for (;;) {
    int32_t available = stream->available();
    // The exception test comes before the value is used, since a call that raised has no
    // meaningful result; the same order holds after the read.
    if (Application::checkPending(0)) return nullptr;
    if (available <= 0) break;
    // Never asks for more than was reported or than the chunk holds: 1300 bytes available, fully
    // delivered, are read as 512, 512 and 276.
    int32_t count = stream->readRange(chunk, 0, available < CHUNK ? available : CHUNK);
    if (Application::checkPending(1)) return nullptr;
    // A stream that reports bytes but delivers none would keep this loop going.
    if (count <= 0) break;
    // Only the count actually read is copied, as a read may deliver less than requested and the
    // rest of the reused chunk holds older bytes.
    collected->writeRange(chunk, 0, count);
    if (Application::checkPending(2)) return nullptr;
  }
  ByteArray* bytes = collected->toByteArray();
  if (!bytes) return nullptr;
  return createPngImage(bytes, 0, bytes->m_length);
}
