// cActor: walks over the graph of linked level objects, straight moves toward a point with and without
// the enemy probe, and the junction roads of the type-108 walker. Positions move directly (no velocity
// is kept); every step is taken in 64 bits, so a far target does not wrap.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "classlib/util/java_util_Random.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

// The two object kinds a link walker may step onto; isEligibleNode turns down a linked object of
// any other kind.
constexpr int32_t NODE_KIND = 4;
constexpr int32_t NODE_KIND_ALT = 10;
// Either of these flags shuts a node to link walkers, whatever their jitter width.
constexpr int32_t NODE_CLOSED = ObjectFlags::INACTIVE | ObjectFlags::CHILD;
constexpr int32_t ONE_STEP = 256;  // k of a point exactly one step away
constexpr int32_t JUNCTION_FIRST = 200;
constexpr int32_t JUNCTION_LAST = 203;

int32_t objectX(int32_t i) { return IntArray::get(S().cActor_objectX, i); }
int32_t objectY(int32_t i) { return IntArray::get(S().cActor_objectY, i); }
int32_t objectZ(int32_t i) { return IntArray::get(S().cActor_objectZ, i); }

// The length of the flags table bounds valid object numbers, so -1 and a table that is not there
// both give false. Code that indexes the flags directly relies on this test running first.
bool isObject(int32_t i) {
  ShortArray* flags = S().cActor_objectFlags;
  return flags && i >= 0 && i < flags->m_length;
}

// Null stands for a missing table, a node out of range or a node with no link array, so callers
// need just one check.
ShortArray* linksOf(int32_t node) {
  ObjectArray* table = S().cActor_objectLinks;
  if (!table || node < 0 || node >= table->m_length) return nullptr;
  return static_cast<ShortArray*>(table->data()[node]);
}

// Bits are set before they are cleared, so a bit named in both masks ends up cleared. A number
// that is no object is ignored, which lets a walker without a current node pass its -1.
void changeObjectFlags(int32_t node, int32_t set, int32_t clear) {
  if (!isObject(node)) return;
  int16_t& f = S().cActor_objectFlags->data()[node];
  f = static_cast<int16_t>((f | set) & ~clear);
}

// An occupied node is refused only to a walker with a jitter width below 1. Wider walkers may
// share a node, since each aims at its own random offset from it.
bool isEligibleNode(int32_t node, int32_t jitterWidth) {
  if (!isObject(node)) return false;
  const int32_t flags = S().cActor_objectFlags->data()[node];
  const int32_t kind = ShortArray::get(S().cActor_objectKinds, node);
  if (flags & NODE_CLOSED) return false;
  if ((flags & ObjectFlags::OCCUPIED) && jitterWidth < 1) return false;
  return kind == NODE_KIND || kind == NODE_KIND_ALT;
}

// The first parameter of a level object: its junction kind on a road.
int32_t junctionKind(int32_t node) {
  ObjectArray* table = S().cActor_objectParams;
  if (!table || node < 0 || node >= table->m_length) return 0;
  auto* params = static_cast<ShortArray*>(table->data()[node]);
  // 0 lies outside 200..203, so an object without parameters fails isJunctionKind and never
  // matches a kind from the exit table.
  return params && params->m_length > 0 ? params->data()[0] : 0;
}

bool isJunctionKind(int32_t kind) { return kind >= JUNCTION_FIRST && kind <= JUNCTION_LAST; }

constexpr int32_t ROAM_X_LIMIT = 115200;  // 450 units
constexpr int32_t ROAM_Y_NEAR = 64000;  // 250 units
constexpr int32_t ROAM_Y_FAR = 256000;  // 1000 units
constexpr int32_t ROAM_PROBE = 5120;  // 20 units
constexpr int32_t SIDE_FLIGHT_SHIFT = 30720;  // 120 units
constexpr int32_t FLIGHT_LEAD = 7;  // ticks of the flying player's depth speed
// Actor flag of an enemy roaming around the flying player.
constexpr int32_t ROAMS_WITH_FLIGHT = 0x2000000;
constexpr int32_t EXIT_NODE = 0x40;
constexpr int32_t HIDDEN_NODE = 0x10;

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// ((target - own) << 8) / k in 64 bits.
int32_t stepPart(int64_t difference, int64_t k) { return static_cast<int32_t>((difference << 8) / k); }

}  // namespace

