// cActor: the large enemy of a boss fight (type 118), the minions it summons or the level places (type
// 113) and the part of itself it throws at the player (type 161).
//
// The boss walks sideways at its home depth, lunges with two melee attacks, seizes and drains a player
// on the ground, summons a minion into every free summon slot when the player leaves the ground,
// dodges a hit taken while it waits at home and, at each quarter of its health, throws a part. The
// summon table (cActor_summon*) is built with the boss; every minion that leaves its slot through death
// or a catch gives it back, one that struck keeps it.
//
// Divisors taken from sprite data count as at least 1, and the steps that touch the part or a summon
// entry skip one that is not there.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Runs three kinds of actor as per-frame state machines that meet through the shared statics and a
// pair of pointers. Each update advances the animation first and then acts on m_state. The boss
// changes state through setStateType118, which does the entry work, while the minions and the part
// write m_state themselves. Walking and dodging end in chooseAttackType118, the attack chains in
// choosePhaseType118. Boss and minions share the summon table and its live count; boss and part
// reach each other through m_part and m_target, so a part destroyed before its throw puts the boss
// into state 28.
GameStatics& S() { return gameStatics(); }

constexpr int32_t BOSS_MUSIC = 8;
constexpr int32_t MINION_OVERLAY_SPRITE = 47;
constexpr int32_t UNHURT = ActorFlags::UNHURT;
constexpr int32_t NO_DEATH_BLAST = 0x40;
constexpr int32_t LAST_STATE = 29;
constexpr int32_t DEATH_STATE = 29;
constexpr int32_t IDLE_DELAY = 15;
constexpr int32_t WALK_SPEED = 2560;
constexpr int32_t LUNGE_REACH = 25600;  // the lunges stop 100 units before the player
constexpr int32_t LUNGE_A_HIT_REACH = 10240;
constexpr int32_t LUNGE_B_HIT_REACH = 26880;
constexpr int32_t SWEEP_FRAMES = 20;
// 20 units a frame. State 27 applies it on six frames, so a dodge covers 30720, or 120 units.
constexpr int32_t DODGE_STEP = 5120;
constexpr int32_t PART_DAMAGE = 100;
constexpr int32_t DRAIN_PER_FRAME = 5;
constexpr int32_t PICKUPS = 10;
// The player's states as this enemy uses them.
constexpr int32_t PLAYER_HIT = PlayerState::HIT;
constexpr int32_t PLAYER_DODGING = PlayerState::TAKE_OFF;
constexpr int32_t PLAYER_CARRIED = PlayerState::SINKING;
constexpr int32_t PLAYER_SEIZED = PlayerState::SUNK;
constexpr int32_t PLAYER_DRAINED = PlayerState::STRUGGLE_PROMPT;
// Minions.
constexpr int32_t MINION_BEHIND = 102400;  // 400 units nearer the camera than the player
constexpr int32_t MINION_STRIKE = 60;
constexpr int32_t MINION_CATCH = 10;
constexpr int32_t MINION_SINK_SPEED = 3840;
constexpr int32_t STRUCK_PLAYER_VY = 5120;
constexpr int32_t STRUCK_PLAYER_ANIMATION = 5;
constexpr int32_t STRUCK_PLAYER_STATE = PlayerState::LEAVING_COVER;
// The part.
constexpr int32_t PART_LIFT = 16640;
constexpr int32_t PART_VZ = 3840;
constexpr int32_t PART_SPEED = 12800;
constexpr int32_t PART_IMPACT = 100;
constexpr int32_t PART_IMPACT_REACH_SQUARED = 16000000;  // 250 units, squared in the 8.8 distance

ASprite* actorSprite(int32_t id) {
  ObjectArray* sprites = S().cActor_sprites;
  return sprites && id >= 0 && id < sprites->m_length ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
}

// Frames of an animation of a sprite; 0 without either.
int32_t frameCount(int32_t spriteId, int32_t animation) {
  ASprite* sprite = actorSprite(spriteId);
  return sprite && animation < sprite->getAnimCount() ? sprite->getAnimLength(animation) : 0;
}

