// cGame: stand-ins of the button prompt, which the level script and the events
// call. They record their calls (cGame::stubCalls()).
#include "game/GameStatics.h"
#include "game/flow/cGame.h"

void cGame::startButtonPrompt(int32_t kind, int32_t duration, int32_t key, int32_t limit, int32_t y) {
  recordStubCall("cGame::startButtonPrompt", kind, duration, key, limit);
  (void)y;
}

bool cGame::isButtonPromptActive() { return gameStatics().cGame_promptKind >= 0; }
