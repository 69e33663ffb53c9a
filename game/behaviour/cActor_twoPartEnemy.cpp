// cActor: the two-part enemy, a stationary boss with a limb on each side and a core. The column of its
// floor grid in which the player stands picks the next attack: a limb slams column 1 or 3 and then
// stays exposed, or one of two area attacks chases the player with a strike point. The damage routine
// drains the limb pools and the health and breaks the limbs (states 14 and 15).
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t GRID_COLUMNS = 5;
constexpr int32_t GRID_ROWS = 3;
constexpr int32_t PART_POOL = 500;
constexpr int32_t BOSS_MUSIC = 8;
constexpr int32_t MUSIC_CHANNEL = 0;
constexpr int32_t KEEP_ALIVE = 0x200;
constexpr int32_t NO_FINAL_BLAST = 0x40;

constexpr int32_t IDLE = 0, LEFT_SLAM = 1, LEFT_EXPOSED = 2, LEFT_RETURNS = 3;
constexpr int32_t RIGHT_SLAM = 4, RIGHT_EXPOSED = 5, RIGHT_RETURNS = 6;
constexpr int32_t STRIKE_BEGINS = 7, STRIKE = 8, STRIKE_ENDS = 9;
constexpr int32_t SWEEP_BEGINS = 10, SWEEP_READY = 11, SWEEP = 12, SWEEP_ENDS = 13;
constexpr int32_t LEFT_DESTROYED = 14, RIGHT_DESTROYED = 15;
constexpr int32_t CORE_OPENS = 16, CORE_EXPOSED = 17, CORE_CLOSES = 18, DEATH = 19;

constexpr int32_t IDLE_FRAMES = 15;
constexpr int32_t EXPOSED_FRAMES = 40;
constexpr int32_t CORE_FRAMES = 60;
constexpr int32_t SLAM_DAMAGE = 30;
constexpr int32_t STRIKE_DAMAGE = 2, STRIKE_REACH = 20480;  // 80 units
constexpr int32_t SWEEP_DAMAGE = 3, SWEEP_REACH = 23040;    // 90 units
// An area attack ends on the frame it places its fifth point.
constexpr int32_t STRIKE_POINTS = 4;
constexpr int32_t DEATH_PICKUPS = 10;
constexpr int32_t BLAST_RAISE = 256;
constexpr int32_t DEATH_BLAST_SIZE = 768, DEATH_BLAST_ANIMATION = 11;
constexpr int32_t FINAL_BLAST_SIZE = 1024, FINAL_BLAST_ANIMATION = 12;
// The box: the frame's half width to each side, 20 units deep, from 10 units below to 87 above.
constexpr int32_t BOX_DEPTH = 5120;
constexpr int32_t BOX_BELOW = 2560;
constexpr int32_t BOX_ABOVE = 22272;

// The column of a cell; -1 for no cell.
int32_t columnOf(int32_t cell) { return cell < 0 ? -1 : cell % GRID_COLUMNS; }

// State n plays animation n; entering idle starts its wait, entering death its first blast.
void enter(cActor* self, int32_t state) {
  self->setAnimation(state);
  self->m_state = state;
  if (state == IDLE) self->m_timer = IDLE_FRAMES;
  if (state == DEATH) {
    self->releaseOwnBoxSlot();
    self->m_boxSlot = -1;
    cActor::spawnBlast(self->m_x, self->m_y - BLAST_RAISE, self->m_z, DEATH_BLAST_SIZE, DEATH_BLAST_ANIMATION, true);
  }
}

void countDown(cActor* self) {
  if (self->m_timer >= 1) --self->m_timer;
}

void hurtPlayer(cActor* self, int32_t amount) { cActor::takeDamage(S().cActor_player, amount, self); }

bool playerWithin(int32_t reach) {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  return player && player->distanceToPoint(s.cActor_strikeX, s.cActor_strikeY, s.cActor_strikeZ) < reach;
}

void followPlayerCell(int32_t cell) {
  if (cell >= 0) S().cActor_playerCell = cell;
}