// The subtraction is done in 64 bits and capped: 2000000000 and -2000000000 lie 4000000000 apart,
// which comes back as 2147483647 instead of wrapping to a negative distance.
int32_t absDiff(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

bool anyPhasePending() {
  GameStatics& s = S();
  return s.cActor_bossPhase1 || s.cActor_bossPhase2 || s.cActor_bossPhase3;
}

void clearPhases() {
  GameStatics& s = S();
  s.cActor_bossPhase1 = s.cActor_bossPhase2 = s.cActor_bossPhase3 = 0;
}

// Looks no further than the shorter of the slot count and the table; without a table there is no
// free slot.
bool hasFreeSummonSlot() {
  GameStatics& s = S();
  BoolArray* used = s.cActor_summonUsed;
  const int32_t n = used ? std::min(s.cActor_summonSlotCount, used->m_length) : 0;
  for (int32_t k = 0; k < n; ++k)
    if (!used->data()[k]) return true;
  return false;
}

// The minion's slot back to the table: one fewer alive, the slot free, its entry empty.
void freeSummonSlot(cActor* minion) {
  const int32_t slot = minion->m_summonSlot;
  // A minion with a negative slot holds no place in the table, so the live count must not drop for
  // it. m_summonSlot itself is left as it is: a second call for the same minion would count it out
  // twice, so callers must also move it out of states 0 and 2.
  if (slot < 0) return;
  GameStatics& s = S();
  s.cActor_summonLive -= 1;
  if (BoolArray* used = s.cActor_summonUsed; used && slot < used->m_length) used->data()[slot] = false;
  // The boss's death removes each actor it still finds in this table; an emptied entry is passed
  // over.
  if (ObjectArray* actors = s.cActor_summonActors; actors && slot < actors->m_length) actors->data()[slot] = nullptr;
}

// Off the ground, or at a height other than 0, the boss's ground attacks pass over the player.
bool isGrounded(cActor* p) { return p->m_z == 0 && !cActor::isOffGroundState(p); }

// A player already carried or seized is refused, so the states that test this on each frame do not
// seize the same player again.
bool canBeSeized(cActor* p) { return isGrounded(p) && p->m_state != PLAYER_CARRIED && p->m_state != PLAYER_SEIZED; }

// A melee strike lands on a grounded player within reach across, unless the player dodges.
void strikeIfInReach(cActor* self, cActor* p, int32_t reach, int32_t damage) {
  // Measures sideways distance alone. Depth is not tested here, because the lunge states have
  // already moved the boss toward the player's depth.
  if (p->m_state != PLAYER_DODGING && isGrounded(p) && absDiff(self->m_x, p->m_x) < reach)
    self->hitPlayer(damage, PLAYER_HIT);
}

// Faces the player sideways; the walk animation of the facing, when the facing is one of the two.
void facePlayer(cActor* self, cActor* p, int32_t towardPlusX, int32_t towardMinusX) {
  self->setFacingToward(p->m_x - self->m_jitterX - self->m_x, 0, 4);
  if (self->m_facing == 0)
    self->setAnimation(towardPlusX);
  else if (self->m_facing == 2)
    self->setAnimation(towardMinusX);
}

// The part's explosion: where it stands, harmless, and the part waits in state 5 to leave the world.
void explodePart(cActor* part) {
  part->m_vy = 0;
  part->m_timer = 0;
  cActor::spawnExplosion(part->m_x, part->m_y - 1, part->m_z + 1536, 512, 6, true, 0, 0, 0);
  part->m_state = 5;
}

void releaseSlot(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
}

// The boss's frame by state. The player exists.
void stepBossState(cActor* self, cActor* p) {
  GameStatics& s = S();
  // Read once, before the switch: a state entered during this frame starts a new animation, and
  // its end must not be judged until the next frame.
  const bool ended = self->isAnimationFinished();
  switch (self->m_state) {
    case 0:
      if (self->m_idleDelay > 0) --self->m_idleDelay;
      // Both conditions must hold: the 15-frame delay has run out and the animation has ended. A
      // player off the ground with a slot free leads to the summon in state 1, otherwise the walk
      // begins.
      if (ended && self->m_idleDelay == 0)
        cActor::setStateType118(self, cActor::isOffGroundState(p) && hasFreeSummonSlot() ? 1 : 2);
      break;
    case 1:
      if (ended) {
        self->spawnMinions();
        cActor::setStateType118(self, 2);
      }
      break;
    case 2:
      if (ended) cActor::setStateType118(self, 3);
      break;
    case 3: {
      const int32_t facing = self->m_facing;
      self->setFacingToward(p->m_x - self->m_jitterX - self->m_x, 0, 4);
      // The walk animation is set anew only on a turn, so that it runs on undisturbed while the
      // facing stays the same.
      if (self->m_facing != facing) {
        if (self->m_facing == 0)
          self->setAnimation(3);
        else if (self->m_facing == 2)
          self->setAnimation(4);
      }
      // Depth and height are the boss's own, so it follows the player sideways only. A result of 0
      // means it has drawn level, and the attack is chosen then.
      if (self->moveToPoint(p->m_x, self->m_y, self->m_z, self->m_speed, 4, false) == 0) self->chooseAttackType118();
      break;
    }
    case 5:
      // The target follows the player on each frame, but the speed was fixed on entry. The blow is
      // judged once, when the animation ends, so a player who has moved aside by then is missed.
      self->moveToPoint(p->m_x, p->m_y, self->m_z, self->m_speed, 8, false);
      if (ended) {
        strikeIfInReach(self, p, LUNGE_A_HIT_REACH, 40);
        cActor::setStateType118(self, 6);
      }
      break;
    case 7:
      // Compares screen positions, not world ones, against half of cActor_bossHalfWidth. The
      // amount is 0: the seizure costs no health itself, the drain in states 22 and 23 does.
      if (canBeSeized(p) && absDiff(self->m_screenX, p->m_screenX) < s.cActor_bossHalfWidth / 2)
        self->hitPlayer(0, PLAYER_SEIZED);
      if (ended) cActor::setStateType118(self, 8);
      break;
    case 8: case 16:
      // Both grabbing attacks end here; choosePhaseType118 finds out from the player's state
      // whether the grab in state 7 or 15 succeeded.
      if (ended) self->choosePhaseType118();
      break;
    case 10:
      self->moveToPoint(p->m_x, p->m_y, self->m_z, self->m_speed, 8, false);
      if (ended) cActor::setStateType118(self, 11);
      break;
    case 11:
      if (ended) {
        strikeIfInReach(self, p, LUNGE_B_HIT_REACH, 20);
        cActor::setStateType118(self, 12);
      }
      break;
    case 13:
      if (ended) cActor::setStateType118(self, cActor::isOffGroundState(p) ? 17 : 14);
      break;
    case 15:
      // The sweep has no reach test: a grounded player is seized at any distance, and leaving the
      // ground is what avoids it.
      if (canBeSeized(p)) self->hitPlayer(0, PLAYER_SEIZED);
      // Tested before the decrement, so a timer of 20 passes through 0 and -1 and the sweep ends
      // on its 22nd frame.
      if (self->m_timer < 0) cActor::setStateType118(self, 16);
      self->m_timer -= 1;
      break;
    case 17:
      if (ended) {
        self->spawnMinions();
        self->choosePhaseType118();
      }
      break;
    case 21: case 28:
      // Thrown or destroyed, the part answered every phase reached so far.
      if (ended) {
        clearPhases();
        cActor::setStateType118(self, 0);
      }
      break;
    case 22:
      if (ended) {
        cActor::setStateType118(self, 23);
        // Damage and the drained player state come with the change to state 23, which then takes
        // the same amount on each frame.
        self->hitPlayer(DRAIN_PER_FRAME, PLAYER_DRAINED);
      }
      break;
    case 23:
      // The damage comes before the prompt test, so the frame that ends the drain still costs
      // health. With the prompt gone on the 40th frame, the player loses 5 + 40 * 5 = 205 in all,
      // before whatever takeDamage makes of it.
      cActor::takeDamage(p, DRAIN_PER_FRAME, self);
      if (!cGame::isButtonPromptActive()) cActor::setStateType118(self, 24);
      break;
    case 26:
      self->moveToPoint(self->m_x, self->m_homeY, self->m_z, self->m_speed, 4, false);
      if (ended) cActor::setStateType118(self, 0);
      break;
    case 27: {
      // Only the first 20 frames of a dodge leave a trail: the painter reads no more.
      IntArray* trail = s.cActor_bossTrailX;
      if (trail && self->m_timer >= 0 && self->m_timer < trail->m_length) trail->data()[self->m_timer] = self->m_x;
      // Moves on timer values 2 to 7; the frames before and after belong to the animation alone.
      // Facing 0 is toward plus x.
      if (self->m_timer >= 2 && self->m_timer < 8) self->m_x += self->m_facing == 0 ? DODGE_STEP : -DODGE_STEP;
      self->m_timer += 1;
      if (ended) self->chooseAttackType118();
      break;
    }
    case DEATH_STATE:
      if (ended) {
        cActor::dropPickups(self->m_x, self->m_y, self->m_z, PICKUPS);
        if (!(self->m_flags & NO_DEATH_BLAST))
          cActor::spawnBlast(self->m_x, self->m_y - 256, self->m_z + 28672, 320, 5, true);
        cGame::removeActor(self);
        S().cActor_bossActive = 0;
      }
      break;
    default: {
      // The states that only hand on to the next when their animation ends.
      int32_t next = -1;
      switch (self->m_state) {
        case 4: next = 5; break;
        case 6: next = 7; break;
        case 9: next = 10; break;
        case 12: next = 13; break;
        case 14: next = 15; break;
        case 18: next = 19; break;
        case 19: next = 20; break;
        case 20: next = 21; break;
        case 24: next = 25; break;
        case 25: next = 26; break;
        default: break;
      }
      // A state without a successor keeps next at -1 and stays where it is.
      if (next >= 0 && ended) cActor::setStateType118(self, next);
      break;
    }
  }
}

}  // namespace

