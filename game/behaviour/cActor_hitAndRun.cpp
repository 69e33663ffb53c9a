// cActor: the hit-and-run enemy (type 124). It waits in ambush or walks the graph of linked level
// objects, runs to a point just ahead of the player, strikes once and leaves. On the way it lines up in
// front of the player to be seized or finished as the common enemies do, and shares their grab rules.
//
// Nodes outside the level's tables count as none: never reached, never flagged.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <climits>

namespace {

// Runs one hit-and-run enemy per frame. updateType124 first lets walkLinksType124 react to the
// node being reached, then finds the target, the distance and the ground, and hands over to
// stepState, whose cases change state through setStateType124. An attack runs through states 4, 5,
// 6, 7 and 12, after which the actor is removed; states 14, 16 and 17 bring it up to the player
// first. m_timer is shared by the states with a different meaning in each, so most setter cases
// that need it load it afresh.
GameStatics& S() { return gameStatics(); }

// Positions are fixed point with 256 steps to the unit, so 200 * U is 200 units.
constexpr int32_t U = 256;

// m_flags of this type.
constexpr int32_t ON_PROTECTED_WAY = 0x200;
constexpr int32_t NO_KNOCK_BACK = 0x2000;

// Level-object flags of the walk's nodes.
constexpr int32_t NODE_PROTECTED = 16;
constexpr int32_t NODE_HALT = 32;
constexpr int32_t NODE_EXIT = 64;
constexpr int32_t NODE_CHASE = 128;
constexpr int32_t NODE_PAUSE = 0x100;

constexpr int32_t KNOCK_BACK_FRAMES = 9;
constexpr int32_t KNOCK_BACK_STEP = 20 * U;
constexpr int32_t BLAST_HEIGHT = 14848;
constexpr int32_t STRIKE_REACH = 200 * U;
constexpr int32_t FINAL_APPROACH = 700 * U;
constexpr int32_t AMBUSH_REACH = 350 * U;
constexpr int32_t FALLEN_BEHIND = 40 * U;
constexpr int32_t CLOSE_IN_AHEAD = 100 * U;
constexpr int32_t STEP_HEIGHT = 20 * U;
constexpr int32_t LOW_LEVEL = 2;

bool isNode(int32_t node) {
  ShortArray* flags = S().cActor_objectFlags;
  return flags && node >= 0 && node < flags->m_length && node < S().cActor_objectCount;
}

// The mask undoes the sign extension of the 16-bit entry, so flag tests see plain bits 0 to 15.
int32_t nodeFlags(int32_t node) { return isNode(node) ? S().cActor_objectFlags->data()[node] & 0xFFFF : 0; }

// Clearing comes after setting, so a bit passed in both masks ends up cleared.
void changeNodeFlags(int32_t node, int32_t set, int32_t clear) {
  if (!isNode(node)) return;
  int16_t& f = S().cActor_objectFlags->data()[node];
  f = static_cast<int16_t>((f | set) & ~clear);
}

void releaseSlot(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
}

// Dying: a fall in place, or a knock-back away from the camera with the blast where the slide will end.
void enterDeath(cActor* self) {
  self->giveUpGrabStatics();
  // m_timer is only borrowed here for the draw that picks between the two deaths; the last line of
  // the function gives it its real value.
  self->m_timer = cGame::drawRandom(0, 100);
  const int32_t knockBack = (self->m_flags & NO_KNOCK_BACK) ? 0 : KNOCK_BACK_FRAMES;
  if (self->m_timer < 50) {
    self->setAnimation(117);
    cActor::spawnBlast(self->m_x, self->m_y - U, self->m_z + BLAST_HEIGHT, U, 2, true);
  } else {
    self->setAnimation(115);
    self->m_timer = knockBack;
    // Nine frames of 20 units each make a slide of 180 units, so the blast goes at y + 180 units,
    // less one. With NO_KNOCK_BACK the product is 0 and the blast stays at the actor.
    cActor::spawnBlast(self->m_x, self->m_y + self->m_timer * KNOCK_BACK_STEP - U, self->m_z + BLAST_HEIGHT, U, 1,
                       true);
  }
  releaseSlot(self);
  self->m_timer = knockBack;
}

bool linkStep(cActor* self) { return self->followLevelObjectLinks(self->m_speed, 4) != 0; }

// The free neighbour is tested first, so no step is tried when there is none.
bool walksOn(cActor* self) { return self->hasFreeNeighbourNode() && linkStep(self); }

// One step toward the player's position plus the chase offset (ahead by `ahead`); false once there or
// when the step is refused.
bool chaseStep(cActor* self, cActor* player, int32_t ahead) {
  // m_prevX, m_prevY and m_prevZ hold the chase offset drawn on entering state 14, not a previous
  // position.
  return self->moveToPointSliding(player->m_x + self->m_prevX, player->m_y + ahead, player->m_z + self->m_prevZ,
                                  self->m_speed, 4, true) != 0;
}

// In these states the update looks for no target and skips the health test, which keeps a dead
// actor from entering state 10 again each frame.
bool seizedOrGone(int32_t state) { return state == 8 || state == 10 || state == 13 || (state >= 25 && state <= 28); }

void stepState(cActor* self, int32_t d) {
  if (self->stepSeizedEnemy(&cActor::setStateType124)) return;
  cActor* player = S().cActor_player;
  const int32_t f = self->m_facing;
  switch (self->m_state) {
    case 0:
      if (!player || !self->isAnimationFinished()) break;
      // Set before the setter runs, because state 16 picks its animation from it. The nearer axis
      // decides the approach: 30 units off in x and 80 in y gives state 14, the reverse gives 16.
      self->m_auxCounter = self->m_x <= player->m_x ? 0 : 2;
      self->setStateType124(cActor::abs(self->m_x - player->m_x) < cActor::abs(self->m_y - player->m_y) ? 14 : 16);
      break;
    case 2:
      if (walksOn(self)) {
        // Written directly, so the frame counters run on when the facing changes.
        self->m_animation = static_cast<int16_t>(f + 99);
        if (self->m_target && d < STRIKE_REACH) self->setStateType124(4);
      } else {
        self->setStateType124(11);
      }
      break;
    case 4:
      if (self->isAnimationFinished()) self->setStateType124(5);
      break;
    case 5:
      // Tested before the decrement: a draw of 10 is seen as 10, 9 and so on to 0, and the strike
      // can start on the twelfth step, when -1 is seen.
      if (self->isAnimationFinished() && self->m_timer < 0) self->setStateType124(6);
      self->m_timer -= 1;
      break;
    case 6:
      if (!self->m_target) {
        self->setStateType124(7);
        break;
      }
      // One blow per strike: the first tick of its second frame.
      if (self->m_animation == 112 && self->m_frame == 1 && self->m_frameTime == 0)
        cActor::takeDamage(self->m_target, (S().cActor_enemyDamageScale * 5) >> 8, self);
      if (self->isAnimationFinished()) self->setStateType124(7);
      break;
    case 7:
      if (self->isAnimationFinished()) self->setStateType124(12);
      break;
    case 10:
      // Only the knock-back animations slide; the fall of animation 117 stays in place.
      if (self->m_timer > 0 && (self->m_animation == 115 || self->m_animation == 116)) self->m_y += KNOCK_BACK_STEP;
      self->m_timer -= 1;
      // The body stays until both the countdown and the animation have ended.
      if (self->m_timer > 0 || !self->isAnimationFinished()) break;
      self->spawnBonusItem(self->m_x, self->m_y, self->m_z, U, 0);
      cActor::dropPickups(self->m_x, self->m_y, self->m_z, 1);
      cGame::removeActor(self);
      break;
    case 11:
      // A negative timer is a delay counting up to 0. After it, striking goes before chasing and
      // chasing before walking; if none applies, the same tests run again next frame.
      if (self->m_timer < 0) self->m_timer += 1;
      else if (self->m_target && d < STRIKE_REACH) self->setStateType124(4);
      else if (nodeFlags(self->m_currentObject) & NODE_CHASE) self->setStateType124(14);
      else if (walksOn(self)) self->setStateType124(2);
      break;
    case 12:
      if (self->isAnimationFinished()) cGame::removeActor(self);
      break;
    case 14:
      if (!player) break;
      // A refused step counts as arrival, so a blocked chaser strikes from where it stands.
      if (!chaseStep(self, player, self->m_prevY)) self->setStateType124(4);
      else if (d < FINAL_APPROACH) self->setStateType124(17);
      break;
    case 15:
      // The 5 frames set on entry count only while the animation reports its end.
      if (!self->isAnimationFinished() || self->m_timer <= 0) break;
      self->m_timer -= 1;
      if (self->m_timer == 0) self->setStateType124(11);
      break;
    case 16:
      if (player && !chaseStep(self, player, CLOSE_IN_AHEAD)) self->setStateType124(4);
      break;
    case 17:
      if (player && !chaseStep(self, player, self->m_prevY)) self->setStateType124(4);
      break;
    case 20:
      if (d < AMBUSH_REACH) self->setStateType124(21);
      break;
    case 21:
      if (self->isAnimationFinished()) {
        self->m_flags &= ~ON_PROTECTED_WAY;
        self->setStateType124(0);
      }
      break;
    default: break;
  }
}

}  // namespace

