// DisplayDevice: the display back-end. It owns the one frame the game draws into (frame width x frame
// height pixels of RGB565, red in bits 11-15, green 5-10, blue 0-4, rows of frame width x 2 bytes, top
// row first) and presents it on the device screen, stretched to the screen size.
//
// The screen Image wraps the frame buffer and the drawing natives write it directly, so the buffer
// stays at the address getFrameBuffer gave from open until close; it is never in the data heap.
//
// Two back-ends: DisplayDeviceDDraw over DirectDraw (loaded at run time; "ddraw.dll" is missing on
// this platform, so its open fails) and DisplayDeviceGDI over a DIB section and StretchBlt.
// Choosing one (the start-up code does this by its display type):
//   "DDRAW": a DisplayDeviceDDraw, opened on the main window; kept (not opened) when open gives 0.
//   "GDI":   the same with a DisplayDeviceGDI.
//   "AUTO":  a DisplayDeviceDDraw first; when its open gives 0 it is deleted and a DisplayDeviceGDI is
//            made and opened instead.
// Both are constructed with (GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 800, 480).
//
// Threads: open and close belong to the main thread, present to the painting thread; the runtime
// never presents while the main thread closes. Close and the destructor release each resource once,
// so close followed by destruction is safe.
#pragma once

#include "platform/Win32Types.h"

#include <cstdint>

class DisplayDevice {
 public:
  DisplayDevice(int32_t screenWidth, int32_t screenHeight, int32_t frameWidth, int32_t frameHeight)
      : m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_frameWidth(frameWidth), m_frameHeight(frameHeight) {}
  DisplayDevice(const DisplayDevice&) = delete;
  DisplayDevice& operator=(const DisplayDevice&) = delete;
  virtual ~DisplayDevice() {}

  // 1 when the back-end is ready to present on window; 0 after releasing whatever it had made. Logs
  // nothing (the caller does).
  virtual int32_t open(HWND window) = 0;
  virtual void close() = 0;
  virtual int32_t setNormalMode() = 0;
  virtual int32_t setFullScreenMode() = 0;
  // Nearest-pixel or smooth stretching for the presents that follow.
  virtual void setScaleNearest() = 0;
  virtual void setScaleSmooth() = 0;
  virtual int32_t getScreenWidth() = 0;
  virtual int32_t getScreenHeight() = 0;
  virtual int32_t getBitsPerPixel() = 0;
  virtual int32_t getBytesPerPixel() = 0;
  virtual int32_t getScreenPitch() = 0;
  virtual int32_t getFramePitch() = 0;
  virtual int32_t lockFrame() = 0;
  virtual int32_t unlockFrame() = 0;
  virtual int32_t getFrameWidth() { return m_frameWidth; }
  virtual int32_t getFrameHeight() { return m_frameHeight; }
  // The frame's first pixel; null while the back-end is not open.
  virtual void* getFrameBuffer() = 0;
  // Shows the frame; does nothing and gives 0 while the back-end is not open.
  virtual int32_t present() = 0;

 protected:
  HWND m_window = nullptr;
  int32_t m_bitsPerPixel = 0;
  int32_t m_screenWidth;
  int32_t m_screenHeight;
  int32_t m_bytesPerPixel = 0;
  int32_t m_screenPitch = 0;
  int32_t m_framePitch = 0;
  int32_t m_frameWidth;
  int32_t m_frameHeight;
  // DirectDraw: the raster operation of the blit; GDI: the stretch mode.
  int32_t m_scaleSetting = 0;
};
