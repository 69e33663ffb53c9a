// cActor: the distance family (one formula, several argument shapes), the ground-plane squared
// distance of blast radii, and the sensing step every enemy runs each frame.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "runtime/JavaArray.h"

#include <climits>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t NEAR_PLAYER = 12800;  // 50 units
constexpr int32_t LINK_KIND = 6;
// Bit of cActor_probeResult: the player stands in a hiding zone.
constexpr int32_t PROBE_IN_ZONE = 0x2;
// The player's animations in which a hiding zone does not hide it.
constexpr int32_t EXPOSED_ANIMATIONS[] = {47, 49, 50};
// Sensing is off while the actor has either flag.
constexpr int32_t SENSING_OFF = 0x400 | 0x800;
// An enemy senses only while its screen x lies strictly inside 0..800 (types 108 and 111 anywhere).
constexpr int32_t SCREEN_RIGHT = 800;

int32_t objectX(int32_t i) { return IntArray::get(S().cActor_objectX, i); }
int32_t objectY(int32_t i) { return IntArray::get(S().cActor_objectY, i); }
int32_t objectZ(int32_t i) { return IntArray::get(S().cActor_objectZ, i); }

}  // namespace

int32_t cActor::distanceToOffset(cActor* other, int32_t dx, int32_t dy, int32_t dz) {
  const int32_t x = other ? other->m_x : 0, y = other ? other->m_y : 0, z = other ? other->m_z : 0;
  return vectorLength(x + dx - m_x, y + dy - m_y, z + dz - m_z);
}

int32_t cActor::distanceToPoint(int32_t x, int32_t y, int32_t z) { return vectorLength(x - m_x, y - m_y, z - m_z); }

int32_t cActor::distanceToLevelObject(int32_t levelIndex) {
  return vectorLength(objectX(levelIndex) - (m_x - m_jitterX), objectY(levelIndex) - (m_y - m_jitterY),
                      objectZ(levelIndex) - (m_z - m_jitterZ));
}

int32_t cActor::levelObjectDistance(int32_t a, int32_t b) {
  return vectorLength(objectX(b) - objectX(a), objectY(b) - objectY(a), objectZ(b) - objectZ(a));
}

int32_t cActor::distanceSquaredXY(cActor* other) {
  const int64_t dx = int64_t{other ? other->m_x : 0} - m_x, dy = int64_t{other ? other->m_y : 0} - m_y;
  const int64_t sum = ((dx * dx) >> 8) + ((dy * dy) >> 8);
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

bool cActor::isNearPlayer() {
  cActor* p = S().cActor_player;
  return p && distanceTo(p) < NEAR_PLAYER;
}

bool cActor::isPlayerVisible() {
  cActor* p = S().cActor_player;
  if (!p || p->m_type != ActorType::PLAYER || !(S().cActor_probeResult & PROBE_IN_ZONE)) return true;
  for (int32_t a : EXPOSED_ANIMATIONS)
    if (p->m_animation == a) return true;
  return false;
}

int32_t cActor::findLinkOfKind6() {
  GameStatics& s = S();
  ObjectArray* table = s.cActor_objectLinks;
  if (!table || m_currentObject < 0 || m_currentObject >= table->m_length) return -1;
  auto* links = static_cast<ShortArray*>(table->data()[m_currentObject]);
  if (!links) return -1;
  for (int32_t j = 0; j < links->m_length; ++j) {
    const int32_t o = links->data()[j];
    if (ShortArray::get(s.cActor_objectKinds, o) == LINK_KIND &&
        !(ShortArray::get(s.cActor_objectFlags, o) & ObjectFlags::INACTIVE))
      return o;
  }
  return -1;
}

int32_t cActor::acquireTarget() {
  cActor* self = this;
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  self->m_target = nullptr;
  const bool visible = isPlayerVisible();
  const bool onScreen = (self->m_screenX > 0 && self->m_screenX < SCREEN_RIGHT) ||
                        self->m_type == ActorType::JUNCTION_WALKER || self->m_type == ActorType::RIDER;
  if (p && !(self->m_flags & SENSING_OFF) && self->m_senseRange > self->distanceTo(p) &&
      (visible || self->m_aimState < 0) && self->m_y > p->m_y && onScreen && self->m_screenY > 0) {
    self->m_target = p;
    if (visible) {
      if (self->m_aimX == 0 && self->m_aimY == 0 && self->m_aimZ == 0) {
        self->m_aimX = p->m_x;
        self->m_aimY = p->m_y;
        self->m_aimZ = p->m_z;
      } else {
        self->m_aimX = (self->m_aimX + p->m_x) >> 1;
        self->m_aimY = (self->m_aimY + p->m_y) >> 1;
        self->m_aimZ = (self->m_aimZ + p->m_z) >> 1;
      }
      s.cActor_seenTimer = 0;
    } else if (p->m_boxSlot >= 0 && (s.cActor_probeResult & PROBE_IN_ZONE)) {
      // The enemy turns to the object the player hides in or behind.
      self->m_aimY = p->m_y;
      if (self->m_aimX == 0 && self->m_aimY == 0) {
        self->m_aimX = p->m_x;
        self->m_aimZ = p->m_z;
      }
      self->m_target = static_cast<cActor*>(ObjectArray::get(s.cActor_slotOwners, p->m_boxSlot));
    }
  }
  if (!self->m_target) self->m_aimX = self->m_aimY = self->m_aimZ = 0;
  self->m_aimState = self->findLinkOfKind6();
  return self->m_aimState;
}
