// cActor: the player's flying form (form 24). A stand-in until it lands: the calls are recorded, a state is stored without its
// entry effects.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cActor::updatePlayerForm24(cActor* player) {
  cGame::recordStubCall("cActor::updatePlayerForm24", player ? player->m_type : -1);
}

void cActor::setStatePlayerForm24(cActor* player, int32_t state) {
  cGame::recordStubCall("cActor::setStatePlayerForm24", player ? player->m_type : -1, state);
  if (player) player->m_state = state;
}
