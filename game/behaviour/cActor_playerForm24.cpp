// cActor: the player's flying form (form 24). The player flies forward on its own, steers sideways and up
// and down, follows the sideways course of the ground strip under it, fires, rolls aside, launches the
// special volley, charges and releases a beam, and crashes. Every state change with entry effects goes
// through setStatePlayerForm24; the few that skip them store the state directly.
//
// A scripted glide toward a level object outside the level ends where the player is, since reading past
// the object tables would cut the tick.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

// Advances the flying player by one tick. It records the old position, then either runs the glide
// or reads the keys into a shared input mask and fire request, applies the velocity, steps the
// current state and resolves collisions. State steps run after the move, so a velocity they set
// takes effect on the next tick. The probe result, support height, course x and roll trail live in
// the game statics and outlast the tick, as do the player's own timer and state. States are
// entered through a setter that resets the weapon, runs the entry effects and stores the number
// last.
GameStatics& S() { return gameStatics(); }

constexpr int32_t CRUISE = 0;
constexpr int32_t START = 1;
constexpr int32_t CRASH = 2;
constexpr int32_t WRECK = 3;
constexpr int32_t SECOND_MODE = 4;
constexpr int32_t SECOND_START = 5;
constexpr int32_t RECOVERY = 6;
constexpr int32_t VOLLEY_SECOND = 7;
constexpr int32_t BOUNCE = 8;
constexpr int32_t ROLL_LEFT = 9;
constexpr int32_t ROLL_RIGHT = 10;
constexpr int32_t VOLLEY_CRUISE = 11;
constexpr int32_t DYING = 15;
constexpr int32_t PROMPT = 20;
constexpr int32_t CHARGE = 2097;
constexpr int32_t RELEASE = 2098;

constexpr int32_t GLIDE = 11;  // the scripted sub-mode
constexpr int32_t CHARGE_UPGRADE = 3;
constexpr int32_t CHARGE_FLASH = 8;
constexpr int32_t CHARGE_SOUND_CHANNEL = 2;
constexpr int32_t TRAIL_LENGTH = 20;
constexpr int32_t ROLL_STEP = 12800;
constexpr int32_t START_SPEED = 5120;
constexpr int32_t SIDE_STEP = 1280;
constexpr int32_t SIDE_LIMIT = 7680;
constexpr int32_t SIDE_DAMPING = 640;
constexpr int32_t SIDE_DEAD_ZONE = 320;
constexpr int32_t DRIFT_LIMIT = 1280;
constexpr int32_t FORWARD_STEP = 768;
constexpr int32_t CLIMB_STEP = 5120;
constexpr int32_t LOWEST = 5120;  // 20 units
constexpr int32_t HIGHEST = 40960;  // 160 units
constexpr int32_t HIGHEST_OPEN = 153600;  // 600 units over open ground of the first levels
// The band is tested before each step. From 0, two steps of 5120 down reach -10240 and five up
// reach 25600 before the tests stop them.
constexpr int32_t JITTER_LOW = -7680;
constexpr int32_t JITTER_HIGH = 25600;
constexpr int32_t GROUND_REACH = 25600;
constexpr int32_t BOUNCE_BACK = 12800;  // 50 units
constexpr int32_t HOLD_TO_CHARGE = 8;
constexpr int32_t DEATH_MUSIC = 5;
constexpr int32_t CRUISE_SOUND = 12;
constexpr int32_t SPECIAL_SOUND = 15;
constexpr int32_t RELEASE_SOUND = 14;

constexpr int32_t UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8;
constexpr int32_t KEY_SPECIAL = 17;
constexpr int32_t KEY_ROLL_LEFT = 13;
constexpr int32_t KEY_ROLL_RIGHT = 15;

bool alternate() { return S().cGame_alternateMode != 0; }
bool dead() { return (S().cActor_probeResult & ProbeResult::DYING) != 0; }
void setWeapon(int32_t w) { S().cGame_weaponIndex = w; }
// A null array counts as length 0, so one index test also covers a missing array.
int32_t length(JavaArray* a) { return a ? a->m_length : 0; }