// The strike point moves to the player; true when that was the attack's last point.
bool placeStrikePoint() {
  GameStatics& s = S();
  if (cActor* player = s.cActor_player) {
    s.cActor_strikeX = player->m_x;
    s.cActor_strikeY = player->m_y;
    s.cActor_strikeZ = player->m_z;
  }
  return ++s.cActor_strikeCount > STRIKE_POINTS;
}

// Area attack 1: a point every strike period, 2 damage near it.
void strike(cActor* self, int32_t cell) {
  GameStatics& s = S();
  if (playerWithin(STRIKE_REACH)) hurtPlayer(self, STRIKE_DAMAGE);
  followPlayerCell(cell);
  // A level without the strike's shared sprite has a period of 0.
  const int32_t period = std::max(1, s.cActor_strikePeriod);
  if (java::irem(s.cActor_strikeFrame, period) == 0 && placeStrikePoint()) enter(self, STRIKE_ENDS);
  ++s.cActor_strikeFrame;
}

// Area attack 2: a point at the start of every cycle, 3 damage near it once the idle frames are over.
void sweep(cActor* self, int32_t cell) {
  GameStatics& s = S();
  // A level without the sweep's shared sprite has a cycle of 0.
  const int32_t cycle = std::max(1, s.cActor_sweepIdleFrames + s.cActor_sweepActiveFrames);
  const int32_t phase = java::irem(s.cActor_sweepFrame, cycle);
  followPlayerCell(cell);
  if (phase > s.cActor_sweepIdleFrames && playerWithin(SWEEP_REACH)) hurtPlayer(self, SWEEP_DAMAGE);
  if (phase == 0 && placeStrikePoint()) enter(self, SWEEP_ENDS);
  ++s.cActor_sweepFrame;
}

// A limb's slam lands at the end of its animation on the two cells of its column nearest the boss.
void slam(cActor* self, int32_t cell, int32_t nearCell, int32_t farCell, int32_t exposed) {
  if (!self->isAnimationFinished()) return;
  if (cell == nearCell || cell == farCell) hurtPlayer(self, SLAM_DAMAGE);
  self->m_timer = EXPOSED_FRAMES;
  enter(self, exposed);
}

// A broken limb: with the other one still up the boss goes back to idle, else both come back and the
// core opens.
void limbDestroyed(cActor* self, int32_t otherPool) {
  if (!self->isAnimationFinished()) return;
  if (otherPool > 0) {
    enter(self, IDLE);
    return;
  }
  cActor::resetPartCounters();
  enter(self, CORE_OPENS);
}

void die(cActor* self) {
  if (!self->isAnimationFinished()) return;
  cActor::dropPickups(self->m_x, self->m_y, self->m_z, DEATH_PICKUPS);
  if (!(self->m_flags & NO_FINAL_BLAST))
    cActor::spawnBlast(self->m_x, self->m_y - BLAST_RAISE, self->m_z, FINAL_BLAST_SIZE, FINAL_BLAST_ANIMATION, true);
  cGame::removeActor(self);
}

