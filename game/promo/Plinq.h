// Plinq (class 134): the cross-promotion module. Empty until the module lands.
#pragma once

#include "runtime/Object.h"

class Plinq : public Object {
 public:
  void initFields();
  void init();
  static void staticInit();
};