void cActor::updateType124() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  // Runs before stepState, so a state chosen on reaching a node already acts in this frame.
  self->walkLinksType124();

  // Stays at the maximum without a player or when seized, so every "closer than" test in stepState
  // fails.
  int32_t d = INT_MAX;
  if (!seizedOrGone(self->m_state)) {
    self->acquireTarget();
    cActor* player = S().cActor_player;
    if (player) d = self->distanceTo(player);
    if (self->m_health < 1) self->setStateType124(10);
    else if (player && self->m_y < player->m_y - FALLEN_BEHIND && self->m_state != 14) self->setStateType124(14);
    int32_t ground = cActor::surfaceHeightAt(self->m_support, self->m_x, self->m_y);
    // The supporting surface is asked first; the search below is only the fallback.
    if (ground == NO_GROUND) ground = self->findGroundBelow(STEP_HEIGHT);
    self->m_groundZ = ground;
    if (S().cGame_level == LOW_LEVEL && self->m_z < ground) self->m_z = ground;
  }

  stepState(self, d);

  self->applyDampedPush(false);
  IntArray* rect = self->computeFrameRect();
  // Read again because stepState may have changed it; a dying or leaving actor must not write its
  // slot.
  const int32_t state = self->m_state;
  if (state != 10 && state != 12 && state != 13 && rect && rect->m_length >= 4) {
    // Half the width in whole units: a width of 45 gives 5760, rounded down to 5632, which is 22
    // units.
    const int32_t half = ((rect->data()[2] - rect->data()[0]) << 7) & ~0xFF;
    self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - 10 * U, self->m_x + half, self->m_y + 20 * U,
                            self->m_z + 87 * U);
  }
  self->updateGrabCandidate(d);
  self->updateLineUp(d);
}

