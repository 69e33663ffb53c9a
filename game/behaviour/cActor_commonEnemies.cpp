// cActor: the common foot soldiers (types 106, 107, 110, 122, 123, 125, 126 and 129). One behaviour, one
// state setter, one walk step over the linked level objects and three fire patterns serve them all; what
// differs is a column of the tables below: P (106, 107, 110, 122, 123), Q (125), R (126), S (129).
// Type 124 may be handed to the state setter too: its column is empty, so only the effects that do not
// depend on the type apply.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"

#include <climits>
#include <initializer_list>

namespace {

GameStatics& S() { return gameStatics(); }

// Positions are fixed point with 8 fractional bits, so one unit is 256 and a length such as 20 * U
// is 5120. Raw numbers in this group follow the same scale: a sense range of 102400 is 400 units.
constexpr int32_t U = 256;

// m_flags of this group.
constexpr int32_t HOLDS_POST = 0x10;
constexpr int32_t ON_FLAGGED_NODE = 0x200;
constexpr int32_t NO_KNOCK_BACK = 0x2000;
constexpr int32_t IN_COVER = 0x10000;
constexpr int32_t HAS_ROAMED = 0x100000;
constexpr int32_t DESTROY_REQUEST = 0x2000000;
constexpr int32_t STRAFES_LEFT = 0x20000000;
constexpr int32_t STRAFES_RIGHT = 0x40000000;
constexpr int32_t STRAFES = STRAFES_LEFT | STRAFES_RIGHT;

// Level-object flags of the walk's nodes.
constexpr int32_t NODE_FLAGGED = 16;
constexpr int32_t NODE_WALK_ON = 32;
constexpr int32_t NODE_EXIT = 64;
constexpr int32_t NODE_ROAM = 128;
constexpr int32_t NODE_PAUSE = 0x100;
constexpr int32_t NODE_COVER = 0x1000;

// The state 10 step moves the body while the timer is above 0, so 9 gives nine moves of 20 units,
// 180 units in all.
constexpr int32_t KNOCK_BACK_FRAMES = 9;
constexpr int32_t KNOCK_BACK_STEP = 20 * U;
constexpr int32_t BLAST_HEIGHT = 14848;
constexpr int32_t LINE_UP_FRAMES = 30;
constexpr int32_t LINE_UP_STEP = 5 * U;

enum Column { COL_P, COL_Q, COL_R, COL_S, COL_NONE };

Column columnOf(int32_t type) {
  switch (type) {
    case 106: case 107: case 110: case 122: case 123: return COL_P;
    case 125: return COL_Q;
    case 126: return COL_R;
    case 129: return COL_S;
    default: return COL_NONE;
  }
}

// The animation by column; -1 leaves it unchanged.
int32_t pick(Column c, int32_t p, int32_t q, int32_t r, int32_t s) {
  switch (c) {
    case COL_P: return p;
    case COL_Q: return q;
    case COL_R: return r;
    case COL_S: return s;
    default: return -1;
  }
}

bool isObject(int32_t node) {
  ShortArray* flags = S().cActor_objectFlags;
  // Both the array length and the object count must admit the index. Every read and write of a
  // node's flags below goes through this check, so a target of -1 counts as a node without flags.
  return flags && node >= 0 && node < flags->m_length && node < S().cActor_objectCount;
}

// The flags are stored as signed 16-bit values; the mask drops the sign extension, so a stored
// -32768 reads as 0x8000 and not as a number with all high bits set.
int32_t nodeFlags(int32_t node) { return isObject(node) ? S().cActor_objectFlags->data()[node] & 0xFFFF : 0; }

void clearNodeFlag(int32_t node, int32_t flag) {
  if (!isObject(node)) return;
  int16_t& f = S().cActor_objectFlags->data()[node];
  // This writes to the level's shared flag table and not to the actor: once cleared, the flag is
  // gone for each actor that reads this node afterwards.
  f = static_cast<int16_t>(f & ~flag);
}

bool playerFliesAndMoves() {
  cActor* p = S().cActor_player;
  return p && p->m_type == ActorType::PLAYER_FLIGHT && p->m_vy != 0;
}

// Being in cover widens the range only for the types without a case of their own, and only while
// the player is not both flying and moving: 1600 units instead of 400. A flying, moving player
// gives those types 800 units, in cover or not.
int32_t senseRangeOf(cActor* self) {
  const bool flying = playerFliesAndMoves();
  switch (self->m_type) {
    case 122: return flying ? 204800 : 307200;
    case 123: return flying ? 614400 : 256000;
    case 125: return flying ? 256000 : 153600;
    case 126: return flying ? 256000 : 179200;
    default: return flying ? 204800 : (self->m_flags & IN_COVER) ? 409600 : 102400;
  }
}

// The fire animation whose last frame fires the aimed shot.
int32_t aimedFireAnimation(int32_t type) {
  switch (type) {
    case 122: return 24;
    case 123: return 25;
    case 125: return 80;
    case 126: return 51;
    case 129: return 6;
    default: return 19;
  }
}

// The cover fire's animation; -1 for the types that never fire from cover.
int32_t coverFireAnimation(int32_t type) {
  switch (type) {
    case 122: case 126: return -1;
    case 125: return 156;
    case 129: return 6;
    default: return 153;
  }
}

// The types with their own cover animations (the others keep what they show).
bool hasCoverAnimations(int32_t type) { return type == 106 || type == 123; }

int32_t randomBetween(int32_t a, int32_t b) { return cGame::drawRandom(a, b + 1); }

// One volley of the type's shots from the muzzle at muzzleZ above the actor toward its target.
void fireAtTarget(cActor* self, int32_t muzzleZ) {
  cActor* target = self->m_target;
  if (!target) return;
  // Type 125 aims at the target's own position, the others at its centre. The random spread is
  // drawn once per call, so both shots of type 123 go to the same point.
  const bool centred = self->m_type != 125;
  const int32_t tx = target->m_x + (centred ? target->getCentreOffsetX() : 0) + cGame::drawRandom(-2048, 2048);
  const int32_t ty = target->m_y + U;
  const int32_t tz = target->m_z + (centred ? target->getCentreHeight() : 0) + cGame::drawRandom(-2048, 2048);
  int32_t kinds[2] = {16, -1};
  int32_t factor = 5;
  if (self->m_type == 122) {
    kinds[0] = 21;
  } else if (self->m_type == 123) {
    kinds[0] = 19;
    kinds[1] = 20;
    factor = 40;
  } else if (self->m_type == 125) {
    kinds[0] = 10;
    factor = 30;
  }
  // The scale has 8 fractional bits and the result is cut down to a whole number: with factor 5 a
  // scale of 256 gives 5 and a scale of 128 gives 640 >> 8 = 2. Type 123 deals its damage with
  // each of its two shots.
  const int32_t damage = (S().cActor_enemyDamageScale * factor) >> 8;
  for (int32_t kind : kinds)
    if (kind >= 0)
      cActor::spawnProjectile(self->m_x - 3584, self->m_y, self->m_z + muzzleZ, tx, ty, tz, target, kind, damage, 256,
                              true);
}

// The first tick of the last frame of `animation` while it is the one shown; never without a sprite.
bool onFiringFrame(cActor* self, int32_t animation) {
  if (animation < 0 || self->m_animation != animation) return false;
  ObjectArray* sprites = S().cActor_sprites;
  const int32_t id = self->m_spriteId;
  ASprite* sprite = sprites && id >= 0 && id < sprites->m_length ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
  if (!sprite || animation >= sprite->getAnimCount()) return false;
  // A frame can stay up for several ticks, so the frame time must also be 0 or one animation would
  // fire repeatedly. An animation of 6 frames fires on frame 5.
  return self->m_frame == sprite->getAnimLength(animation) - 1 && self->m_frameTime == 0;
}

void releaseSlot(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
}

// The death's blasts: where the actor falls, or where its knock-back will end.
void blastInPlace(cActor* self) { cActor::spawnBlast(self->m_x, self->m_y - U, self->m_z + BLAST_HEIGHT, U, 2, true); }
// Reads the timer as the number of knock-back steps still to come, so the caller must store that
// number first. With 9 steps the blast lies 9 * 5120 - 256 = 45824 deeper than the actor; with 0
// it lies where blastInPlace puts it.
void blastAtKnockBackEnd(cActor* self) {
  cActor::spawnBlast(self->m_x, self->m_y + self->m_timer * KNOCK_BACK_STEP - U, self->m_z + BLAST_HEIGHT, U, 1, true);
}

// Entry work of state 10. The timer holds the random draw at first, but ends as the knock-back
// count whichever branch ran, because the state 10 step counts it down. A type without a column
// gets neither animation nor blast, yet still gives up its grab statics and its box slot.
void enterDeath(cActor* self, Column c) {
  self->giveUpGrabStatics();
  const int32_t r = randomBetween(0, 99);
  self->m_timer = r;
  const int32_t knockBack = (self->m_flags & NO_KNOCK_BACK) ? 0 : KNOCK_BACK_FRAMES;
  if (c == COL_P || c == COL_S) {
    if (r < 50) {
      self->setAnimation(c == COL_S ? 9 : 30);
      blastInPlace(self);
    } else {
      self->setAnimation(c == COL_S ? 9 : 27);
      self->m_timer = knockBack;
      blastAtKnockBackEnd(self);
    }
  } else if (c == COL_Q || c == COL_R) {
    self->setAnimation(c == COL_Q ? 86 : 57);
    self->m_timer = knockBack;
    blastAtKnockBackEnd(self);
  }
  releaseSlot(self);
  self->m_timer = knockBack;
  // A carried soldier takes its carrier with it: health 0 is the value a block's own update reads
  // as just destroyed.
  if (self->m_carrierObject >= 0 && self->m_parent) self->m_parent->m_health = 0;
}

// The walk animation by facing: P f + 9, Q f + 70, R f + 41, S f + 1.
int32_t walkAnimation(Column c, int32_t f) { return pick(c, f + 9, f + 70, f + 41, f + 1); }

// Sets the animation without restarting its frame count.
void switchAnimation(cActor* self, int32_t animation) {
  if (animation >= 0) self->m_animation = static_cast<int16_t>(animation);
}

bool linkStep(cActor* self) { return self->followLevelObjectLinks(self->m_speed, 4) != 0; }

// HAS_ROAMED is set on entering state 14 and not cleared in this group, so an actor that has
// roamed once prefers roaming to the linked nodes whenever states 6 and 11 choose what comes next.
bool wantsToRoam(cActor* self) {
  return (self->m_flags & HAS_ROAMED) || (nodeFlags(self->m_targetObject) & NODE_ROAM);
}

// Within one step of the goal it returns the goal itself, so the value never overshoots or swings
// around it. From 0 to 3000 with step 1280 it gives 1280, 2560, 3000.
int32_t stepToward(int32_t from, int32_t to, int32_t step) {
  if (from < to - step) return from + step;
  if (from > to + step) return from - step;
  return to;
}

// Runs one tick of the current state. The seized and removal states shared with other enemies go
// first and end the step. The timer means something else in each state (volley count, aiming time,
// knock-back steps, waiting time), and a state whose entry does not set it inherits what the last
// one left.
void stepState(cActor* self, Column c) {
  if (self->stepSeizedEnemy(&cActor::setStateType106Group)) return;
  cActor* player = S().cActor_player;
  const int32_t f = self->m_facing;
  switch (self->m_state) {
    case 0:
      if (self->m_flags & HOLDS_POST) self->setAnimation(169);
      else if (self->hasFreeNeighbourNode() && linkStep(self)) self->setStateType106Group(2);
      else if (self->m_target || self->m_aimState >= 0) self->setStateType106Group(4);
      else self->setStateType106Group(2);
      break;
    case 2:
      // The order matters: the step is tried only when a neighbour node is free. linkStep is both
      // the walk and the test, so calling it a second time in one tick would walk twice.
      if (!self->hasFreeNeighbourNode() || !linkStep(self)) {
        self->setStateType106Group(11);
      } else if (self->m_flags & STRAFES) {
        if (player && cActor::abs(player->m_x - self->m_x) < 20 * U) self->setStateType106Group(4);
      } else if (self->m_target) {
        if (c == COL_S) {
          if (self->m_animation != f + 5) self->setAnimation(f + 2);
        } else if (c != COL_NONE) {
          self->setAnimation(pick(c, f + 21, f + 81, f + 52, -1));
        }
        self->fireType106GroupA();
      } else if (c != COL_NONE) {
        self->setAnimation(walkAnimation(c, f));
      }
      // The count runs from 0 to 7 and wraps, and fireType106GroupA fires only on multiples of 8.
      // Since entering state 2 sets 0, an actor with a target fires at once and then on each
      // eighth tick of the walk.
      self->m_timer = (self->m_timer + 1) % 8;
      break;
    // Aiming ends only when the animation has finished and the timer is below 0. Until then a
    // finished animation is swapped for the holding pose. A timer of 0, as set against a flying,
    // moving player, allows the shot from the second tick on.
    case 4:
      if (self->isAnimationFinished()) {
        if (self->m_timer < 0) self->setStateType106Group(player && player->isState88To91() ? 0 : 5);
        else switchAnimation(self, pick(c, 18, 79, 50, 0));
      }
      self->m_timer -= 1;
      break;
    case 5:
      // A strafing actor falls back on the player when it has no target of its own, so it still
      // shoots; after the shot it goes on strafing in state 12 instead of recovering in state 6.
      if (!self->m_target && (self->m_flags & STRAFES)) self->m_target = player;
      if (!self->m_target) {
        self->setStateType106Group(6);
        break;
      }
      self->fireType106GroupB();
      if (self->isAnimationFinished()) self->setStateType106Group((self->m_flags & STRAFES) ? 12 : 6);
      break;
    case 6:
      if (!self->isAnimationFinished()) break;
      if (wantsToRoam(self)) self->setStateType106Group(14);
      else if (self->hasFreeNeighbourNode()) self->setStateType106Group(linkStep(self) ? 2 : 11);
      else self->setStateType106Group(11);
      break;
    case 10:
      // The body slides while steps remain, then stays until its animation ends. Bonus and pickups
      // are dropped at the final position before the actor leaves the lists. updateType106Group
      // still uses the actor after this step returns, so the object must outlive its removal.
      if (self->m_timer > 0) self->m_y += KNOCK_BACK_STEP;
      self->m_timer -= 1;
      if (self->m_timer > 0 || !self->isAnimationFinished()) break;
      if (self->m_type == ActorType::ENEMY_110) self->spawnBonusItemOnGround(self->m_x, self->m_y, self->m_z, U, 0);
      else self->spawnBonusItem(self->m_x, self->m_y, self->m_z, U, 0);
      cActor::dropPickups(self->m_x, self->m_y, self->m_z, 1);
      cGame::removeActor(self);
      break;
    case 11:
      // Entering state 11 leaves the timer alone, so a negative rest from aiming becomes a pause.
      // If state 4 fired at -1, it left -2; states 5 and 6 do not touch it, so two ticks pass here
      // before the third chooses what to do.
      if (self->m_timer < 0) self->m_timer += 1;
      else if (self->m_target) self->setStateType106Group(4);
      else if (wantsToRoam(self)) self->setStateType106Group(14);
      else if (self->hasFreeNeighbourNode() && linkStep(self)) self->setStateType106Group(2);
      break;
    case 12:
      // This state has no exit of its own: it ends through the checks in updateType106Group or a
      // node reached in walkLinksType106Group.
      if (self->m_flags & STRAFES_LEFT) self->m_x -= self->m_speed;
      if (self->m_flags & STRAFES_RIGHT) self->m_x += self->m_speed;
      break;
    case 14: {
      if (!player) break;
      // The goal is an offset from the player, so it moves along with the player in x and y. Only
      // type 126 follows the player's height too; the others measure theirs from where they stand.
      const int32_t baseZ = self->m_type == ActorType::ENEMY_126 ? player->m_z : self->m_z;
      if (self->moveToPointSliding(player->m_x + self->m_prevX, player->m_y + self->m_prevY, baseZ + self->m_prevZ,
                                   self->m_speed, 4, true)) {
        if (c == COL_S) self->setAnimation(f + 1);
        else switchAnimation(self, walkAnimation(c, f));
      } else {
        // When the move gives out, an actor nearer to the camera than the player enters state 14
        // again, which picks a new roam target; one level with or beyond the player starts aiming.
        self->setStateType106Group(self->m_y < player->m_y ? 14 : 4);
      }
      break;
    }
    case 15:
      // A pause entered without a timer (type 129 keeps the one it had) ends at the next animation end.
      if (!self->isAnimationFinished()) break;
      // The timer falls only on ticks where the animation counts as finished, so a value of 5
      // takes five such ticks and not five ticks of play.
      if (self->m_timer >= 1) self->m_timer -= 1;
      if (self->m_timer <= 0) self->setStateType106Group(11);
      break;
    case 20:
      // walkLinksType106Group ran earlier in this tick and may have cleared the flag, so states 20
      // and 21 set it again each tick until the waking animation is over.
      self->m_flags |= ON_FLAGGED_NODE;
      if (player && self->distanceTo(player) < 350 * U) self->setStateType106Group(21);
      break;
    case 21:
      self->m_flags |= ON_FLAGGED_NODE;
      if (self->isAnimationFinished()) {
        self->m_flags &= ~ON_FLAGGED_NODE;
        self->setStateType106Group(0);
      }
      break;
    case 22:
      if (self->m_target) self->setStateType106Group(23);
      break;
    case 23:
      if (self->isAnimationFinished()) {
        // The same wait as in state 4, but from cover: the pose is held while the timer is 0 or
        // more, then state 24 fires and falls back to 22 instead of going through state 6.
        if (self->m_timer >= 0) {
          if (hasCoverAnimations(self->m_type)) switchAnimation(self, 152);
          else switchAnimation(self, pick(c, -1, 155, -1, 6));
        } else {
          self->setStateType106Group(24);
        }
      }
      self->m_timer -= 1;
      break;
    case 24:
      if (!self->m_target) {
        self->setStateType106Group(22);
        break;
      }
      self->fireType106GroupC();
      if (self->isAnimationFinished()) self->setStateType106Group(22);
      break;
    case 29:
      // updateLineUp advances the count after this step. While it is 1 to 29 the actor slides
      // toward the player's x by 5 units a tick, type 126 also toward the player's z; at 30, or
      // when the count was reset to 0, it returns to state 0.
      if (player && self->m_grabCount >= 1 && self->m_grabCount < LINE_UP_FRAMES) {
        self->m_x = stepToward(self->m_x, player->m_x, LINE_UP_STEP);
        if (self->m_type == ActorType::ENEMY_126) self->m_z = stepToward(self->m_z, player->m_z, LINE_UP_STEP);
      } else {
        self->setStateType106Group(0);
      }
      break;
    default: break;
  }
}

bool isOneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values)
    if (v == x) return true;
  return false;
}

}  // namespace

