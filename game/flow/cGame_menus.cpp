// cGame: menus, dialogs, soft keys and touch zones.
#include "game/flow/cGame.h"

void cGame::updateConfirmDialog() {}
void cGame::paintSoftKeys() {}
void cGame::paintDialog() {}
void cGame::paintDialogSoftKeys() {}
void cGame::selectTouchZones() {}
void cGame::paintTouchZones(javax_microedition_lcdui_Graphics*) {}
