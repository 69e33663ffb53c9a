// cGame: level events. An event is a cast of actors and a list of steps: the leading steps form its
// timeline, which advances once per play tick (steps run in parallel unless one names a prerequisite),
// and once every timeline step is done the closing steps run once and the event ends.
//
// A step whose operands do not fit its type's rule, that names a missing cast member or waits for a
// step that does not exist does nothing (logged) and counts as done, so that the event still ends.
#include "game/GameArrays.h"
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

// Plays one scripted event at a time over many ticks. beginScriptedEvent resolves the cast to
// actors and clears the step flags; updateCurrentEvent then calls checkEvent each tick for the
// timeline and, when that reports everything done, once more for the closing steps before it ends
// the event. checkEvent picks the steps that may run, loads their timers and operands into a Step
// and hands it to perform, which does the work by step type. Progress is kept in the flag and
// timer tables in GameStatics, so beginScriptedEvent must come before an event's first checkEvent.
GameStatics& S() { return gameStatics(); }

constexpr int32_t STEP_STARTED = 1;
constexpr int32_t STEP_DONE = 2;
constexpr int32_t SKIP_LABEL = 221;
constexpr int32_t OBJECT_INACTIVE = 1;
constexpr int32_t OBJECT_TAKEN = 4;

ShortArray* shortsOf(ObjectArray* table, int32_t e) {
  Object* o = table && e >= 0 && e < table->m_length ? table->data()[e] : nullptr;
  return o && o->m_classId == ID_ShortArray ? static_cast<ShortArray*>(o) : nullptr;
}

int32_t length(ShortArray* a) { return a ? a->m_length : 0; }

// Steps every per-step table of event e holds.
int32_t stepCount(int32_t e) {
  // The smallest length wins and a missing table counts as 0, so checkEvent can index the tables
  // up to this count without testing again. Tables of 5 entries with 4 operand lists give 4 steps.
  GameStatics& s = S();
  int32_t n = length(shortsOf(s.cGame_eventStepB, e));
  for (ShortArray* a : {shortsOf(s.cGame_eventStepA, e), shortsOf(s.cGame_eventStepC, e),
                        shortsOf(s.cGame_eventStepD, e), shortsOf(s.cGame_eventStepFlags, e)})
    if (length(a) < n) n = length(a);
  auto* operands = static_cast<ObjectArray*>(ObjectArray::get(s.cGame_eventStepOperands, e));
  const int32_t k = operands ? operands->m_length : 0;
  return k < n ? k : n;
}

int32_t castSize(int32_t e) { return length(shortsOf(S().cGame_eventCastA, e)); }

cActor* castMember(int32_t i) {
  // Null both for an index outside the table and for a member whose actor was not found at the
  // start. The table can be longer than the current cast and hold actors of an earlier event past
  // its end, so its length is not the cast's size.
  ObjectArray* cast = S().cGame_eventCast;
  if (!cast || i < 0 || i >= cast->m_length) return nullptr;
  return static_cast<cActor*>(cast->data()[i]);
}

int32_t timerOf(int32_t j) { return scriptsupport::entry(S().cGame_eventStepTimers, j); }

void setTimer(int32_t j, int32_t v) {
  ShortArray* t = S().cGame_eventStepTimers;
  if (t && j >= 0 && j < t->m_length) t->data()[j] = static_cast<int16_t>(v);
}

bool hasActorKind(int32_t kind) {
  switch (kind) {
    case 1: case 7: case 8: case 9: case 10: case 12: case 14: return true;
    default: return false;
  }
}

// Grows a table to at least n entries; the old one is kept when it is long enough.
void growTables(int32_t steps, int32_t casts) {
  // Nothing is copied from the old tables: beginScriptedEvent fills the cast right after, and
  // checkEvent loads a timer before its step first reads it.
  GameStatics& s = S();
  if (!s.cGame_eventStepTimers || s.cGame_eventStepTimers->m_length < steps)
    s.cGame_eventStepTimers = newArray<ShortArray>(steps);
  if (!S().cGame_eventCast || S().cGame_eventCast->m_length < casts)
    S().cGame_eventCast = newObjectArray(casts, ID_cActor);
}

void stopShake() {
  GameStatics& s = S();
  // The camera position includes the current shake offset, so it is taken out before the offsets
  // are zeroed; a second call then changes nothing.
  s.cGame_cameraX -= s.cGame_shakeX;
  s.cGame_cameraY -= s.cGame_shakeY;
  s.cGame_cameraZ -= s.cGame_shakeZ;
  s.cGame_shakeX = s.cGame_shakeY = s.cGame_shakeZ = 0;
  s.cGame_shakeTimer = 0;
}

