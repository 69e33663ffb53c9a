// javax_microedition_lcdui_Canvas (class id 87): a displayable the game draws itself.
//
// Its table is the contract between the runtime and the game's canvas: the runtime delivers keys
// (MIDP codes), pointer positions (frame pixels), visibility and the frame's paint through these
// slots, in this order, and the game's canvas adds its own operations after them. The handlers do
// nothing by default; paint has no default.
//
// getWidth and getHeight are the screen Image's size; repaint and serviceRepaints are natives
// (runtime/host/display/DisplayNatives.cpp): repaint paints and presents the frame at once on the calling
// thread, so serviceRepaints has nothing left to do.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Displayable.h"

#include <cstdint>

class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
 public:
  // Table after Object's prefix, in this order.
  virtual int32_t getWidth();
  virtual int32_t getHeight();
  virtual void sizeChanged(int32_t width, int32_t height);
  virtual void keyPressed(int32_t keyCode);
  virtual void keyReleased(int32_t keyCode);
  virtual void pointerPressed(int32_t x, int32_t y);
  virtual void pointerReleased(int32_t x, int32_t y);
  virtual void pointerDragged(int32_t x, int32_t y);
  virtual void showNotify();
  virtual void hideNotify();
  virtual void paint(javax_microedition_lcdui_Graphics* g) = 0;

  void initFields();
  void init();
  // Not in the table and never called: key repeats arrive as further keyPressed calls.
  void keyRepeated(int32_t keyCode);

  // ---- natives ----
  // Paints the current displayable into the screen and presents it, only while the game window is
  // active, in front and not being rotated.
  static void repaint(javax_microedition_lcdui_Canvas* canvas);
  static void serviceRepaints(javax_microedition_lcdui_Canvas* canvas);
};
