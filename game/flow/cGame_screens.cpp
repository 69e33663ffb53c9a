// cGame: the screens, one handler per game state.
#include "game/flow/cGame.h"

// Twelve state handlers with empty bodies: each takes its message and returns at once, so a state
// sent here draws nothing, reads no key and requests no other state.
void cGame::statePauseMenu(cGame*, int32_t) {}
void cGame::statePauseOptionsMenu(cGame*, int32_t) {}
void cGame::statePauseSoundMenu(cGame*, int32_t) {}
void cGame::stateLevelSelect(cGame*, int32_t) {}
void cGame::stateMenu1(cGame*, int32_t) {}
void cGame::stateMenu2(cGame*, int32_t) {}
void cGame::statePageViewer(cGame*, int32_t) {}
void cGame::stateLevelEnd(cGame*, int32_t) {}
void cGame::stateRetryMenu(cGame*, int32_t) {}
void cGame::stateTextPages(cGame*, int32_t) {}
void cGame::stateModeChoice(cGame*, int32_t) {}
void cGame::stateBonusLevelSelect(cGame*, int32_t) {}