// ---- the step types ----

struct Step {
  // e is the event, j the step's index in it and d its time, which checkEvent also loads into the
  // step's timer. first holds only on the tick the step starts, so one-off work hangs on it.
  int32_t e, j, type, d;
  bool first;
  Operands o;
};

void camera(const Step& st, bool& done) {
  if (st.first) {
    const Operands& o = st.o;
    // A positive operand 0 picks an anchor; otherwise an operand 1 from 0 up picks a cast member
    // to follow; otherwise the target is cleared. The last three operands are shifted up by 8
    // bits.
    if (o[0] > 0) {
      cGame::setCameraAnchor(o[0], st.d, o[2] << 8, o[3] << 8, o[4] << 8);
    } else if (o[1] >= 0) {
      cActor* member = castMember(o[1]);
      if (!member) {
        g_DebugLog("cGame::checkEvent: event %d step %d: cast member %d is missing", st.e, st.j, o[1]);
        done = true;
        return;
      }
      cGame::setCameraFollow(member, st.d, o[2] << 8, o[3] << 8, o[4] << 8);
    } else {
      cGame::setCameraTarget(nullptr, 0);
    }
  }
  // Polled on every tick, the first included, so a change that leaves no approach steps ends the
  // step at once.
  done = S().cGame_cameraApproachSteps <= 0;
}

void placeMember(const Step& st) {
  cActor* m = castMember(st.o[0]);
  if (!m) {
    g_DebugLog("cGame::checkEvent: event %d step %d: cast member %d is missing", st.e, st.j, st.o[0]);
    return;
  }
  const int32_t o = st.o[1];
  // The taken flag is cleared on the old object before it is set on the new one; if both are the
  // same object, the other order would leave it untaken.
  if (scriptsupport::isObject(m->m_currentObject))
    scriptsupport::setFlags(m->m_currentObject, scriptsupport::flagsOf(m->m_currentObject) & ~OBJECT_TAKEN);
  m->m_levelIndex = m->m_currentObject = m->m_targetObject = o;
  scriptsupport::setFlags(o, scriptsupport::flagsOf(o) | OBJECT_TAKEN);
  m->m_x = scriptsupport::objectX(o);
  m->m_y = scriptsupport::objectY(o);
  m->m_z = scriptsupport::objectZ(o);
  m->m_support = nullptr;
}

void endMember(const Step& st) {
  cActor* m = castMember(st.o[0]);
  if (!m) {
    g_DebugLog("cGame::checkEvent: event %d step %d: cast member %d is missing", st.e, st.j, st.o[0]);
    return;
  }
  // Cast entry 0 is not removed, it only loses its health.
  if (st.o[0] == 0)
    m->m_health = 0;
  else
    cGame::removeActor(m);
}

void switchObject(int32_t o, bool enable) {
  int32_t flags = scriptsupport::flagsOf(o);
  const int32_t kind = scriptsupport::kindOf(o);
  if (enable) {
    flags &= ~OBJECT_INACTIVE;
  } else {
    flags |= OBJECT_INACTIVE;
    // Switching the object on again does not bring these two bits back.
    if (kind == 2) flags &= ~(0x400 | 0x800);
  }
  scriptsupport::setFlags(o, flags);
  if (!hasActorKind(kind)) return;
  if (cActor* actor = cActor::findActorByLevelIndex(o)) actor->m_active = enable ? 1 : 0;
}

void startWalk(cActor* p, int32_t animation) {
  // A negative animation keeps the current one, and naming the current one does not restart it.
  if (animation >= 0 && animation != p->m_animation) {
    p->m_animation = static_cast<int16_t>(animation);
    p->m_frame = p->m_frameTime = 0;
  }
  cActor::setSubMode(p, 11);
}