void cActor::setStateType124(int32_t state) {
  cActor* self = this;
  const int32_t f = self->m_facing;
  cActor* player = S().cActor_player;
  // Shown for states without a case of their own; a negative value leaves the animation alone, as
  // state 10 needs after enterDeath has chosen one.
  int32_t animation = 90;
  switch (state) {
    case 0: animation = f + 91; break;
    case 2:
      animation = f + 99;
      self->m_timer = 0;
      break;
    case 4: animation = 114; break;
    case 5:
      animation = 111;
      self->m_timer = cGame::drawRandom(10, 15);
      break;
    case 6: animation = 112; break;
    case 7: animation = 113; break;
    case 8:
      animation = 118;
      if (player) {
        self->m_x = player->m_x + U;
        self->m_y = player->m_y + U;
      }
      break;
    case 10:
      enterDeath(self);
      animation = -1;
      break;
    case 11: animation = 91; break;
    case 12:
      animation = 168;
      self->giveUpGrabStatics();
      break;
    case 13:
      animation = 115;
      self->giveUpGrabStatics();
      releaseSlot(self);
      self->m_timer = 1;
      break;
    case 14:
      // Later arrivals at the node it leaves start chasing too.
      animation = f + 99;
      changeNodeFlags(self->m_targetObject, 0, NODE_PROTECTED);
      changeNodeFlags(self->m_currentObject, NODE_CHASE, 0);
      self->m_timer = 0;
      // Draws of -20 and 120 with the player at x 1000, y 3000 units make the actor run to 980,
      // 3120, and the point moves along with the player.
      self->m_prevX = cGame::drawRandom(-50, 50) << 8;
      self->m_prevY = cGame::drawRandom(50, 200) << 8;
      self->m_prevZ = 0;
      break;
    case 15:
      animation = f + 91;
      self->m_timer = 5;
      break;
    case 16: animation = self->m_auxCounter == 0 ? 110 : 109; break;
    case 17: animation = 108; break;
    case 21: animation = self->m_animation == 161 ? 163 : 166; break;
    case 25: case 26: case 27: case 28: animation = 170 + (state - 25); break;
    default: break;
  }
  if (animation >= 0) self->setAnimation(animation);
  // Stored last, so whatever the switch calls still finds the old state in m_state.
  self->m_state = state;
}

void cActor::walkLinksType124() {
  cActor* self = this;
  const int32_t target = self->m_targetObject;
  const int32_t flags = nodeFlags(target);
  // Follows the node being walked to and is refreshed every frame, whatever the state.
  if (flags & NODE_PROTECTED) self->m_flags |= ON_PROTECTED_WAY;
  else self->m_flags &= ~ON_PROTECTED_WAY;
  // A target outside the level is never reached (its distance would be measured from the origin).
  if (!isNode(target) || target == self->m_currentObject || self->distanceToLevelObject(target) >= self->m_speed)
    return;
  // The first matching flag wins: a node with both exit and chase makes the actor leave. A node
  // with none of them starts the strike.
  if (flags & NODE_EXIT) self->setStateType124(13);
  else if (flags & NODE_PAUSE) self->setStateType124(15);
  else if (flags & NODE_HALT) self->setStateType124(2);
  else if (flags & NODE_CHASE) self->setStateType124(14);
  else self->setStateType124(4);
  // Comes after the setter, since state 14 changes the flags of the target and current nodes as
  // they stood on arrival.
  linkStep(self);
}
