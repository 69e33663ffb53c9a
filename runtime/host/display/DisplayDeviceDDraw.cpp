/*
 * Builds the DirectDraw chain in order (library, object, cooperative level, primary surface, frame
 * surface) and undoes it through close when a step fails. Each surface's description is copied
 * under a brief lock; getters answer from the copies, which are read again after a lost surface is
 * restored.
 */
#include "runtime/host/display/DisplayDeviceDDraw.h"

#include "platform/DirectDrawLoader.h"

namespace {

// The masks matter as well as the depth: a 16-bit screen with five green bits (mask 0x03E0) is
// refused.
bool isRgb565(const DDPIXELFORMAT& format) {
  return format.dwRGBBitCount == 16 && format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0 &&
         format.dwBBitMask == 0x001F;
}

// DirectDraw checks dwSize, so every description passed to it must carry its own size.
DDSURFACEDESC emptyDesc() {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(DDSURFACEDESC);
  return desc;
}

}  // namespace

DisplayDeviceDDraw::DisplayDeviceDDraw(int32_t screenWidth, int32_t screenHeight, int32_t frameWidth,
                                       int32_t frameHeight)
    : DisplayDevice(screenWidth, screenHeight, frameWidth, frameHeight) {
  m_scaleSetting = static_cast<int32_t>(SRCCOPY);
}

// Does nothing more after an earlier close, because close nulls each pointer it releases.
DisplayDeviceDDraw::~DisplayDeviceDDraw() { DisplayDeviceDDraw::close(); }

int32_t DisplayDeviceDDraw::open(HWND window) {
  close();  // a second open must not leak the first one's objects
  m_window = window;
  m_module = LoadLibraryW(u"ddraw.dll");
  if (m_module) m_directDrawCreate = reinterpret_cast<DirectDrawCreateProc>(GetProcAddressW(m_module, u"DirectDrawCreate"));
  // The order of the tests counts: the entry point is null when the library did not load, and
  // setNormalMode needs both the object and m_window.
  if (!m_directDrawCreate || m_directDrawCreate(nullptr, &m_directDraw, nullptr) != DD_OK || !m_directDraw ||
      !DisplayDeviceDDraw::setNormalMode()) {
    close();
    return 0;
  }

  DDSURFACEDESC primaryDesc = emptyDesc();
  primaryDesc.dwFlags = DDSD_CAPS;
  primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // readPrimary must run before the format test, since it fills m_primaryDesc.
  if (m_directDraw->CreateSurface(&primaryDesc, &m_primary, nullptr) != DD_OK || !m_primary || !readPrimary() ||
      !isRgb565(m_primaryDesc.ddpfPixelFormat)) {
    close();
    return 0;
  }

  DDSURFACEDESC frameDesc = emptyDesc();
  frameDesc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  frameDesc.dwHeight = static_cast<DWORD>(m_frameHeight);
  frameDesc.dwWidth = static_cast<DWORD>(m_frameWidth);
  frameDesc.ddpfPixelFormat = m_primaryDesc.ddpfPixelFormat;
  // For a frame 800 pixels wide the pitch must be 1600; rows padded to 1664 bytes are refused. The
  // product is taken in 64 bits so that it cannot overflow.
  if (m_directDraw->CreateSurface(&frameDesc, &m_frame, nullptr) != DD_OK || !m_frame || !readFrame() ||
      !m_frameDesc.lpSurface || int64_t{m_frameDesc.lPitch} != int64_t{m_frameWidth} * 2) {
    close();
    return 0;
  }

  m_bltFx = DDBLTFX{};
  m_bltFx.dwSize = sizeof(DDBLTFX);
  // Copied once per open; both scale setters store the same SRCCOPY, so later calls need no update
  // here.
  m_bltFx.dwROP = static_cast<DWORD>(m_scaleSetting);
  m_bltFlags = DDBLT_ROP;
  return 1;
}

