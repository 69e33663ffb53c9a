// A DirectDraw of our own for the display tests: installs "ddraw.dll" with a DirectDrawCreate that makes
// an object over a screen of a chosen size and pixel format. Blt stretches (nearest pixel) whole
// surfaces. Any step the display back-end takes can be made to fail, and surfaces can be lost as a
// suspend of the device loses them.
// Shared by the platform's and the host's tests.
#pragma once
#include "platform/DirectDraw.h"

#include <cstdint>

namespace fake_ddraw {

enum class Failure {
  None,
  NoExport,          // the module has no DirectDrawCreate
  Create,            // DirectDrawCreate
  CooperativeLevel,  // SetCooperativeLevel
  PrimarySurface,    // CreateSurface of the primary
  PrimaryLock,       // Lock of the primary
  FrameSurface,      // CreateSurface of any other surface
  FrameLock,         // Lock of any other surface
};

struct Options {
  int screenWidth = 800;
  int screenHeight = 480;
  DDPIXELFORMAT format{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  int extraPitch = 0;  // bytes added to each row of surfaces other than the primary
  Failure failure = Failure::None;
};

struct State {
  int liveObjects = 0;  // DirectDraw objects and surfaces not yet released
  HWND cooperativeWindow = nullptr;
  DWORD cooperativeLevel = 0xFFFFFFFFu;
  int locks = 0;
  int unlocks = 0;
  int blts = 0;
  DWORD lastBltFlags = 0;
  DWORD lastBltFxSize = 0;
  DWORD lastBltRop = 0;
  int restores = 0;
};

void install(const Options& options);
inline void install(int screenWidth, int screenHeight) {
  Options options;
  options.screenWidth = screenWidth;
  options.screenHeight = screenHeight;
  install(options);
}
// LoadLibraryW("ddraw.dll") fails again.
void uninstall();
State& state();
// Whether anyone still holds a reference to the module installed last.
bool moduleLoaded();
// The primary surface made last, or null.
IDirectDrawSurface* primary();
// The last surface made other than a primary (the frame), or null.
IDirectDrawSurface* frame();
// Marks a surface lost, as a suspend of the device does; with a size, Restore gives it that size
// (fresh black pixels), as a screen turned while suspended would.
void lose(IDirectDrawSurface* surface, int restoredWidth = 0, int restoredHeight = 0);
// A 16-bit pixel of a surface.
uint16_t pixel(IDirectDrawSurface* surface, int x, int y);

}  // namespace fake_ddraw
