// cActor: the large enemy, its minions and its thrown part. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cActor::updateType118() {}
void cActor::updateMinion() {}
void cActor::updateType161() {}

// Stand-in: the call recorded, the state stored without its entry effects.
void cActor::setStateType118(cActor* actor, int32_t state) {
  cGame::recordStubCall("cActor::setStateType118", actor ? actor->m_type : -1, state);
  if (actor) actor->m_state = state;
}
