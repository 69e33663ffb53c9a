// CanvasChild (class id 129): a blank canvas. The application class makes one when it is
// constructed; its paint draws nothing.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"

class CanvasChild : public javax_microedition_lcdui_Canvas {
 public:
  void paint(javax_microedition_lcdui_Graphics* g) override;

  void initFields();
  void init();
};
