// cActor: the common step of every acting actor of the main list: the health drain a level script
// started, then the actor's own script; and the damped push the walking enemies end their frame with.
//
// Actor scripts live in the level scripts' tables but have an instruction set of their own: the
// operands of each instruction are checked against the actor rules of the level check before it runs.
// Missing operands read 0; an instruction naming a level object or script that does not exist is
// logged and passed over; a script number outside the table ends the script.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/ScriptSupport.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

using scriptsupport::Operands;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t LAST_OPCODE = 71;
constexpr int32_t HUD_FLASH_FRAMES = 11;
constexpr int32_t STREAM_SPREAD = 2560;
constexpr int32_t OBJECT_INACTIVE = 1;
constexpr int32_t ZONE_FIRED = 0x400;
constexpr int32_t ZONE_TIMER_RUNNING = 0x800;
constexpr int32_t FLAG_400 = 0x400;
constexpr int32_t FLAG_800 = 0x800;
constexpr int32_t FLAG_1000 = 0x1000;
constexpr int32_t FLAG_8000 = 0x8000;
constexpr int32_t WAIT_ANIMATION_MODE = 10;
constexpr int32_t BLAST_ANIMATION = 7;
constexpr int32_t DEFAULT_BLAST_SIZE = 256;

// Element i of an object array when it is an array of the given class; null for a missing array, an
// index outside it or an element of another class.
template <class A>
A* elementOf(JavaArray* array, int32_t i) {
  if (!array || array->m_classId != ID_ObjectArray || i < 0 || i >= array->m_length) return nullptr;
  Object* o = static_cast<ObjectArray*>(array)->data()[i];
  return o && o->m_classId == A::CLASS_ID ? static_cast<A*>(o) : nullptr;
}


int32_t withFlag(int32_t flags, int32_t bit, bool on) { return on ? flags | bit : flags & ~bit; }

// Instructions 0 and 1: the object off or on, and the actor built from it with it.
void switchObject(int32_t o, bool on) {
  const int32_t kind = scriptsupport::kindOf(o);
  int32_t flags = withFlag(scriptsupport::flagsOf(o), OBJECT_INACTIVE, !on);
  if (!on && kind == 2) flags &= ~(ZONE_FIRED | ZONE_TIMER_RUNNING);
  scriptsupport::setFlags(o, flags);
  if (!scriptsupport::hasActorKind(kind)) return;
  cActor* actor = cActor::findActorByLevelIndex(o);
  if (!actor) return;
  actor->m_active = on ? 1 : 0;
  if (actor->m_boxSlot < 0) return;
  scriptsupport::setSlotFlag(actor->m_boxSlot, on ? 0 : BoxSlotFlags::DISABLED, on ? BoxSlotFlags::DISABLED : 0);
}

void removeActorsBuiltFrom(int32_t o) {
  for (int32_t i = 0; i < S().cGame_actorCount; ++i) {
    ObjectArray* list = S().cGame_actorList;
    Object* e = list && i < list->m_length ? list->data()[i] : nullptr;
    if (e && e->m_classId == ID_cActor && static_cast<cActor*>(e)->m_levelIndex == o)
      cGame::removeActor(static_cast<cActor*>(e));
  }
}

// Instruction 5: the actor leaves the lists, its children first when it owns them.
void removeWithChildren(cActor* self) {
  if ((self->m_flags & ActorFlags::OWNS_CHILDREN) && self->m_links) {
    for (int32_t k = 0; self->m_links && k < self->m_links->m_length; ++k) {
      const int32_t o = self->m_links->data()[k];
      if (scriptsupport::flagsOf(o) & ObjectFlags::CHILD) removeActorsBuiltFrom(o);
    }
  }
  cGame::removeActor(self);
}

