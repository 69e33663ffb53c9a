/*
 * Sets up the drawing state for a target image: everything is cleared first, then the clip is
 * opened to the image's full size.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"

#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"

void javax_microedition_lcdui_Graphics::initFields() {
  m_target = nullptr;
  m_colour = 0;
  m_clipX1 = 0;
  m_clipY1 = 0;
  m_clipX2 = 0;
  m_clipY2 = 0;
  m_translateX = 0;
  m_translateY = 0;
  StaticClass::registerReferenceFields(this, {&m_target});
}

void javax_microedition_lcdui_Graphics::init(javax_microedition_lcdui_Image* target) {
  initFields();
  m_target = target;
  // With a null target the clip stays 0 by 0, which is empty.
  if (!Application::nullCheck(target)) return;
  m_clipX2 = target->getWidth();
  m_clipY2 = target->getHeight();
}
