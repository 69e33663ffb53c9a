// javax_microedition_lcdui_Displayable (class id 91): the base of everything that can be shown. It
// adds neither fields nor operations; the runtime sends events to the current displayable through
// the Canvas table (javax_microedition_lcdui_Canvas.h).
#pragma once

#include "runtime/Object.h"

class javax_microedition_lcdui_Displayable : public Object {
 public:
  void initFields();
  void init();
};