void rampSpeed(cActor* self, int32_t units, int32_t frames) {
  const int32_t target = units << 8;
  // A ramp still running is cut short: the new speed holds at once.
  if (frames > 0 && self->m_stepCount < 1) {
    self->m_step = java::idiv(target - self->m_speed, frames);
    self->m_stepCount = frames;
  } else {
    self->m_step = 0;
    self->m_speed = target;
  }
  self->m_flags &= ~FLAG_8000;
}

void saveAnimationAndPlay(cActor* self, int32_t animation, int32_t size, int32_t frames) {
  if (self->m_animation != self->m_savedAnimation) {
    self->m_savedAnimation = self->m_animation;
    self->m_savedFrame = self->m_savedFrameTime = 0;
  }
  self->setAnimation(animation);
  if (size > 0) self->m_sizeFactor = size;
  self->m_timer = frames;
}

void runInstruction(cActor* self, int32_t op, const Operands& a) {
  switch (op) {
    case 0: switchObject(a[0], false); break;
    case 1: switchObject(a[0], true); break;
    case 2: scriptsupport::spawnActor(a); break;
    case 5: removeWithChildren(self); break;
    case 9:
      if (a[0] == 8) self->m_flags &= ~(FLAG_400 | FLAG_800);
      else if (a[0] == 9) self->m_flags |= FLAG_800;
      else if (a[0] == 10) self->m_flags |= FLAG_400;
      break;
    case 10: self->m_flags = withFlag(self->m_flags, ActorFlags::UNHURT, a[0] != 0); break;
    case 11:
      self->m_scriptWait = 1;
      self->m_timer = a[1];
      cActor::setSubMode(self, a[0]);
      break;
    case 20:
      cActor::spawnBlast(self->m_x, self->m_y - 256, self->m_z, a[1] < 1 ? DEFAULT_BLAST_SIZE : a[1], BLAST_ANIMATION,
                         true);
      break;
    case 21: scriptsupport::blastAtObject(a); break;
    case 29: cGame::shakeCamera(a[0], 6); break;
    case 34:
      self->m_scriptWait = 1;
      self->setAnimation(a[0]);
      self->m_timer = a[1];
      cActor::setSubMode(self, WAIT_ANIMATION_MODE);
      break;
    case 35: self->m_flags = withFlag(self->m_flags, FLAG_1000, a[0] != 0); break;
    case 38: rampSpeed(self, a[0], a[1]); break;
    case 39:
      if (ShortArray* t = cActor::damageTableOf(self); t && t->m_length > 5) {
        t->data()[5] = static_cast<int16_t>(a[0]);
        self->m_flags |= FLAG_8000;
      }
      break;
    case 43: cGame::runScript(a[0], -1); break;
    case 44: self->m_flags = withFlag(self->m_flags, 1 << (a[1] & 31), a[0] != 0); break;
    case 56: self->m_targetObject = a[0] < 0 ? -1 : a[0]; break;
    case 67: cActor::takeDamage(self, a[0] < 0 ? self->m_health : a[0], nullptr); break;
    case 71: saveAnimationAndPlay(self, a[0], a[1], a[2]); break;
    default: break;  // not an actor instruction: passed over
  }
}

// A visible stream toward the draining actor: one harmless shot a frame from its first point.
void fireStream(cActor* self) {
  IntArray* point = elementOf<IntArray>(self->m_points, 0);
  if (!point || point->m_length < 3) return;
  const int32_t x = point->data()[0], y = point->data()[1], z = point->data()[2];
  const int32_t r1 = cGame::randomInt(-STREAM_SPREAD, STREAM_SPREAD);
  const int32_t r2 = cGame::randomInt(-STREAM_SPREAD, STREAM_SPREAD);
  const int32_t tx = self->m_x + self->getCentreOffsetX() + r1;
  const int32_t ty = self->m_y + r2;
  const int32_t tz = self->m_z + self->getCentreHeight();
  cActor::spawnProjectile(x, y, z, tx, ty, tz, self, 0, 0, 0, false);
}

