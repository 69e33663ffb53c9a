// cActor: pushable blocks and collapsing structures. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateCarrier() {}
void cActor::updateType12() {}
