// PixelSurface: what a native sees of an Image's pixels.
//
// Read from the Image at the start of a native, it holds the address of the first pixel, the size, the
// row stride and the pixel type. It is valid only until the next call that may allocate or block (the
// data heap moves pixel arrays when it defragments): read it again after such a call. A surface is
// only ever made over a pixel array that really holds height rows of stride bytes, each with room for
// width pixels, so code that keeps its writes inside 0..width-1 x 0..height-1 stays inside the array.
#pragma once

#include "runtime/host/draw/PixelFormat.h"

#include <cstdint>

class javax_microedition_lcdui_Image;

// Cuts one axis of a rectangle to [low, high): a start before low moves to low (nothing is left when
// the end lies before low too), an end beyond high comes back to high. True when something remains.
inline bool g_ClipSpan(int64_t& position, int64_t& size, int64_t low, int64_t high) {
  if (position < low) {
    if (position + size < low) {
      size = -1;
    } else {
      size -= low - position;
      position = low;
    }
  }
  if (position + size > high) size = high - position;
  return size > 0;
}

struct PixelSurface {
  uint8_t* m_pixels = nullptr;  // first byte of row 0; null for an empty or unusable image
  int32_t m_width = 0;
  int32_t m_height = 0;
  int64_t m_stride = 0;  // bytes from one row to the next
  int32_t m_pixelType = PIXEL_RGB565;

  bool empty() const { return m_pixels == nullptr; }
  // Types 0-2 keep 16-bit pixels; 3 and 4 palette indices.
  bool hasShortPixels() const { return m_pixelType >= PIXEL_RGB565 && m_pixelType <= PIXEL_ARGB4444; }
  uint8_t* row(int64_t y) const { return m_pixels + y * m_stride; }
  uint16_t* pixel16(int64_t x, int64_t y) const { return reinterpret_cast<uint16_t*>(row(y)) + x; }

  // The Image's pixels. Empty for a null image, an image without pixels and (logged) an image whose
  // array, array class, stride or size disagree.
  static PixelSurface of(javax_microedition_lcdui_Image* image);
};
