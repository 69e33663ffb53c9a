// cActor: play modes. A stand-in until it lands: the calls are recorded, a state is stored without its
// entry effects.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cActor::setPlayMode(cActor* player, int32_t mode) {
  cGame::recordStubCall("cActor::setPlayMode", player ? player->m_type : -1, mode);
}
