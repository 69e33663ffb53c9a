// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

void cGame::paintProfileTimes(int32_t) {}

void cGame::paintTextBar(int32_t, int32_t, String*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
bool cGame::isChannelPlaying(int32_t) { return false; }
int32_t cGame::getPlayerState() { return -1; }

String* cGame::formatText(String* text, ObjectArray*) { return text; }
void cGame::loadTextPackageFromPack(String*, int32_t) {}
void cGame::loadStringTable(String*) {}
void cGame::loadProgress() {}
void cGame::loadScoreTable() {}
void cGame::saveSettings() {}
void cGame::initSound(int32_t) {}
void cGame::setSoundVolume(int32_t) {}
bool cGame::isSoundSystemReady() { return false; }
bool cGame::isSoundLoaded(int32_t) { return false; }
void cGame::loadSound(ByteArray*, int32_t, int32_t, bool) {}
void cGame::stopSoundIfMusicOn(int32_t) {}
