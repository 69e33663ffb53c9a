// cGame: trigger zones. A zone is a level object of kind 2, a rectangle on the ground plane that
// watches the player, other actors or a timer. Once its condition holds it is fired (flag 0x400) and
// runs its script on every play tick until a script disables it or clears the flag. All of a zone's
// state is in its level object's flags and parameters.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/ScriptSupport.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t ZONE_DISABLED = 1;
constexpr int32_t ZONE_WATCHES = 2;
constexpr int32_t ZONE_NONE_OF_TYPE = 4;
constexpr int32_t ZONE_NONE_HITTABLE = 8;
constexpr int32_t ZONE_PLAYER_OUTSIDE = 0x10;
constexpr int32_t ZONE_TIMER = 0x20;
constexpr int32_t ZONE_COUNTS = 0x40;
constexpr int32_t ZONE_ANY_OF_TYPE = 0x80;
constexpr int32_t ZONE_KEY = 0x100;
constexpr int32_t ZONE_FIRED = 0x400;
constexpr int32_t ZONE_TIMER_RUNNING = 0x800;
constexpr int32_t NO_SCRIPT = 255;
constexpr int32_t PROBE_SCRIPTED_JUMP = 0x4000000;
constexpr int32_t COUNTED_TYPE = 13;
constexpr int32_t INDICATOR_KIND = 7;

struct Zone {
  int32_t o;
  ShortArray* params;
  int32_t type() const { return scriptsupport::entry(params, 1); }
  int32_t band() const { return scriptsupport::entry(params, 2); }
  bool inside(int32_t x, int32_t y) const { return scriptsupport::insideRect(o, x, y); }
  // Z < z < Z + band units, when the zone has a band.
  bool inBand(int32_t z) const {
    if (band() == 0) return true;
    const int64_t floor = scriptsupport::objectZ(o);
    return z > floor && z < floor + static_cast<int64_t>(band()) * 256;
  }
};

int32_t listed() {
  ObjectArray* list = S().cGame_actorList;
  if (!list) return 0;
  return S().cGame_actorCount < list->m_length ? S().cGame_actorCount : list->m_length;
}

cActor* actorAt(int32_t i) {
  Object* e = S().cGame_actorList->data()[i];
  return e && e->m_classId == ID_cActor ? static_cast<cActor*>(e) : nullptr;
}

// The first listed actor inside the zone that the test accepts.
template <class Test>
cActor* findInside(const Zone& z, Test test) {
  for (int32_t i = 0, n = listed(); i < n; ++i) {
    cActor* a = actorAt(i);
    if (a && test(a) && z.inside(a->m_x, a->m_y)) return a;
  }
  return nullptr;
}

bool playerEnters(const Zone& z) {
  cActor* p = S().cActor_player;
  return p && z.inside(p->m_x, p->m_y) && z.inBand(p->m_z) && !(S().cActor_probeResult & PROBE_SCRIPTED_JUMP);
}

// The actor of the first linked object of kind 7: the zone's key prompt.
cActor* indicatorOf(int32_t o) {
  auto* links = static_cast<ShortArray*>(ObjectArray::get(S().cGame_levelObjectLinks, o));
  for (int32_t k = 0; links && k < links->m_length; ++k) {
    const int32_t linked = links->data()[k];
    if (scriptsupport::kindOf(linked) == INDICATOR_KIND) return cActor::findActorByLevelIndex(linked);
  }
  return nullptr;
}

bool keyZone(const Zone& z) {
  cActor* indicator = indicatorOf(z.o);
  if (!playerEnters(z)) {
    if (indicator) indicator->m_active = 0;
    return false;
  }
  if (indicator) indicator->m_active = 1;
  const int32_t key = cGame::getPressedKey();
  if (key != 5 && key != 11) return false;
  cGame::clearKeys();
  return true;
}

bool watchActors(const Zone& z, int32_t f) {
  if (f & ZONE_NONE_HITTABLE) return !findInside(z, scriptsupport::isHittable);
  const int32_t type = z.type();
  if (f & ZONE_NONE_OF_TYPE)
    return !findInside(z, [type](cActor* a) { return a->m_type == type && (a->m_flags & 0x20) && a->m_health > 0; });
  if (f & ZONE_COUNTS) {
    int32_t count = 0;
    for (int32_t i = 0, n = listed(); i < n; ++i) {
      cActor* a = actorAt(i);
      if (a && a->m_type == type && z.inside(a->m_x, a->m_y)) ++count;
    }
    if (type == COUNTED_TYPE) S().cGame_zoneActorCount = count;
    return false;
  }
  if (f & ZONE_ANY_OF_TYPE) return findInside(z, [&z, type](cActor* a) { return a->m_type == type && z.inBand(a->m_z); });
  if (f & ZONE_KEY) return keyZone(z);
  return playerEnters(z);
}

// A running timer counts down in parameter 1, from parameter 0.
bool countDown(const Zone& z, int32_t& f) {
  if (!(f & ZONE_TIMER_RUNNING)) {
    z.params->data()[1] = z.params->data()[0];
    f |= ZONE_TIMER_RUNNING;
  }
  z.params->data()[1] = static_cast<int16_t>(z.params->data()[1] - 1);
  if (z.params->data()[1] > 0) return false;
  f &= ~ZONE_TIMER_RUNNING;
  return true;
}

void evaluate(int32_t o) {
  int32_t f = scriptsupport::flagsOf(o);
  if (f & ZONE_DISABLED) return;
  if (f & ZONE_FIRED) {
    const int32_t script = ByteArray::get(S().cGame_levelObjectByte, o) & 0xFF;
    if (script != NO_SCRIPT) cGame::runScript(script, o);
    return;
  }
  Zone z{o, scriptsupport::paramsOf(o)};
  const int32_t needed = LevelCheck::zoneParameters(f);
  if ((z.params ? z.params->m_length : 0) < needed) {
    g_DebugLog("cGame::updateTriggerZones: zone %d has %d parameters, %d needed", o,
               z.params ? z.params->m_length : 0, needed);
    return;
  }
  bool fired = false;
  if (f & ZONE_WATCHES) {
    fired = watchActors(z, f);
  } else if (f & ZONE_PLAYER_OUTSIDE) {
    cActor* p = S().cActor_player;
    fired = p && !z.inside(p->m_x, p->m_y);
  } else if (f & ZONE_TIMER) {
    fired = countDown(z, f);
  }
  // The zone's flags as they are now (a key zone clears the keys only), with this tick's result.
  if (fired) f |= ZONE_FIRED;
  scriptsupport::setFlags(o, f);
}

}  // namespace

void cGame::updateTriggerZones() {
  // Scripts run here can change the list, so its count is read again for every zone.
  for (int32_t z = 0; z < S().cActor_triggerZoneCount; ++z) {
    ShortArray* zones = S().cActor_triggerZones;
    if (!zones || z >= zones->m_length) break;
    const int32_t o = zones->data()[z];
    if (!scriptsupport::isObject(o)) {
      g_DebugLog("cGame::updateTriggerZones: zone %d names level object %d, which does not exist", z, o);
      continue;
    }
    evaluate(o);
  }
}
