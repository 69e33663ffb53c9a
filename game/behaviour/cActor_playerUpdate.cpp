// cActor: the main form's frame. The input, then either the state machine or one of the scripted
// sub-modes (glide, rise, jump) that suspend it, then the move against the level and hazard contact.
// Every transition goes through setPlayerState, whose entry effects set the animation and timers.
//
// Level objects named by a script or a walk may lie outside the level: a move toward one ends where
// the player stands, since reading past the tables would cut the tick.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t FIRE_SOUND = 13;
constexpr int32_t PROMPT_WON_SOUND = 16;
constexpr int32_t STAND_ANIMATION = 27;
constexpr int32_t COVER_ANIMATION = 43;
constexpr int32_t MUZZLE_X = 2560;
constexpr int32_t AIMED_MUZZLE_Z = 28160;
constexpr int32_t RETURN_MUZZLE_Z = 20480;
constexpr int32_t FINISH_MUZZLE_Z = 6656;
constexpr int32_t HOMING_KIND = 3;
constexpr int32_t GROUND_STEP = 5120;
constexpr int32_t WALK_STEP = 6400;  // 25 units a frame, and the arrival distance
constexpr int32_t TRAIL_LENGTH = 20;

// True when at least one of the given bits is set, so several bits can be asked about in one call.
bool probe(int32_t bits) { return (S().cActor_probeResult & bits) != 0; }
void clearProbe(int32_t bits) { S().cActor_probeResult &= ~bits; }

bool upPressed() { return cGame::isKeyPressed(1) || cGame::isKeyPressed(8); }
bool upDown() { return cGame::isKeyDown(1) || cGame::isKeyDown(8); }
bool downPressedOrHeld() {
  return cGame::isKeyPressed(2) || cGame::isKeyPressed(14) || cGame::isKeyDown(2) || cGame::isKeyDown(14);
}
bool fireKeyDown() { return cGame::isKeyDown(5) || cGame::isKeyDown(11); }

// Runs against the charge: a charge of 0 gives 256, 32 gives 128 and 64 gives 0.
int32_t chargeArgument() { return (64 - S().cActor_charge) * 4; }

// Entry k of the current weapon's row; 0 without one.
int32_t weaponEntry(int32_t k) {
  // The row follows cGame_weaponIndex, which setPlayerState puts back to 0 on each change of
  // state, so a state that fires from another row has to get it from its entry effects. Only the
  // upper bound of k is checked; callers pass constants from 0 up.
  GameStatics& s = S();
  ObjectArray* table = s.cActor_weaponTable;
  const int32_t w = s.cGame_weaponIndex;
  if (!table || w < 0 || w >= table->m_length) return 0;
  auto* row = static_cast<ShortArray*>(table->data()[w]);
  return row && k < row->m_length ? row->data()[k] : 0;
}

void resetWeapon() {
  S().cGame_weaponIndex = 0;
  S().cGame_weaponByte = 0;
}

// Checks the index against the count and against the length of all three tables, because objectX,
// objectY and objectZ read them unchecked.
bool isLevelObject(int32_t i) {
  GameStatics& s = S();
  return i >= 0 && i < s.cActor_objectCount && s.cActor_objectX && i < s.cActor_objectX->m_length &&
         s.cActor_objectY && i < s.cActor_objectY->m_length && s.cActor_objectZ && i < s.cActor_objectZ->m_length;
}
// These three need an index that isLevelObject has accepted; they test neither the table nor the
// range.
int32_t objectX(int32_t i) { return S().cActor_objectX->data()[i]; }
int32_t objectY(int32_t i) { return S().cActor_objectY->data()[i]; }
int32_t objectZ(int32_t i) { return S().cActor_objectZ->data()[i]; }

// Changes the OCCUPIED bit alone and keeps the object's other flags. An index outside the table,
// such as -1 for no object, is ignored.
void setObjectFlag(int32_t i, bool on) {
  ShortArray* flags = S().cActor_objectFlags;
  if (!flags || i < 0 || i >= flags->m_length) return;
  const int32_t f = flags->data()[i];
  flags->data()[i] = static_cast<int16_t>(on ? f | ObjectFlags::OCCUPIED : f & ~ObjectFlags::OCCUPIED);
}

int32_t linkCount(int32_t i) {
  ObjectArray* links = S().cActor_objectLinks;
  if (!links || i < 0 || i >= links->m_length) return 0;
  auto* l = static_cast<ShortArray*>(links->data()[i]);
  return l ? l->m_length : 0;
}