// One tick of a soldier: animation, node walk, target and overriding checks, state step, push,
// box, and last the grab statics, which must see the final state and position. The actor pass
// calls updateCommon, and with it the script, after this.
void cActor::updateType106Group() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  // While a script holds the actor, only its animation, attached effect and frame rectangle are
  // kept up. The script runs after this method, so its end is noticed on the next tick, and normal
  // behaviour resumes on the one after.
  if (self->m_subMode >= 0) {
    if (self->m_script < 0) self->m_subMode = -1;
    self->computeFrameRect();
    return;
  }
  self->walkLinksType106Group();
  self->m_senseRange = senseRangeOf(self);
  const Column c = columnOf(self->m_type);

  // Without a player, or in a state skipped below, the distance stays at its maximum. Both grab
  // methods then find the actor out of reach.
  int32_t d = INT_MAX;
  if (!isOneOf(self->m_state, {8, 10, 13, 25, 26, 27, 28})) {
    self->acquireTarget();
    cActor* player = S().cActor_player;
    if (player) d = self->distanceTo(player);
    if (self->m_health <= 0) {
      // Death comes before lining up and roaming. State 10 is in the skipped list above, so the
      // death's blasts and releases happen once although the health stays at 0 or less.
      self->setStateType106Group(10);
    } else if (self->m_grabCount >= 1 && self->m_grabCount < LINE_UP_FRAMES) {
      self->setStateType106Group(29);
    } else if (player && self->m_y < player->m_y + 20 * U && !(self->m_flags & (IN_COVER | HOLDS_POST)) &&
               !isOneOf(self->m_state, {4, 5, 6, 8, 10, 13, 14, 25, 26, 27, 28}) &&
               (self->m_currentObject != self->m_levelIndex || (nodeFlags(self->m_levelIndex) & NODE_ROAM))) {
      // An actor less than 20 units beyond the player, or already passed, leaves the nodes and
      // roams. State 14 is excluded so that a new target is not picked each tick, and an actor
      // still at its own level object stays there unless that object carries NODE_ROAM.
      self->setStateType106Group(14);
    }
    const bool lowLevel = S().cGame_level == 2;
    if (self->m_type == ActorType::ENEMY_126 || lowLevel) {
      int32_t ground = cActor::surfaceHeightAt(self->m_support, self->m_x, self->m_y);
      if (ground == NO_GROUND) ground = self->findGroundBelow(20 * U);
      self->m_groundZ = ground;
      // Type 126 only records the ground height; the others on this level are put on it. Where no
      // ground is found the height is left as it was.
      if (self->m_type != ActorType::ENEMY_126 && ground != NO_GROUND) self->m_z = ground;
    }
  }

  stepState(self, c);

  self->applyDampedPush(false);
  IntArray* rect = self->computeFrameRect();
  if (self->m_state != 10 && self->m_state != 13 && rect && rect->m_length >= 4) {
    // The frame rectangle sets only the width of the box; depth and height are fixed. A rectangle
    // from -20 to 21 gives 41 / 2 = 20, so the box reaches 5120 to each side. States 10 and 13
    // have given their slot up and are left out.
    const int32_t half = ((rect->data()[2] - rect->data()[0]) / 2) * U;
    self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - 10 * U, self->m_x + half, self->m_y + 20 * U,
                            self->m_z + 87 * U);
  }
  if (self->m_flags & DESTROY_REQUEST) {
    // State 13 sets the timer to 1, so the explosion starts now and stepSeizedEnemy removes the
    // actor on its next tick.
    self->setStateType106Group(13);
    cActor::spawnExplosion(self->m_x, self->m_y - U, self->m_z + BLAST_HEIGHT, U, 3, true, 0, 0, 0);
  }
  self->updateGrabCandidate(d);
  self->updateLineUp(d);
}