int32_t chargeUpgrade() { return IntArray::get(S().cGame_upgradeLevels, CHARGE_UPGRADE); }
int32_t chargeFrames() { return cActor::upgradeValue(CHARGE_UPGRADE); }

void stopChargeSound() {
  if (S().cGame_effectsOn == 1) cGame::stopSoundIfMusicOn(CHARGE_SOUND_CHANNEL);
}

void restartAnimation(cActor* p) {
  p->m_frame = 0;
  p->m_frameTime = 0;
}

// A state stored without the setter's entry effects, as the ends of the start, bounce and glide do.
void storeState(cActor* p, int32_t state) {
  setWeapon(0);
  restartAnimation(p);
  p->m_state = state;
}

bool anyDown(int32_t a, int32_t b) { return cGame::isKeyDown(a) || cGame::isKeyDown(b); }
// A key that also reports as pressed is not held yet, so a first press takes the tap branch in
// input() and only later ticks count as holding.
bool held(int32_t k) { return cGame::isKeyDown(k) && !cGame::isKeyPressed(k); }
int32_t holdFrames(int32_t k) {
  IntArray* holds = S().cGame_keyHoldFrames;
  return k < length(holds) ? holds->data()[k] : 0;
}

// Two keys serve each direction and the bits add up, but the state steps compare the mask for
// equality. LEFT with UP gives 5, which matches no single direction, so the player then neither
// steers nor climbs.
int32_t inputMask() {
  int32_t m = 0;
  if (anyDown(1, 8)) m |= UP;
  if (anyDown(2, 14)) m |= DOWN;
  if (anyDown(3, 10)) m |= LEFT;
  if (anyDown(4, 12)) m |= RIGHT;
  return m;
}

// Checks the index against the count and all three coordinate arrays, so glide() can read them
// directly afterwards.
bool isLevelObject(int32_t i) {
  GameStatics& s = S();
  return i >= 0 && i < s.cActor_objectCount && i < length(s.cActor_objectX) && i < length(s.cActor_objectY) &&
         i < length(s.cActor_objectZ);
}