void cActor::updateType118() {
  cActor* self = this;
  GameStatics& s = S();
  // Puts the boss music back whenever channel 0 plays something else, but not while a cutscene is
  // being skipped.
  if (s.cGame_musicOn && !s.cGame_skippingCutscene && BraeLibPlayer::getChannelSound(0) != BOSS_MUSIC)
    cGame::playSound(0, BOSS_MUSIC, true);
  self->updateAnimation();
  self->updateAttachedEffect();
  // Once dying, the boss takes no new target and does not enter the death state again, so its
  // entry work of removing part and minions runs a single time.
  if (self->m_state != DEATH_STATE) {
    self->acquireTarget();
    if (self->m_health < 1 && !(self->m_flags & UNHURT)) setStateType118(self, DEATH_STATE);
  }
  // Without a player the state machine stands still, the death state included.
  if (cActor* p = S().cActor_player) stepBossState(self, p);
  self->applyDampedPush(false);
  IntArray* rect = self->computeFrameRect();
  // The box slot was given up on entering the death state, so the extents are no longer written
  // from then on.
  if (self->m_state != DEATH_STATE && rect && rect->m_length >= 4) {
    // Half the frame's width in whole units, in the 24.8 of every box.
    const int32_t half = ((rect->data()[2] - rect->data()[0]) / 2) << 8;
    self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - 2560, self->m_x + half, self->m_y + 5120,
                            self->m_z + 22272);
  }
}

