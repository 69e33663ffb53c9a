// cActor: the main-form player in cover. The probe sets ZONE while the player stands in a hiding zone
// or before a ledge slot; its three exposed animations (leaning out to shoot) leave it open.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "runtime/JavaArray.h"

namespace {

constexpr int32_t EXPOSED_ANIMATIONS[] = {47, 49, 50};

bool inCover(cActor* p) {
  return p && p->m_type == ActorType::PLAYER && (gameStatics().cActor_probeResult & ProbeResult::ZONE);
}

}  // namespace

bool cActor::isPlayerInMarkedZone() {
  cActor* p = gameStatics().cActor_player;
  if (!inCover(p)) return false;
  for (int32_t a : EXPOSED_ANIMATIONS)
    if (p->m_animation == a) return false;
  return true;
}

cActor* cActor::getPlayerZoneActor() {
  GameStatics& s = gameStatics();
  cActor* p = s.cActor_player;
  if (!inCover(p) || p->m_boxSlot < 0) return nullptr;
  ObjectArray* owners = s.cActor_slotOwners;
  Object* o = owners && p->m_boxSlot < owners->m_length ? owners->data()[p->m_boxSlot] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}
