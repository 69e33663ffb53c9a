// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

#include "game/GameStatics.h"
#include "game/sprite/BraeLibPlayer.h"

void cGame::paintProfileTimes(int32_t) {}

int32_t cGame::getPlayerState() { return -1; }
int32_t cGame::getPromoActionAt(int32_t, int32_t) { return 0; }
