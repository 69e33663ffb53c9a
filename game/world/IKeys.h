// IKeys (class 135): two constants, set at the second step of the class start-up: a
// frame constant and the surface-quad colour of each level number mod 6.
#pragma once

class IKeys {
 public:
  static void staticInit();
};