// Each actor beyond the player and closer than 30 units offers itself, and the nearest ends up as
// candidate; at equal distance the later one wins. An actor that no longer qualifies withdraws
// only its own claim.
void cActor::updateGrabCandidate(int32_t d) {
  cActor* self = this;
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  if (player && !isOneOf(self->m_state, {8, 10, 13, 20, 21}) && self->m_y > player->m_y && d < 30 * U) {
    cActor* present = s.cActor_grabCandidate;
    if (!present || present->distanceTo(player) >= d) s.cActor_grabCandidate = self;
  } else if (s.cActor_grabCandidate == self) {
    s.cActor_grabCandidate = nullptr;
  }
}

// Counts the ticks an enemy spends lined up with the player between 30 and 200 units away. The
// count drives state 29, which pulls the enemy into line. A seized enemy (states 25 to 28) keeps
// the static but resets its count, so lining up starts afresh after its release.
void cActor::updateLineUp(int32_t d) {
  cActor* self = this;
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  if (self->m_state >= 25 && self->m_state <= 28) {
    s.cActor_grabbedEnemy = self;
    self->m_grabCount = 0;
    return;
  }
  if (player && !isOneOf(self->m_state, {8, 10, 13, 20, 21}) && self->m_y > player->m_y && d >= 7681 &&
      d < 200 * U && self->m_type != ActorType::ENEMY_129) {
    // Being off line by 15 units or more, like losing to a nearer held enemy below, only stops the
    // count for this tick; the reset at the end is for actors out of range or in an unsuitable
    // state.
    if (cActor::abs(self->m_x - player->m_x) >= 15 * U || cActor::abs(self->m_z - player->m_z) >= 15 * U) return;
    cActor* held = s.cActor_grabbedEnemy;
    if (held && held != self && held->distanceTo(player) < d) return;
    self->m_grabCount += 1;
    s.cActor_grabbedEnemy = self;
    return;
  }
  self->m_grabCount = 0;
  if (s.cActor_grabbedEnemy == self) s.cActor_grabbedEnemy = nullptr;
}