void step(cActor* self, int32_t cell) {
  switch (self->m_state) {
    case IDLE:
      countDown(self);
      if (self->isAnimationFinished() && self->m_timer < 1) self->updatePartPools();
      break;
    case LEFT_SLAM: slam(self, cell, 6, 11, LEFT_EXPOSED); break;
    case RIGHT_SLAM: slam(self, cell, 8, 13, RIGHT_EXPOSED); break;
    case LEFT_EXPOSED:
    case RIGHT_EXPOSED:
      countDown(self);
      if (self->isAnimationFinished() && self->m_timer < 1) enter(self, self->m_state + 1);
      break;
    case STRIKE_BEGINS:
      if (!self->isAnimationFinished()) break;
      S().cActor_strikeFrame = 0;
      enter(self, STRIKE);
      break;
    case STRIKE: strike(self, cell); break;
    case SWEEP_BEGINS:
      if (self->isAnimationFinished()) enter(self, SWEEP_READY);
      break;
    case SWEEP_READY:
      if (!self->isAnimationFinished()) break;
      S().cActor_sweepFrame = 0;
      enter(self, SWEEP);
      break;
    case SWEEP: sweep(self, cell); break;
    case LEFT_DESTROYED: limbDestroyed(self, S().cActor_partPoolRight); break;
    case RIGHT_DESTROYED: limbDestroyed(self, S().cActor_partPoolLeft); break;
    case CORE_OPENS:
      if (!self->isAnimationFinished()) break;
      self->m_timer = CORE_FRAMES;
      enter(self, CORE_EXPOSED);
      break;
    case CORE_EXPOSED:
      if (self->m_timer < 1) enter(self, CORE_CLOSES);
      --self->m_timer;
      break;
    case LEFT_RETURNS:
    case RIGHT_RETURNS:
    case STRIKE_ENDS:
    case SWEEP_ENDS:
    case CORE_CLOSES:
      if (self->isAnimationFinished()) enter(self, IDLE);
      break;
    case DEATH: die(self); break;
    default: break;
  }
}

}  // namespace

int32_t cActor::getAreaCell(int32_t x, int32_t y) {
  GameStatics& s = S();
  // A grid not built yet, or over no floor, has no cells.
  if (s.cActor_partCellWidth <= 0 || s.cActor_partCellDepth <= 0) return -1;
  const int32_t row = java::idiv(y - s.cActor_partOriginY, s.cActor_partCellDepth);
  const int32_t column = java::idiv(x - s.cActor_partOriginX, s.cActor_partCellWidth);
  // Each on its own: a column past the last is no cell of the next row.
  if (row < 0 || row >= GRID_ROWS || column < 0 || column >= GRID_COLUMNS) return -1;
  return row * GRID_COLUMNS + column;
}

int32_t cActor::getPlayerAreaCell() {
  cActor* player = S().cActor_player;
  return player ? getAreaCell(player->m_x, player->m_y) : -1;
}

void cActor::updatePartPools() {
  cActor* self = this;
  GameStatics& s = S();
  const int32_t column = columnOf(getPlayerAreaCell());
  switch (column) {
    case 1:
    case 3: {
      // The limb of the player's column answers; a broken one leaves it to the other.
      const bool left = column == 1 ? s.cActor_partPoolLeft > 0 : s.cActor_partPoolRight < 1;
      // Refilled at every attack: a limb breaks only under one exposure's worth of hits.
      if (left)
        s.cActor_partPoolLeft = PART_POOL;
      else
        s.cActor_partPoolRight = PART_POOL;
      enter(self, left ? LEFT_SLAM : RIGHT_SLAM);
      break;
    }
    case 2:
      s.cActor_strikeCount = 0;
      enter(self, STRIKE_BEGINS);
      break;
    default:
      s.cActor_strikeCount = 0;
      enter(self, SWEEP_BEGINS);
      break;
  }
}

void cActor::updateType119() {
  cActor* self = this;
  GameStatics& s = S();
  // A boss restored before the snapshot's player has no grid yet.
  if (s.cActor_partCellDepth == 0) self->setUpPartGrid();
  if (BraeLibPlayer::getChannelSound(MUSIC_CHANNEL) != BOSS_MUSIC) cGame::playMusic(BOSS_MUSIC, true);
  self->updateAnimation();
  self->updateAttachedEffect();
  const int32_t cell = getPlayerAreaCell();
  if (self->m_state != DEATH) {
    self->acquireTarget();
    if (self->m_health < 1 && !(self->m_flags & KEEP_ALIVE)) enter(self, DEATH);
  }
  step(self, cell);
  IntArray* rect = self->computeFrameRect();
  if (self->m_state == DEATH || !rect || rect->m_length < 4) return;
  const int32_t half = ((rect->data()[2] - rect->data()[0]) >> 1) << 8;
  self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - BOX_BELOW, self->m_x + half, self->m_y + BOX_DEPTH,
                          self->m_z + BOX_ABOVE);
}
