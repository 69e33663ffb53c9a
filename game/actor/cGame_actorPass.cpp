// cGame: the actor pass of the play tick.
#include "game/flow/cGame.h"

void cGame::updateActors() {
  // The actors' own updates come with the actor behaviours.
  if (s_testActorPass) s_testActorPass();
  // The zones see where the actors ended up; the running event then sees what the zones started.
  updateTriggerZones();
  updateCurrentEvent();
}