// Applies the same test as followLevelObjectLinks, so true means that an arrival at the current
// node would find at least one link to choose from.
bool cActor::hasFreeNeighbourNode() {
  ShortArray* links = linksOf(m_currentObject);
  if (!links) return false;
  for (int32_t j = 0; j < links->m_length; ++j)
    if (isEligibleNode(links->data()[j], m_jitterWidth)) return true;
  return false;
}

// Moves one step toward the target node. Within one step of it, the walker first takes the node
// over and draws a random eligible neighbour as its next target. Returns 0 when there is no target
// or no onward node was picked, otherwise 1, even if speed 0 kept it in place.
int32_t cActor::followLevelObjectLinks(int32_t speed, int32_t directionCount) {
  cActor* self = this;
  if (self->m_targetObject < 0) return 0;
  int32_t d = self->distanceToLevelObject(self->m_targetObject);
  if (d < speed) {
    // The old node is released before the new one is marked, so a walker whose current and target
    // nodes are the same still ends up holding it. The release also makes the node just left
    // eligible again, so the walker may turn straight back.
    changeObjectFlags(self->m_currentObject, 0, ObjectFlags::OCCUPIED);
    const int32_t node = self->m_currentObject = self->m_targetObject;
    const int32_t script = ByteArray::get(S().cActor_objectScripts, node);
    // -1 leaves the running script alone. Other values are read as unsigned, so a stored -2
    // selects script 254, and the position and wait are reset along with it.
    if (script != -1) {
      self->m_script = script & 0xFF;
      self->m_scriptPos = -1;
      self->m_scriptWait = 0;
    }
    changeObjectFlags(node, ObjectFlags::OCCUPIED, 0);
    ShortArray* links = linksOf(node);
    int32_t eligible = 0;
    for (int32_t j = 0; links && j < links->m_length; ++j)
      if (isEligibleNode(links->data()[j], self->m_jitterWidth)) ++eligible;
    // At a dead end the target stays equal to the current node, which is how updateLinkWalker
    // recognises it.
    if (eligible == 0) return 0;
    int32_t r = cGame::randomInt(0, eligible);
    links = linksOf(node);
    int32_t next = -1;
    // Counts r down over eligible links only, because the && evaluates r-- last. With r = 1 and
    // eligible links at positions 0 and 3, position 0 lowers r to 0 and position 3 is taken.
    for (int32_t j = 0; links && j < links->m_length && next < 0; ++j)
      if (isEligibleNode(links->data()[j], self->m_jitterWidth) && r-- == 0) next = links->data()[j];
    if (next < 0) return 0;
    self->m_targetObject = next;
    // The offset is drawn once per target and kept until the next arrival, so the walker heads for
    // one fixed spot beside the node. A width of 0 or 1 halves to 0.
    const int32_t half = self->m_jitterWidth / 2;
    self->m_jitterX = cGame::randomInt(-half, half);
    self->m_jitterY = cGame::randomInt(-half, half);
    self->m_jitterZ = 0;
    self->setFacingToward(objectX(next) - self->m_jitterX - self->m_x, objectY(next) - self->m_jitterY - self->m_y,
                          directionCount);
    d = self->distanceToLevelObject(next);
  }
  if (speed == 0) return 1;
  // k is the distance counted in steps, times 256. With d = 2560 and speed 256, k is 2560, and
  // stepPart turns an x difference of 2560 into 256, a tenth of the way.
  const int64_t k = (int64_t{d} << 8) / speed;
  // k is 0 when the target is closer than 1/256 of a step, for example a next node at the same
  // spot; stepPart would then divide by zero.
  if (k == 0) return 1;
  const int32_t t = self->m_targetObject;
  self->m_x += stepPart(int64_t{objectX(t)} + self->m_jitterX - self->m_x, k);
  self->m_y += stepPart(int64_t{objectY(t)} + self->m_jitterY - self->m_y, k);
  self->m_z += stepPart(int64_t{objectZ(t)} + self->m_jitterZ - self->m_z, k);
  return 1;
}

