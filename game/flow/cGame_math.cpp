// cGame: random numbers and fixed-point math.
#include "game/flow/cGame.h"

int32_t cGame::randomInt(int32_t min, int32_t) { return min; }
