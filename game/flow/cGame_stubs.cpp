// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

namespace {

void recordCall(const char* call) {
  if (cGame::s_testScreens && cGame::s_testScreens->record) cGame::s_testScreens->record(call, 0, 0);
}

}  // namespace

void cGame::paintProfileTimes(int32_t) {}

void cGame::paintTextBar(int32_t, int32_t, String*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
bool cGame::isChannelPlaying(int32_t channel) {
  return s_testScreens && channel >= 0 && channel < 31 && (s_testScreens->busyChannels >> channel & 1);
}
int32_t cGame::getPlayerState() { return -1; }
int32_t cGame::getPromoActionAt(int32_t, int32_t) { return 0; }

void cGame::loadProgress() { recordCall("loadProgress"); }
void cGame::saveSettings() { recordCall("saveSettings"); }
void cGame::newGame() { recordCall("newGame"); }
String* cGame::formatText(String* text, ObjectArray*) { return text; }
bool cGame::checkDebugSequence() { return false; }
int32_t cGame::promoCountAvailable() { return s_testScreens ? s_testScreens->promoAvailable : 0; }
bool cGame::promoFindLink() { return s_testScreens && s_testScreens->promoLink; }
bool cGame::promoDrawNewBadge(javax_microedition_lcdui_Graphics*, javax_microedition_lcdui_Image*, int32_t, int32_t,
                              int32_t) {
  return s_testScreens && s_testScreens->promoBadge;
}
