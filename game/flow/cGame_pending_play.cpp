// cGame: stand-ins for what the play state and the HUD call of topics that have not landed yet.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

// pending: worldpaint
void cGame::paintGame(cGame*) { recordStubCall("cGame::paintGame"); }

// pending: menus
void cGame::debugCheatKeys() {}
void cGame::paintDebugOptions() {}

// pending: upgrade
int32_t cGame::getTotalUpgradePoints() {
  GameStatics& s = gameStatics();
  int32_t total = s.cGame_upgradePoints;
  IntArray* levels = s.cGame_upgradeLevels;
  if (levels)
    for (int32_t i = 0; i < levels->m_length; ++i) total += levels->data()[i];
  return total;
}

// pending: loader
void cGame::releaseLevelSprites() { recordStubCall("cGame::releaseLevelSprites"); }

// pending: script (cActor::canPlayerAct)
bool cGame::playerCanAct(cActor*) { return s_testPlayerCanAct; }

// pending: actorrec (the type of the actor the player is linked to)
int32_t cGame::linkedActorType(cActor*) { return -1; }
