// cActor: damage. Every hit (projectile, explosion, strike, hazard, script) comes through takeDamage on
// the actor hit: the type decides whether it counts and what it shows, the player's forms have their
// shield, exemptions, difficulty scaling and reactions, and the common step runs the threshold script,
// the aimed shot's blast and lowers the health. Deaths are the behaviours' business.
//
// A hit without a source passes every test on the source (no exemption, reaction or blast comes from
// it) and its spark stands at the actor hit.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t HIT_SOUND = 20;
constexpr int32_t PLAYER_HIT_SOUND = 19;
constexpr int32_t SPARK_SPRITE = 2;
constexpr int32_t SPARK_ANIMATION = 1;
constexpr int32_t HIT_FLASH = 20;
constexpr int32_t HUD_FLASH = 11;
constexpr int32_t AIMED_SHOT = 13;
constexpr int32_t DODGED_SHOT = 15;
constexpr int32_t STUNNING_SHOT = 21;
constexpr int32_t HAZARD_TYPE = 9;
constexpr int32_t CHARGE_SOUND_CHANNEL = 2;
// Rows of the upgrade value table.
constexpr int32_t AIMED_DAMAGE_ROW = 4;
constexpr int32_t BLAST_RADIUS_ROW = 5;
constexpr int32_t BLAST_SIZE = 512;
constexpr int32_t BLAST_ANIMATION = 4;
constexpr int32_t BLAST_RAISE = 1536;  // 6 units

bool isProjectileOfKind(cActor* source, int32_t kind) {
  return source && source->m_type == ActorType::PROJECTILE && source->m_projectileKind == kind;
}

// The main-form player's states in which nothing hurts it (finishing moves, scripted and protected moves).
bool isPlayerUnhurtState(int32_t state) {
  switch (state) {
    case 16: case 27: case 29: case 30: case 35: case 36: case 43: case 74: case 75: case 88: case 89: case 90:
    case 91: case 98: case 99:
      return true;
    default:
      return false;
  }
}

// Steps 1 to 5 of a hit on the player: false when the hit is ignored.
bool playerTakesHit(cActor* p, cActor* source) {
  GameStatics& s = S();
  if (s.cGame_scriptedEventRunning) return false;
  if (p->m_type == ActorType::PLAYER_FLIGHT) cGame::playEffect(PLAYER_HIT_SOUND);
  if (s.cActor_shieldHits >= 1) {
    s.cActor_shieldHits = s.cActor_shieldHits > 3 ? 2 : s.cActor_shieldHits - 1;
    return false;
  }
  if (p->m_type != ActorType::PLAYER) return true;
  if (cActor::isPlayerInMarkedZone() && source && source->m_type == ActorType::PROJECTILE) {
    switch (source->m_projectileKind) {
      case 0: case 1: case 6: case 8: case 11: return false;
      default: break;
    }
  }
  if (p->m_state == 26 && !(source && source->m_type == HAZARD_TYPE && source->paramAt(0) == 0)) return false;
  return !isPlayerUnhurtState(p->m_state);
}

void stopChargeSound() {
  if (S().cGame_effectsOn == 1) cGame::stopSoundIfMusicOn(CHARGE_SOUND_CHANNEL);
}

// Steps 6 to 8: the sound, the flash with the difficulty's share, the reactions. The amount to take.
int32_t hurtPlayer(cActor* p, int32_t amount, cActor* source) {
  if (p->m_type != ActorType::PLAYER_FLIGHT) cGame::playEffect(PLAYER_HIT_SOUND);
  if (p->m_health <= 0) return amount;
  GameStatics& s = S();
  if (amount > 0 && s.cGame_damageFlash < 1) {
    s.cGame_damageFlash = HUD_FLASH;
    p->m_counter = HIT_FLASH;
    s.cGame_playerFlashPalette = 1;
    amount += s.cGame_difficulty * amount * 10 / 100;
  }
  switch (p->m_type) {
    case ActorType::PLAYER:
      if (isProjectileOfKind(source, DODGED_SHOT)) {
        cActor::setPlayerState(p, 16);
      } else if (p->m_state == 33 || p->m_state == 97) {
        stopChargeSound();
        cActor::setPlayerState(p, p->m_state == 33 ? 35 : 98);
      } else if (isProjectileOfKind(source, STUNNING_SHOT) && p->m_state != 94) {
        cActor::setPlayerState(p, 94);
      }
      break;
    case ActorType::PLAYER_FLIGHT:
      if (p->m_state == 2097) {
        stopChargeSound();
        cActor::setStatePlayerForm24(p, 2098);
      }
      break;
    default:
      if (p->m_state == 1097) {
        stopChargeSound();
        cActor::setStatePlayerForm25(p, 1098);
      }
      break;
  }
  return amount;
}

// The large enemy's phase flags: at most one per hit, the first threshold the hit crosses.
void markBossPhase(int32_t health, int32_t amount) {
  GameStatics& s = S();
  const int32_t after = health - amount;
  if (health > 3750 && after <= 3750)
    s.cActor_bossPhase1 = 1;
  else if (health > 2500 && after <= 2500)
    s.cActor_bossPhase2 = 1;
  else if (health > 1250 && after <= 1250)
    s.cActor_bossPhase3 = 1;
}

