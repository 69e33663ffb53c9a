// cActor: a recording stand-in (cGame::stubCalls()) for the item state setter the collision probes
// call, until the item's state effects land. It only enters the state.
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

void cActor::collectItem(int32_t kind) {
  cGame::recordStubCall("cActor::collectItem", m_type, kind);
  m_state = kind;
}
