// cGame: stand-ins for operations of topics that land beside this one.
#include "game/flow/cGame.h"

void cGame::resetUpgradeLayout() {}
