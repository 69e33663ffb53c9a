// cActor: small queries and routines many behaviours share: sub-modes, the visual centre, facing
// toward a point, the two-part enemy's lock-on cells, the action button's test, the life timers of
// the short-lived secondary actors, the actor script's step and the lock-on lookup.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

namespace {

// Answers small questions from an actor's type, state and the shared statics, and steps a few
// per-actor counters and the script cursor. Positions, offsets and heights are fixed point with 8
// fraction bits, so 256 is one unit. The expiry routines hand the actor to
// cGame::removeSecondaryActor once its counter has run out, and must not touch it afterwards.
GameStatics& S() { return gameStatics(); }

// The player's centre sits lower while bit 2 of the probe result (a ledge ahead) is set.
constexpr int32_t PROBE_LEDGE = 0x4;
constexpr int32_t PART_GRID_COLUMNS = 5;
// How far ahead of the player (deeper) and to either side a liftable object lights the action button.
constexpr int32_t LIFT_REACH_AHEAD = 51200;
constexpr int32_t LIFT_REACH_ACROSS = 28160;

// The types that take a sub-mode as a plain field write; setSubMode drops the request for a type
// that is neither here nor has its own setter.
bool storesSubMode(int32_t type) {
  switch (type) {
    case 7: case 13: case 24: case 25: case 102: case 108: case 109: case 111: case 113: case 118: case 119:
    case 127: case 128: case 150: case 151: case 152: case 154: case 160:
      return true;
    default:
      return false;
  }
}

// Wider than the collision probes' list of the same name, which leaves out 153 and 155, so the two
// are not interchangeable.
bool isLiftable(int32_t type) {
  switch (type) {
    case 152: case 153: case 154: case 155: case 160: return true;
    default: return false;
  }
}

// The player's states in which it cannot lift: busy, off the ground or already lifting.
bool playerBusy(int32_t state) {
  return (state >= 6 && state <= 13) || state == 28 || state == 37 || state == 39;
}

// A rider standing on a holder counts its centre from the holder's.
bool ridesHolder(cActor* a) { return a->m_objectFlags & ObjectFlags::PROBE_SCRIPT; }

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

void cActor::setSubMode(cActor* actor, int32_t mode) {
  if (!actor) return;
  if (actor->m_type == ActorType::PLAYER)
    actor->setPlayerSubMode(mode);
  else if (actor->m_type == ActorType::FAST_VEHICLE)
    actor->setSubModeType112(mode);
  else if (storesSubMode(actor->m_type))
    actor->m_subMode = mode;
}

// The side offsets are 15 units (3840) for riders and walking holders, and 170 units (43520) for
// the two-part enemy, whose states 2 and 5 put the centre on opposite sides.
int32_t cActor::getCentreOffsetX() {
  switch (m_type) {
    case ActorType::RIDER:
      if (!ridesHolder(this) || (m_parent && m_parent->m_type == ActorType::STANDING_HOLDER)) return 0;
      return m_facing != 0 ? 3840 : -3840;
    case ActorType::WALKING_HOLDER:
      return m_facing != 0 ? 3840 : -3840;
    case ActorType::TWO_PART_BOSS:
      return m_state == 2 ? -43520 : m_state == 5 ? 43520 : 0;
    default:
      return 0;
  }
}

int32_t cActor::getCentreHeight() {
  switch (m_type) {
    case 3: case 20: case 22: case 24: case 25:
      // The probe word is shared and describes the last position probed, so this height can change
      // without the player moving.
      return (S().cActor_probeResult & PROBE_LEDGE) ? 9216 : 13568;
    case 6: case 113:
      return 0;
    case 8:
      return 9216;
    case 102:
      return 2560;
    case 105: case 116: case 117:
      return 14336;
    case 106: case 107: case 110: case 122: case 123: case 124: case 125: case 126: case 129:
      return (m_flags & 0x10000) ? 10240 : 16640;
    case 108: case 112:
      return 40960;
    case 111:
      if (!ridesHolder(this)) break;
      if (m_parent && m_parent->m_type == ActorType::STANDING_HOLDER) return 0;
      if (m_parent && m_parent->m_type == ActorType::WALKING_HOLDER) return 36864;
      return 23040;
    case 118:
      return 15360;
    case 119:
      return m_state == 2 || m_state == 5 ? -38400 : -25600;
    case 127:
      return 23040;
    case 128:
      return 20480;
    case 161:
      return 30720;
    default:
      break;
  }
  IntArray* rect = m_localRect;
  if (!rect || rect->m_length < 4) return 0;
  // The rectangle is halved before scaling, so an odd height loses half a unit: top -80 and bottom
  // 0 at scale 256 give 40 * 256 = 10240.
  return ((rect->data()[3] - rect->data()[1]) >> 1) * m_scale;
}

void cActor::setFacingToward(int32_t dx, int32_t dy, int32_t directions) {
  const int32_t angle = cGame::atan2(dx, dy);
  // Adding half a sector centres each direction on its angle, and the mask wraps the circle of
  // 256. With 8 directions the half is 16: angle 250 becomes 266, wraps to 10 and gives 0, while
  // angle 20 becomes 36 and gives 1.
  m_facing = ((angle + java::idiv(128, directions)) & 255) * directions / 256;
}

bool cActor::isLockOnCandidate() {
  GameStatics& s = S();
  switch (m_state) {
    // Each state needs parts left in its own pool and the player in the matching grid column:
    // cells 1, 6 and 11 are column 1, cells 3, 8 and 13 column 3.
    case 2: return s.cActor_partPoolLeft > 0 && java::irem(getPlayerAreaCell(), PART_GRID_COLUMNS) == 1;
    case 5: return s.cActor_partPoolRight > 0 && java::irem(getPlayerAreaCell(), PART_GRID_COLUMNS) == 3;
    case 17: return true;
    default: return false;
  }
}

bool cActor::canPlayerAct(cActor* player) {
  GameStatics& s = S();
  cActor* lift = s.cActor_liftCandidate;
  if (player && lift) {
    const int32_t ahead = lift->m_y - player->m_y;
    if (ahead > 0 && ahead < LIFT_REACH_AHEAD && abs32(lift->m_x - player->m_x) < LIFT_REACH_ACROSS &&
        isLiftable(lift->m_type) && lift->m_state == 0 && !playerBusy(player->m_state))
      return true;
  }
  // A grab candidate is enough by itself, even with no player given or a busy one.
  return s.cActor_grabCandidate != nullptr;
}

void cActor::decrementLifeAndExpire() {
  // The old value is tested, so a life of 3 lasts three calls and the fourth removes the actor.
  if (m_health-- < 1) cGame::removeSecondaryActor(this);
}

void cActor::followPlayerForLife() {
  if (m_health-- < 1) {
    cGame::removeSecondaryActor(this);
    return;
  }
  // Without a player the actor keeps its place but still ages.
  if (cActor* player = S().cActor_player) {
    m_x = player->m_x;
    m_y = player->m_y;
    m_z = player->m_z;
  }
}

void cActor::decrementTimerAndExpire() {
  if (m_timer-- < 1) cGame::removeSecondaryActor(this);
}

// True means no script is running any more. With 3 opcodes, position 1 moves to 2 and returns
// false; the next call reaches 3, clears m_script and returns true. A missing script ends the same
// way.
bool cActor::stepScript() {
  if (m_script < 0 || m_scriptPos < 0) return true;
  ++m_scriptPos;
  m_scriptWait = 0;
  ObjectArray* scripts = S().cGame_scriptOpcodes;
  JavaArray* opcodes = scripts && m_script < scripts->m_length ? static_cast<JavaArray*>(scripts->data()[m_script]) : nullptr;
  if (opcodes && m_scriptPos < opcodes->m_length) return false;
  m_script = -1;
  return true;
}

cActor* cActor::getLockOnTarget(int32_t n) {
  GameStatics& s = S();
  ShortArray* list = s.cActor_lockOnList;
  if (!list || n < 0 || n >= s.cActor_lockOnCount || n >= list->m_length) return nullptr;
  const int32_t slot = list->data()[n];
  ObjectArray* actors = s.cGame_actorList;
  if (!actors || slot < 0 || slot >= actors->m_length) return nullptr;
  Object* o = actors->data()[slot];
  // The list holds plain objects, so the class is checked before the cast.
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}
