// SpriteHooks: the game's drawing services that the sprite painters call, one entry per cGame call.
//
// The sprite engine sits below the game's own classes, so it reaches them through this table. The
// defaults draw as the game does, except where the game's own code is needed: the effect hook returns
// null where the game would scale, profiling does nothing, projection answers -1 and there is no player
// support object. The game repoints the entries when it starts (setSpriteHooks). Game thread only.
#pragma once

#include <cstdint>

class Object;
class IntArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

struct SpriteHooks {
  // drawRect on the game's current Graphics.
  void (*drawRect)(int32_t x, int32_t y, int32_t w, int32_t h);
  void (*fillRectangle)(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  void (*setTintTileColor)(int32_t argb);
  void (*fillTranslucentRect)(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  void (*getRGB)(javax_microedition_lcdui_Image* image, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x,
                 int32_t y, int32_t w, int32_t h);
  void (*drawRGB)(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w, int32_t h,
                  bool processAlpha, javax_microedition_lcdui_Graphics* g);
  void (*drawRegion)(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength,
                     int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha, int32_t unused, int32_t flags);
  // The pixel-effect hook: null means the caller draws nothing more; otherwise the block and its size
  // and alpha in cGame's effect-result statics.
  IntArray* (*drawRGBWithEffect)(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t x, int32_t y, int32_t w,
                                 int32_t h, int32_t flags, bool processAlpha, bool partialAlpha);
  void (*startProfileTimer)(int32_t slot);
  void (*stopProfileTimer)(int32_t slot);
  javax_microedition_lcdui_Graphics* (*currentGraphics)();
  int32_t (*projectScreenY)(Object* object);
  // The level object under the player actor, or null.
  Object* (*playerSupport)();
};

const SpriteHooks& spriteHooks();
void setSpriteHooks(const SpriteHooks& hooks);
// The defaults described above.
SpriteHooks defaultSpriteHooks();
