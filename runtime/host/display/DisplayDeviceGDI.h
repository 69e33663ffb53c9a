// DisplayDeviceGDI: the frame is a top-down 16-bit DIB section (565 masks); present stretches it onto
// the window's device context with StretchBlt, in the stretch mode chosen by setScaleNearest
// (COLORONCOLOR, the default) or setScaleSmooth (BILINEAR).
#pragma once

#include "platform/Gdi.h"
#include "runtime/host/display/DisplayDevice.h"

class DisplayDeviceGDI : public DisplayDevice {
 public:
  DisplayDeviceGDI(int32_t screenWidth, int32_t screenHeight, int32_t frameWidth, int32_t frameHeight);
  ~DisplayDeviceGDI() override;

  int32_t open(HWND window) override;
  // ReleaseDC, DeleteDC, DeleteObject of the DIB section.
  void close() override;
  int32_t setNormalMode() override { return 1; }
  int32_t setFullScreenMode() override { return 1; }
  void setScaleNearest() override { m_scaleSetting = COLORONCOLOR; }
  void setScaleSmooth() override { m_scaleSetting = BILINEAR; }
  int32_t getScreenWidth() override { return m_screenWidth; }
  int32_t getScreenHeight() override { return m_screenHeight; }
  int32_t getBitsPerPixel() override { return 16; }
  int32_t getBytesPerPixel() override { return 2; }
  int32_t getScreenPitch() override { return m_screenWidth * 2; }
  int32_t getFramePitch() override { return m_frameWidth * 2; }
  int32_t lockFrame() override { return 1; }
  int32_t unlockFrame() override { return 1; }
  void* getFrameBuffer() override { return m_bitmap.bmBits; }
  // 1 when StretchBlt drew the frame over the whole screen size given at construction, else 0.
  int32_t present() override;

 protected:
  HBITMAP m_dib = nullptr;
  BITMAP m_bitmap{};
  HDC m_windowDC = nullptr;
  HDC m_memoryDC = nullptr;
};
