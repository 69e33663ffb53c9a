// cActor: items. Until its behaviour lands, an acting actor of an item runs only the common step.
#include "game/actor/cActor.h"

void cActor::updateItem() {}
