#include "runtime/host/display/ScreenImage.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/draw/PixelFormat.h"

namespace {

// A short array over memory it does not own: its destructor forgets the elements instead of freeing
// them, and since they are not in the data heap the collector never moves them.
class BorrowedShortArray : public ShortArray {
 public:
  ~BorrowedShortArray() override { m_elements = nullptr; }
};

}  // namespace

void ScreenImage::wrapFrameBuffer(int32_t width, int32_t height, void* frameBuffer) {
  ScreenImage* self = this;
  self->initFields();
  if (!sizeAllowed(width, height)) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("Image: %d x %d pixels refused", width, height);
    Application::printCurrentStackTrace();
    return;
  }
  const int64_t stride = 2 * (int64_t{width} + (width & 1));
  const int64_t count = stride / 2 * height;
  if (count < 0) {
    g_DebugLog("length of array should be >= 0");
    Application::printCurrentStackTrace();
  }
  BorrowedShortArray* pixels = newDefault<BorrowedShortArray>(ID_ShortArray);
  if (!pixels) return;
  if (count > 0 && frameBuffer) {
    pixels->m_length = static_cast<int32_t>(count);
    pixels->m_elements = frameBuffer;
  }
  self->m_pixels = pixels;
  self->m_width = width;
  self->m_height = height;
  self->m_stride = static_cast<int32_t>(stride);
  self->m_mutable = 1;
  self->m_pixelType = PIXEL_RGB565;
}

ScreenImage* ScreenImage::create(int32_t width, int32_t height, void* frameBuffer) {
  ScreenImage* image = newDefault<ScreenImage>(ID_javax_microedition_lcdui_Image);
  if (!image) return nullptr;
  image->wrapFrameBuffer(width, height, frameBuffer);
  return image;
}
