// cActor: the per-type behaviours of the actor pass. Each type's own frame comes with its behaviour;
// until then an acting actor of that type runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateItem() {}
void cActor::updateCarrier() {}
void cActor::updateType9() {}
void cActor::updateType10() {}
void cActor::updateType12() {}
void cActor::updateType13() {}
void cActor::updateType102() {}
void cActor::updateType104() {}
void cActor::updateType105() {}
void cActor::updateType106Group() {}
void cActor::updateType108() {}
void cActor::updateType109() {}
void cActor::updateType111() {}
void cActor::updateType112() {}
void cActor::updateMinion() {}
void cActor::updateType116() {}
void cActor::updateType117() {}
void cActor::updateType118() {}
void cActor::updateType119() {}
void cActor::updateType124() {}
void cActor::updateType127() {}
void cActor::updateType128() {}
void cActor::updateType151() {}
void cActor::updateLiftable() {}
void cActor::updateType161() {}
void cActor::setStateType106Group(int32_t) {}
