// cActor: holders and riders. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType127() {}
void cActor::updateType111() {}
