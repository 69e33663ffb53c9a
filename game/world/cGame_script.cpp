// cGame: the level script interpreter. A script is a list of instructions (opcode, operand list) that
// runs to its end within one call; scripts keep no state of their own, every effect lands on the
// statics, the level-object tables and the actors.
//
// Each instruction's operands are checked against the level check's rule for its opcode before it
// runs (enough operands, level objects, scripts and events that exist): what does not fit is logged
// and passed over whole, as are instructions whose actor or table entry is missing.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "game/world/ScriptSupport.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

using scriptsupport::Operands;

namespace {

// Runs level scripts one instruction at a time. cGame::runScript decides whether scripts may run
// at all, then runScriptAtDepth walks the opcode list: each entry costs a step from takeStep, has
// its operands read and checked, and goes to run, which picks the handler. A script can call
// another through callScript, which re-enters runScriptAtDepth, so nested scripts share one depth
// counter and one step budget. Handlers that switch a level object on or off write its table
// flags, which outlive any actor, and where needed the live actor and its box slot too.
GameStatics& S() { return gameStatics(); }

// Opcodes outside 0 to this value are dropped before their rule is looked up, so a new opcode
// above 76 needs this raised as well as a case in run.
constexpr int32_t LAST_OPCODE = 76;
constexpr int32_t PROBE_BLOCKS_SCRIPTS = 0x400000;
constexpr int32_t PROBE_SCRIPTED_JUMP = 0x4000000;
// The bit is inverted: set means switched off, so enabling an object clears it.
constexpr int32_t OBJECT_INACTIVE = 1;
constexpr int32_t ZONE_FIRED = 0x400;
constexpr int32_t ZONE_TIMER_RUNNING = 0x800;
// Entries 1 and 2 hold the spawn limit and what is left of it, entry 3 the tick of the last spawn;
// a table must reach entry 3 to be used.
constexpr int32_t SPAWN_PARAMS = 4;

// The prompt's follow-up scripts: 1 stands for none.
int32_t promptScript(int32_t v) { return v == 1 ? -1 : v; }

// value % of the actor's maximum health, as int arithmetic does it.
int32_t percentOfMax(cActor* a, int32_t percent) { return java::idiv(percent * a->m_maxHealth, 100); }

using scriptsupport::hasActorKind;
using scriptsupport::setSlotFlag;

// Null while there is no player, so callers test it unless runScriptAtDepth has already done so
// for their opcode.
cActor* player() { return S().cActor_player; }

// ---- the opcodes ----

void disableObject(const Operands& a) {
  const int32_t o = a[0];
  const int32_t kind = scriptsupport::kindOf(o);
  cActor* actor = cActor::findActorByLevelIndex(o);
  int32_t flags = scriptsupport::flagsOf(o);
  // For these variants the old flags are dropped altogether, so the stored value ends up as
  // exactly OBJECT_INACTIVE; other objects keep their remaining bits.
  if (kind == 9 && actor) {
    const int32_t variant = scriptsupport::entry(actor->m_params, 0);
    if (variant == 8 || variant == 3 || variant == 4) flags = 0;
  }
  flags |= OBJECT_INACTIVE;
  // Both bits are cleared on the way out, so a zone enabled again later does not start with an old
  // fired mark or running timer.
  if (kind == 2) flags &= ~(ZONE_FIRED | ZONE_TIMER_RUNNING);
  scriptsupport::setFlags(o, flags);
  // The flags are stored before this test, so an object with no live actor is still marked as off.
  if (!hasActorKind(kind) || !actor) return;
  actor->m_active = 0;
  // The second argument names bits to set, the third bits to clear; enableObject passes them the
  // other way round. A negative slot means the actor has none.
  if (actor->m_boxSlot >= 0) setSlotFlag(actor->m_boxSlot, BoxSlotFlags::DISABLED, 0);
}

// A hazard of variant 1 goes back to arming: at once, or after its delay.
void rearmHazard(cActor* actor) {
  // enableObject has already cleared the flag and set the actor active, so a table that is too
  // short leaves the hazard enabled but without this restart.
  ShortArray* p = actor->m_params;
  if (!p || p->m_length < SPAWN_PARAMS) {
    g_DebugLog("cGame::runScript: hazard of level object %d has no arming parameters", actor->m_levelIndex);
    return;
  }
  actor->startHazardArming(5);
}

void enableObject(const Operands& a) {
  const int32_t o = a[0];
  const int32_t kind = scriptsupport::kindOf(o);
  scriptsupport::setFlags(o, scriptsupport::flagsOf(o) & ~OBJECT_INACTIVE);
  if (kind == 0) {
    // Bit 4 is the one paintProjectedStrip tests to leave a prop undrawn, so clearing it lets the
    // prop show.
    if (cActor* prop = cActor::findDrawnActorByLevelIndex(o)) prop->m_objectFlags &= ~4;
    return;
  }
  if (!hasActorKind(kind)) return;
  cActor* actor = cActor::findActorByLevelIndex(o);
  if (!actor) return;
  actor->m_active = 1;
  if (actor->m_boxSlot >= 0) setSlotFlag(actor->m_boxSlot, 0, BoxSlotFlags::DISABLED);
  if (kind == 9 && scriptsupport::entry(actor->m_params, 0) == 1) rearmHazard(actor);
}

bool livingActorFrom(int32_t o) {
  ObjectArray* list = S().cGame_actorList;
  // The count is capped by the array length, so a count larger than the list cannot lead the loop
  // past its end.
  const int32_t n = list ? (S().cGame_actorCount < list->m_length ? S().cGame_actorCount : list->m_length) : 0;
  for (int32_t i = 0; i < n; ++i) {
    Object* e = list->data()[i];
    if (e && e->m_classId == ID_cActor) {
      auto* actor = static_cast<cActor*>(e);
      // A dead actor still in the list does not count, so a single-actor spawner may refill as
      // soon as health reaches 0. An inactive actor with health left does count.
      if (actor->m_levelIndex == o && actor->m_health > 0) return true;
    }
  }
  return false;
}

// The new actor is not in the actor list yet: the caller adds it, after any change to its health.
cActor* makeActor(int32_t type, int32_t o, int32_t jitter) {
  cActor* actor = newDefault<cActor>(ID_cActor);
  if (!actor) {
    g_DebugLog("cGame::runScript: no room for an actor of type %d", type);
    return nullptr;
  }
  actor->init(-1, type, o, jitter);
  return actor;
}

}  // namespace