// Returns 1 while the point was more than one step away before this move, and 0 once it was within
// one step, even if the probe then blocked the way. A speed below 1 returns 1 without moving, so
// such a mover never reports arrival.
int32_t cActor::moveToPoint(int32_t x, int32_t y, int32_t z, int32_t speed, int32_t directionCount, bool collide) {
  cActor* self = this;
  if (speed < 1) return 1;
  const int64_t k = (int64_t{self->distanceToPoint(x, y, z)} << 8) / speed;
  if (k < 1) return 0;
  const int32_t dx = stepPart(int64_t{x} + self->m_jitterX - self->m_x, k);
  const int32_t dy = stepPart(int64_t{y} + self->m_jitterY - self->m_y, k);
  const int32_t dz = stepPart(int64_t{z} + self->m_jitterZ - self->m_z, k);
  if (!collide) {
    self->m_x += dx, self->m_y += dy, self->m_z += dz;
  } else {
    // The full step is tried first, then the step without its x part, then the step without its y
    // part. The order decides which way an actor slips round an obstacle when both are open.
    const int32_t r = self->probeActorBoxes(self->m_x + dx, self->m_y + dy, self->m_z + dz);
    if (!(r & ActorFlags::PROBE_BLOCKED)) {
      self->m_x += dx, self->m_y += dy, self->m_z += dz;
    } else if (!(self->probeActorBoxes(self->m_x, self->m_y + dy, self->m_z + dz) & ActorFlags::PROBE_BLOCKED)) {
      // Only y changes here, by a quarter of the speed toward the target; the z part of the step
      // is dropped.
      self->m_y += self->m_y <= y ? speed / 4 : -(speed / 4);
    } else if (!(self->probeActorBoxes(self->m_x + dx, self->m_y, self->m_z + dz) & ActorFlags::PROBE_BLOCKED)) {
      // The sideways direction comes from the box bit of the first, full-step probe, not from
      // where the target lies.
      self->m_x += (r & ActorFlags::PROBE_BOX_64) ? -(speed / 4) : speed / 4;
    } else {
      // The collision bits describe the full step.
      self->m_flags = r;
    }
  }
  // Facing follows the intended step, so a blocked or sidestepping actor still looks toward its
  // goal.
  self->setFacingToward(dx, dy, directionCount);
  return k > ONE_STEP ? 1 : 0;
}

// Unlike moveToPoint, this ignores the jitter offsets and probes with probeActorRect. When blocked
// it may still close in on the player or sink straight down, but it does not sidestep.
int32_t cActor::moveToPointSliding(int32_t x, int32_t y, int32_t z, int32_t speed, int32_t directionCount,
                                   bool collide) {
  cActor* self = this;
  if (speed < 1) return 1;
  int64_t k = (int64_t{self->distanceToPoint(x, y, z)} << 8) / speed;
  if (k < 1) return 0;
  const int32_t dx = stepPart(int64_t{x} - self->m_x, k);
  const int32_t dy = stepPart(int64_t{y} - self->m_y, k);
  const int32_t dz = stepPart(int64_t{z} - self->m_z, k);
  const int32_t qx = self->m_x + dx, qy = self->m_y + dy, qz = self->m_z + dz;
  if (!collide || !(self->probeActorRect(qx, qy, qz) & ActorFlags::PROBE_BLOCKED)) {
    self->m_x = qx, self->m_y = qy, self->m_z = qz;
  } else {
    // A blocked step is taken anyway if it ends nearer the player and the actor's y is still below
    // the player's. This path returns 1 at once and leaves the facing as it was.
    cActor* p = S().cActor_player;
    if (p && vectorLength(qx - p->m_x, qy - p->m_y, qz - p->m_z) <
                 vectorLength(self->m_x - p->m_x, self->m_y - p->m_y, self->m_z - p->m_z) &&
        self->m_y < p->m_y) {
      self->m_x = qx, self->m_y = qy, self->m_z = qz;
      return 1;
    }
    // When blocked, only a descent is allowed. A target at or above the actor's height gives 0, so
    // a 0 from this method can mean stuck as well as arrived.
    if (z >= self->m_z) return 0;
    self->m_z = qz;
    k = ((int64_t{z} - qz) << 8) / speed;
  }
  self->setFacingToward(dx, dy, directionCount);
  return k > ONE_STEP ? 1 : 0;
}

