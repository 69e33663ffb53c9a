// Recording stand-ins of calls whose bodies come with the level script.
#include "game/flow/cGame.h"

void cGame::updateTriggerZones() { recordStubCall("cGame::updateTriggerZones"); }

void cGame::updateCurrentEvent() { recordStubCall("cGame::updateCurrentEvent"); }
