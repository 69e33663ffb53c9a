// javax_microedition_lcdui_Display (class id 90): a stateless handle on the one screen. Every
// getDisplay makes a new one and all of them behave the same: setCurrent (a native,
// runtime/host/display/DisplayNatives.cpp) only records the displayable that receives events and paints.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class javax_microedition_lcdui_Displayable;
class javax_microedition_midlet_MIDlet;

class javax_microedition_lcdui_Display : public Object {
 public:
  void initFields();
  void init();

  // A new Display whatever the MIDlet (which is not used).
  static javax_microedition_lcdui_Display* getDisplay(javax_microedition_midlet_MIDlet* midlet);
  bool isColorDisplay();
  int32_t numColors();
  // Keeps the displayable in a static of the class (nothing reads it).
  void setCurrentDisplayable(javax_microedition_lcdui_Displayable* displayable);

  // ---- natives ----
  // The runtime's current displayable = displayable; no showNotify or hideNotify is sent and nothing
  // is painted.
  static void setCurrent(javax_microedition_lcdui_Display* display, javax_microedition_lcdui_Displayable* displayable);
  static bool isColor(javax_microedition_lcdui_Display* display);
};