// Searches the actor's own m_links rather than the links of a node. The first of equally near
// junctions wins, and -1 means no player, no list or no match.
int32_t cActor::nearestJunctionToPlayer(int32_t kind) {
  cActor* p = S().cActor_player;
  ShortArray* links = m_links;
  if (!p || !links) return -1;
  int32_t best = -1, bestDistance = 0;
  for (int32_t j = 0; j < links->m_length; ++j) {
    const int32_t node = links->data()[j];
    if (junctionKind(node) != kind) continue;
    const int32_t d = vectorLength(objectX(node) - p->m_x, objectY(node) - p->m_y, objectZ(node) - p->m_z);
    if (best < 0 || d < bestDistance) best = node, bestDistance = d;
  }
  return best;
}

int32_t cActor::nearestJunctionFrom(int32_t from, int32_t kind) {
  ShortArray* links = m_links;
  if (!links) return -1;
  int32_t best = -1, bestDistance = 0;
  for (int32_t j = 0; j < links->m_length; ++j) {
    const int32_t node = links->data()[j];
    // The starting node must be skipped, or it would be chosen as its own nearest whenever it has
    // the wanted kind.
    if (node == from || junctionKind(node) != kind) continue;
    const int32_t d = levelObjectDistance(from, node);
    if (best < 0 || d < bestDistance) best = node, bestDistance = d;
  }
  return best;
}

// Returns the node itself when either kind lies outside 200..203 or no exit of the wanted kind
// exists, so the caller always gets a usable target.
int32_t cActor::chooseJunctionExit(int32_t node, int32_t travel) {
  const int32_t j = junctionKind(node);
  if (!isJunctionKind(travel) || !isJunctionKind(j)) return node;
  // Per travel (rows) and junction kind (columns): the kind of exit and whether it is the one nearest
  // the player (else nearest this node).
  struct Rule {
    int32_t kind;
    bool towardPlayer;
  };
  static constexpr Rule RULES[4][4] = {
      {{200, true}, {200, false}, {203, false}, {201, true}},
      {{201, false}, {201, true}, {203, false}, {201, true}},
      {{201, false}, {203, true}, {203, false}, {202, false}},
      {{201, false}, {203, true}, {203, false}, {203, true}},
  };
  // The range check above keeps both indexes within 0..3. Travel 201 at a junction of kind 202
  // reads row 1, column 2 and heads for the nearest 203; there column 3 sends it to the 201
  // nearest the player, where that travel ends.
  const Rule& rule = RULES[travel - JUNCTION_FIRST][j - JUNCTION_FIRST];
  const int32_t exit = rule.towardPlayer ? nearestJunctionToPlayer(rule.kind) : nearestJunctionFrom(node, rule.kind);
  return exit < 0 ? node : exit;
}