// Shared with the actor scripts, whose instruction 2 is the same spawn.
void scriptsupport::spawnActor(const Operands& a) {
  const int32_t type = a[0], o = a[1], gap = a[2], single = a[3], jitter = a[4];
  if (!scriptsupport::isObject(o)) {
    g_DebugLog("cGame::runScript: spawn from level object %d, which does not exist", o);
    return;
  }
  // This type needs no spawner table: limit, gap, single-actor test and health scaling are all
  // skipped.
  if (type == 13) {
    if (cActor* actor = makeActor(type, o, jitter)) cGame::addActor(actor);
    return;
  }
  ShortArray* p = scriptsupport::paramsOf(o);
  if (!p || p->m_length < SPAWN_PARAMS) {
    g_DebugLog("cGame::runScript: level object %d is no spawner", o);
    return;
  }
  // Entry 1 at 0 or below means no limit. With entry 1 at 3 and entry 2 at 0, all three spawns are
  // used up and nothing appears.
  if (p->data()[1] > 0 && p->data()[2] <= 0) return;
  if (single != 0 && livingActorFrom(o)) return;
  // Only the low 16 bits of the tick are stored: the gap is their difference, right for 65536 ticks.
  const int32_t since = static_cast<uint16_t>(S().cGame_tickCount - p->data()[3]);
  // A spawn at tick 65530 is stored as -6; at tick 65540 the difference 65546 is cut to 16 bits
  // and gives 10, so a gap of 20 still holds the spawner back.
  if (since < gap) return;
  cActor* actor = makeActor(type, o, jitter);
  // Limit and tick are updated only after the actor exists, so a failed allocation does not use up
  // a spawn.
  if (!actor) return;
  // The scale is 8.8 fixed point with 256 as unchanged: 384 turns a maximum of 200 into 300. The
  // product is taken in 64 bits so a large health value cannot overflow.
  actor->m_health = actor->m_maxHealth =
      static_cast<int32_t>((static_cast<int64_t>(S().cGame_enemyHealthScale) * actor->m_maxHealth) >> 8);
  cGame::addActor(actor);
  p->data()[3] = static_cast<int16_t>(S().cGame_tickCount);
  // Unlimited spawners count down here too, which has no effect because entry 1 is tested first.
  p->data()[2] = static_cast<int16_t>(p->data()[2] - 1);
}