// The drain moves the health by the difference of two truncated shares of the total, so after its
// last frame exactly the total has gone (a negative total heals).
void drainHealth(cActor* self) {
  ShortArray* t = self->m_damageTable;
  if (!t || t->m_length < 5) return;
  const int32_t total = t->data()[2];
  const int32_t length = t->data()[3] < 1 ? 1 : t->data()[3];
  const int32_t left = t->data()[4];
  self->m_health += java::idiv((length - left) * total, length);
  t->data()[4] = static_cast<int16_t>(left - 1);
  const int32_t leftNow = t->data()[4];
  if (leftNow <= 0) {
    self->m_flags &= ~ActorFlags::HEALTH_DRAIN;
    self->m_points = nullptr;
  }
  self->m_health -= java::idiv((length - leftNow) * total, length);
  if (self->m_points) fireStream(self);
  GameStatics& s = S();
  if (self == s.cActor_player && total >= 1 && s.cGame_damageFlash <= 0) s.cGame_damageFlash = HUD_FLASH_FRAMES;
}

ShortArray* opcodesOf(int32_t script) {
  if (script >= scriptsupport::scriptCount()) return nullptr;
  return elementOf<ShortArray>(S().cGame_scriptOpcodes, script);
}

Operands operandsOf(int32_t script, int32_t pos) {
  return scriptsupport::readOperands(elementOf<ShortArray>(elementOf<ObjectArray>(S().cGame_scriptOperands, script), pos));
}

void runScript(cActor* self) {
  int32_t budget = cActor::SCRIPT_STEP_LIMIT;
  while (self->m_script >= 0 && !self->m_scriptWait) {
    if (budget-- <= 0) {
      g_DebugLog("cActor::updateCommon: script %d ran %d instructions in one frame; goes on next frame",
                 self->m_script, cActor::SCRIPT_STEP_LIMIT);
      return;
    }
    const int32_t script = self->m_script;
    ShortArray* opcodes = opcodesOf(script);
    if (!opcodes) {
      g_DebugLog("cActor::updateCommon: script %d does not exist; ended", script);
      self->m_script = -1;
      return;
    }
    // -1 is the start; a script restarted by what it ran begins again.
    if (self->m_scriptPos < 0) self->m_scriptPos = 0;
    const int32_t pos = self->m_scriptPos;
    if (pos >= opcodes->m_length) {
      self->m_script = -1;
      return;
    }
    const int32_t op = opcodes->data()[pos];
    if (op >= 0 && op <= LAST_OPCODE) {
      const Operands a = operandsOf(script, pos);
      const OpcodeRule* rule = LevelCheck::actorOpcodeRule(op);
      if (!rule || scriptsupport::fits(0, rule->roles, a, 0, "cActor::updateCommon: script, instruction", script, pos))
        runInstruction(self, op, a);
    }
    if (!self->m_scriptWait) self->stepScript();
  }
}

}  // namespace

void cActor::updateCommon() {
  cActor* self = this;
  if (self->m_flags & ActorFlags::HEALTH_DRAIN) drainHealth(self);
  runScript(self);
}

bool cActor::holdForScript() {
  cActor* self = this;
  if (self->m_subMode < 0) return false;
  if (self->m_subMode == WAIT_ANIMATION_MODE && self->m_timer > 0 && self->isAnimationFinished()) {
    self->m_timer -= 1;
    if (self->m_timer == 0) self->stepScript();
  }
  if (self->m_script < 0) self->m_subMode = -1;
  return true;
}

void cActor::applyDampedPush(bool floorBoth) {
  cActor* self = this;
  self->m_vx -= (self->m_vx * 64) >> 8;
  self->m_vy -= (self->m_vy * 64) >> 8;
  if (self->m_vx < 4) self->m_vx = 0;
  if (floorBoth && self->m_vy < 4) self->m_vy = 0;
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
}

void cActor::updateAttachedEffect() {
  cActor* self = this;
  if (self->m_effect && self->m_effect->updateEffect()) self->m_effect = nullptr;
}