void cActor::arriveAtJunction(int32_t event) {
  cActor* self = this;
  const int32_t travel = self->m_route, j = junctionKind(self->m_targetObject);
  if (!isJunctionKind(travel) || !isJunctionKind(j)) return;
  // Travels 202 and 203 both end at a junction of kind 203.
  const int32_t end = travel == 200 ? 200 : travel == 201 ? 201 : 203;
  self->m_currentObject = self->m_targetObject;
  if (j == end) {
    if (event == 2) self->setWalkerState(4);
    else if (event == 5) self->setWalkerState(7);
    else if (event == 11) self->setWalkerState(9);
    return;
  }
  // The new target is in place before setWalkerState runs, so whatever that call does already sees
  // the next leg. An event other than 2, 5 or 11 updates the nodes but not the state.
  self->m_targetObject = self->chooseJunctionExit(self->m_currentObject, travel);
  if (event == 2) self->setWalkerState(2);
  else if (event == 5) self->setWalkerState(5);
  else if (event == 11) self->setWalkerState(11);
}

// m_prevX, m_prevY and m_prevZ hold the roaming goal, and each new goal is drawn starting from the
// old one. An offset for a flying player is taken off before the limits apply and put back at the
// end.
void cActor::pickRoamTarget() {
  cActor* self = this;
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  int32_t next = 0;
  if (java_util_Random* random = s.cGame_random) {
    // Advances the shared generator by one java.util.Random step under its lock. The seed has 48
    // bits, so the shift by 16 leaves a 32-bit draw that may be negative, hence the abs below.
    // Without a generator the search starts at direction 0.
    SynchronizedGuard guard(random);
    random->seed = (random->seed * java_util_Random::MULTIPLIER + java_util_Random::ADDEND) & java_util_Random::MASK;
    next = static_cast<int32_t>(static_cast<uint64_t>(random->seed) >> 16);
  }
  const int32_t dir = java::irem(abs(next), 4);
  const int32_t form = p ? p->m_type : -1;
  if (form == ActorType::PLAYER_SIDE_FLIGHT) {
    self->m_prevX -= SIDE_FLIGHT_SHIFT;
  } else if (form == ActorType::PLAYER_FLIGHT) {
    if (self->m_type == ActorType::ENEMY_126) {
      self->m_prevY -= p->m_vy * FLIGHT_LEAD;
      self->m_speed = p->m_vy > 10 ? 20480 : 5120;
    } else {
      self->m_flags |= ROAMS_WITH_FLIGHT;
    }
  }
  // Clamping before the draws keeps the bounds of the randomInt calls in order, since four of them
  // use the old goal as one end of the range.
  self->m_prevX = clampTo(self->m_prevX, -ROAM_X_LIMIT, ROAM_X_LIMIT);
  self->m_prevY = clampTo(self->m_prevY, ROAM_Y_NEAR, ROAM_Y_FAR);
  static constexpr int32_t STEP_X[4] = {0, -ROAM_PROBE, ROAM_PROBE, 0};
  static constexpr int32_t STEP_Y[4] = {ROAM_PROBE, 0, 0, -ROAM_PROBE};
  int32_t freeDir = -1;
  // Starts at the random direction and takes the first unblocked one. From direction 1 the order
  // is 1, 2, 0, 3, that is -x, +x, +y, -y. The probes start at the actor, not at its goal.
  for (int32_t turn : {0, 1, 3, 2}) {
    const int32_t d = (dir + turn) & 3;
    if (!(self->probeActorRect(self->m_x + STEP_X[d], self->m_y + STEP_Y[d], self->m_z) & ActorFlags::PROBE_BLOCKED)) {
      freeDir = d;
      break;
    }
  }
  switch (freeDir) {
    case 0: self->m_prevY = cGame::randomInt(self->m_prevY, ROAM_Y_FAR); break;
    case 1: self->m_prevX = cGame::randomInt(-ROAM_X_LIMIT, self->m_prevX); break;
    case 2: self->m_prevX = cGame::randomInt(self->m_prevX, ROAM_X_LIMIT); break;
    case 3: self->m_prevY = cGame::randomInt(ROAM_Y_NEAR, self->m_prevY); break;
    // With all four sides blocked the goal is redrawn over the whole range: 0 changes x, 1 changes
    // y and 2 changes both.
    default: {
      const int32_t choice = cGame::randomInt(0, 3);
      if (choice == 0 || choice == 2) self->m_prevX = cGame::randomInt(-ROAM_X_LIMIT, ROAM_X_LIMIT);
      if (choice == 1 || choice == 2) self->m_prevY = cGame::randomInt(ROAM_Y_NEAR, ROAM_Y_FAR);
      break;
    }
  }
  self->m_prevZ = 0;
  self->m_prevX = clampTo(self->m_prevX, -ROAM_X_LIMIT, ROAM_X_LIMIT);
  self->m_prevY = clampTo(self->m_prevY, ROAM_Y_NEAR, ROAM_Y_FAR);
  // Added after the last clamp, so the goal may pass the plain limit: in side flight x ranges from
  // -84480 to 145920.
  if (form == ActorType::PLAYER_SIDE_FLIGHT) self->m_prevX += SIDE_FLIGHT_SHIFT;
  else if (form == ActorType::PLAYER_FLIGHT) self->m_prevY += p->m_vy * FLIGHT_LEAD;
}