// Does the entry work of a state, then stores it. A state outside 0 to 29 is stored without entry
// work, which also keeps the lookup in ANIMATION within its bounds.
void cActor::setStateType118(cActor* actor, int32_t state) {
  if (!actor) return;
  cActor* self = actor;
  if (state > LAST_STATE || state < 0) {
    self->m_state = state;
    return;
  }
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  cActor* part = self->m_part;
  switch (state) {
    case 0:
      self->setAnimation(0);
      self->m_idleDelay = IDLE_DELAY;
      break;
    case 1: self->setAnimation(23); break;
    case 2:
      self->m_speed = WALK_SPEED;
      if (p) facePlayer(self, p, 1, 2);
      break;
    case 3:
      if (self->m_facing == 0)
        self->setAnimation(3);
      else if (self->m_facing == 2)
        self->setAnimation(4);
      break;
    case 5:
      self->setAnimation(11);
      // Spreads the way to the stopping point over the animation's frames. With the player at y
      // 51200 the point is 76800; a boss at 128000 has 51200 to go, and 16 frames give a speed of
      // 3200. A missing animation counts as one frame.
      self->m_speed = java::idiv(absDiff(p ? p->m_y + LUNGE_REACH : 0, self->m_y),
                                 std::max(1, frameCount(self->m_spriteId, 11)));
      break;
    case 10:
      self->setAnimation(16);
      // Same distance as the other lunge, but timed by cActor_bossAttackTime instead of the length
      // of the animation.
      self->m_speed = java::idiv(absDiff(p ? p->m_y + LUNGE_REACH : 0, self->m_y), std::max(1, s.cActor_bossAttackTime));
      break;
    case 15:
      self->setAnimation(21);
      self->m_timer = SWEEP_FRAMES;
      break;
    case 19:
      self->setAnimation(25);
      // The boss is placed at its home depth, level with the player, before the part is created,
      // because the part takes its position from the boss.
      self->m_y = self->m_homeY;
      if (p) self->m_x = p->m_x;
      if (anyPhasePending()) self->spawnPart(self->m_x, self->m_homeY, self->m_z, ActorType::LARGE_ENEMY_PART);
      break;
    case 20:
      self->setAnimation(26);
      if (part) {
        part->setAnimation(10);
        // State 1 opens the part to being destroyed: from here until the throw, its health running
        // out sends the boss to state 28.
        part->m_state = 1;
      }
      break;
    case 21:
      self->setAnimation(27);
      if (part) {
        part->setAnimation(8);
        part->m_state = 2;
        if (p) {
          // The player's position is copied once, at the throw. The part flies to that point and
          // does not follow, so the player can still get away from it.
          part->m_targetX = p->m_x;
          part->m_targetY = p->m_y;
          part->m_targetZ = p->m_z;
        }
      }
      break;
    case 25: self->setAnimation(cGame::drawRandom(0, 100) < 51 ? 32 : 31); break;
    case 26:
      self->setAnimation(29);
      // Times the way back so that the boss reaches its home depth as the animation ends.
      self->m_speed = java::idiv(absDiff(self->m_homeY, self->m_y), std::max(1, frameCount(self->m_spriteId, 29)));
      break;
    case 27:
      self->m_timer = 0;
      if (p) facePlayer(self, p, 6, 5);
      break;
    case 28:
      self->setAnimation(28);
      // Destroying the part costs the boss 100 health. The part is passed as the source, so this
      // has to happen while it still exists.
      cActor::takeDamage(self, PART_DAMAGE, part);
      break;
    case DEATH_STATE: {
      self->setAnimation(30);
      if (part) cGame::removeActor(part);
      for (int32_t k = 0;; ++k) {
        // The table is fetched again on each turn, since removing an actor runs code that may
        // change it.
        ObjectArray* minions = S().cActor_summonActors;
        if (!minions || k >= minions->m_length) break;
        auto* minion = static_cast<cActor*>(minions->data()[k]);
        if (minion) cGame::removeActor(minion);
      }
      releaseSlot(self);
      break;
    }
    default: {
      // The states whose entry is their animation alone.
      static constexpr int16_t ANIMATION[] = {-1, -1, -1, -1, 10, -1, 12, 13, 14, 15, -1, 17, 18, 19, 20,
                                              -1, 22, 23, 24, -1, -1, -1, 7,  8,  9,  -1, -1, -1, -1, -1};
      // -1 marks a state handled by its own case above; state 4, for example, plays animation 10.
      if (ANIMATION[state] >= 0) self->setAnimation(ANIMATION[state]);
      break;
    }
  }
  // Stored last, so m_state still holds the old state during the entry work, and a state that
  // takeDamage might set in case 28 is overwritten.
  self->m_state = state;
}