// Clears only claims on this actor, so another enemy's claim survives. Death and state 13 call it
// so that neither static keeps pointing at an actor about to leave the lists.
void cActor::giveUpGrabStatics() {
  GameStatics& s = S();
  if (s.cActor_grabCandidate == this) s.cActor_grabCandidate = nullptr;
  if (s.cActor_grabbedEnemy == this) s.cActor_grabbedEnemy = nullptr;
}

// Steps the states of a seized or vanishing enemy and returns true when it handled the state,
// which tells the caller to skip its own step. The caller passes its state setter, so each group
// of types enters states by its own rules.
bool cActor::stepSeizedEnemy(void (cActor::*enter)(int32_t)) {
  cActor* self = this;
  cActor* player = S().cActor_player;
  switch (self->m_state) {
    case 8:
      if (self->m_frame >= 9) self->m_y += 30 * U;
      if (self->isAnimationFinished()) {
        (self->*enter)(13);
        cActor::spawnBlast(self->m_x, self->m_y - U, self->m_z + BLAST_HEIGHT, U, 3, true);
      }
      return true;
    case 13:
      self->m_timer -= 1;
      // Tests for exactly 0 after the decrement, so state 13 must be entered with a timer of at
      // least 1; the setter here stores 1.
      if (self->m_timer == 0) cGame::removeActor(self);
      return true;
    case 25:
    case 26:
      if (self->isAnimationFinished()) {
        // The damage lands when the animation ends, and the enemy then returns to state 0. If no
        // health is left, the soldiers' next tick finds that and enters state 10.
        cActor::takeDamage(self, self->m_state == 25 ? 40 : 80, player);
        (self->*enter)(0);
      }
      return true;
    case 27:
      if (self->isAnimationFinished()) (self->*enter)(28);
      return true;
    case 28:
      self->m_y += 20 * U;
      if (self->isAnimationFinished()) {
        cActor::takeDamage(self, 120, player);
        (self->*enter)(0);
      }
      return true;
    default: return false;
  }
}

