// cActor (class 128): every entity of the world. Empty until the actor core lands.
#pragma once

#include "runtime/Object.h"

class cActor : public Object {
 public:
  void initFields();
  void init();
  static void staticInit();
};
