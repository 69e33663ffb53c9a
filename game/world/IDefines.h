// IDefines (class 133): the touch-zone tables of the 800 x 480 screen. A table is an int array of
// five ints per zone {x, y, width, height, game key or -1}; a point is inside only strictly. The
// screens and the touch pass write into these tables themselves (rows laid out at run time), so they
// change while the game runs.
#pragma once

class IDefines {
 public:
  static void staticInit();
};