// The class id is tested before the cast because the slot table holds plain objects. A negative
// slot, a missing table or another class gives null.
cActor* slotOwner(int32_t slot) {
  ObjectArray* owners = S().cActor_slotOwners;
  Object* o = slot >= 0 && slot < length(owners) ? owners->data()[slot] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

// The x of the support strip's course at the player's depth, when the support is a straight-edged strip
// with a course; false otherwise.
bool courseX(cActor* p, int32_t& x) {
  cActor* g = p->m_support;
  if (!g || g->m_halfDepth < 1 || g->paramAt(1) != 0) return false;
  const int64_t depth = 2 * static_cast<int64_t>(g->m_halfDepth);
  // t is 256 at the strip's own y and grows by 256 for each full depth. With half depth 100 and
  // parameter 10, a player 100 ahead of the strip gets t = 300 * 256 / 200 = 384 and x = strip x +
  // 3840. The 64-bit types keep the shift by 8 from overflowing on distant positions.
  const int64_t t = ((static_cast<int64_t>(p->m_y) - g->m_y + depth) << 8) / depth;
  x = g->m_x + static_cast<int32_t>((static_cast<int64_t>(g->paramAt(0)) * 256 * t) >> 8);
  return true;
}

// The course's sideways move since the last frame, limited; 0 without a course.
int32_t followCourse(cActor* p) {
  int32_t x;
  if (!courseX(p, x)) return 0;
  int32_t& path = S().cActor_pathX;
  // -1 marks that no course x is known yet, so the first tick on a course yields a drift of 0
  // instead of a jump.
  if (path == -1) path = x;
  const int32_t d = std::clamp(x - path, -DRIFT_LIMIT, DRIFT_LIMIT);
  // The full x is stored even when the drift was clamped. A move from 1000 to 3000 returns 1280,
  // and the remaining 720 is dropped, not carried into the next tick.
  path = x;
  return d;
}

// The ground under the player: the surface of its support, else the highest ground a step below.
int32_t groundUnder(cActor* p) {
  int32_t g = cActor::surfaceHeightAt(p->m_support, p->m_x, p->m_y);
  if (g == cActor::NO_GROUND) g = p->findGroundBelow(CLIMB_STEP);
  S().cActor_supportHeight = g;
  return g;
}

bool atOrBelowGround(cActor* p) {
  // Having no ground counts as being above it, so the player may still descend over a gap.
  const int32_t g = groundUnder(p);
  return g != cActor::NO_GROUND && p->m_z <= g;
}

int32_t ceiling(cActor* p) {
  const int32_t level = S().cGame_level;
  return level == 0 || (level == 1 && p->hasOpenSupport()) ? HIGHEST_OPEN : HIGHEST;
}

// Entry effects shared by the two volleys; a volley already running keeps its count.
void startVolley(cActor* p, int32_t state, int32_t animation) {
  cGame::playEffect(SPECIAL_SOUND);
  setWeapon(2);
  // This compares against the state being left, which works only because the setter stores the new
  // number after the entry effects.
  if (p->m_state == state) return;
  p->m_side = -1;
  p->m_timer = 0;
  p->setAnimation(animation);
}

void startRoll(cActor* p, int32_t animation) {
  p->m_timer = 0;
  // Each roll gets a fresh array, which roll() fills by timer index, so x values from an earlier
  // roll do not mix in.
  IntArray* trail = newArray<IntArray>(TRAIL_LENGTH);
  S().cActor_trailX = trail;
  p->setAnimation(animation);
}

// Built anew for each tick around the player pointer. Anything that must last longer belongs in
// the player or the statics, not here.
class Form24Frame {
 public:
  explicit Form24Frame(cActor* p) : p_(p) {}
  void run();

 private:
  cActor* p_;

  void set(int32_t state) { cActor::setStatePlayerForm24(p_, state); }
  bool ends() { return p_->isAnimationFinished(); }
  static int32_t mask() { return S().cActor_inputMask; }
  void glide();
  void input();
  void special();
  void move();
  void stepState();
  void cruise();
  void secondMode();
  void charge();
  void volley(int32_t next);
  void roll(int32_t direction);
  void prompt();
  void endOfRun();
  void collide();
  // The restart follows the play mode: the alternate mode comes back through SECOND_START into
  // SECOND_MODE, the plain one through START into CRUISE.
  void restart() { set(S().cGame_form24AltMode ? SECOND_START : START); }
};

void Form24Frame::run() {
  cActor* p = p_;
  p->beginFlyingFrame();
  if (p->m_subMode == GLIDE) {
    glide();
    return;
  }
  // Any other sub-mode from 0 up, or a running scripted event, suspends flight: the animation and
  // attached effect have already advanced, but input, movement and collisions wait.
  if (p->m_subMode >= 0 || S().cGame_scriptedEventRunning) return;
  input();
  // The check comes after input() and skips only the movement. The state still steps, so the dying
  // animation can run to its end.
  if (!dead()) move();
  stepState();
  // Collisions come after the state step because climbing and rolling change the position directly
  // there, and those moves must be probed too.
  collide();
  p->endFlyingFrame();
}

// The glide's timer counts the frames left: each frame covers the share of the way left, so the frame
// it reaches 0 lands on the target.
void Form24Frame::glide() {
  cActor* p = p_;
  GameStatics& s = S();
  const int32_t object = p->m_targetObject;
  const int32_t left = p->m_timer--;
  if (left < 1 || !isLevelObject(object)) {
    p->m_subMode = -1;
    storeState(p, CRUISE);
    // Cruising never changes the vertical speed, so a value left over from the glide would keep
    // lifting or sinking the player on each later move.
    p->m_vz = 0;
    return;
  }
  // The timer has already been lowered, so a glide starting at 4 covers 1/3, 1/2 and then all of
  // the remaining way. The next tick has a timer of 0, and the maximum keeps it from dividing by
  // zero.
  const int32_t frames = std::max(1, p->m_timer);
  p->m_vx = (s.cActor_objectX->data()[object] - p->m_x) / frames;
  p->m_vy = (s.cActor_objectY->data()[object] - p->m_y) / frames;
  p->m_vz = (s.cActor_objectZ->data()[object] - p->m_z) / frames;
  p->m_x += p->m_vx;
  p->m_y += p->m_vy;
  p->m_z += p->m_vz;
}

void Form24Frame::input() {
  cActor* p = p_;
  GameStatics& s = S();
  s.cActor_inputMask = inputMask();
  if (p->m_state == CRUISE) {
    if (cGame::isKeyDown(KEY_ROLL_LEFT)) set(ROLL_LEFT);
    else if (cGame::isKeyDown(KEY_ROLL_RIGHT)) set(ROLL_RIGHT);
  }
  // The choice is -1 after a change of play mode, so both the list count and the choice must be
  // valid before a target is looked up.
  p->m_target = s.cActor_lockOnCount >= 1 && s.cActor_lockOnChoice >= 0 ? cActor::getLockOnTarget(s.cActor_lockOnChoice)
                                                                        : nullptr;
  const bool fireHeld = held(5) || held(11);
  // With auto fire on, the fire keys are ignored: a shot is requested on each tick that has a
  // target, unless the special key is pressed.
  if (s.cActor_autoFire) {
    if (cGame::isKeyPressed(KEY_SPECIAL)) special();
    else if (p->m_target) s.cActor_fireRequest = 1;
  } else if (p->m_state == CHARGE) {
    // Letting go of both fire keys releases the beam early, before the charge time has run out.
    if (!fireHeld) {
      stopChargeSound();
      set(RELEASE);
    }
  } else if (!fireHeld) {
    if (cGame::isKeyPressed(5) || cGame::isKeyPressed(11)) s.cActor_fireRequest = 1;
    else if (cGame::isKeyPressed(KEY_SPECIAL)) special();
  } else if (p->m_state == SECOND_MODE && mask() == 0) {
    // Holding fire in SECOND_MODE without steering requests no shots while it waits for the
    // charge. A hold count of 8 is not enough; 9 starts it. With a direction held, the same keys
    // keep firing.
    if (holdFrames(5) > HOLD_TO_CHARGE || holdFrames(11) > HOLD_TO_CHARGE) set(CHARGE);
  } else {
    s.cActor_fireRequest = 1;
  }
}

void Form24Frame::special() {
  // An empty gauge refuses the volley, and states other than the two flight modes ignore the
  // request.
  if (S().cActor_gauge <= 0) return;
  if (p_->m_state == SECOND_MODE) set(VOLLEY_SECOND);
  else if (p_->m_state == CRUISE) set(VOLLEY_CRUISE);
}

void Form24Frame::move() {
  cActor* p = p_;
  GameStatics& s = S();
  if (p->m_health < 1) {
    cGame::playMusic(DEATH_MUSIC, false);
    setWeapon(0);
    // While this bit is set run() skips move(), so the death music is not started again on each
    // tick.
    s.cActor_probeResult |= ProbeResult::DYING;
    p->m_state = DYING;
  }
  if (!p->m_target && p->m_health > p->m_maxHealth) p->m_health = p->m_maxHealth;
  p->m_x += p->m_vx;
  p->m_y += p->m_vy;
  p->m_z += p->m_vz;
  cActor* support = p->m_support;
  const int32_t ground = p->findGroundBelow(GROUND_REACH);
  S().cActor_supportHeight = ground;
  if (p->m_z < ground) p->m_z = ground;
  p->keepWithinSupport(support);
}

void Form24Frame::stepState() {
  cActor* p = p_;
  switch (p->m_state) {
    case CRUISE: cruise(); break;
    case START:
    // These starts end by storing the state directly, while SECOND_START goes through the setter.
    case RECOVERY:
      if (ends()) storeState(p, CRUISE);
      break;
    case CRASH:
      if (ends()) set(WRECK);
      break;
    case WRECK: endOfRun(); break;
    case SECOND_MODE: secondMode(); break;
    case SECOND_START:
      if (ends()) set(SECOND_MODE);
      break;
    case VOLLEY_SECOND: volley(SECOND_MODE); break;
    case BOUNCE:
      if (ends()) {
        // Turns the facing half way round in a circle of eight: 1 becomes 5 and 6 becomes 2. The
        // bounce then ends in SECOND_MODE, whichever state it began in.
        p->m_facing = static_cast<int8_t>((p->m_facing + 4) % 8);
        storeState(p, SECOND_MODE);
      }
      break;
    case ROLL_LEFT: roll(-1); break;
    case ROLL_RIGHT: roll(1); break;
    case VOLLEY_CRUISE: volley(CRUISE); break;
    case DYING:
      if (ends()) endOfRun();
      break;
    case PROMPT: prompt(); break;
    case CHARGE: charge(); break;
    case RELEASE:
      p->m_vx = 0;
      p->accelerateForward();
      // The state lasts until the aimed shot reports that it is done; until then the player flies
      // straight ahead.
      if (p->fireWeaponAimed()) set(SECOND_MODE);
      break;
    default: break;
  }
}

void Form24Frame::cruise() {
  cActor* p = p_;
  GameStatics& s = S();
  // A one-shot flag raised on entering the flight mode, cleared here so that the sound plays on
  // the first cruising tick only.
  if (s.cActor_form24Flag) {
    s.cActor_form24Flag = 0;
    cGame::playEffectChannel2First(CRUISE_SOUND);
  }
  const int32_t d = followCourse(p);
  const int32_t m = mask();
  if (m == LEFT) {
    p->m_facing = 2;
    // Steering against the current motion brakes gradually here: from 7680 the first tick of LEFT
    // gives 6400. SECOND_MODE drops the opposite speed at once and would give -1280.
    p->m_vx = std::max(p->m_vx - SIDE_STEP, -SIDE_LIMIT);
  } else if (m == RIGHT) {
    p->m_facing = 0;
    p->m_vx = std::min(p->m_vx + SIDE_STEP, SIDE_LIMIT);
  } else {
    p->m_facing = 1;
    // Easing off steers back onto the course, never past its own drift.
    if (p->m_vx > SIDE_DEAD_ZONE) p->m_vx = std::max(p->m_vx - SIDE_DAMPING, d);
    else if (p->m_vx < -SIDE_DEAD_ZONE) p->m_vx = std::min(p->m_vx + SIDE_DAMPING, d);
  }
  if (m == DOWN) {
    if (!atOrBelowGround(p)) p->m_z = std::max(p->m_z - CLIMB_STEP, LOWEST);
    p->m_facing = 3;
  } else if (m == UP) {
    p->m_z = std::min(p->m_z + CLIMB_STEP, ceiling(p));
    p->m_facing = 1;
  } else {
    // Forward speed builds up only while neither climbing nor descending alone, by 768 a tick up
    // to the cap. A speed already above the cap is cut to it at once.
    p->m_vy = std::min(p->m_vy + FORWARD_STEP, s.cGame_form24SpeedCap);
  }
  if (s.cActor_fireRequest) p->fireWeaponForm24();
  else p->setAnimation(m == LEFT ? 121 : m == RIGHT ? 124 : 1);
}

void Form24Frame::secondMode() {
  cActor* p = p_;
  GameStatics& s = S();
  // The drift is unused here, but the call keeps the stored course x current, so cruising does not
  // later see the whole distance as one tick's drift.
  followCourse(p);
  const int32_t m = mask();
  if (m == LEFT) {
    p->m_facing = 2;
    p->m_vx = std::max(std::min(p->m_vx, 0) - SIDE_STEP, -SIDE_LIMIT);
  } else if (m == RIGHT) {
    p->m_facing = 0;
    p->m_vx = std::min(std::max(p->m_vx, 0) + SIDE_STEP, SIDE_LIMIT);
  } else {
    p->m_facing = 1;
    p->m_vx = 0;
  }
  // With a top speed the height only jitters within a band around where the mode began.
  const bool band = s.cGame_form24AltSpeedCap != 0;
  if (m == DOWN) {
    if (!atOrBelowGround(p)) {
      // Inside the band neither the lowest height nor the ceiling is applied; the accumulated
      // jitter alone limits the movement. It must change together with the height, or the band
      // would shift.
      if (!band) {
        p->m_z = std::max(p->m_z - CLIMB_STEP, LOWEST);
      } else if (p->m_jitterZ > JITTER_LOW) {
        p->m_jitterZ -= CLIMB_STEP;
        p->m_z -= CLIMB_STEP;
      }
    }
    p->m_facing = 3;
  } else if (m == UP) {
    if (!band) {
      p->m_z = std::min(p->m_z + CLIMB_STEP, ceiling(p));
    } else if (p->m_jitterZ < JITTER_HIGH) {
      p->m_jitterZ += CLIMB_STEP;
      p->m_z += CLIMB_STEP;
    }
    p->m_facing = 1;
  }
  p->accelerateForward();
  if (s.cActor_fireRequest) p->fireWeaponForm24();
  else p->setAnimation(m == LEFT ? 103 : m == RIGHT ? 105 : m == UP ? 80 : m == DOWN ? 84 : 87);
}

void Form24Frame::charge() {
  if (p_->stepBeamCharge()) set(RELEASE);
}

void Form24Frame::volley(int32_t next) {
  cActor* p = p_;
  // Fires on each tick that shows animation frame 1, so the number of calls depends on how long
  // that frame lasts.
  if (p->m_frame == 1) p->fireWeaponSimple();
  --p->m_timer;
  if (ends()) set(next);
}

// One trail x per frame while the array lasts; the roll moves on frames 2 to 5.
void Form24Frame::roll(int32_t direction) {
  cActor* p = p_;
  IntArray* trail = S().cActor_trailX;
  const int32_t t = p->m_timer;
  if (t >= 0 && t < std::min(TRAIL_LENGTH, length(trail))) trail->data()[t] = p->m_x;
  // Four ticks of 12800 make 51200, or 200 units, in addition to the sideways speed, which the
  // roll does not clear and move() still applies.
  if (t >= 2 && t < 6) p->m_x += direction * ROLL_STEP;
  ++p->m_timer;
  if (ends()) set(CRUISE);
}

void Form24Frame::prompt() {
  GameStatics& s = S();
  if (cGame::isButtonPromptActive()) return;
  // The script runs before the state is set, so CRUISE is what stands afterwards, whatever state
  // the script may have stored.
  cGame::runScript(s.cGame_promptSucceeded ? s.cGame_promptSuccessScript : s.cGame_promptFailScript, 0);
  set(CRUISE);
}

// With a checkpoint or on a scored level the tick offers the retry; otherwise back through loading to
// the menu, the dying player dropping its checkpoint and counters on the way.
void Form24Frame::endOfRun() {
  GameStatics& s = S();
  // DYING arrives here once its animation has finished, while WRECK calls this on each tick
  // without waiting for its own.
  if (p_->m_state == DYING) {
    cGame::failLevel();
    return;
  }
  if (s.cGame_checkpointId >= 0 || cGame::isScoredLevel(s.cGame_level)) {
    s.cGame_levelFailed = 1;
    return;
  }
  s.cGame_stateAfterLoading = 7;
  s.cGame_levelFailed = 0;
  s.cGame_loadingType = 2;
  cGame::setState(GameState::LOADING);
}

void Form24Frame::collide() {
  cActor* p = p_;
  GameStatics& s = S();
  const int32_t r = p->probeCollisionsForm24(p->m_x, p->m_y, p->m_z);
  if ((r & ProbeResult::HAZARD_A) && p->m_state != DYING && p->m_state != 26) {
    // The formula scales the base by (10 + difficulty) / 10. A base of 50 costs 50 at difficulty 0
    // and 60 at difficulty 2. For a flagged object the base is the player's current health, so
    // even difficulty 0 takes all of it.
    const int32_t base = (r & ProbeResult::FLAGGED_OBJECT) ? p->m_health : 50;
    cActor::takeDamage(p, (s.cGame_difficulty + 10) * base * 10 / 100, slotOwner(p->m_boxSlot));
    p->m_y -= BOUNCE_BACK;
    set(BOUNCE);
    return;
  }
  if (!(r & ProbeResult::BLOCKED) || (r & ProbeResult::DYING)) return;
  if (p->m_boxSlot == -1) {
    // A level box: undo the move along one axis, or slide along the wall when flying straight at it.
    if (p->probeCollisionsForm24(p->m_prevX, p->m_y, p->m_z) & ProbeResult::BLOCKED) {
      // The spot is blocked even with the old x, so the forward move is undone, and this second
      // probe tells whether the sideways move can stay.
      const int32_t rx = p->probeCollisionsForm24(p->m_x, p->m_prevY, p->m_z);
      p->m_y = p->m_prevY;
      if (rx & ProbeResult::BLOCKED) {
        // Both single-axis retries are blocked, as in a corner, so the player returns to the old x
        // and y and the shared result is restored to that of the first probe.
        p->m_x = p->m_prevX;
        s.cActor_probeResult = r;
      } else if (p->m_x == p->m_prevX && p->m_facing == 1) {
        // Slides by a quarter of the forward speed, for example 10 units at a speed of 40, to the
        // side the probe flag selects. Without it a player flying straight at the wall would stay
        // stuck.
        p->m_x += (r & ProbeResult::SLIDE_64) ? -(p->m_vy >> 2) : p->m_vy >> 2;
      }
    } else {
      // Undoing x alone frees the player, so the forward move is kept. If there was none while
      // facing sideways, the next step nudges the player along the wall instead.
      p->m_x = p->m_prevX;
      if (p->m_y == p->m_prevY && (p->m_facing == 0 || p->m_facing == 2))
        p->m_y += (r & ProbeResult::SLIDE_32) ? -(p->m_vy >> 2) : p->m_vy >> 2;
    }
    return;
  }
  cActor* o = slotOwner(p->m_boxSlot);
  if (!o) return;
  if (o->m_maxHealth > 0 && !(o->m_flags & ActorFlags::TARGETABLE)) {
    // A live obstacle: the flight restarts, the obstacle is spent.
    restart();
    cActor::takeDamage(p, o->m_type == ActorType::HAZARD ? 50 : 20, o);
    // Zero fails the test above, so the same obstacle cannot restart the flight and hurt the
    // player again on the next tick.
    o->m_maxHealth = 0;
  } else if (o->m_health > 0 && (o->isType106Family() || o->m_type == ActorType::DRONE ||
                                 o->m_type == ActorType::TWIN_GUN || o->m_type == ActorType::TURNING_GUN)) {
    restart();
    cActor::takeDamage(p, o->isType106Family() ? 5 : 20, o);
    // Dealing the enemy's whole remaining health as damage makes the ram cost it everything, while
    // the player loses only 5 or 20.
    cActor::takeDamage(o, o->m_health, p);
  }
}

}  // namespace

