// A DirectDraw of our own for tests: installs "ddraw.dll" with a DirectDrawCreate that makes an
// object over an RGB565 screen of a chosen size. Blt stretches (nearest pixel) whole surfaces.
#pragma once
#include "platform/DirectDraw.h"

namespace fake_ddraw {

struct State {
  int liveObjects = 0;  // DirectDraw objects and surfaces not yet released
  HWND cooperativeWindow = nullptr;
  DWORD cooperativeLevel = 0xFFFFFFFFu;
  int blts = 0;
  int restores = 0;
};

void install(int screenWidth, int screenHeight);
void uninstall();
State& state();
// The primary surface made last, or null.
IDirectDrawSurface* primary();
// Marks a surface lost, as a suspend of the device does.
void lose(IDirectDrawSurface* surface);

}  // namespace fake_ddraw
