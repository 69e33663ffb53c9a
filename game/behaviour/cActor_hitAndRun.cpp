// cActor: the hit-and-run enemy. Until its behaviour lands, an acting actor of the type runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType124() {}