// Clears the fire request so that a shot lasts one tick, and saves the position before anything
// moves. collide() returns to these coordinates when a move is blocked.
void cActor::beginFlyingFrame() {
  S().cActor_fireRequest = 0;
  updateAnimation();
  updateAttachedEffect();
  m_prevX = m_x;
  m_prevY = m_y;
  m_prevZ = m_z;
}

// Makes the resolved position the previous one before the frame rectangle is computed. Glides and
// suspended ticks do not get this far.
void cActor::endFlyingFrame() {
  m_prevX = m_x;
  m_prevY = m_y;
  m_prevZ = m_z;
  computeFrameRect();
}

// The plain charge picks its animation by upgrade level, so level 2 plays 168, and sets the
// counter and flash now. The alternate one leaves both to the release. The timer must start at 0
// because stepBeamCharge() measures the charge with it.
void cActor::startBeamCharge() {
  if (alternate()) {
    setAnimation(163);
  } else {
    setAnimation(166 + chargeUpgrade());
    m_counter = chargeFrames();
    S().cGame_playerFlashPalette = CHARGE_FLASH;
  }
  m_timer = 0;
}

void cActor::releaseBeamCharge() {
  cGame::playEffect(RELEASE_SOUND);
  updateGaugeLevel();
  m_side = -1;
  m_timer = 0;
  if (alternate()) {
    setAnimation(164);
    m_counter = chargeFrames();
    S().cGame_playerFlashPalette = CHARGE_FLASH;
  } else {
    m_counter = 0;
    S().cGame_playerFlashPalette = 0;
    setAnimation(161);
    // Must follow the setter's reset to weapon 0. The alternate release keeps weapon 0 instead.
    setWeapon(1);
  }
}

