/*
 * Initialises its fields from the base down: Displayable first, then Canvas, then its own.
 */
#include "classlib/lcdui/CanvasChild.h"

void CanvasChild::paint(javax_microedition_lcdui_Graphics*) {}

void CanvasChild::initFields() {}

void CanvasChild::init() {
  javax_microedition_lcdui_Displayable::initFields();
  javax_microedition_lcdui_Canvas::initFields();
  initFields();
}
