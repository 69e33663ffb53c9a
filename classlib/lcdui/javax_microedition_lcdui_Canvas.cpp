/*
 * Supplies empty default handlers, so that a derived canvas overrides just the events it needs.
 * init prepares Displayable's fields before this class's own; a subclass such as CanvasChild
 * repeats that chain and adds its own level last.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"

void javax_microedition_lcdui_Canvas::initFields() {}

void javax_microedition_lcdui_Canvas::init() {
  javax_microedition_lcdui_Displayable::initFields();
  initFields();
}

void javax_microedition_lcdui_Canvas::sizeChanged(int32_t, int32_t) {}

void javax_microedition_lcdui_Canvas::keyPressed(int32_t) {}

void javax_microedition_lcdui_Canvas::keyReleased(int32_t) {}

void javax_microedition_lcdui_Canvas::pointerPressed(int32_t, int32_t) {}

void javax_microedition_lcdui_Canvas::pointerReleased(int32_t, int32_t) {}

void javax_microedition_lcdui_Canvas::pointerDragged(int32_t, int32_t) {}

void javax_microedition_lcdui_Canvas::showNotify() {}

void javax_microedition_lcdui_Canvas::hideNotify() {}

void javax_microedition_lcdui_Canvas::keyRepeated(int32_t) {}