// The order of the tests is the priority: drain a seized player, summon against one off the ground
// while fewer minions live than there are slots, then attack. With minions alive the attack is
// always the lunge of state 4; without them a draw picks between 4 and 9.
void cActor::chooseAttackType118() {
  cActor* self = this;
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  int32_t next;
  if (p && p->m_state == PLAYER_SEIZED)
    next = 22;
  else if (isOffGroundState(p) && s.cActor_summonLive < s.cActor_summonSlotCount)
    next = 17;
  else if (s.cActor_summonLive > 0)
    next = 4;
  else
    next = cGame::drawRandom(0, 100) <= 50 ? 9 : 4;
  setStateType118(self, next);
}

// Decides what follows an attack at close range. A seizure comes first, then summoning, then the
// throw for a quarter of health lost, and with none of these the boss returns home through state
// 26.
void cActor::choosePhaseType118() {
  cActor* self = this;
  cActor* p = S().cActor_player;
  int32_t next;
  if (p && p->m_state == PLAYER_SEIZED)
    next = 22;
  else if (isOffGroundState(p) && hasFreeSummonSlot())
    next = 17;
  else if (anyPhasePending())
    next = 18;
  else
    next = 26;
  setStateType118(self, next);
}

void cActor::spawnPart(int32_t x, int32_t y, int32_t z, int32_t type) {
  cActor* self = this;
  // Cleared before the allocation, so that a failure leaves no pointer to an earlier part and the
  // later states skip theirs.
  self->m_part = nullptr;
  cActor* part = newDefault<cActor>(ID_cActor);
  if (!part) {
    g_DebugLog("cActor::spawnPart: no room for a part of type %d", type);
    return;
  }
  part->init(-1, type, -1, 0);
  part->m_x = x;
  part->m_y = y;
  part->m_z = z;
  self->m_part = part;
  // The way back to the boss: updateType161 uses it to report that the part was destroyed.
  part->m_target = self;
  part->m_state = 0;
  if (type == ActorType::LARGE_ENEMY_PART) part->setAnimation(7);
  cGame::addActor(part);
}

