// cGame: stand-ins for operations of topics that land beside this one.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cGame::paintGame() {}

void cGame::resetUpgradeLayout() {}

int32_t cGame::actorFlags(cActor*) { return 0; }

bool cGame::actorActive(cActor*) { return false; }

void cGame::actorTakeDamage(cActor*, int32_t, cActor*) {}
