// cGame: rays and particles, two screen-space overlays of the world. While an effect is inactive its
// data is left as it was, so it resumes from there.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Runs two screen effects in an update step and a paint step that meet only in GameStatics. The
// update step tests the player's type and state, stores a shown flag for each effect, then rolls
// new rays or moves the particles in their int record tables. The paint step works from those
// flags and tables, so updateEffects has to run first for the picture to match the tick, and
// initEffects before both, because it makes the tables. The two activity tests exclude each other,
// so an update leaves at most one effect shown.
GameStatics& S() { return gameStatics(); }

constexpr int32_t RAY_ANGLE = 0;
constexpr int32_t RAY_LENGTH = 1;
// Rays start this far from the centre and are 0..79 pixels long.
constexpr int32_t RAY_INNER = 120;
constexpr int32_t RAY_MAX_LENGTH = 80;
constexpr int32_t RAY_SPEED = 7680;
constexpr int32_t CENTRE_X = 400;
constexpr int32_t CENTRE_Y = 240;
constexpr int32_t PARTICLE_COLOUR = 0xFFAF3B;
constexpr int32_t PARTICLE_DRIFT = 6;
constexpr int32_t PARTICLE_MAX_AMPLITUDE = 60;

// n records of int[fields], all zero.
ObjectArray* newTable(int32_t n, int32_t fields) {
  ObjectArray* table = newObjectArray(n, ID_IntArray);
  for (int32_t i = 0; table && i < n; ++i) {
    IntArray* record = newArray<IntArray>(fields);
    ObjectArray::set(table, i, record);
  }
  return table;
}

IntArray* record(ObjectArray* table, int32_t i) { return static_cast<IntArray*>(ObjectArray::get(table, i)); }

int32_t get(IntArray* p, int32_t field) { return IntArray::get(p, field); }
void set(IntArray* p, int32_t field, int32_t value) { IntArray::set(p, field, value); }

void spawn(IntArray* p) {
  const int32_t x = cGame::drawRandom(0, cGame::SCREEN_WIDTH);
  set(p, cGame::PARTICLE_X, x);
  set(p, cGame::PARTICLE_START_X, x);
  const int32_t y = cGame::drawRandom(0, cGame::SCREEN_HEIGHT);
  set(p, cGame::PARTICLE_Y, y);
  set(p, cGame::PARTICLE_START_Y, y);
  // A draw the effect never used; kept so the shared sequence stays as it was.
  cGame::drawRandom(0, 1);
  const int32_t room = cGame::SCREEN_HEIGHT - y;
  set(p, cGame::PARTICLE_AMPLITUDE, cGame::drawRandom(0, room < PARTICLE_MAX_AMPLITUDE ? room : PARTICLE_MAX_AMPLITUDE));
  const int32_t reach = cGame::drawRandom(cGame::SCREEN_WIDTH - x, cGame::SCREEN_WIDTH);
  set(p, cGame::PARTICLE_REACH, reach);
  // Reach is at least the distance to the right edge and the drift covers it at 6 pixels a tick,
  // so a particle leaves the screen at about the end of its first quarter wave. A reach of 600
  // gives 100 ticks; a reach below 6 would give 0 and is raised to 1.
  const int32_t period = reach / PARTICLE_DRIFT;
  set(p, cGame::PARTICLE_PERIOD, period < 1 ? 1 : period);
  set(p, cGame::PARTICLE_AGE, 0);
}

// A start of (0, 0) marks a free record, so the zeroed records of newTable spawn on their first
// active update.
bool dead(IntArray* p) { return get(p, cGame::PARTICLE_START_X) == 0 && get(p, cGame::PARTICLE_START_Y) == 0; }

// Drifts right while its y follows a sine whose quarter wave lasts `period` ticks.
void drift(IntArray* p) {
  const int32_t age = get(p, cGame::PARTICLE_AGE) + 1;
  set(p, cGame::PARTICLE_X, get(p, cGame::PARTICLE_X) + PARTICLE_DRIFT);
  set(p, cGame::PARTICLE_AGE, age);
  const int32_t period = get(p, cGame::PARTICLE_PERIOD);
  // A full turn is 256, so cos(64 - a) is the sine of a: with period 100 and age 50 the angle is
  // 32, an eighth of a turn. The y is worked out from the start each tick, so rounding does not
  // add up.
  const int32_t wave = cGame::cos(64 - java::idiv(age * 64, period < 1 ? 1 : period));
  set(p, cGame::PARTICLE_Y, get(p, cGame::PARTICLE_START_Y) + ((get(p, cGame::PARTICLE_AMPLITUDE) * wave) >> 8));
}