// The table holds plain objects, so the class id is compared before the cast; an empty slot or
// another class gives null.
cActor* slotOwner(int32_t slot) {
  ObjectArray* owners = S().cActor_slotOwners;
  Object* o = owners && slot >= 0 && slot < owners->m_length ? owners->data()[slot] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

bool isActorSpriteLoaded(int32_t id) {
  ObjectArray* sprites = S().cActor_sprites;
  return sprites && id >= 0 && id < sprites->m_length && sprites->data()[id];
}

// Returns 0 for a missing sprite or an animation the sprite does not have. The jump in runSubMode
// relies on that: its frames left are at least 1 there, so a length of 0 never starts the landing
// animation.
int32_t animationLength(cActor* a, int32_t animation) {
  ObjectArray* sprites = S().cActor_sprites;
  if (!sprites || a->m_spriteId < 0 || a->m_spriteId >= sprites->m_length) return 0;
  auto* sprite = static_cast<ASprite*>(sprites->data()[a->m_spriteId]);
  if (!sprite || animation >= sprite->getAnimCount()) return 0;
  return sprite->getAnimLength(animation);
}

struct Point {
  int32_t x, y, z;
};

// Where a shot at `target` goes: an actor's centre, or the target cursor's screen point taken back into
// the world at its depth. With no focal length the cursor's point is straight ahead of the camera.
Point aimPoint(cActor* p, cActor* target) {
  // World coordinates carry 8 fraction bits, depth and screen points none, hence the shifts by 8.
  // With a focal length of 200, a cursor 20 pixels right of the centre at depth 100 gives 20 * 100
  // * 256 / 200 = 2560, or 10 units to the right of the camera.
  GameStatics& s = S();
  cActor* cursor = s.cGame_targetCursor;
  if (target && target != cursor)
    return {target->m_x + target->getCentreOffsetX(), target->m_y, target->m_z + target->getCentreHeight()};
  if (!cursor) return {p->m_x, p->m_y, p->m_z};
  const int32_t depth = cursor->m_depth;
  const int32_t y = s.cGame_cameraY + (depth << 8);
  const int32_t focal = s.cGame_focalLength;
  if (focal <= 0) return {s.cGame_cameraX, y, s.cGame_cameraZ};
  // Multiplied and shifted in 64 bits, since screen offset times depth times 256 can outgrow 32
  // bits before the division brings it down.
  const int64_t dx = (static_cast<int64_t>(cursor->m_screenX - s.cGame_screenCentreX) * depth) << 8;
  const int64_t dz = (static_cast<int64_t>(cursor->m_screenY - s.cGame_horizonY) * depth) << 8;
  return {s.cGame_cameraX + static_cast<int32_t>(dx / focal), y, s.cGame_cameraZ - static_cast<int32_t>(dz / focal)};
}

// Without a target both the aim point and the object handed to the projectile come from the target
// cursor. The fired mark lasts until updatePlayer clears it at the start of a later frame.
void shootAt(cActor* target, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t damage, cActor* p) {
  const Point a = aimPoint(p, target);
  cActor::spawnProjectile(x, y, z, a.x, a.y, a.z, target ? target : S().cGame_targetCursor, kind, damage,
                          chargeArgument(), false);
  S().cActor_weaponFired = 1;
}

// The ground under the player: the surface of what it stands on, else the highest ground a step below,
// a long strip reaching back from far ahead included (a fall from high up must end on the ground).
int32_t groundUnder(cActor* p) {
  // The result can still be NO_GROUND when the search finds nothing, so callers must test for it
  // before using it as a height.
  int32_t g = cActor::surfaceHeightAt(p->m_support, p->m_x, p->m_y);
  if (g == cActor::NO_GROUND) g = p->findGroundBelowReaching(GROUND_STEP);
  return g;
}

// Lands exactly on the goal once it is within one step: from 0 to 12000 by 5120 the values are
// 5120, 10240, 12000. approachLiftable depends on this, as it waits for exact equality.
void stepToward(int32_t& v, int32_t goal, int32_t step) {
  if (v < goal - step) v += step;
  else if (v > goal + step) v -= step;
  else v = goal;
}

// Built anew by updatePlayer each frame around the player pointer. It keeps nothing between
// frames: whatever must last lives in the actor or in the statics.
class PlayerFrame {
 public:
  explicit PlayerFrame(cActor* p) : p_(p) {}
  void runState();
  void runSubMode();
  void hazards();

 private:
  cActor* p_;

  void set(int32_t state) { cActor::setPlayerState(p_, state); }
  bool ends() { return p_->isAnimationFinished(); }
  // Asked after a step that may have called set(), to tell whether the player is still in the
  // state the frame began with.
  bool still(int32_t state) const { return p_->m_state == state; }
  int32_t mask() const { return S().cActor_inputMask; }
  void move() { p_->applyPlayerMoveInput(); }
  void fire() {
    p_->fireWeaponForm20();
    cGame::playEffect(FIRE_SOUND);
  }
  void regen();
  // Back on the player over the usual five steps, the cover's look-ahead and the prompt's nudge gone.
  void cameraOnPlayer() {
    cGame::setCameraTarget(p_, 5);
    S().cGame_cameraLeanTarget = 0;
  }
  void standing();
  void walking();
  void inCover();
  void leavingCover();
  void airborne();
  void death();
  void walkToGoal();
  void approachLiftable();
  void dash(int32_t direction, int32_t next);
  void arriveAt(int32_t object);
};

void PlayerFrame::regen() {
  GameStatics& s = S();
  if (s.cGame_level != 1 || s.cGame_checkpointId != 1) return;
  // The inner max keeps health that is already above the cap from being cut. With a cap of 100, 99
  // becomes 100, 100 stays and 120 stays 120.
  p_->m_health = std::min(p_->m_health + 1, std::max(p_->m_health, cActor::upgradeValue(0)));
}

void PlayerFrame::standing() {
  if (probe(ProbeResult::PUSHING)) {
    p_->m_facing = 2;
    set(81);
    return;
  }
  // Entering state 0 puts the timer at 0; from there it climbs to 10 and stops.
  if (p_->m_timer < 10) ++p_->m_timer;
  if (mask() != 0 && (p_->m_vx != 0 || p_->m_vy != 0)) {
    // Movement in depth starts the walk and runs walking() in the same frame. Entering state 1
    // from state 0 leaves the animation alone, so without that call the standing animation would
    // show for one more frame.
    if (p_->m_vy != 0) {
      set(1);
      walking();
      return;
    }
    // The sign of m_vx is read after the move. If the move has left it at 0, the player stays in
    // state 0 and tries again next frame.
    move();
    if (p_->m_vx > 0) set(47);
    else if (p_->m_vx < 0) set(45);
    return;
  }
  cActor* support = p_->m_support;
  if (cGame::isKeyDown(6) && !(support && support->m_type == ActorType::NODE_MODEL)) set(27);
  else if (probe(ProbeResult::ZONE)) set(5);
  else if (S().cActor_fireRequest || S().cActor_fireTimer > 0) fire();
  else p_->setAnimation(STAND_ANIMATION);
}

void PlayerFrame::walking() {
  // The order of the tests is the priority: pushing, climbing over, dropping behind a ledge, the
  // forward jump, and only then an ordinary step.
  if (probe(ProbeResult::PUSHING)) {
    p_->m_facing = 2;
    set(81);
  } else if (probe(ProbeResult::CLIMB) && !probe(ProbeResult::MARK_8) && upPressed()) {
    p_->m_facing = 2;
    set(12);
  } else if (probe(ProbeResult::BEHIND_LEDGE) && downPressedOrHeld()) {
    p_->m_facing = 6;
    set(13);
  } else if (p_->m_facing == 2 && cGame::isKeyDown(6) && p_->m_vy < 7681) {
    set(93);
  } else {
    move();
    // The zone wins over firing and walking. With no facing left, animation 10 goes through state
    // 42, which plays its own ending and then passes to 0; other walk animations stop at 0
    // directly.
    if (probe(ProbeResult::ZONE)) set(5);
    else if (p_->m_facing != -1) S().cActor_fireRequest ? fire() : p_->choosePlayerMoveAnimation();
    else set(p_->m_animation == 10 ? 42 : 0);
  }
}

void PlayerFrame::inCover() {
  regen();
  // Up is tested before the input mask, so it starts state 12 rather than being taken as a
  // direction that leaves for state 8. State 8 has no entry row, so it keeps the animation shown
  // until leavingCover picks one.
  if (upPressed() && !probe(ProbeResult::MARK_8)) {
    p_->m_facing = 2;
    set(12);
  } else if (mask() != 0) {
    set(8);
  } else if (!probe(ProbeResult::ZONE)) {
    set(6);
  } else if (S().cActor_fireRequest) {
    fire();
  } else {
    p_->setAnimation(COVER_ANIMATION);
  }
}

void PlayerFrame::leavingCover() {
  regen();
  // Cleared every frame, so that below -1 means no direction was given in this frame and the
  // player goes back to state 7.
  p_->m_facing = -1;
  const int32_t m = mask();
  // One direction counts per frame, bit 2 before 4 before 8. The steps are 60 units for bit 2 and
  // 12 units for the sideways ones.
  if (m & 2) {
    p_->m_y -= 15360;
    p_->m_facing = 3;
  } else if (m & 4) {
    p_->m_x -= 3072;
    p_->m_facing = 2;
  } else if (m & 8) {
    p_->m_x += 3072;
    p_->m_facing = 0;
  } else if (cGame::isKeyPressed(9) && !probe(ProbeResult::MARK_8)) {
    p_->m_facing = 1;
    set(12);
    return;
  }
  if (m & 2) {
    set(6);
  } else if (!probe(ProbeResult::ZONE)) {
    if (m == 0) {
      set(6);
    } else {
      set(1);
      // Entering state 6 brings the camera back by itself, while entering state 1 does not, so it
      // is done here.
      cameraOnPlayer();
    }
  } else if (p_->m_facing == -1) {
    set(7);
  } else {
    // Only the sideways directions get this far: facing 0 shows animation 51 and facing 2 shows
    // 53.
    p_->setAnimation(51 + p_->m_facing);
  }
}

void PlayerFrame::airborne() {
  move();
  const int32_t a = p_->m_animation;
  switch (p_->m_facing) {
    case -1:
      p_->setAnimation(87);
      if (cGame::isKeyDown(6)) {
        set(30);
        // The level music is started again only if none of these three sprites is loaded.
        if (!isActorSpriteLoaded(14) && !isActorSpriteLoaded(58) && !isActorSpriteLoaded(57))
          cGame::playMusic(cGame::getLevelMusic(), true);
      }
      break;
    case 6: p_->setAnimation(100); break;
    case 4:
      // Turning in the air goes through state 37, which returns to 28 with animation 103 if the
      // facing is still 4. Finding 103 or 104 here therefore means the turn is done; without the
      // test it would start again each frame. States 39 and animations 105 and 106 do the same for
      // facing 0.
      if (a != 103 && a != 104) set(37);
      break;
    case 0:
      if (a != 105 && a != 106) set(39);
      break;
    default: p_->setAnimation(114); break;
  }
  // The fire keys are heard whatever state the facing led to; the flight animation is chosen only while
  // still in flight, so an air turn or a stomp begun this frame shows its own animation.
  if (S().cActor_fireRequest) fire();
  else if (S().cActor_fireTimer >= 1 && mask() == 0) fire();
  else if (still(28)) p_->choosePlayerMoveAnimation();
}

// The end of the death animation: the retry prompt with a checkpoint or on a scored level, else back to
// the menu.
void PlayerFrame::death() {
  if (ends()) cGame::failLevel();
}

void PlayerFrame::walkToGoal() {
  const int32_t goal = S().cGame_playerGoalObject;
  if (!isLevelObject(goal)) {
    set(0);
    return;
  }
  const int32_t dx = objectX(goal) - p_->m_x;
  const int32_t dy = objectY(goal) - p_->m_y;
  // On the ground plane: a goal straight above or below is reached, not walked toward for ever.
  if (cActor::vectorLength(dx, dy, 0) < WALK_STEP) {
    p_->m_x = objectX(goal);
    p_->m_y = objectY(goal);
    p_->m_vx = 0;
    p_->m_vy = 0;
    set(0);
    return;
  }
  // The step is shared out by the sum of both distances, in units. For dx 38400 and dy 12800 the
  // span is 200, so x moves 4800 and y 1600, together 6400. The products are 64-bit because a
  // distance times 6400 soon passes 32 bits.
  const int64_t span = std::max<int64_t>(1, (static_cast<int64_t>(cActor::abs(dx)) + cActor::abs(dy)) >> 8);
  p_->m_x += static_cast<int32_t>(((static_cast<int64_t>(dx) * WALK_STEP) >> 8) / span);
  p_->m_y += static_cast<int32_t>(((static_cast<int64_t>(dy) * WALK_STEP) >> 8) / span);
}

void PlayerFrame::approachLiftable() {
  cActor* c = S().cActor_liftCandidate;
  if (!c) {
    set(0);
    return;
  }
  // The player is to stand 32 units short of the object in depth. Each axis moves at its own pace
  // and the lift waits until both have arrived.
  stepToward(p_->m_x, c->m_x, 5120);
  stepToward(p_->m_y, c->m_y - 8192, 6400);
  if (p_->m_x != c->m_x || p_->m_y != c->m_y - 8192) return;
  const int32_t t = c->m_type;
  // Types 152 and 154 have an animation for being lifted; type 160 only changes state.
  if (t == ActorType::LIFTABLE_152 || t == ActorType::LIFTABLE_154) c->setAnimation(1);
  if (t == ActorType::LIFTABLE_152 || t == ActorType::LIFTABLE_154 || t == ActorType::LIFTABLE_160) c->m_state = 5;
  set(74);
}

void PlayerFrame::dash(int32_t direction, int32_t next) {
  IntArray* trail = S().cActor_trailX;
  const int32_t t = p_->m_timer;
  // Notes x before this frame's step, for the first 20 frames at most. The entry effects of the
  // four dash states supply the fresh trail and the timer at 0.
  if (trail && t >= 0 && t < std::min(TRAIL_LENGTH, trail->m_length)) trail->data()[t] = p_->m_x;
  // Frames 2 to 5 move 50 units each, so a full dash covers 200 units.
  if (t >= 2 && t <= 5) p_->m_x += direction * 12800;
  ++p_->m_timer;
  if (ends()) set(next);
}

// The states whose only rule is to go on to the next when their animation ends; some move meanwhile.
struct Passing {
  int32_t next;
  bool moves;
};
// A next of -1 marks a state that has rules of its own in runState; 0 cannot serve for that, as it
// is a state to go on to. A state listed here never reaches the switch in runState.
Passing passingState(int32_t state) {
  switch (state) {
    case 5: return {7, false};
    case 6: case 34: case 75: case 78: case 84: return {0, false};
    case 37: case 39: return {28, true};
    case 41: case 45: case 47: return {1, true};
    case 42: return {0, true};
    case 43: return {29, false};
    case 44: return {28, false};
    case 49: return {50, false};
    case 64: return {65, false};
    case 69: return {70, false};
    case 74: return {75, false};
    case 86: return {84, false};
    default: return {-1, false};
  }
}

void PlayerFrame::runState() {
  GameStatics& s = S();
  cActor* p = p_;
  // Taken once, so the frame is finished by the rules of the state it began with even after set()
  // has stored another.
  const int32_t state = p->m_state;
  if (const Passing passing = passingState(state); passing.next >= 0) {
    if (passing.moves) move();
    if (ends()) set(passing.next);
    return;
  }
  switch (state) {
    case 0: standing(); break;
    case 1: walking(); break;
    case 7: inCover(); break;
    case 8: leavingCover(); break;
    case 12: {
      // Two parts: 54 or 55 plays in place, then 56 or 57 carries the player 20 units further in
      // each frame. If the player is still blocked when the second part ends, the state stays and
      // the steps go on until the way is free.
      const int32_t a = p->m_animation;
      if (a == 56 || a == 57) {
        p->m_y += 5120;
        // updatePlayer noted m_prevY before this step; moving it along leaves no depth difference
        // between the old and new position.
        p->m_prevY = p->m_y;
      }
      if (!ends()) break;
      if (a == 54) p->setAnimation(56);
      else if (a == 55) p->setAnimation(57);
      else if ((a == 56 || a == 57) && !probe(ProbeResult::BLOCKED)) {
        set(0);
        // State 0 has no camera effect on entry, so a camera moved by the cover has to be brought
        // back here.
        cameraOnPlayer();
      }
      break;
    }
    case 13: {
      // Read once for the whole step, so moving the player and leaving the state rest on the same
      // answer.
      const bool blocked = probe(ProbeResult::BLOCKED);
      if (p->m_animation == 59) {
        // One step back on the first tick of frame 3, then further steps for as long as the player
        // is blocked; once free, animation 60 takes over. There the steps go on while blocked, and
        // state 0 follows only when the animation has ended unblocked.
        if ((p->m_frame == 3 && p->m_frameTime == 0) || (p->m_frame > 3 && blocked)) {
          p->m_y -= 5120;
          p->m_prevY = p->m_y;
        } else if (p->m_frame > 3) {
          p->setAnimation(60);
        }
      } else if (p->m_animation == 60 && blocked) {
        p->m_y -= 5119;
        p->m_prevY = p->m_y;
      }
      if (!ends()) break;
      if (p->m_animation == 59) p->setAnimation(60);
      else if (p->m_animation == 60 && !blocked) set(0);
      break;
    }
    case 14:
      p->m_y -= 7680;
      if (ends()) set(0);
      break;
    case 15: death(); break;
    case 16: case 26:
      if (!ends()) break;
      // Both marks are cleared on entering state 0, so a hit or dodge begun in the air leads back
      // to flight and not to standing.
      if (s.cActor_dodgeAirborne || s.cActor_hitAirborne) set(28);
      else set(probe(ProbeResult::ZONE) ? 7 : 0);
      // Turns the facing by half a circle: 6 becomes 2 and 1 becomes 5.
      p->m_facing = (p->m_facing + 4) % 8;
      break;
    case 27: case 93:
      if (state == 93) p->m_y += 7680;
      // The jump leaves the ground at frame 6 of the animation; the flight state follows when the
      // animation ends. State 93 also advances 30 units in every frame.
      if (p->m_frame == 6) {
        s.cActor_probeResult |= ProbeResult::AIRBORNE;
        p->m_vz = 7680;
      }
      if (ends()) set(28);
      break;
    case 28: airborne(); break;
    case 29:
      // The shot leaves on frame 0, with its kind from entry 5 of the weapon row and its damage
      // from entry 0. A direction breaks the state off through 44; otherwise it lasts until the
      // animation has ended and the fire key is up.
      if (p->m_frame == 0) {
        shootAt(p->m_target, p->m_x + MUZZLE_X, p->m_y, p->m_z + AIMED_MUZZLE_Z, weaponEntry(5), weaponEntry(0), p);
        p->m_timer = weaponEntry(4);
      }
      if (mask() != 0) {
        set(44);
        break;
      }
      --p->m_timer;
      if (ends() && !fireKeyDown()) set(44);
      break;
    case 30: {
      const int32_t frame = p->m_frame;
      // Frames 0 and 1 dive at 64 units a frame, frame 2 sets the player on the ground and shakes
      // the camera, and later frames take the shake out of the camera's x.
      if (frame < 2) {
        p->m_vz = -16384;
      } else if (frame == 2) {
        p->m_vz = 0;
        cGame::shakeCamera(3, 1);
        const int32_t g = groundUnder(p);
        if (g != cActor::NO_GROUND) {
          p->m_z = g;
        } else if (ends()) {
          set(0);
          break;
        }
      } else {
        s.cGame_cameraX -= s.cGame_shakeX;
      }
      if (ends()) {
        set(0);
        // Cleared on this way out only; leaving above for want of ground keeps both bits, as
        // nothing was landed on.
        clearProbe(ProbeResult::AIRBORNE | ProbeResult::FALLING);
      }
      break;
    }
    case 32:
      if (ends()) {
        set(0);
        if (ends()) set(7);
      }
      break;
    case 33: case 97: {
      const int32_t charging = state == 33 ? 153 : 163;
      // In the alternate mode the opening animation, 153 or 163, gives way to the one numbered
      // just below it, 152 or 162, for the rest of the charge.
      if (s.cGame_alternateMode && p->m_animation == charging && ends()) {
        cGame::stopSoundIfMusicOn(2);
        p->setAnimation(charging - 1);
      }
      ++p->m_timer;
      // The release comes by itself once the timer passes the upgrade's value: state 35 on the
      // ground, 98 in the air.
      if (p->m_timer > cActor::upgradeValue(3)) {
        cGame::stopSoundIfMusicOn(2);
        set(state == 33 ? 35 : 98);
      }
      break;
    }
    case 35: case 98:
      // Stays in the state until the aimed fire reports that it is finished; only then is the
      // weapon row dropped.
      if (p->fireWeaponAimed()) {
        resetWeapon();
        set(state == 35 ? 0 : 28);
      }
      break;
    case 36:
      if (p->m_frame == 1) p->fireWeaponSimple();
      // A direction is heard only after frame 1, so walking off cannot cut the attack before its
      // volley.
      if (p->m_frame > 1 && mask() != 0) {
        resetWeapon();
        set(1);
      } else if (ends()) {
        resetWeapon();
        set(0);
      }
      break;
    case 50:
      if (cGame::isButtonPromptActive()) break;
      if (s.cGame_promptSucceeded) {
        set(51);
        cGame::playEffect(PROMPT_WON_SOUND);
      } else {
        cActor* object = s.cActor_activatedObject;
        // A lost prompt costs the whole of the remaining health, so the damage is read from the
        // player and not fixed.
        cActor::takeDamage(p, p->m_health, object);
        if (object) object->m_state = 3;
      }
      break;
    case 51:
      // The frame time test limits this to the first tick of frame 7; without it the object's
      // timer would be reset on every tick of that frame.
      if (p->m_frame == 7 && p->m_frameTime == 0) {
        if (cActor* o = s.cActor_activatedObject) {
          o->m_vy = 38400;
          const int32_t links = linkCount(o->m_levelIndex);
          // The step shrinks with the number of links: 3 links give 38400 / 20 = 1920. An object
          // without links keeps the step it had.
          if (links > 0) o->m_step = 38400 / (6 * links + 2);
          o->m_state = 4;
          o->m_timer = 0;
        }
      }
      if (ends()) set(0);
      break;
    case 65:
      if (cGame::isButtonPromptActive()) break;
      if (s.cGame_promptSucceeded) {
        cGame::runScript(s.cGame_promptSuccessScript, 0);
        set(66);
      } else {
        cGame::runScript(s.cGame_promptFailScript, 0);
        // A lost sequence has no state to go on to: waiting here would run the failure script again
        // every frame with the hero held for good. He stands again, unless the script moved him on
        // (another state, a scripted move or another form).
        if (S().cActor_player == p && p->m_state == 65 && p->m_subMode < 0) set(0);
      }
      break;
    case 66:
      if (p->m_frame >= 10 && p->m_frame <= 16) p->m_y += 6400;
      if (ends()) set(0);
      break;
    case 67: walkToGoal(); break;
    case 68:
      if (s.cGame_promptSucceeded) {
        // Taken back at once so that one success is counted once.
        s.cGame_promptSucceeded = 0;
        set(69);
        if (cActor* shot = s.cActor_dodgeProjectile) cGame::removeSecondaryActor(shot);
      }
      break;
    case 70:
      if (!ends()) break;
      // Sends the held value back at the holder as the damage of a homing shot. Without a holder
      // nothing is fired, but the state still ends.
      if (cActor* holder = s.cActor_holder) {
        const Point a = aimPoint(p, holder);
        cActor::spawnProjectile(p->m_x + MUZZLE_X, p->m_y, p->m_z + RETURN_MUZZLE_Z, a.x, a.y, a.z, holder, HOMING_KIND,
                                s.cActor_holdValue, chargeArgument(), false);
      }
      set(s.cActor_dodgeAirborne ? 28 : 0);
      break;
    case 72: dash(-1, 0); break;
    case 73: dash(1, 0); break;
    case 95: dash(-1, 28); break;
    case 96: dash(1, 28); break;
    case 79: {
      p->m_vz = -12800;
      ++p->m_timer2;
      const int32_t g = groundUnder(p);
      s.cActor_supportHeight = g;
      // Landing is noticed once the player has dropped below the surface; the height is then set
      // to it, so a fall of 50 units a frame does not end inside the ground.
      if (g != cActor::NO_GROUND && p->m_z < g) {
        p->m_vz = 0;
        p->m_z = g;
        p->m_timer2 = 0;
        cGame::shakeCamera(3, 1);
        clearProbe(ProbeResult::AIRBORNE | ProbeResult::FALLING);
        set(32);
      }
      break;
    }
    case 80:
      // Entry sets the timer to 20, so the player hangs for 20 frames before the fall of state 79.
      if (--p->m_timer <= 0) set(79);
      break;
    case 81:
      if (ends() && upDown()) {
        p->m_facing = 2;
        set(81);
      } else if (!upDown()) {
        set(0);
        // standing() goes straight to state 81 while this bit is set, so leaving it would undo the
        // release.
        clearProbe(ProbeResult::PUSHING);
      }
      break;
    case 82:
      // Sinks 15 units a frame and stops at height 0.
      p->m_z = p->m_z > 3840 ? p->m_z - 3840 : 0;
      if (ends()) set(83);
      break;
    case 85:
      if (cGame::isButtonPromptActive()) break;
      if (s.cGame_promptSucceeded) set(86);
      else cActor::takeDamage(p, p->m_health, p);
      break;
    case 87:
      move();
      if (!ends()) break;
      // Three animations in a row, 34, 114 and 99; the last one leads to walking or standing
      // depending on whether the player still has speed.
      if (p->m_animation == 34) p->setAnimation(114);
      else if (p->m_animation == 114) p->setAnimation(99);
      else if (p->m_animation == 99) set(p->m_vx == 0 && p->m_vy == 0 ? 0 : 1);
      break;
    case 88: case 89: case 90: {
      // Key releases are counted throughout the move, from 0 at its entry. One is enough to go on
      // to the next move when the animation ends, 88 to 89 and so on up to 91; none ends the
      // chain.
      if (cGame::isKeyReleased(5)) ++p->m_timer;
      if (cGame::isKeyReleased(11)) ++p->m_timer;
      p->m_y += 1280;
      // The held enemy advances by the same 5 units as the player, so the distance between them
      // does not change.
      if (cActor* held = s.cActor_grabbedEnemy) held->m_y += 1280;
      if (ends()) set(p->m_timer >= 1 ? state + 1 : 0);
      break;
    }
    case 91:
      if (p->m_frame == 11) {
        // The finishing shot fires with the gauge level at 100 from weapon row 1, which the entry
        // of state 91 selects. Its damage comes from the upgrade value and not from the row.
        s.cActor_muzzleHeight = FINISH_MUZZLE_Z;
        s.cActor_gaugeLevel = 100;
        shootAt(s.cActor_grabbedEnemy, p->m_x, p->m_y, p->m_z + FINISH_MUZZLE_Z, weaponEntry(5), cActor::upgradeValue(4), p);
      }
      if (ends()) {
        resetWeapon();
        set(0);
      }
      break;
    case 92: approachLiftable(); break;
    case 94:
      // Leaves on the 31st frame for the state chosen at entry: 28 if the player was off the
      // ground, else 0.
      if (++p->m_timer > 30) set(s.cActor_landingState);
      break;
    case 99:
      if (p->m_frame == 1) p->fireWeaponSimple();
      if (ends()) {
        resetWeapon();
        set(28);
      }
      break;
    default:
      // States above 99 fall back to flight when their animation ends. A lower state without a
      // case stays until something else changes it.
      if (state > 99 && ends()) set(28);
      break;
  }
}

// The occupied mark moves to the object reached, which becomes the current one.
void PlayerFrame::arriveAt(int32_t object) {
  // The old mark is cleared before the new one is set, so an object reached while it is already
  // the current one ends up marked.
  setObjectFlag(p_->m_currentObject, false);
  setObjectFlag(object, true);
  p_->m_currentObject = object;
}

void PlayerFrame::runSubMode() {
  cActor* p = p_;
  const int32_t mode = p->m_subMode;
  // Other modes from 0 up make no move here, and updatePlayer runs no state while they last, so
  // the player is held until the mode is changed.
  if (mode < 11 || mode > 13) return;
  const int32_t target = p->m_targetObject;
  if (!isLevelObject(target)) {
    p->m_subMode = -1;
    set(0);
    return;
  }
  // The timer counts the frames left; one set at 0 or below arrives at once.
  const int32_t left = --p->m_timer;
  const bool arrived = left <= 0;
  switch (mode) {
    case 11:
      if (arrived) {
        p->m_subMode = -1;
        arriveAt(target);
        set(0);
        return;
      }
      // Dividing what remains by the frames left evens out the rounding: 100 over 3 frames goes
      // 33, 33, 34, and the last step lands on the target.
      p->m_x += (objectX(target) - p->m_x) / left;
      p->m_y += (objectY(target) - p->m_y) / left;
      p->m_z += (objectZ(target) - p->m_z) / left;
      return;
    case 12:
      if (arrived) {
        p->m_subMode = -1;
        // Only x and y jump to the target; the height gained at 100 units a frame is kept, and
        // states 80 and 79 then hold the player there and let it fall.
        p->m_x = objectX(target);
        p->m_y = objectY(target);
        set(80);
        return;
      }
      p->m_z += 25600;
      return;
    default: break;
  }
  if (arrived) {
    p->m_subMode = -1;
    arriveAt(target);
    p->m_x = objectX(target);
    p->m_y = objectY(target);
    p->m_z = objectZ(target);
    p->m_vz = 0;
    p->m_jitterZ = 0;
    // Cleared together with the offset, so no arc is carried over into a later jump.
    p->m_halfDepth = 0;
    clearProbe(ProbeResult::SCRIPTED_JUMP);
    set(0);
    return;
  }
  p->m_x += (objectX(target) - p->m_x) / left;
  p->m_y += (objectY(target) - p->m_y) / left;
  p->m_z += p->m_vz;
  // Takes last frame's arc offset out before the new one goes in. m_vz alone carries the straight
  // climb from start to target, and the arc would pile up on it otherwise.
  p->m_z -= p->m_jitterZ;
  // Runs from -64 to 64 over the jump: with m_timer2 at 20, 20 frames left give -64, 10 give 0 and
  // 5 give 32. The cosine is highest at 0, so the arc peaks halfway.
  const int32_t angle = 64 - (left * 128) / std::max(1, p->m_timer2);
  p->m_jitterZ = static_cast<int32_t>(static_cast<int64_t>(p->m_halfDepth) * cGame::cos(angle));
  p->m_z += p->m_jitterZ;
  p->computeFrameRect();
  if (p->m_animation == 34 && ends()) p->setAnimation(p->m_facing == 0 ? 105 : p->m_facing == 2 ? 103 : 114);
  // Animation 99 starts when the frames left have come down to its length, so that it plays over
  // the end of the jump.
  if (p->m_animation != 99 && left <= animationLength(p, 99)) p->setAnimation(99);
}

// Touching a hazard box: 50 or 100 health scaled by the difficulty (the whole health for a hazard of a
// flagged object); the first kind also throws the player back 100 units. The difficulty's share counts
// once: a hit outside the HUD's damage flash gets it from the damage code, so only a hit during the
// flash is scaled here (50, 55, 60 at difficulty 0, 1, 2 either way).
void PlayerFrame::hazards() {
  GameStatics& s = S();
  // State 26 is the one a hazard itself starts, so a player still standing in the box is not hit
  // again every frame; state 15 is the death.
  if (p_->m_state == 26 || p_->m_state == 15) return;
  const bool pushes = probe(ProbeResult::HAZARD_A);
  if (!pushes && !probe(ProbeResult::HAZARD_B)) return;
  const int32_t v = probe(ProbeResult::FLAGGED_OBJECT) ? p_->m_health : pushes ? 50 : 100;
  const int32_t damage = s.cGame_damageFlash < 1
                             ? v
                             : static_cast<int32_t>(((s.cGame_difficulty + 10) * static_cast<int64_t>(v) * 10) / 100);
  cActor::takeDamage(p_, damage, slotOwner(p_->m_boxSlot));
  if (pushes) p_->m_y -= 25600;
  set(26);
}

}  // namespace