void DisplayDeviceDDraw::close() {
  if (m_frame) {
    m_frame->Release();
    m_frame = nullptr;
  }
  if (m_primary) {
    m_primary->Release();
    m_primary = nullptr;
  }
  if (m_directDraw) {
    m_directDraw->Release();
    m_directDraw = nullptr;
  }
  // The library goes last because the Release calls above run code inside it.
  if (m_module) {
    FreeLibrary(m_module);
    m_module = nullptr;
  }
  // The pointer led into the freed library; open relies on null here when a new load fails.
  m_directDrawCreate = nullptr;
  m_primaryDesc = DDSURFACEDESC{};
  m_frameDesc = DDSURFACEDESC{};
  m_window = nullptr;
}

int32_t DisplayDeviceDDraw::setNormalMode() {
  return m_directDraw && m_directDraw->SetCooperativeLevel(m_window, DDSCL_NORMAL) == DD_OK ? 1 : 0;
}

int32_t DisplayDeviceDDraw::setFullScreenMode() {
  return m_directDraw && m_directDraw->SetCooperativeLevel(m_window, DDSCL_FULLSCREEN) == DD_OK ? 1 : 0;
}

bool DisplayDeviceDDraw::readPrimary() {
  DDSURFACEDESC desc = emptyDesc();
  if (m_primary->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return false;
  m_primaryDesc = desc;
  m_screenWidth = static_cast<int32_t>(desc.dwWidth);
  m_screenHeight = static_cast<int32_t>(desc.dwHeight);
  m_screenPitch = desc.lPitch;
  // lXPitch is the step in bytes from one pixel to the next along a row.
  m_bytesPerPixel = desc.lXPitch;
  m_bitsPerPixel = static_cast<int32_t>(desc.ddpfPixelFormat.dwRGBBitCount);
  m_primary->Unlock(nullptr);
  return true;
}

bool DisplayDeviceDDraw::readFrame() {
  DDSURFACEDESC desc = emptyDesc();
  if (m_frame->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return false;
  m_frameDesc = desc;
  m_framePitch = desc.lPitch;
  m_frame->Unlock(nullptr);
  return true;
}

void DisplayDeviceDDraw::restorePrimaryIfLost() {
  // IsLost gives DD_OK while the surface is usable. Restore brings back the memory, not the
  // pixels.
  if (!m_primary || m_primary->IsLost() == DD_OK) return;
  m_primary->Restore();
  readPrimary();
}

void DisplayDeviceDDraw::restoreFrameIfLost() {
  if (!m_frame || m_frame->IsLost() == DD_OK) return;
  m_frame->Restore();
  readFrame();
}

int32_t DisplayDeviceDDraw::getScreenWidth() {
  restorePrimaryIfLost();
  return m_screenWidth;
}

int32_t DisplayDeviceDDraw::getScreenHeight() {
  restorePrimaryIfLost();
  return m_screenHeight;
}

int32_t DisplayDeviceDDraw::getBitsPerPixel() {
  restorePrimaryIfLost();
  return m_bitsPerPixel;
}

int32_t DisplayDeviceDDraw::getBytesPerPixel() {
  restorePrimaryIfLost();
  return m_bytesPerPixel;
}

int32_t DisplayDeviceDDraw::getScreenPitch() {
  restorePrimaryIfLost();
  return m_screenPitch;
}

int32_t DisplayDeviceDDraw::getFramePitch() {
  restoreFrameIfLost();
  return m_framePitch;
}

int32_t DisplayDeviceDDraw::lockFrame() {
  // A successful lock needs a matching unlockFrame before the next present, as a locked surface
  // cannot be blitted.
  if (!m_frame) return 0;
  DDSURFACEDESC desc = emptyDesc();
  return m_frame->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) == DD_OK ? 1 : 0;
}

int32_t DisplayDeviceDDraw::unlockFrame() {
  if (!m_frame) return 0;
  return m_frame->Unlock(nullptr) == DD_OK ? 1 : 0;
}

void* DisplayDeviceDDraw::getFrameBuffer() {
  restoreFrameIfLost();
  return m_frame ? m_frameDesc.lpSurface : nullptr;
}

int32_t DisplayDeviceDDraw::present() {
  if (!m_primary || !m_frame) return 0;
  restorePrimaryIfLost();
  restoreFrameIfLost();
  // Null rectangles mean the whole of each surface, so differing sizes make the blit stretch.
  m_primary->Blt(nullptr, m_frame, nullptr, m_bltFlags, &m_bltFx);  // the result tells nothing useful
  return 0;
}
