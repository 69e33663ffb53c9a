// cActor: the common enemies (the type-106 group). Until its behaviour lands, an acting actor of the group runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateType106Group() {}
void cActor::setStateType106Group(int32_t) {}
