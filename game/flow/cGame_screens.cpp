// cGame: the screens, one handler per game state.
#include "game/flow/cGame.h"

void cGame::statePlay(cGame*, int32_t) {}
void cGame::statePageViewer(cGame*, int32_t) {}
void cGame::stateLevelEnd(cGame*, int32_t) {}
void cGame::stateTextPages(cGame*, int32_t) {}