namespace {

void startActorScript(const Operands& a) {
  ObjectArray* found = cActor::findActorsByLevelIndex(a[0]);
  for (int32_t i = 0; found && i < found->m_length; ++i) {
    auto* actor = static_cast<cActor*>(found->data()[i]);
    // The first null ends the list of matches; entries behind it are not looked at.
    if (!actor) break;
    actor->m_script = a[1];
    // Position and wait are reset together with the script number, so no progress of the previous
    // script carries over into the new one.
    actor->m_scriptPos = -1;
    actor->m_scriptWait = 0;
  }
}

void healthTarget(const Operands& a) {
  cActor* actor = cActor::findActorByLevelIndex(a[0]);
  if (!actor) return;
  ShortArray* table = cActor::damageTableOf(actor);
  if (!table) return;
  actor->m_flags |= 0x80;
  // The percentage is the third operand and lands in entry 0, while the second goes to entry 1.
  // With a maximum of 400, 25 stores 100. Entries 2 to 4 of the same table belong to damage, so
  // the two opcodes do not overwrite each other.
  table->data()[0] = static_cast<int16_t>(percentOfMax(actor, a[2]));
  table->data()[1] = static_cast<int16_t>(a[1]);
}

void killInArea(const Operands& a) {
  ObjectArray* list = S().cGame_actorList;
  const int32_t n = list ? (S().cGame_actorCount < list->m_length ? S().cGame_actorCount : list->m_length) : 0;
  for (int32_t i = 0; i < n; ++i) {
    Object* e = list->data()[i];
    if (!e || e->m_classId != ID_cActor) continue;
    auto* actor = static_cast<cActor*>(e);
    // Only the health is set; nothing is removed from the list here, so the indices stay valid
    // during the loop.
    if (scriptsupport::isHittable(actor) && scriptsupport::insideRect(a[0], actor->m_x, actor->m_y)) actor->m_health = 0;
  }
}

void checkpoint(const Operands& a) {
  // Stored as a signed byte, and failLevel takes a negative id as no checkpoint, so usable ids are
  // 0 to 127.
  S().cGame_checkpointId = static_cast<int8_t>(a[0]);
  cActor* p = player();
  int32_t x = 0, y = 0, z = 0;
  // saveCheckpoint takes no position, so the player is put at the object for the duration of the
  // save. Without a player the save still runs.
  if (p) {
    x = p->m_x, y = p->m_y, z = p->m_z;
    p->m_x = scriptsupport::objectX(a[1]);
    p->m_y = scriptsupport::objectY(a[1]);
    p->m_z = scriptsupport::objectZ(a[1]);
  }
  cGame::saveCheckpoint();
  cGame::showMessageBox(17, 30);
  // The real position comes back right after the save; without this, reaching a checkpoint would
  // move the player onto the object.
  if (p) {
    p->m_x = x, p->m_y = y, p->m_z = z;
  }
  cGame::saveLevelCounters();
}

void damage(const Operands& a) {
  // Operand 0 or below means the player, so level object 0 cannot be named as a target here.
  cActor* target = a[0] > 0 ? cActor::findActorByLevelIndex(a[0]) : player();
  const int32_t percent = a[1], ticks = a[2];
  if (!target || percent < 0) return;
  // With a tick count the health is not touched here: the amount and the ticks go into the
  // target's table, marked by flag 0x100.
  if (ticks > 0) {
    ShortArray* table = cActor::damageTableOf(target);
    if (!table) return;
    target->m_flags |= 0x100;
    table->data()[2] = static_cast<int16_t>(percentOfMax(target, percent));
    table->data()[3] = table->data()[4] = static_cast<int16_t>(ticks);
  } else {
    target->m_health -= percentOfMax(target, percent);
    // A flash still running is left alone, so quick hits do not keep restarting it.
    if (target == player() && percent > 0 && S().cGame_damageFlash <= 0) S().cGame_damageFlash = 11;
  }
  // Only a full hit of exactly 100 percent, given at once or over one tick, sets off the blast;
  // the same 100 percent spread over more ticks does not.
  if (target->m_type == 20 && ticks <= 1 && percent == 100)
    cActor::spawnBlast(target->m_x, target->m_y - 256, target->m_z, 256, 0, true);
}

void healPlayer(const Operands& a) {
  cActor* p = player();
  if (!p) return;
  // With a maximum of 300 and health at 250, 25 percent adds 75, and the next line cuts 325 back
  // to 300.
  p->m_health += percentOfMax(p, a[0]);
  if (p->m_health > p->m_maxHealth) p->m_health = p->m_maxHealth;
}

}  // namespace

