// ScreenImage: the Image over the display's frame buffer (class id 94, a class table of its own whose
// operations are the Image's plus wrapFrameBuffer).
//
// Its pixel array is a short array whose elements are the frame buffer itself. The buffer belongs to
// the display back-end: it is never in the data heap, so the collector never moves it, and the array's
// destructor forgets it instead of freeing it. The back-end must keep the buffer alive while the image
// is in use.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Image.h"

class ScreenImage : public javax_microedition_lcdui_Image {
 public:
  // Clears the fields as the Image constructor does, then makes the pixels a width x height type-0
  // array over buffer (2 x width bytes per row, 2 x (width + 1) for odd widths); mutable. Sizes are
  // capped as for every Image (a refused size leaves no pixels).
  virtual void wrapFrameBuffer(int32_t width, int32_t height, void* frameBuffer);

  // A new screen image wrapping frameBuffer; null when no object could be allocated.
  static ScreenImage* create(int32_t width, int32_t height, void* frameBuffer);
};
