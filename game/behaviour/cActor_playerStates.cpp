// cActor: the main form's states (neutral bodies until they land).
#include "game/actor/cActor.h"

void cActor::choosePlayerMoveAnimation() {}
