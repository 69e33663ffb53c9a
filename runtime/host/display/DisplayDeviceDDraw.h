// DisplayDeviceDDraw: the frame is a DirectDraw surface in the primary surface's pixel format; present
// blits it onto the primary, which stretches it to the screen. The screen size is the primary's, not
// the one given to the constructor.
//
// Open accepts only a 16-bit RGB565 screen and a frame surface whose rows are exactly frame width x 2
// bytes: the drawing natives write the frame as RGB565 in rows of that length, so any other surface
// would be drawn wrongly or written past its end. Such a device gives 0 (the GDI back-end converts).
//
// Surfaces lost while the device was suspended are restored silently before they are used (by the
// getters and by present) and their description is read again.
#pragma once

#include "platform/DirectDraw.h"
#include "platform/Gdi.h"
#include "runtime/host/display/DisplayDevice.h"

class DisplayDeviceDDraw : public DisplayDevice {
 public:
  DisplayDeviceDDraw(int32_t screenWidth, int32_t screenHeight, int32_t frameWidth, int32_t frameHeight);
  ~DisplayDeviceDDraw() override;

  int32_t open(HWND window) override;
  // Releases the frame surface, the primary surface and the DirectDraw object, then frees the library.
  void close() override;
  int32_t setNormalMode() override;
  int32_t setFullScreenMode() override;
  // The blit has no smoothing: both keep SRCCOPY.
  void setScaleNearest() override { m_scaleSetting = static_cast<int32_t>(SRCCOPY); }
  void setScaleSmooth() override { m_scaleSetting = static_cast<int32_t>(SRCCOPY); }
  int32_t getScreenWidth() override;
  int32_t getScreenHeight() override;
  int32_t getBitsPerPixel() override;
  int32_t getBytesPerPixel() override;
  int32_t getScreenPitch() override;
  int32_t getFramePitch() override;
  // Lock and Unlock of the frame surface for callers that want them; 0 without a surface.
  int32_t lockFrame() override;
  int32_t unlockFrame() override;
  void* getFrameBuffer() override;
  // Blits the whole frame onto the whole screen when both surfaces exist; always 0.
  int32_t present() override;

 protected:
  // Restore (and read again) a surface that reports itself lost.
  void restorePrimaryIfLost();
  void restoreFrameIfLost();
  // Lock and Unlock to read the primary's size, pitches and depth (or the frame's pitch and memory).
  bool readPrimary();
  bool readFrame();

  HMODULE m_module = nullptr;
  DirectDrawCreateProc m_directDrawCreate = nullptr;
  IDirectDraw* m_directDraw = nullptr;
  IDirectDrawSurface* m_primary = nullptr;
  DDSURFACEDESC m_primaryDesc{};
  IDirectDrawSurface* m_frame = nullptr;
  DDSURFACEDESC m_frameDesc{};  // lpSurface is the frame buffer
  DDBLTFX m_bltFx{};
  DWORD m_bltFlags = 0;
};
