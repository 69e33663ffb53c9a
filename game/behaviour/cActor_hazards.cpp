// cActor: hazards, moving platforms and scripted extras. Until its behaviour lands, an acting actor of these types runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType9() {}
void cActor::updateType10() {}
void cActor::updateType13() {}
