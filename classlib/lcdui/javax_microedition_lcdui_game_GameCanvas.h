// javax_microedition_lcdui_game_GameCanvas (class id 95): a canvas that draws into an off-screen
// image of the screen's size and flushes it into the screen Graphics. Flushing only draws: the frame
// is presented by the next repaint.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"

#include <cstdint>

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_game_GameCanvas : public javax_microedition_lcdui_Canvas {
 public:
  javax_microedition_lcdui_Image* image = nullptr;

  // The off-screen image at the top-left corner of g's target.
  void paint(javax_microedition_lcdui_Graphics* g) override;

  void initFields();
  // image = a mutable image of getWidth() x getHeight().
  void init(bool suppressKeyEvents);
  // A new Graphics on the off-screen image each call.
  javax_microedition_lcdui_Graphics* getGraphics();

  // ---- natives ----
  static void initNative(javax_microedition_lcdui_game_GameCanvas* canvas, bool suppressKeyEvents);
  // The off-screen image drawn into the screen Graphics at 0, 0, cut to the rectangle; the screen
  // Graphics' clip is left as it was.
  static void flushGraphicsRegion(javax_microedition_lcdui_game_GameCanvas* canvas, int32_t x, int32_t y,
                                  int32_t width, int32_t height);
  static void flushGraphics(javax_microedition_lcdui_game_GameCanvas* canvas);
  // Always 0: keys reach the canvas only as events.
  static int32_t getKeyStates(javax_microedition_lcdui_game_GameCanvas* canvas);
};