void cActor::hitPlayer(int32_t amount, int32_t playerState) {
  cActor* p = S().cActor_player;
  if (!p) return;
  takeDamage(p, amount, this);
  // Comes after the damage, so the requested state wins over one that takeDamage may have set. A
  // player already in that state does not enter it again.
  if (p->m_state != playerState) setPlayerState(p, playerState);
}

void cActor::updateMinion() {
  cActor* self = this;
  cActor* p = S().cActor_player;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (!p) return;
  int32_t d = 0;
  // A minion can be killed or left behind only while it waits in state 0 or 2; once it flies in,
  // strikes or sinks, its health is no longer looked at.
  if (self->m_state == 0 || self->m_state == 2) {
    d = self->distanceTo(p);
    if (self->m_health <= 0 && !(self->m_flags & UNHURT)) {
      freeSummonSlot(self);
      releaseSlot(self);
      self->setAnimation(6);
      self->m_state = 7;
    }
    if (self->m_y < p->m_y - MINION_BEHIND) {
      releaseSlot(self);
      self->setAnimation(6);
      self->m_state = 7;
      return;
    }
  }
  switch (self->m_state) {
    case 0:
      self->m_hoverTick += 1;
      // A large minion counts the distance half as much again, which shortens its reach to two
      // thirds: with a sense range of 30000 it strikes below 20000.
      if (self->m_sizeFactor > 3) d = d * 3 / 2;
      if (d < self->m_senseRange) self->minionStrikePlayer();
      break;
    case 1:
      if (self->moveToPoint(self->m_targetX, self->m_targetY, self->m_targetZ, self->m_speed, 8, false) == 0) {
        self->m_arriveTick = 0;
        self->m_arriveLength = frameCount(MINION_OVERLAY_SPRITE, 2);
        self->setAnimation(2);
        self->m_state = 3;
      }
      break;
    case 2:
      self->m_hoverTick += 1;
      // Only sideways distance counts here, as the player is off the ground and height would
      // distort the measure.
      if (isOffGroundState(p) && absDiff(self->m_x, p->m_x) < self->m_senseRange) self->minionCatchAirbornePlayer();
      break;
    case 3:
      self->m_arriveTick += 1;
      if (self->isAnimationFinished()) {
        self->m_hoverTick = 0;
        self->m_hoverLength = frameCount(MINION_OVERLAY_SPRITE, 0);
        self->m_animation = 0;
        self->m_frame = self->m_frameTime = 0;
        self->m_state = 2;
      }
      break;
    case 4:
      if (self->isAnimationFinished()) {
        // State 5 uses this both as its step and as its stopping limit. From height 10000 the
        // minion sinks to 6160 and 2320, and there, less than a step from 0, it goes on to state
        // 6.
        self->m_speed = MINION_SINK_SPEED;
        self->setAnimation(4);
        self->m_state = 5;
      }
      break;
    case 5:
      // Toward height 0 from either side.
      if (std::llabs(int64_t{self->m_z}) >= self->m_speed) {
        self->m_z += self->m_z > 0 ? -self->m_speed : self->m_speed;
      } else {
        self->setAnimation(5);
        self->m_state = 6;
      }
      break;
    case 6:
      if (self->isAnimationFinished()) {
        releaseSlot(self);
        self->setAnimation(6);
        self->m_state = 7;
      }
      break;
    case 7:
      if (self->isAnimationFinished()) {
        self->m_health = 0;
        cGame::removeActor(self);
      }
      break;
    default: break;
  }
}

