// Stand-ins for operations of other topics that the backdrop and the surface painters call.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

// pending: worldpaint
void cGame::paintProjectedQuad(javax_microedition_lcdui_Graphics*, int32_t farLeft, int32_t farRight, int32_t, int32_t,
                               int32_t yFar, int32_t yNear, int32_t, int32_t, int32_t step, bool, bool) {
  recordStubCall("cGame::paintProjectedQuad", farLeft, farRight, yFar - yNear, step);
}

// pending: worldpaint
bool cActor::hasOpenSupport(cActor* actor) {
  return !actor || !actor->m_support || (actor->m_support->m_objectFlags & 0x80) == 0;
}
