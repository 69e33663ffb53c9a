// cGame: the game's sound calls, and the sound manager (the static side of BraeLibPlayer).
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"

void cGame::playSound(int32_t, int32_t, bool) {}
void cGame::playMusic(int32_t, bool) {}
void cGame::playEffect(int32_t) {}
void cGame::stopMusicAndEffects() {}
int32_t cGame::getLevelMusic() { return 0; }

void BraeLibPlayer::staticInit() {}
void BraeLibPlayer::stopAllChannels() {}
void BraeLibPlayer::updateSound() {}
