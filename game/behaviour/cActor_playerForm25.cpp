// cActor: the player's side-flying form (form 25). A stand-in until it lands: the calls are recorded, a state is stored without its
// entry effects.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cActor::updatePlayerForm25(cActor* player) {
  cGame::recordStubCall("cActor::updatePlayerForm25", player ? player->m_type : -1);
}

void cActor::setStatePlayerForm25(cActor* player, int32_t state) {
  cGame::recordStubCall("cActor::setStatePlayerForm25", player ? player->m_type : -1, state);
  if (player) player->m_state = state;
}
