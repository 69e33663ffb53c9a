// cActor: the main form's state setter and its two animation choosers. Every change of the main form's
// state goes through setPlayerState, which drops the weapon row first, then carries out the new state's
// entry effects, picks its animation (restarted only when it changes) and stores the state last. What a
// state does frame by frame is the player's update; how input starts states is its input.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t KEEP = -1;  // the state leaves the animation as it is
constexpr int32_t CHARGE_UPGRADE = 3;  // row of the upgrade levels and of their value table
constexpr int32_t CHARGE_FLASH = 8;
constexpr int32_t TRAIL_LENGTH = 20;
constexpr int32_t COVER_LOOK_AHEAD = 12800;  // the camera looks 50 units further into the screen
constexpr int32_t PROMPT_CAMERA_DROP = -12800;
constexpr int32_t PROMPT_CAMERA_LEAN = -2560;
constexpr int32_t LIFT_HEIGHT = 16640;  // 65 units
constexpr int32_t LIFTABLE_CARRIED = 6;
constexpr int32_t AMBUSHER_HELD_ANIMATION = 170;  // 170..173 for the finishing moves 88..91
constexpr int32_t HELD_ENEMY_STATE = 25;  // 25..28 for the finishing moves 88..91
constexpr int32_t DODGE_PROMPT_KIND = 1;
constexpr int32_t MASH_PROMPT_KIND = 5;
constexpr int32_t SEQUENCE_PROMPT_KIND = 7;
constexpr int32_t SPECIAL_WEAPON = 2;  // the weapon row of the special attacks 36 and 99

// The animation of the states whose row has nothing to choose; KEEP for states without a row.
int32_t plainAnimation(int32_t state) {
  switch (state) {
    case 0: return 27;
    case 5: return 42;
    case 6: case 14: return 44;
    case 7: return 43;
    case 13: return 59;
    case 26: case 83: case 94: return 39;
    case 27: case 93: return 34;
    case 29: return 108;
    case 30: return 19;
    case 32: return 99;
    case 34: return 40;
    case 37: return 101;
    case 39: return 4;
    case 41: return 9;
    case 42: return 11;
    case 43: return 117;
    case 44: return 112;
    case 45: return 12;
    case 47: return 16;
    case 49: return 66;
    case 50: return 67;
    case 51: return 68;
    case 64: case 65: case 66: return 64;
    case 67: return 6;
    case 72: return 74;
    case 73: return 75;
    case 78: return 76;
    case 79: return 3;
    case 80: return 1;
    case 81: return 139;
    case 82: return 129;
    case 84: return 130;
    case 85: return 131;
    case 86: return 132;
    case 87: return 114;
    case 92: return 126;
    case 95: return 78;
    case 96: return 79;
    default: return KEEP;
  }
}

// States with a row of their own: every state the main form uses below 100.
bool hasRow(int32_t state) {
  switch (state) {
    case 1: case 12: case 15: case 16: case 28: case 33: case 35: case 36: case 68: case 69: case 70:
    case 74: case 75: case 88: case 89: case 90: case 91: case 97: case 98: case 99:
      return true;
    default: return plainAnimation(state) != KEEP;
  }
}

int32_t chargeUpgrade() { return IntArray::get(S().cGame_upgradeLevels, CHARGE_UPGRADE); }

int32_t chargeFrames() {
  GameStatics& s = S();
  return IntArray::get(static_cast<IntArray*>(ObjectArray::get(s.IMenus_UPGRADE_LEVEL_VALUES, CHARGE_UPGRADE)),
                       chargeUpgrade());
}

bool alternate() { return S().cGame_alternateMode != 0; }

bool isLiftable(cActor* o) {
  return o && (o->m_type == ActorType::LIFTABLE_152 || o->m_type == ActorType::LIFTABLE_154 ||
               o->m_type == ActorType::LIFTABLE_160);
}

void startCharge(cActor* p) {
  if (!alternate()) {
    p->m_counter = chargeFrames();
    S().cGame_playerFlashPalette = CHARGE_FLASH;
  }
  p->m_timer = 0;
}

void releaseCharge(cActor* p) {
  cGame::playEffect(14);
  p->updateGaugeLevel();
  p->m_side = -1;
  p->m_timer = 0;
  GameStatics& s = S();
  if (alternate()) {
    p->m_counter = chargeFrames();
    s.cGame_playerFlashPalette = CHARGE_FLASH;
  } else {
    p->m_counter = 0;
    s.cGame_playerFlashPalette = 0;
    s.cGame_weaponIndex = 1;
  }
}

void startSpecial(cActor* p) {
  cGame::playEffect(15);
  S().cGame_weaponIndex = SPECIAL_WEAPON;
  p->m_side = -1;
  p->m_timer = 0;
}