void cActor::minionStrikePlayer() {
  cActor* self = this;
  self->setAnimation(3);
  // Set before the player is looked up, so the minion leaves its waiting state even when there is
  // nobody to strike.
  self->m_state = 4;
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  if (!p) return;
  // The scale is a fraction of 256: at 256 the strike costs 60, at 384 it costs 90.
  takeDamage(p, (s.cActor_enemyDamageScale * MINION_STRIKE) >> 8, self);
  GameStatics& t = S();
  t.cGame_weaponIndex = 0;
  t.cGame_weaponByte = 0;
  p->m_vy = STRUCK_PLAYER_VY;
  p->setAnimation(STRUCK_PLAYER_ANIMATION);
  // The state is written directly instead of through setPlayerState, which is why speed and
  // animation are set by hand just before.
  p->m_state = STRUCK_PLAYER_STATE;
}

void cActor::minionCatchAirbornePlayer() {
  cActor* self = this;
  self->setAnimation(3);
  self->m_state = 4;
  if (cActor* p = S().cActor_player) {
    takeDamage(p, MINION_CATCH, self);
    setPlayerState(p, PLAYER_CARRIED);
  }
  // The slot is free from the moment of the catch, so the boss can summon a replacement while this
  // minion is still sinking.
  freeSummonSlot(self);
}

void cActor::updateType161() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->holdForScript()) {
    self->computeFrameRect();
    return;
  }
  // The part can be destroyed while it is held up (1) or in flight (3). Only in state 1 does the
  // boss suffer for it; in flight the part merely explodes.
  if ((self->m_state == 1 || self->m_state == 3) && self->m_health < 1 && !(self->m_flags & UNHURT)) {
    cActor* owner = self->m_target;
    if (self->m_state == 1 && owner) setStateType118(owner, 28);
    // Leaves the part in state 5, so the switch below removes it within this same frame, after the
    // boss has dealt with the loss.
    explodePart(self);
  }
  switch (self->m_state) {
    case 2:
      if (self->isAnimationFinished()) {
        // Raises the part by 65 units at the moment it leaves the boss, before its flight begins.
        self->m_z += PART_LIFT;
        self->m_vz = PART_VZ;
        self->m_speed = PART_SPEED;
        self->setAnimation(9);
        self->m_state = 3;
      }
      break;
    case 3:
      if (self->moveToPoint(self->m_targetX, self->m_targetY, self->m_targetZ, self->m_speed, 8, false) == 0)
        self->m_state = 4;
      break;
    case 4:
      if (self->isAnimationFinished()) {
        cActor* p = S().cActor_player;
        // Height is ignored. The limit is 250 units, 64000 in 24.8, squared and divided by 256:
        // 16000000.
        if (p && self->distanceSquaredXY(p) < PART_IMPACT_REACH_SQUARED) takeDamage(p, PART_IMPACT, self);
        explodePart(self);
      }
      break;
    case 5: cGame::removeActor(self); break;
    default: break;
  }
}