// Walk steps: false (logged) when there is no player to walk.
bool walk(const Step& st, bool& done) {
  cActor* p = S().cActor_player;
  if (!p) {
    g_DebugLog("cGame::checkEvent: event %d step %d: no player", st.e, st.j);
    return false;
  }
  if (st.type == 11) {
    if (st.first) {
      p->m_targetObject = st.o[0];
      p->m_timer = st.d;
      startWalk(p, st.o[1]);
    }
    // The player's timer is not counted down here; the step only watches it until it is 1 or less.
    done = p->m_timer <= 1;
    return true;
  }
  const int32_t speed = st.o[1];
  if (st.first) {
    p->m_targetObject = st.o[0];
    if (speed > 0) {
      // Time is distance over speed: a distance of 5120 at speed 2 gives 5120 / 512 = 10 ticks.
      p->m_timer = java::idiv(p->distanceToLevelObject(st.o[0]), speed << 8);
      startWalk(p, st.o[2]);
    }
  }
  done = speed > 0 && p->m_timer <= 1;
  return true;
}

void buttonPrompt(const Step& st) {
  cActor* p = S().cActor_player;
  if (!p || p->m_type != 24) return;
  // A prompt already running keeps its scripts, and the player its state.
  if (cGame::isButtonPromptActive()) {
    g_DebugLog("cGame::checkEvent: event %d step %d: a button prompt runs already", st.e, st.j);
    return;
  }
  // An operand of 1 is stored as -1 instead of as a script number.
  S().cGame_promptSuccessScript = st.o[0] == 1 ? -1 : st.o[0];
  S().cGame_promptFailScript = st.o[1] == 1 ? -1 : st.o[1];
  cGame::startButtonPrompt(8, st.o[2], 5, st.o[3], 160);
  S().cGame_weaponIndex = 0;
  if (cActor* q = S().cActor_player) q->m_state = 20;
}

void waitAtObject(const Step& st) {
  cActor* p = S().cActor_player;
  if (!p) return;
  if (st.first) {
    p->m_targetObject = st.o[0];
    cActor::setPlayMode(p, 20);
    cActor::setSubMode(p, 12);
  }
}

// Performs step j; true when it is done.
bool perform(const Step& st) {
  GameStatics& s = S();
  const Operands& o = st.o;
  // This is the value before the tick's decrement. A type 7 step with d = 3 sees 3, 2, 1, 0 and is
  // done on its fourth tick.
  const int32_t t = timerOf(st.j);
  bool done = false;
  switch (st.type) {
    case 1:
      s.cGame_messageTextId = o[0];
      // Without a time the step sets the text id on each tick and does not report done, so in a
      // timeline it holds the event open.
      if (st.d <= 0) break;
      if (st.first) s.cGame_messageTime = st.d;
      done = t <= 0;
      break;
    case 2: camera(st, done); break;
    case 3:
      // A running shake of at least this strength is left alone; a weaker or finished one is
      // replaced. The low 8 bits do not count in the comparison.
      if ((s.cGame_shakeStrength & ~0xFF) < 3840 || s.cGame_shakeTimer < 1) {
        s.cGame_shakeStrength = 3840;
        s.cGame_shakeTimer = o[0];
      }
      done = true;
      break;
    case 4:
      cActor::spawnExplosion(scriptsupport::objectX(o[0]) + (o[1] << 8), scriptsupport::objectY(o[0]) + (o[2] << 8),
                             scriptsupport::objectZ(o[0]) + (o[3] << 8), 256, 7, true, 0, 0, 0);
      done = true;
      break;
    case 5: placeMember(st); done = true; break;
    case 6: endMember(st); done = true; break;
    case 7: done = t <= 0; break;
    case 8: switchObject(o[0], false); done = true; break;
    case 9: switchObject(o[0], true); done = true; break;
    case 10: cGame::runScript(o[0], -1); done = true; break;
    case 11: case 12:
      if (!walk(st, done)) done = true;
      break;
    case 13: buttonPrompt(st); done = true; break;
    case 14: waitAtObject(st); done = true; break;
    case 15: cGame::completeLevel(); break;
    case 16: cGame::failLevel(); break;
    default: break;  // no such step: counts down, never done
  }
  return done;
}

}  // namespace

