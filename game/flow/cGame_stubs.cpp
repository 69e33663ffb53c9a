// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

void cGame::paintProfileTimes(int32_t) {}

int32_t cGame::getPlayerState() { return -1; }

bool cGame::checkDebugSequence() { return false; }
