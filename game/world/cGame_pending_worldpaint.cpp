// cGame: what the world painter calls of topics that have not landed yet; each only records its call.
#include "game/flow/cGame.h"

void cGame::paintButtonPrompt(javax_microedition_lcdui_Graphics*) { recordStubCall("cGame::paintButtonPrompt"); }

void cGame::paintHud(javax_microedition_lcdui_Graphics*) { recordStubCall("cGame::paintHud"); }