void newTrail() {
  IntArray* trail = newArray<IntArray>(TRAIL_LENGTH);
  S().cActor_trailX = trail;
}

void cameraBackOnPlayer(cActor* p) {
  cGame::setCameraTarget(p, 5);
  S().cGame_cameraLeanTarget = 0;
}

// Lifting: the candidate is raised over the player's head and carried from here on.
void raiseLiftCandidate(cActor* object) {
  object->m_z += LIFT_HEIGHT;
  if (object->m_type == ActorType::LIFTABLE_152) object->setAnimation(5);
  else if (object->m_type == ActorType::LIFTABLE_154) object->setAnimation(4);
  object->m_state = LIFTABLE_CARRIED;
}

// The enemy held in a finishing move plays its side of move k (0..3).
void moveHeldEnemy(int32_t k) {
  cActor* enemy = S().cActor_grabbedEnemy;
  if (!enemy) return;
  if (enemy->m_type == ActorType::AMBUSHER) {
    enemy->setAnimation(AMBUSHER_HELD_ANIMATION + k);
    enemy->m_state = HELD_ENEMY_STATE + k;
  } else {
    enemy->setStateType106Group(HELD_ENEMY_STATE + k);
  }
}

// The entry effects of state s; the animation to show, or KEEP.
int32_t enterState(cActor* p, int32_t s) {
  GameStatics& g = S();
  const bool offGround = cActor::isOffGroundState(p);
  switch (s) {
    case 0:
      g.cActor_dodgeAirborne = 0;
      g.cActor_hitAirborne = 0;
      p->m_timer = 0;
      break;
    case 1:
      p->m_frame = p->m_frameTime = 0;
      p->m_timer = 0;
      return p->m_state == 41 ? 10 : p->m_state == 45 ? 13 : p->m_state == 47 ? 17 : KEEP;
    case 5:
      if (!g.cActor_viewMode) cGame::setCameraFollow(p, 5, 0, COVER_LOOK_AHEAD, 0);
      break;
    case 6: cameraBackOnPlayer(p); break;
    case 12: return g.cActor_nearLeftEdge ? 55 : 54;
    case 14:
      p->m_flags &= ~(0x400 | 0x2);
      cameraBackOnPlayer(p);
      cActor::takeDamage(p, 100, p);
      break;
    case 15:
      S().cActor_probeResult |= ProbeResult::DYING;
      return offGround ? 90 : 37;
    case 16: return offGround || g.cActor_dodgeAirborne ? 91 : 33;
    case 26:
      if (offGround) g.cActor_hitAirborne = 1;
      break;
    case 27:
    case 93: cGame::playEffectChannel2First(12); break;
    case 28:
      p->m_timer = 0;
      if (p->m_state == 37 && p->m_facing == 4) return 103;
      if (p->m_state == 39 && p->m_facing == 0) return 105;
      return 87;
    case 29:
      p->m_side = -1;
      p->m_timer = 0;
      break;
    case 30: g.cActor_probeResult |= ProbeResult::FALLING; break;
    case 33:
    case 97: {
      startCharge(p);
      if (alternate()) return s == 33 ? 153 : 163;
      return (s == 33 ? 171 : 166) + chargeUpgrade();
    }
    case 34:
      p->m_counter = 0;
      g.cGame_playerFlashPalette = 0;
      break;
    case 35:
    case 98:
      releaseCharge(p);
      if (alternate()) return s == 35 ? 154 : 164;
      return s == 35 ? 41 : 161;
    case 36:
      startSpecial(p);
      return alternate() ? 155 : 36;
    case 99:
      startSpecial(p);
      return alternate() ? 165 : 170;
    case 50: cGame::startButtonPrompt(MASH_PROMPT_KIND, 10, 5, 0, 160); break;
    case 64:
      cGame::setCameraFollow(p, 5, 0, PROMPT_CAMERA_DROP, 0);
      S().cGame_cameraLeanTarget = PROMPT_CAMERA_LEAN;
      break;
    case 65: cGame::startButtonPrompt(SEQUENCE_PROMPT_KIND, 10, 5, 0, 160); break;
    case 66: cameraBackOnPlayer(p); break;
    case 68:
      cGame::startButtonPrompt(DODGE_PROMPT_KIND, 10, -1, 0, 160);
      return S().cActor_dodgeAirborne ? 87 : 27;
    case 69: return g.cActor_probeResult & ProbeResult::AIRBORNE ? 94 : 61;
    case 70: return g.cActor_probeResult & ProbeResult::AIRBORNE ? 93 : 62;
    case 72:
    case 73:
    case 95:
    case 96:
      p->m_timer = 0;
      newTrail();
      break;
    case 74:
      // Without an object that can be lifted there is nothing to lift: the state only.
      if (!isLiftable(g.cActor_liftCandidate)) return KEEP;
      cGame::playEffect(16);
      return 69;
    case 75: {
      cActor* object = g.cActor_liftCandidate;
      if (!isLiftable(object)) return KEEP;
      raiseLiftCandidate(object);
      return 70;
    }
    case 79:
      p->m_timer2 = 0;
      g.cActor_probeResult |= ProbeResult::FALLING;
      g.cGame_alternateSky = g.cGame_groundAlternate = 1;
      break;
    case 80:
      p->m_timer = 20;
      g.cActor_probeResult |= ProbeResult::AIRBORNE;
      break;
    case 85: cGame::startButtonPrompt(MASH_PROMPT_KIND, 10, 5, java::idiv(p->m_health, 5), 100); break;
    case 88:
    case 89:
    case 90:
    case 91:
      p->m_timer = 0;
      if (s != 88) cGame::playEffect(17);
      if (s == 91) S().cGame_weaponIndex = 1;
      moveHeldEnemy(s - 88);
      return 133 + (s - 88);
    case 94:
      p->m_timer = 0;
      g.cActor_landingState = offGround ? 28 : 0;
      break;
    default: break;
  }
  return plainAnimation(s);
}