void kill(IntArray* p) {
  for (int32_t field : {cGame::PARTICLE_START_X, cGame::PARTICLE_START_Y, cGame::PARTICLE_X, cGame::PARTICLE_Y})
    set(p, field, 0);
}

bool onScreen(IntArray* p) {
  const int32_t x = get(p, cGame::PARTICLE_X), y = get(p, cGame::PARTICLE_Y);
  return x >= 0 && x <= cGame::SCREEN_WIDTH && y >= 0 && y <= cGame::SCREEN_HEIGHT;
}

}  // namespace

void cGame::initRays() {
  ObjectArray* rays = newTable(RAY_COUNT, 2);
  S().cGame_rays = rays;
  // The ray table is made anew on each call, the centre only once. paintRays uses the constants,
  // not this array.
  if (!S().cGame_rayCentre) {
    IntArray* centre = newArray<IntArray>(2);
    IntArray::set(centre, 0, CENTRE_X);
    IntArray::set(centre, 1, CENTRE_Y);
    S().cGame_rayCentre = centre;
  }
}

void cGame::initParticles() {
  ObjectArray* particles = newTable(PARTICLE_COUNT, PARTICLE_FIELDS);
  S().cGame_particles = particles;
}

void cGame::initEffects() {
  initRays();
  initParticles();
}

bool cGame::areRaysActive() {
  const cActor* player = S().cActor_player;
  if (!player) return false;
  return (player->m_type == 24 && player->m_vy >= RAY_SPEED) || (player->m_type == 20 && player->m_state == 80);
}

bool cGame::areParticlesActive() {
  const int32_t level = S().cGame_level;
  const cActor* player = S().cActor_player;
  if ((level != 2 && level != 3) || !player) return false;
  return player->m_type == 20 && player->m_subMode != 12 && player->m_state != 79 && player->m_state != 80;
}

void cGame::updateRays() {
  const bool active = areRaysActive();
  S().cGame_raysShown = active ? 1 : 0;
  if (!active) return;
  for (int32_t i = 0; i < RAY_COUNT; ++i) {
    const int32_t angle = cGame::drawRandom(0, 256);
    const int32_t length = cGame::drawRandom(0, RAY_MAX_LENGTH);
    IntArray* ray = record(S().cGame_rays, i);
    IntArray::set(ray, RAY_ANGLE, angle);
    IntArray::set(ray, RAY_LENGTH, length);
  }
}

void cGame::updateParticles() {
  const bool active = areParticlesActive();
  S().cGame_particlesShown = active ? 1 : 0;
  if (!active) return;
  for (int32_t i = 0; i < PARTICLE_COUNT; ++i) {
    IntArray* p = record(S().cGame_particles, i);
    if (!p) continue;
    // Spawning can draw (0, 0), which still reads as free, so the test is made again and the
    // record waits for the next update.
    if (dead(p)) spawn(p);
    if (dead(p)) continue;
    // The test sees the position before this tick's move: a particle that drifts out is killed one
    // update later and respawned in the one after.
    if (onScreen(p))
      drift(p);
    else
      kill(p);
  }
}

void cGame::updateEffects() {
  updateRays();
  updateParticles();
}

void cGame::paintRays(Graphics*) {
  // The Graphics passed in is not used; the rays go to the one in GameStatics.
  Graphics* g = S().cGame_graphics;
  if (!S().cGame_raysShown || !g) return;
  Graphics::setColor(g, S().cGame_rayColour);
  for (int32_t i = 0; i < RAY_COUNT; ++i) {
    IntArray* ray = record(S().cGame_rays, i);
    const int32_t angle = IntArray::get(ray, RAY_ANGLE);
    const int32_t outer = IntArray::get(ray, RAY_LENGTH) + RAY_INNER;
    // The sine is subtracted because screen y grows downwards. With length 50, cosine 256 and sine
    // 0 the line runs from x 520 to x 570 at y 240.
    const int32_t sine = cos(64 - angle), cosine = cos(angle);
    Graphics::drawLine(g, CENTRE_X + ((cosine * RAY_INNER) >> 8), CENTRE_Y - ((sine * RAY_INNER) >> 8),
                       CENTRE_X + ((outer * cosine) >> 8), CENTRE_Y - ((outer * sine) >> 8));
  }
}

void cGame::paintParticles(Graphics* g) {
  if (!S().cGame_particlesShown || !g) return;
  Graphics::setColor(g, PARTICLE_COLOUR);
  for (int32_t i = 0; i < PARTICLE_COUNT; ++i) {
    IntArray* p = record(S().cGame_particles, i);
    if (!p) continue;
    Graphics::fillRect(g, get(p, PARTICLE_X), get(p, PARTICLE_Y), 2, 2);
  }
}

void cGame::paintEffects(Graphics* g) {
  paintRays(g);
  paintParticles(g);
}