void cActor::beginScriptedEvent(int32_t e, bool skippable) {
  if (e < 0 || e >= scriptsupport::eventCount()) {
    g_DebugLog("cActor::beginScriptedEvent: event %d of %d does not exist", e, scriptsupport::eventCount());
    return;
  }
  stopShake();
  GameStatics& s = S();
  s.cGame_eventId = e;
  s.cGame_eventSkippable = skippable ? 1 : 0;
  const int32_t casts = castSize(e);
  growTables(stepCount(e), casts);
  for (int32_t i = 0; i < casts; ++i) {
    // A negative object index stands for the player. A member that is not found is stored as null,
    // and the steps that use it test for that.
    const int32_t m = scriptsupport::entry(shortsOf(S().cGame_eventCastObject, e), i);
    cActor* member = m >= 0 ? cActor::findActorByLevelIndex(m) : S().cActor_player;
    ObjectArray::set(S().cGame_eventCast, i, member);
  }
  // Done flags left by an earlier run of the same event would make its steps be passed over, so
  // they are cleared first.
  if (ShortArray* flags = shortsOf(S().cGame_eventStepFlags, e))
    for (int32_t j = flags->m_length - 1; j >= 0; --j) flags->data()[j] = 0;
  GameStatics& t = S();
  t.cGame_scriptedEventRunning = 1;
  t.cGame_softKeyLeft = -1;
  t.cGame_softKeyRight = SKIP_LABEL;
}

bool cGame::checkEvent(int32_t e, bool run) {
  // An event that does not exist reports done, so updateCurrentEvent goes on to end it.
  if (e < 0 || e >= scriptsupport::eventCount()) {
    g_DebugLog("cGame::checkEvent: event %d of %d does not exist", e, scriptsupport::eventCount());
    return true;
  }
  const int32_t steps = stepCount(e);
  // The number of timeline steps, held within 0..steps. With 5 steps and a count of 3, steps 0 to
  // 2 are the timeline and steps 3 and 4 close the event.
  int32_t timeline = ShortArray::get(S().cGame_eventConditionCount, e);
  if (timeline < 0) timeline = 0;
  if (timeline > steps) timeline = steps;
  const int32_t from = run ? timeline : 0, to = run ? steps : timeline;
  ShortArray* flags = shortsOf(S().cGame_eventStepFlags, e);
  bool allDone = true;
  for (int32_t j = from; j < to; ++j) {
    if (flags->data()[j] & STEP_DONE) continue;
    // Cleared even if the step finishes below, so the closing steps run on the tick after the last
    // timeline step is done.
    allDone = false;
    if (!run) {
      const int32_t p = shortsOf(S().cGame_eventStepC, e)->data()[j];
      if (p >= steps) {
        g_DebugLog("cGame::checkEvent: event %d step %d waits for step %d of %d; passed over", e, j, p, steps);
        flags->data()[j] = static_cast<int16_t>(flags->data()[j] | STEP_STARTED | STEP_DONE);
        continue;
      }
      // A negative prerequisite means none. One earlier in the list that ends in this pass frees
      // the step on the same tick, a later one only on the next.
      if (p >= 0 && !(flags->data()[p] & STEP_DONE)) continue;
    }
    Step st;
    st.e = e;
    st.j = j;
    st.type = shortsOf(S().cGame_eventStepA, e)->data()[j];
    st.d = shortsOf(S().cGame_eventStepD, e)->data()[j];
    st.first = !(flags->data()[j] & STEP_STARTED);
    // Loaded only when the step starts, so time spent waiting for a prerequisite does not count.
    if (st.first) setTimer(j, st.d);
    auto* lists = static_cast<ObjectArray*>(ObjectArray::get(S().cGame_eventStepOperands, e));
    Object* list = lists ? lists->data()[j] : nullptr;
    st.o = scriptsupport::readOperands(list && list->m_classId == ID_ShortArray ? static_cast<ShortArray*>(list) : nullptr);
    // A type without a rule skips the operand check and goes straight to perform.
    const EventStepRule* rule = LevelCheck::eventStepRule(st.type);
    bool done;
    if (rule && !scriptsupport::fits(rule->minOperands, rule->roles, st.o, castSize(e), "cGame::checkEvent: event, step", e, j))
      done = true;
    else {
      if (UsageRecorder::on())
        UsageRecorder::report({UsageRequest::LOGIC_STEP, -1, st.type, UsageRequest::EVENT_STEP});
      done = perform(st);
    }
    if (done) flags->data()[j] = static_cast<int16_t>(flags->data()[j] | STEP_DONE);
    setTimer(j, timerOf(j) - 1);
    // Set after perform, so that st.first holds for one call only.
    flags->data()[j] = static_cast<int16_t>(flags->data()[j] | STEP_STARTED);
  }
  // The closing pass reports true whatever its steps returned, since updateCurrentEvent does not
  // repeat it.
  return allDone || run;
}

void cGame::updateCurrentEvent() {
  if (S().cGame_eventId < 0 || !checkEvent(S().cGame_eventId, false)) return;
  checkEvent(S().cGame_eventId, true);
  cActor::endScriptedEvent();
}
