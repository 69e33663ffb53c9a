// cActor: projectiles. Until their flight is built a projectile is only listed: it is made and put
// in the secondary list, and its frame does nothing.
#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

cActor* cActor::spawnProjectile(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, cActor*, int32_t, int32_t, int32_t,
                                bool) {
  cActor* p = newDefault<cActor>(ID_cActor);
  if (!p) return nullptr;
  p->init(-1, ActorType::PROJECTILE, -1, 0);
  cGame::addSecondaryActor(p);
  return p;
}

void cActor::updateProjectile() {}
