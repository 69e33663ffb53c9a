// cActor: gun emplacements. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType116() {}
void cActor::updateType117() {}