// Runs one frame in a fixed order: old position, animation, input, state, collision, hazards,
// frame rectangle. A scripted sub-mode ends the frame early, without input, collision or hazards,
// so its path is not stopped by the level.
void cActor::updatePlayer(cActor* player) {
  GameStatics& s = S();
  if (!player || s.cGame_debugCameraMode >= 1) return;
  if (s.cGame_debugFreeze) {
    player->applyPlayerMoveInput();
    player->handlePlayerInput();
    return;
  }
  s.cActor_weaponFired = 0;
  // Noted before anything moves the player. Some states shift m_prevY afterwards, so this must
  // stay ahead of runState.
  player->m_prevX = player->m_x;
  player->m_prevY = player->m_y;
  player->m_prevZ = player->m_z;
  player->updateAnimation();
  player->updateAttachedEffect();
  PlayerFrame frame(player);
  if (player->m_subMode >= 0) {
    frame.runSubMode();
    return;
  }
  player->handlePlayerInput();
  // Counted down before the state reads it, so a timer of 1 has run out by the time standing() or
  // airborne() looks.
  if (s.cActor_fireTimer > 0) --s.cActor_fireTimer;
  frame.runState();
  player->moveWithCollision();
  // Comes after the collision move, so the throw-back of the first hazard kind is not checked
  // against the level in this frame. The frame rectangle is computed later and includes it.
  frame.hazards();
  if (s.cActor_gauge < 1) s.cActor_specialReady = 0;
  player->computeFrameRect();
  ++s.cActor_seenTimer;
}
