/*
 * Shows a 16-bit frame held in memory on a window, stretched from frame size to screen size. A
 * successful open leaves three GDI objects alive: the window's device context, a DIB section
 * holding the pixels and a memory context that serves as the blit source. Drawing code writes
 * straight into the DIB's memory, and present copies it out. Every failure path and the destructor
 * go through close, which copes with a half-opened device.
 */
#include "runtime/host/display/DisplayDeviceGDI.h"

#include <cstddef>

namespace {

// A BITMAPINFO for BI_BITFIELDS: the header followed by the red, green and blue masks.
struct BitfieldsInfo {
  BITMAPINFOHEADER bmiHeader;
  DWORD masks[3];
};
// GDI looks for the masks directly behind the header, so no padding may come between them.
static_assert(offsetof(BitfieldsInfo, masks) == sizeof(BITMAPINFOHEADER));

}  // namespace

DisplayDeviceGDI::DisplayDeviceGDI(int32_t screenWidth, int32_t screenHeight, int32_t frameWidth,
                                   int32_t frameHeight)
    : DisplayDevice(screenWidth, screenHeight, frameWidth, frameHeight) {
  m_scaleSetting = COLORONCOLOR;
}

DisplayDeviceGDI::~DisplayDeviceGDI() { DisplayDeviceGDI::close(); }

int32_t DisplayDeviceGDI::open(HWND window) {
  close();  // a second open must not leak the first one's objects
  m_windowDC = GetDC(window);
  m_window = window;
  if (!m_windowDC) {
    close();
    return 0;
  }
  m_bitsPerPixel = 16;
  m_bytesPerPixel = 2;
  m_screenPitch = static_cast<int32_t>(int64_t{m_screenWidth} * 2);
  m_framePitch = static_cast<int32_t>(int64_t{m_frameWidth} * 2);

  BitfieldsInfo info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = m_frameWidth;
  info.bmiHeader.biHeight = -m_frameHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(int64_t{m_frameWidth} * m_frameHeight * 2);
  // Five bits of red, six of green, five of blue: together they cover 0xFFFF with no overlap.
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  m_dib = CreateDIBSection(m_windowDC, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!m_dib || !bits) {
    close();
    return 0;
  }

  m_bitmap.bmType = 0;
  m_bitmap.bmWidth = m_frameWidth;
  m_bitmap.bmHeight = m_frameHeight;
  m_bitmap.bmWidthBytes = m_framePitch;
  m_bitmap.bmPlanes = 1;
  m_bitmap.bmBitsPixel = 16;
  m_bitmap.bmBits = bits;

  m_memoryDC = CreateCompatibleDC(m_windowDC);
  if (!m_memoryDC) {
    close();
    return 0;
  }
  return 1;
}

// Each handle is tested and then nulled, so close may run twice or after an open that stopped
// midway.
void DisplayDeviceGDI::close() {
  if (m_windowDC) {
    ReleaseDC(m_window, m_windowDC);
    m_windowDC = nullptr;
  }
  if (m_memoryDC) {
    DeleteDC(m_memoryDC);  // also lets go of the DIB selected into it
    m_memoryDC = nullptr;
  }
  if (m_dib) {
    DeleteObject(m_dib);
    m_dib = nullptr;
  }
  // bmBits pointed into the DIB section just deleted, so getFrameBuffer must return null from here
  // on.
  m_bitmap = BITMAP{};
  m_window = nullptr;
}

int32_t DisplayDeviceGDI::present() {
  if (!m_window || !m_windowDC || !m_memoryDC || !m_dib) return 0;
  SelectObject(m_memoryDC, m_dib);
  SetStretchBltMode(m_windowDC, m_scaleSetting);
  return StretchBlt(m_windowDC, 0, 0, m_screenWidth, m_screenHeight, m_memoryDC, 0, 0, m_frameWidth, m_frameHeight,
                    SRCCOPY)
             ? 1
             : 0;
}
