// cActor: link walkers, artillery and the driving vehicle. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType102() {}
void cActor::updateType104() {}
void cActor::updateType109() {}
void cActor::updateType151() {}
