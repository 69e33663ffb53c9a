// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

int32_t cGame::getPlayerState() { return -1; }
