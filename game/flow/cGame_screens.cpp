// cGame: the screens, one handler per game state.
#include "game/flow/cGame.h"

void cGame::statePlay(cGame*, int32_t) {}