// The alternate player's charge loops its build-up animation (163) into the held one (162).
bool cActor::stepBeamCharge() {
  m_vx = 0;
  accelerateForward();
  // Changing to animation 162 makes this test fail from then on, so the switch and the sound stop
  // happen once per charge.
  if (alternate() && m_animation == 163 && isAnimationFinished()) {
    stopChargeSound();
    setAnimation(162);
  }
  // The timer is compared before it is raised: with a charge time of 30, calls 1 to 31 return
  // false and call 32 ends the charge.
  if (m_timer++ <= chargeFrames()) return false;
  stopChargeSound();
  return true;
}

void cActor::updatePlayerForm24(cActor* player) {
  if (player) Form24Frame(player).run();
}

// A null player is ignored. Numbers without a case, such as 20 for the prompt, only reset the
// weapon and are stored.
void cActor::setStatePlayerForm24(cActor* player, int32_t state) {
  cActor* p = player;
  if (!p) return;
  GameStatics& s = S();
  setWeapon(0);
  switch (state) {
    case CRUISE:
    // No animation is chosen here because the step of either mode sets one on each tick without a
    // shot.
    case SECOND_MODE: restartAnimation(p); break;
    case START:
      p->m_vy = START_SPEED;
      p->setAnimation(0);
      break;
    case CRASH:
      p->m_vx = p->m_vy = p->m_vz = 0;
      p->setAnimation(150);
      // A crashed player no longer counts as off the ground, and with all speeds at zero move()
      // leaves it where it fell.
      s.cActor_probeResult &= ~ProbeResult::AIRBORNE;
      break;
    case WRECK: p->setAnimation(27); break;
    case SECOND_START: p->setAnimation(91); break;
    case RECOVERY:
      p->m_vy = START_SPEED;
      p->setAnimation(5);
      break;
    case VOLLEY_SECOND: startVolley(p, state, alternate() ? 165 : 170); break;
    case BOUNCE: p->setAnimation(39); break;
    case ROLL_LEFT: startRoll(p, 120); break;
    case ROLL_RIGHT: startRoll(p, 119); break;
    case VOLLEY_CRUISE: startVolley(p, state, alternate() ? 175 : 176); break;
    case DYING: s.cActor_probeResult |= ProbeResult::DYING; break;
    case CHARGE: p->startBeamCharge(); break;
    case RELEASE: p->releaseBeamCharge(); break;
    default: break;
  }
  p->m_state = state;
}