// The two-part enemy's part pools in its two part states; a pool that runs out breaks its part.
void hitPartPool(cActor* a, int32_t amount) {
  GameStatics& s = S();
  if (a->m_state == 2) {
    s.cActor_partPoolLeft -= amount;
    if (s.cActor_partPoolLeft < 1) {
      a->setAnimation(14);
      a->m_state = 14;
    }
  } else if (a->m_state == 5) {
    s.cActor_partPoolRight -= amount;
    if (s.cActor_partPoolRight < 1) {
      a->setAnimation(15);
      a->m_state = 15;
    }
  } else if (a->m_state == 17) {
    // Taken here and again by the common step.
    a->m_health -= amount;
  }
}

}  // namespace

void cActor::makeSpark(cActor* source, bool always) {
  cActor* self = this;
  if (self->m_effect && !always) return;
  cActor* spark = newDefault<cActor>(ID_cActor);
  if (!spark) return;
  spark->init(-1, ActorType::SPARK, -1, 0);
  self->m_effect = spark;
  cActor* at = source ? source : self;
  int32_t y = at->m_y;
  // A block's spark stands at its near face, where the hit lands.
  if (always) y = self->m_box && self->m_box->m_length > 1 ? self->m_box->data()[1] : self->m_y;
  spark->attachTo(nullptr, SPARK_SPRITE, SPARK_ANIMATION, at->m_x, y, at->m_z);
}

void cActor::takeDamage(cActor* actor, int32_t amount, cActor* source) {
  cActor* self = actor;
  if (!self) return;
  switch (self->m_type) {
    case ActorType::BLOCK:
    case ActorType::SINKING_STRUCTURE:
      if (self->m_health < 1) return;
      if ((self->m_flags & ActorFlags::HURT_BY_KIND_13_ONLY) && source && source->m_projectileKind != AIMED_SHOT) return;
      if (self->m_type == ActorType::BLOCK) self->makeSpark(source, true);
      break;
    case ActorType::PLAYER:
    case ActorType::PLAYER_FLIGHT:
    case ActorType::PLAYER_SIDE_FLIGHT:
      if (!playerTakesHit(self, source)) return;
      amount = hurtPlayer(self, amount, source);
      break;
    case ActorType::DRONE: self->makeSpark(source, false); break;
    case ActorType::MODEL_VEHICLE: case ActorType::HEAVY_ENEMY: case ActorType::ENEMY_106: case ActorType::ENEMY_107:
    case ActorType::ENEMY_110: case ActorType::TWIN_GUN: case ActorType::TURNING_GUN: case ActorType::ENEMY_122:
    case ActorType::ENEMY_123: case ActorType::AMBUSHER: case ActorType::ENEMY_125: case ActorType::ENEMY_126:
    case ActorType::ENEMY_129:
      if (self->m_health < 1) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      self->makeSpark(source, false);
      break;
    case ActorType::JUNCTION_WALKER:
      if (self->m_health < 1) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      if (self->m_state == 20)
        self->m_counter = HIT_FLASH;
      else
        amount >>= 6;
      self->makeSpark(source, false);
      break;
    case ActorType::MINION:
      if (self->m_health < 1) return;
      cGame::playEffect(HIT_SOUND);
      self->m_counter = HIT_FLASH;
      break;
    case ActorType::LARGE_ENEMY: {
      // Standing at home in its waiting states it answers a hit by rising, not by losing health.
      const int32_t state = self->m_state;
      if ((self->m_y >> 8) == (self->m_homeY >> 8) && (state == 0 || state == 2 || state == 3)) {
        setStateType118(self, 27);
        return;
      }
      if (self->m_health < 1 || state == 27) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      markBossPhase(self->m_health, amount);
      self->m_counter = HIT_FLASH;
      self->makeSpark(source, false);
      break;
    }
    case ActorType::TWO_PART_BOSS:
      if (self->m_health < 1 || !self->isLockOnCandidate()) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      hitPartPool(self, amount);
      self->m_counter = HIT_FLASH;
      self->makeSpark(source, false);
      break;
    case ActorType::WALKING_HOLDER:
      if (self->m_health < 1) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      self->makeSpark(source, false);
      if (self->m_state < 18)
        amount >>= 6;
      else
        self->m_counter = HIT_FLASH;
      break;
    case ActorType::LARGE_ENEMY_PART:
      if (self->m_health < 1) return;
      cGame::playEffectChannel2First(HIT_SOUND);
      self->m_counter = HIT_FLASH;
      self->makeSpark(source, false);
      break;
    default: break;
  }

  const int32_t flags = self->m_flags;
  if (flags & ActorFlags::UNHURT) return;
  ShortArray* table = self->m_damageTable;
  // Without a table there is no threshold to cross.
  if ((flags & ActorFlags::THRESHOLD_SCRIPT) && table && table->m_length >= 2 &&
      self->m_health - amount <= table->data()[0]) {
    self->m_script = table->data()[1];
    self->m_scriptPos = -1;
    self->m_scriptWait = 0;
    self->m_flags = (self->m_flags | ActorFlags::UNHURT) & ~ActorFlags::THRESHOLD_SCRIPT;
  }
  if (source && source->m_projectileKind == AIMED_SHOT && source->m_damage == cActor::upgradeValue(AIMED_DAMAGE_ROW) &&
      !(flags & ActorFlags::HURT_BY_KIND_13_ONLY))
    spawnExplosion(self->m_x, self->m_y - 1, self->m_z + BLAST_RAISE, BLAST_SIZE, BLAST_ANIMATION, true, amount,
                   cActor::upgradeValue(BLAST_RADIUS_ROW) << 8, 1);
  if (S().cGame_debugInvulnerable && isPlayerType(self->m_type)) amount = 0;
  self->m_health -= amount;
  if (self->m_health < 0) self->m_health = 0;
}
