// cGame: operations whose own topic file has not landed yet.
#include "game/flow/cGame.h"

#include "game/GameStatics.h"
#include "game/sprite/BraeLibPlayer.h"

void cGame::paintProfileTimes(int32_t) {}

// Until the sound manager's own lands: keeps the volume, changes no player.
void BraeLibPlayer::setVolume(int32_t volume) { gameStatics().BraeLibPlayer_masterVolume = volume; }
