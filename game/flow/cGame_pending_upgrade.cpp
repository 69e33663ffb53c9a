// cGame: what the level-end screen and the page viewer call of topics that have not landed yet.
#include "game/flow/cGame.h"

// The game view behind the pages: nothing until the world painter is in.
void cGame::paintGame(cGame*) {}
