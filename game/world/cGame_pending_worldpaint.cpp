// cGame: what the world painter calls of topics that have not landed yet; each only records its call.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cGame::paintSky(javax_microedition_lcdui_Graphics*) { recordStubCall("cGame::paintSky"); }

void cGame::paintBackground(javax_microedition_lcdui_Graphics*, int32_t top, int32_t bottom) {
  recordStubCall("cGame::paintBackground", top, bottom);
}

void cGame::paintPropSurface(javax_microedition_lcdui_Graphics*, cActor* prop) {
  recordStubCall("cGame::paintPropSurface", prop ? prop->m_levelIndex : -1);
}

void cGame::paintFlatFloor(javax_microedition_lcdui_Graphics*, cActor* prop) {
  recordStubCall("cGame::paintFlatFloor", prop ? prop->m_levelIndex : -1);
}

void cGame::paintTexturedFloor(javax_microedition_lcdui_Graphics*, cActor* prop) {
  recordStubCall("cGame::paintTexturedFloor", prop ? prop->m_levelIndex : -1);
}

void cGame::paintButtonPrompt(javax_microedition_lcdui_Graphics*) { recordStubCall("cGame::paintButtonPrompt"); }

void cGame::paintHud(javax_microedition_lcdui_Graphics*) { recordStubCall("cGame::paintHud"); }
