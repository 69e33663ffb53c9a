// javax_microedition_media_Controllable (interface id 98): an interface part with two operations, in
// vtable order. A control is named without regard to case; the answer is the object itself (the
// caller asks getInterface for the control's id), or null.
#pragma once

#include "runtime/Object.h"

class ObjectArray;
class String;

class javax_microedition_media_Controllable {
 public:
  virtual Object* getControl(String* name) = 0;
  virtual ObjectArray* getControls() = 0;

 protected:
  ~javax_microedition_media_Controllable() = default;
};