// Shared with the actor scripts, whose instruction 21 is the same blast. The blast plays the explosion
// sound itself.
void scriptsupport::blastAtObject(const Operands& a) {
  const int32_t o = a[0], size = a[1];
  const int32_t x = scriptsupport::objectX(o), y = scriptsupport::objectY(o), z = scriptsupport::objectZ(o);
  // From 512 up the size is halved and the fifth argument changes: 512 is passed on as 256 with 3,
  // while 511 stays 511 with 7.
  if (size >= 512)
    cActor::spawnBlast(x, y, z, size / 2, 3, true);
  else
    cActor::spawnBlast(x, y, z, size, 7, true);
}

namespace {

void enableIf(const Operands& a, bool both) {
  const bool offA = scriptsupport::flagsOf(a[0]) & OBJECT_INACTIVE;
  const bool offB = scriptsupport::flagsOf(a[1]) & OBJECT_INACTIVE;
  // Opcode 30 needs both objects on, opcode 31 at least one. Only the table flag of the third
  // object is cleared; unlike enableObject, this does not touch its actor or box slot.
  if (both ? (!offA && !offB) : (!offA || !offB))
    scriptsupport::setFlags(a[2], scriptsupport::flagsOf(a[2]) & ~OBJECT_INACTIVE);
}

void beginEvent(const Operands& a) {
  if (a[0] < 0) {
    g_DebugLog("cGame::runScript: event %d names nothing; passed over", a[0]);
    return;
  }
  cActor::beginScriptedEvent(a[0], a[1] != 0);
}

void speedRamp(const Operands& a) {
  cActor* p = player();
  if (!p) return;
  const int32_t target = a[0] << 8, distance = a[1] << 8, speed = p->m_speed;
  // A ramp starts only with a distance to cover and no earlier ramp still counting; otherwise the
  // target speed is taken at once.
  if (distance > 0 && p->m_stepCount <= 0) {
    // Speeds that cancel out make no ramp: the speed is taken at once.
    if (speed + target == 0) {
      p->m_speed = target;
    } else {
      // Solves for the step count at which speeds rising evenly to the target add up to the
      // distance. From speed 256 with operands 3 and 5: target 768, distance 1280, (2560 + 256 -
      // 768) / 1024 = 2 steps of 256, and 512 + 768 is exactly 1280. Other values round towards
      // zero, so the ramp may cover slightly less.
      p->m_stepCount = java::idiv(2 * distance + speed - target, speed + target);
      if (p->m_stepCount > 0)
        p->m_step = java::idiv(target - speed, p->m_stepCount);
      else
        p->m_speed = target;
    }
  } else {
    // A zero step keeps a ramp that was still counting from changing the new speed.
    p->m_step = 0;
    p->m_speed = target;
  }
  p->m_flags &= ~0x8000;
}

void boxSlotBit(const Operands& a) {
  if (a[0] < 0) return;
  cActor* owner = cActor::findActorByLevelIndex(a[0]);
  if (!owner) return;
  // Checked before the shift below, which keeps the mask within 16 bits.
  if (a[1] < 0 || a[1] > 15) {
    g_DebugLog("cGame::runScript: box-slot bit %d does not exist; passed over", a[1]);
    return;
  }
  GameStatics& s = S();
  ObjectArray* owners = s.cActor_slotOwners;
  const int32_t n = s.cActor_slotCount;
  // An actor can own several slots, so the search goes on after a match and changes each of them.
  for (int32_t slot = 0; owners && slot < n && slot < owners->m_length; ++slot)
    if (owners->data()[slot] == owner) setSlotFlag(slot, a[2] != 0 ? 1 << a[1] : 0, a[2] != 0 ? 0 : 1 << a[1]);
}

void shiftPlayer(const Operands& a) {
  cActor* p = player();
  if (!p) return;
  // The player moves by the vector between the two objects, not onto the second, so the offset is
  // kept: with objects at x 1000 and 5000, a player at 1200 lands at 5200.
  const int32_t dx = scriptsupport::objectX(a[1]) - scriptsupport::objectX(a[0]);
  const int32_t dy = scriptsupport::objectY(a[1]) - scriptsupport::objectY(a[0]);
  const int32_t dz = scriptsupport::objectZ(a[1]) - scriptsupport::objectZ(a[0]);
  p->m_x += dx, p->m_y += dy, p->m_z += dz;
  GameStatics& s = S();
  s.cGame_cameraX += dx, s.cGame_cameraY += dy, s.cGame_cameraZ += dz;
  // The previous camera position shifts by the same amount, so the difference between the two
  // positions, and with it the apparent camera motion, is unchanged.
  s.cGame_cameraPrevX += dx, s.cGame_cameraPrevY += dy, s.cGame_cameraPrevZ += dz;
}

void spawnBudget(const Operands& a) {
  ShortArray* p = scriptsupport::paramsOf(a[0]);
  if (!p || p->m_length < 3) {
    g_DebugLog("cGame::runScript: level object %d is no spawner", a[0]);
    return;
  }
  // Limit and remainder are set together, which refills a used-up spawner; 0 lifts the limit, as
  // spawnActor tests entry 1 first. The value is cut to a signed byte, so 127 is the largest that
  // can be set.
  p->data()[1] = p->data()[2] = static_cast<int8_t>(a[1]);
}

void playerFlash() {
  GameStatics& s = S();
  // The gauge stops at 0: 1000 becomes 790, but 200 becomes 0.
  s.cGame_playerGauge = s.cGame_playerGauge - 210 > 0 ? s.cGame_playerGauge - 210 : 0;
  if (cActor* p = player()) p->m_counter = 10;
  S().cGame_playerFlashPalette = 6;
}

void formResetAt(const Operands& a) {
  GameStatics& s = S();
  s.cGame_formResetCounter = 1;
  s.cGame_formResetX = scriptsupport::objectX(a[0]);
  s.cGame_formResetY = scriptsupport::objectY(a[0]);
  s.cGame_formResetZ = scriptsupport::objectZ(a[0]);
  s.cGame_formResetPending = 1;
  cGame::clearKeys();
  if (S().cGame_playerGauge >= 1500) S().cGame_playerGauge = 1497;
  cActor* p = player();
  // The reset values above are already stored by now, so a player off the ground keeps its state
  // while the reset stays pending.
  if (!p || cActor::isOffGroundState(p)) return;
  cActor::setPlayerState(p, 0);
  cActor::updatePlayer(p);
}

void promptSequence(const Operands& a) {
  // The player is passed on untested: needsPlayer lists this opcode, so runScriptAtDepth has
  // skipped it if there is none.
  cActor::setPlayerState(player(), 64);
  S().cGame_promptSuccessScript = promptScript(a[0]);
  S().cGame_promptFailScript = promptScript(a[1]);
}

void formSpeed(const Operands& a) {
  cActor* p = player();
  if (!p) return;
  GameStatics& s = S();
  // The same operand, in whole units, goes to a different setting for each player type; types
  // other than 24 and 25 ignore it.
  if (p->m_type == 24) {
    if (s.cGame_form24AltMode == 0) {
      s.cGame_form24SpeedCap = a[0] << 8;
    } else {
      s.cGame_form24AltSpeedCap = a[0] << 8;
      p->m_jitterZ = 0;
    }
  } else if (p->m_type == 25) {
    // The third form's sideways drift.
    s.cGame_form25DriftX = a[0] << 8;
    p->m_vy = 0;
  }
}

void buttonPrompt(const Operands& a) {
  // A prompt already running keeps its scripts, and the player its state.
  if (cGame::isButtonPromptActive()) {
    g_DebugLog("cGame::runScript: a button prompt runs already; passed over");
    return;
  }
  S().cGame_promptSuccessScript = promptScript(a[0]);
  S().cGame_promptFailScript = promptScript(a[1]);
  cGame::startButtonPrompt(8, a[2], 5, a[3], 160);
  S().cGame_weaponIndex = 0;
  if (cActor* p = player()) p->m_state = 20;
}

void waitAtObject(const Operands& a) {
  // Not tested here: run calls this only when a player exists.
  cActor* p = player();
  p->m_targetObject = a[0];
  cActor::setPlayMode(p, 20);
  cActor::setSubMode(p, 12);
}

void jumpToObject(const Operands& a) {
  cActor* p = player();
  if (!p) return;
  // A negative object keeps the target already set, for example by waitAtObject.
  if (a[0] >= 0) p->m_targetObject = a[0];
  // At least one tick, so neither timer starts at 0 or below.
  const int32_t ticks = a[1] > 1 ? a[1] : 1;
  p->m_timer2 = p->m_timer = ticks;
  p->m_halfDepth = a[2];
  S().cActor_probeResult |= PROBE_SCRIPTED_JUMP;
  cActor::setSubMode(p, 13);
}

void showPage(const Operands& a) {
  if (a[0] == 195 || a[0] == 196 || a[0] == 197) return;
  // A page the queue refuses (full, or a picture that does not exist) is logged there and left out.
  if (!cGame::queuePage(a[0], a[2])) return;
  // Reached only once a page is queued; a refused page leaves play running. The script itself goes
  // on, as the instruction loop does not look at the game state.
  S().cGame_playSuspended = 1;
  cGame::setState(GameState::PAGE_VIEWER);
}

void cameraToObject(const Operands& a) {
  // Object 0 or below releases the camera, so level object 0 cannot serve as an anchor.
  if (a[0] <= 0) {
    cGame::setCameraTarget(nullptr, 0);
    return;
  }
  cGame::setCameraAnchorHold(a[0], a[1], a[2], a[3] << 8, a[4] << 8, a[5] << 8);
}

// The percentage becomes an 8.8 factor first: 150 gives 384, so a scale of 256 becomes 384, and a
// second run at 150 makes it 576.
int32_t scaled(int32_t scale, int32_t percent) { return (scale * java::idiv(percent * 256, 100)) >> 8; }

void scaleEnemies(const Operands& a) {
  GameStatics& s = S();
  // The current scale is multiplied, so repeated instructions build up. 0 or below leaves it as it
  // is, and spawnActor applies the result only to actors created afterwards.
  if (a[0] > 0) s.cGame_enemyHealthScale = scaled(s.cGame_enemyHealthScale, a[0]);
  if (a[1] > 0) s.cActor_enemyDamageScale = scaled(s.cActor_enemyDamageScale, a[1]);
}

// Declared ahead because callScript and runScriptAtDepth call each other.
void runScriptAtDepth(int32_t id);

void callScript(const Operands& a) {
  // Stops scripts that call themselves or each other without end. A refused call skips only this
  // instruction; the calling script goes on with its next one.
  if (S().cGame_scriptDepth >= cGame::MAX_SCRIPT_DEPTH) {
    g_DebugLog("cGame::runScript: script %d called %d deep; passed over", a[2], S().cGame_scriptDepth + 1);
    return;
  }
  runScriptAtDepth(a[2]);
}

void run(int32_t op, const Operands& a) {
  GameStatics& s = S();
  switch (op) {
    case 0: disableObject(a); break;
    case 1: enableObject(a); break;
    case 2: scriptsupport::spawnActor(a); break;
    case 3: startActorScript(a); break;
    case 4: healthTarget(a); break;
    case 6: killInArea(a); break;
    case 7:
      if (s.cGame_placementActor) cActor::applyScriptPlacement(s.cGame_placementActor, a[0], a[1], a[2]);
      break;
    case 8:
      if (s.cGame_placementActor) s.cGame_placementActor->m_state = -1;
      break;
    case 16: checkpoint(a); break;
    case 18: damage(a); break;
    case 19: healPlayer(a); break;
    case 20:
      if (cActor* actor = cActor::findActorByLevelIndex(a[0])) actor->m_health = 0;
      break;
    case 21: scriptsupport::blastAtObject(a); break;
    case 22: s.cGame_weaponIndex = a[0]; break;
    case 23:
      s.cGame_scriptValueA = a[0] * 1000;
      s.cGame_scriptValueB = a[1];
      break;
    case 24: cGame::completeLevel(); break;
    case 25: cGame::failLevel(); break;
    case 27: cGame::playSound(a[2], a[0], a[1] == 1); break;
    case 28:
      if (a[0] >= 0) cGame::stopSoundIfMusicOn(a[0]);
      break;
    case 29: cGame::shakeCamera(a[0], 6); break;
    case 30: enableIf(a, true); break;
    case 31: enableIf(a, false); break;
    case 32:
      if (a[1] > 0)
        cGame::showMessageBox(a[0], a[1]);
      else
        s.cGame_messageTime = 0;
      break;
    case 33: beginEvent(a); break;
    case 37:
      if (a[0] != 0)
        cGame::setScreenLockMode(a[1]);
      else
        cGame::setCameraMode(0);
      break;
    case 41: callScript(a); break;
    case 42: cActor::setPlayerViewMode(a[0] == 1); break;
    // The operand is optional here, and -1 is stored when it is left out.
    case 45: case 46: s.cGame_scriptStoredValue = a.count > 0 ? a[0] : -1; break;
    case 48: speedRamp(a); break;
    case 49:
      if (cActor* p = player()) p->m_flags |= 0x200;
      break;
    case 51:
      if (a[0] != 0)
        cGame::setCameraOffset(0, -64000, 38400);
      else
        cGame::setCameraOffset(0, -61440, 39680);
      break;
    case 54: boxSlotBit(a); break;
    case 55: shiftPlayer(a); break;
    case 57: spawnBudget(a); break;
    case 58: cActor::setPlayMode(player(), a[0]); break;
    case 61: playerFlash(); break;
    case 62: formResetAt(a); break;
    case 63: promptSequence(a); break;
    case 64:
      s.cGame_playerGoalObject = a[0];
      cActor::setPlayerState(player(), 67);
      break;
    case 65: s.cGame_distanceWatchOn = 0; break;
    case 66:
      s.cGame_distanceWatchOn = 1;
      s.cGame_distanceWatchScript = a[0];
      break;
    case 68: formSpeed(a); break;
    case 69: buttonPrompt(a); break;
    case 70:
      if (player()) waitAtObject(a);
      break;
    case 72:
      s.cGame_scriptCountdown = a[0];
      // Without a second operand the script is -1, which runScriptAtDepth takes as nothing to run.
      s.cGame_scriptCountdownScript = a.count > 1 ? a[1] : -1;
      break;
    case 73: jumpToObject(a); break;
    case 74: showPage(a); break;
    case 75: cameraToObject(a); break;
    case 76: scaleEnemies(a); break;
    default: break;  // no handler: passed over
  }
}

// Opcodes that hand the player to the player's state setters, which need one.
bool needsPlayer(int32_t op) { return op == 58 || op == 63 || op == 64; }

// One instruction of the outermost call's budget; false once it is spent (logged once per call).
bool takeStep(int32_t id) {
  GameStatics& s = S();
  // Skipped instructions cost a step too, since the loop calls this before it looks at the opcode.
  if (s.cGame_scriptStepsLeft > 0) {
    --s.cGame_scriptStepsLeft;
    return true;
  }
  if (s.cGame_scriptStepsLeft == 0) {
    g_DebugLog("cGame::runScript: %d instructions run in one call; the rest of script %d and its callers passed over",
               cGame::MAX_SCRIPT_STEPS, id);
    // Going from 0 to -1 marks the message as written: the calling scripts, which also find the
    // budget spent, then stop silently.
    s.cGame_scriptStepsLeft = -1;
  }
  return false;
}

void runScriptAtDepth(int32_t id) {
  // A negative id means no script and is passed over without a log line, unlike an id past the
  // end.
  if (id < 0) return;
  GameStatics& s = S();
  if (id >= scriptsupport::scriptCount()) {
    g_DebugLog("cGame::runScript: script %d of %d does not exist", id, scriptsupport::scriptCount());
    return;
  }
  auto* opcodes = static_cast<ShortArray*>(ObjectArray::get(s.cGame_scriptOpcodes, id));
  auto* operands = static_cast<ObjectArray*>(ObjectArray::get(S().cGame_scriptOperands, id));
  if (!opcodes) return;
  const int32_t count = opcodes->m_length;
  // Only the outermost call fills the budget; a nested script draws on what is left, so calling
  // scripts in a loop cannot get round the limit.
  if (S().cGame_scriptDepth == 0) S().cGame_scriptStepsLeft = cGame::MAX_SCRIPT_STEPS;
  ++S().cGame_scriptDepth;
  for (int32_t i = 0; i < count; ++i) {
    if (!takeStep(id)) break;
    const int32_t op = ShortArray::get(opcodes, i);
    if (op < 0 || op > LAST_OPCODE) continue;
    const OpcodeRule* r = LevelCheck::opcodeRule(op);
    // Operand lists run parallel to the opcodes; a missing list or entry is read as null, and the
    // rule check then decides whether the instruction can do without.
    Object* list = operands && i < operands->m_length ? operands->data()[i] : nullptr;
    const Operands a = scriptsupport::readOperands(
        list && list->m_classId == ID_ShortArray ? static_cast<ShortArray*>(list) : nullptr);
    if (r && !scriptsupport::fits(r->minOperands, r->roles, a, 0, "cGame::runScript: script, instruction", id, i))
      continue;
    // Tested for each instruction rather than once per script, since the handlers run in between.
    if (needsPlayer(op) && !player()) continue;
    if (UsageRecorder::on()) UsageRecorder::report({UsageRequest::LOGIC_STEP, -1, op, UsageRequest::SCRIPT_OPCODE});
    run(op, a);
  }
  // Must be reached on every way out after the increment, so the loop ends with break, not return.
  // A depth left above 0 would keep later calls from refilling the budget.
  --S().cGame_scriptDepth;
}

}  // namespace

void cGame::runScript(int32_t scriptId, int32_t) {
  cActor* p = player();
  // Without a player, scripts still run. The test is made only here and not for nested calls, so a
  // script that brings the player's health to 0 still runs to its end.
  if (p && ((S().cActor_probeResult & PROBE_BLOCKS_SCRIPTS) || p->m_health == 0)) return;
  runScriptAtDepth(scriptId);
}

void cGame::completeLevel() {
  GameStatics& s = S();
  s.cGame_levelComplete = 1;
  s.cGame_levelCompleteFrames = 0;
  playMusic(6, false);
}

void cGame::failLevel() {
  GameStatics& s = S();
  // A scored level always offers the retry.
  if (s.cGame_checkpointId >= 0 || isScoredLevel(s.cGame_level)) {
    // Only the flag is set, and the checkpoint is kept; the path below instead leaves through the
    // loading state and clears it.
    s.cGame_levelFailed = 1;
    return;
  }
  s.cGame_loadingType = 2;
  s.cGame_stateAfterLoading = 7;
  s.cGame_levelFailed = 0;
  setState(GameState::LOADING);
  clearCheckpoint();
}