void cActor::stepWalkerLink() {
  cActor* self = this;
  // Speed changes by m_step on each call until m_stepCount runs out, then stays at the value
  // reached.
  if (self->m_stepCount > 0) {
    self->m_speed += self->m_step;
    self->m_stepCount -= 1;
  }
  const int32_t t = self->m_targetObject;
  // Must be tested before followLevelObjectLinks, which on arrival makes the target the current
  // node and picks another. A walker already standing on an exit node does not trigger it.
  if (self->distanceToLevelObject(t) < self->m_speed && t != self->m_currentObject && isObject(t) &&
      (S().cActor_objectFlags->data()[t] & EXIT_NODE)) {
    // Only its own: a slot number it kept after giving the slot up may name another actor's slot.
    self->releaseOwnBoxSlot();
    self->m_boxSlot = -1;
    self->m_state = 2;
    self->m_timer = 1;
  }
  self->followLevelObjectLinks(self->m_speed, 4);
}

void cActor::updateLinkWalker() {
  cActor* self = this;
  const int32_t t = self->m_targetObject;
  // Redone on every call from the node being approached, so the flag changes as soon as a new
  // target is picked, not on reaching it.
  if (isObject(t) && (S().cActor_objectFlags->data()[t] & HIDDEN_NODE))
    self->m_flags |= ActorFlags::UNHURT;
  else
    self->m_flags &= ~ActorFlags::UNHURT;
  if (self->distanceToLevelObject(t) < self->m_speed && t != self->m_currentObject && isObject(t) &&
      (S().cActor_objectFlags->data()[t] & EXIT_NODE)) {
    self->releaseOwnBoxSlot();
    self->m_boxSlot = -1;
    cGame::removeActor(self);
    self->m_state = 4;
    // Gone from the world, it walks no further: a step onto the exit node would hold that node for
    // good, and no later walker could leave by it.
    return;
  }
  const int32_t facing = self->m_facing;
  // 0 with both nodes equal marks a dead end; the walker then turns to facing 3.
  if (self->followLevelObjectLinks(self->m_speed, 4) == 0 && self->m_currentObject == self->m_targetObject)
    self->m_facing = 3;
  if (self->m_facing == facing) return;
  // Facing 2 in state 2 gives animation 10, and with health 20 the lower set shifts it to 22.
  // States other than 1 and 2 keep their animation.
  int32_t animation = self->m_state == 1 ? self->m_facing + 3 : self->m_state == 2 ? self->m_facing + 8 : -1;
  if (animation < 0) return;
  if (self->m_health < 25 && animation < 12) animation += 12;
  self->setAnimation(animation);
}