void showAnimation(cActor* p, int32_t animation) {
  if (animation != KEEP) p->setAnimation(animation);
}

}  // namespace

void cActor::setPlayerState(cActor* player, int32_t state) {
  if (!player) return;
  GameStatics& s = S();
  s.cGame_weaponIndex = 0;
  s.cGame_weaponByte = 0;
  // Re-entering the aimed fire or a special attack lets it run on: no entry effect but the weapon row's.
  // A special attack keeps the special's row, which its volley is fired from.
  const bool reentered = player->m_state == state && (state == 29 || state == 36 || state == 99);
  if (reentered && state != 29) s.cGame_weaponIndex = SPECIAL_WEAPON;
  if (state >= 0 && state <= 99 && hasRow(state) && !reentered) showAnimation(player, enterState(player, state));
  player->m_state = state;
}

void cActor::setPlayerSubMode(int32_t mode) {
  cActor* self = this;
  int32_t animation = KEEP;
  switch (mode) {
    case 1: setPlayerState(self, 64); break;
    case 12:
      self->m_timer = 100;
      animation = 80;
      break;
    case 13: {
      const int32_t object = self->m_targetObject;
      animation = 34;
      self->m_jitterZ = 0;
      // A jump to an object the level does not have stays where it is; the update ends it there.
      if (!hasLevelObject(object)) {
        self->m_vz = 0;
        break;
      }
      GameStatics& s = S();
      self->setFacingToward(IntArray::get(s.cActor_objectX, object) - (self->m_x - self->m_jitterX),
                            IntArray::get(s.cActor_objectY, object) - (self->m_y - self->m_jitterY), 4);
      const int32_t frames = self->m_timer < 1 ? 1 : self->m_timer;
      self->m_vz = java::idiv(IntArray::get(S().cActor_objectZ, object) - self->m_z, frames);
      break;
    }
    default: break;
  }
  showAnimation(self, animation);
  self->m_subMode = mode;
}

void cActor::choosePlayerMoveAnimation() {
  cActor* self = this;
  if (self->m_state != 1) {
    switch (self->m_facing) {
      case 6: self->setAnimation(100); break;
      case 4: self->setAnimation(103); break;
      case 0: self->setAnimation(105); break;
      case 2: self->setAnimation(114); break;
      default: self->setAnimation(87); break;
    }
  } else if (self->m_facing >= 5 && self->m_facing <= 7) {
    if (self->m_animation != 10) setPlayerState(self, 41);
  } else if (self->m_facing == 4) {
    self->setAnimation(13);
  } else if (self->m_facing == 0) {
    self->setAnimation(17);
  } else if (self->m_facing >= 1 && self->m_facing <= 3) {
    self->setAnimation(self->m_vy < 7681 ? 126 : 1);
  }
  ObjectArray* sprites = S().cActor_sprites;
  const int32_t id = self->m_spriteId;
  auto* sprite = sprites && id >= 0 && id < sprites->m_length ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
  if (sprite && self->m_animation < sprite->getAnimCount() && self->m_frame >= sprite->getAnimLength(self->m_animation))
    self->m_frame = 0;
}

int32_t cGame::getPlayerState() {
  cActor* player = S().cActor_player;
  return player ? player->m_state : -1;
}
