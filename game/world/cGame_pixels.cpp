// cGame: pixel utilities: the screen-clipped drawRGB and the one-colour tile of the translucent fills.
#include "game/flow/cGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Draws pixel blocks, cutting them by hand at the screen edges, and keeps one tile of a single
// colour that is refilled only when the colour changes.
GameStatics& S() { return gameStatics(); }

}  // namespace

void cGame::drawRGBClipped(Graphics* g, int32_t clipWidth, int32_t clipHeight, IntArray* rgb, int32_t scanLength,
                           int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t w, int32_t h,
                           bool processAlpha) {
  if (!Application::nullCheck(g)) return;
  int32_t offset = srcX + scanLength * srcY;
  // Only the screen is cut by hand; every other Graphics relies on its own clip.
  if (g == S().cGame_screenGraphics) {
    if (x >= clipWidth || x + w <= 0 || y >= clipHeight || y + h <= 0) return;
    if (x <= 0) {
      // A block 10 wide at x = -3 skips 3 source pixels and draws the other 7 from x = 0.
      offset -= x;
      w += x;
      x = 0;
    }
    if (x + w >= clipWidth) w = clipWidth - x;
    // y may still be negative here, and the top cut below evens that out: y = -2 and h = 100 on 50
    // rows give 52, then 50.
    if (y + h >= clipHeight) h = clipHeight - y;
    if (y <= 0) {
      offset -= scanLength * y;
      h += y;
      y = 0;
    }
  }
  s_drawRGBPrimitive(g, rgb, offset, scanLength, x, y, w, h, processAlpha);
}

void cGame::setTintTileColor(int32_t argb) {
  if (S().cGame_tintTile && S().cGame_tintTileColor == argb) return;
  if (!S().cGame_tintTile) {
    IntArray* tile = newArray<IntArray>(TINT_TILE_SIZE * TINT_TILE_SIZE);
    if (!tile) return;
    S().cGame_tintTile = tile;
  }
  IntArray* tile = S().cGame_tintTile;
  std::fill(tile->data(), tile->data() + tile->m_length, argb);
  S().cGame_tintTileColor = argb;
}
