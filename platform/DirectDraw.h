// The DirectDraw interfaces and structures our display code uses. There is no DirectDraw on this
// platform: "ddraw.dll" does not load (DirectDrawLoader.h), so the display code falls back to GDI.
// Tests register a module of their own under that name to drive the DirectDraw display code.
// Structures carry their own size (dwSize = sizeof) as the display code fills them in.
#pragma once
#include "platform/Win32Types.h"

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);

// SetCooperativeLevel
constexpr DWORD DDSCL_NORMAL = 0x0;
constexpr DWORD DDSCL_FULLSCREEN = 0x1;

// DDSURFACEDESC::dwFlags: which members are valid
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x40;

// DDPIXELFORMAT::dwFlags
constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD DDLOCK_WAITNOTBUSY = 0x8;

// Blt flags
constexpr DWORD DDBLT_ROP = 0x20000;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;   // bytes from a row to the next
  LONG lXPitch;  // bytes from a pixel to the next
  LPVOID lpSurface;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;  // raster operation for DDBLT_ROP
  DWORD dwFillColor;
};

// Objects are reference counted and go away through Release, never through delete.
class IDirectDrawSurface {
 public:
  virtual DWORD Release() = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  // Copies (stretching) the source rectangle onto the destination one; null rectangles mean whole surfaces.
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) = 0;
  // DD_OK, or DDERR_SURFACELOST when the memory behind the surface was taken away.
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;

 protected:
  virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
 public:
  virtual DWORD Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) = 0;

 protected:
  virtual ~IDirectDraw() = default;
};

// The export "DirectDrawCreate" of "ddraw.dll"; the driver and outer object are null.
typedef HRESULT (*DirectDrawCreateProc)(void* driver, IDirectDraw** directDraw, void* outer);