// Does the entry work of a state and starts its animation. The state number is stored last, so the
// work above still sees the old one. An animation of -1 keeps what is shown: death has set its
// own, and some types have none for a state.
void cActor::setStateType106Group(int32_t state) {
  cActor* self = this;
  const Column c = columnOf(self->m_type);
  const int32_t f = self->m_facing;
  const int32_t type = self->m_type;
  cActor* player = S().cActor_player;
  int32_t animation = -1;
  switch (state) {
    case 0:
    case 15:
      animation = pick(c, f + 1, f + 62, f + 33, 0);
      if (state == 15) {
        if (type == 106 || type == 110 || type == 126) self->m_timer = 5;
        else if (type == 107 || type == 125) self->m_timer = 10;
        else if (type == 122 || type == 123) self->m_timer = 50;
      }
      break;
    case 2:
      animation = walkAnimation(c, f);
      self->m_timer = 0;
      break;
    case 4:
      animation = pick(c, 17, 17, 17, 6);
      if (type == 106 || type == 107 || type == 110 || type == 129) self->m_timer = randomBetween(15, 20);
      else if (type == 122 || type == 123) self->m_timer = randomBetween(40, 50);
      else if (type == 125) self->m_timer = randomBetween(5, 10);
      else if (type == 126) self->m_timer = randomBetween(5, 8);
      if (playerFliesAndMoves()) self->m_timer = 0;
      break;
    case 5: animation = c == COL_NONE ? -1 : aimedFireAnimation(type); break;
    case 6: animation = pick(c, 26, 85, 56, 6); break;
    case 8:
      animation = pick(c, 118, 118, 118, 10);
      if (player) {
        self->m_x = player->m_x + U;
        self->m_y = player->m_y + U;
      }
      break;
    case 10: enterDeath(self, c); break;
    case 12:
      if (self->m_flags & STRAFES_RIGHT) animation = pick(c, 9, 70, 41, f + 1);
      else animation = pick(c, 11, 72, 43, f + 1);
      self->m_timer = 0;
      break;
    case 13:
      animation = pick(c, 27, 27, 27, 9);
      self->giveUpGrabStatics();
      releaseSlot(self);
      self->m_timer = 1;
      break;
    case 14:
      animation = walkAnimation(c, f);
      // Must come before the new target is picked, while m_targetObject still names the node being
      // left.
      clearNodeFlag(self->m_targetObject, NODE_FLAGGED);
      self->m_flags |= HAS_ROAMED;
      self->pickRoamTarget();
      self->m_timer = 0;
      break;
    case 21: animation = self->m_animation == 157 ? 158 : 160; break;
    case 22:
      animation = hasCoverAnimations(type) ? 150 : pick(c, -1, 150, -1, 0);
      break;
    case 23:
      animation = hasCoverAnimations(type) ? 151 : pick(c, -1, 154, -1, 0);
      if (type == 106 || type == 123 || type == 129) self->m_timer = randomBetween(15, 20);
      else if (type == 125) self->m_timer = randomBetween(5, 10);
      break;
    case 24:
      animation = hasCoverAnimations(type) ? 153 : pick(c, -1, 156, -1, 6);
      break;
    // The four seized states map straight to animations 170 to 173; state 27, for example, shows
    // 172.
    case 25: case 26: case 27: case 28: animation = 170 + (state - 25); break;
    case 29:
      animation = pick(c, 10, 71, 42, 2);
      self->m_timer = 0;
      break;
    default: animation = pick(c, 1, 62, 33, 0); break;
  }
  if (animation >= 0) self->setAnimation(animation);
  self->m_state = state;
}

