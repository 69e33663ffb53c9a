// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

void cGame::paintProfileTimes(int32_t) {}

int32_t cGame::getPlayerState() { return -1; }
int32_t cGame::getPromoActionAt(int32_t, int32_t) { return 0; }

bool cGame::checkDebugSequence() { return false; }
int32_t cGame::promoCountAvailable() { return s_testScreens ? s_testScreens->promoAvailable : 0; }
bool cGame::promoFindLink() { return s_testScreens && s_testScreens->promoLink; }
bool cGame::promoDrawNewBadge(javax_microedition_lcdui_Graphics*, javax_microedition_lcdui_Image*, int32_t, int32_t,
                              int32_t) {
  return s_testScreens && s_testScreens->promoBadge;
}
