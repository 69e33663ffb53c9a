/*
 * Gives a canvas a drawing surface of its own. init creates an image of the canvas's size,
 * getGraphics hands out a Graphics for drawing on that image, and paint copies it to the Graphics
 * it receives. The three share the image field, so init has to run before the other two.
 */
#include "classlib/lcdui/javax_microedition_lcdui_game_GameCanvas.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

void javax_microedition_lcdui_game_GameCanvas::initFields() {
  image = nullptr;
  StaticClass::registerReferenceFields(this, {&image});
}

void javax_microedition_lcdui_game_GameCanvas::init(bool suppressKeyEvents) {
  CallTraceGuard trace("javax_microedition_lcdui_game_GameCanvas::init");
  javax_microedition_lcdui_game_GameCanvas* self = this;
  // initFields of this class covers only image, so the two base parts are set up by explicit
  // calls, base first.
  self->javax_microedition_lcdui_Displayable::initFields();
  self->javax_microedition_lcdui_Canvas::initFields();
  self->initFields();
  int32_t width = self->getWidth();
  int32_t height = self->getHeight();
  self->image = javax_microedition_lcdui_Image::createMutableImage(width, height);
  // A failed image creation ends here with its exception still pending, and initNative is not
  // reached.
  if (Application::checkPending(0)) return;
  initNative(self, suppressKeyEvents);
}

void javax_microedition_lcdui_game_GameCanvas::paint(javax_microedition_lcdui_Graphics* g) {
  CallTraceGuard trace("javax_microedition_lcdui_game_GameCanvas::paint");
  javax_microedition_lcdui_Graphics::drawImage(g, image, 0, 0, 0);
}

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_game_GameCanvas::getGraphics() {
  if (!Application::nullCheck(image)) return nullptr;
  return image->getGraphics();
}
