/*
 * Hands out display objects that carry no state of their own, so two handles from getDisplay are
 * interchangeable. The colour answers are constants, and the one value written here goes into the
 * static storage shared by all handles.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"

#include "runtime/StaticClass.h"

void javax_microedition_lcdui_Display::initFields() {}

void javax_microedition_lcdui_Display::init() { initFields(); }

javax_microedition_lcdui_Display* javax_microedition_lcdui_Display::getDisplay(javax_microedition_midlet_MIDlet*) {
  javax_microedition_lcdui_Display* display =
      newDefault<javax_microedition_lcdui_Display>(ID_javax_microedition_lcdui_Display);
  // No object could be made, so the caller gets null and must test for it.
  if (!display) return nullptr;
  display->init();
  return display;
}

bool javax_microedition_lcdui_Display::isColorDisplay() { return true; }

int32_t javax_microedition_lcdui_Display::numColors() { return 65536; }

void javax_microedition_lcdui_Display::setCurrentDisplayable(javax_microedition_lcdui_Displayable* displayable) {
  g_GetStaticClass()->javax_microedition_lcdui_Display_currentDisplayable = displayable;
}