// Runs before the state step, so a node reached now already decides which state that step handles.
// Seized actors are left alone. A carried actor is first put on its carrier, one unit nearer to
// the camera, and dies if the carrier is gone.
void cActor::walkLinksType106Group() {
  cActor* self = this;
  const int32_t state = self->m_state;
  if (state == 8 || (state >= 25 && state <= 28)) return;
  if (state != 10 && self->m_carrierObject >= 0) {
    cActor* carrier = self->m_parent;
    if (!carrier) {
      self->setStateType106Group(10);
      return;
    }
    self->m_x = carrier->m_x;
    self->m_y = carrier->m_y - U;
    if (nodeFlags(self->m_targetObject) & NODE_COVER) {
      // Clearing the flag makes the carried actor take cover once; otherwise it would be sent back
      // to state 22 on every tick and never get to fire.
      clearNodeFlag(self->m_targetObject, NODE_COVER);
      self->setStateType106Group(22);
    }
    if (nodeFlags(self->m_targetObject) & NODE_PAUSE) self->setStateType106Group(15);
  }
  const int32_t target = self->m_targetObject;
  const int32_t flags = nodeFlags(target);
  if (flags & NODE_FLAGGED) self->m_flags |= ON_FLAGGED_NODE;
  else self->m_flags &= ~ON_FLAGGED_NODE;
  // A target outside the level is never reached (its distance would be measured from the origin).
  if (!isObject(target) || target == self->m_currentObject || self->distanceToLevelObject(target) >= self->m_speed)
    return;
  // A node with several flags obeys the first match: 0x140 holds both the exit and the pause bit
  // and leads to state 13. A node with none of them makes the actor stop and aim.
  if (flags & NODE_EXIT) {
    self->setStateType106Group(13);
  } else if (flags & NODE_COVER) {
    self->m_flags |= IN_COVER;
    self->setStateType106Group(22);
  } else if (flags & NODE_PAUSE) {
    self->setStateType106Group(15);
  } else if (flags & NODE_WALK_ON) {
    self->setStateType106Group(2);
  } else if (flags & NODE_ROAM) {
    self->setStateType106Group(14);
  } else {
    self->setStateType106Group(4);
  }
  linkStep(self);
}

void cActor::fireType106GroupA() {
  if (m_timer % 8 == 0) fireAtTarget(this, 40 * U);
}

void cActor::fireType106GroupB() {
  if (onFiringFrame(this, aimedFireAnimation(m_type))) fireAtTarget(this, 40 * U);
}

// Fires from 10 units above the actor instead of 40. Types 122 and 126 have no cover fire
// animation, so for them the test fails and state 24 passes without a shot.
void cActor::fireType106GroupC() {
  if (onFiringFrame(this, coverFireAnimation(m_type))) fireAtTarget(this, 10 * U);
}
