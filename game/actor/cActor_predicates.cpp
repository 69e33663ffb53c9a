// cActor: the one-line questions behaviours and painters ask about an actor's state and type, the
// charge level of the player's shot, the lock-on sort, the screen step of items flying to the HUD and
// the large enemy's tether lines.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <initializer_list>
#include <utility>

namespace {

GameStatics& S() { return gameStatics(); }

bool oneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values)
    if (v == x) return true;
  return false;
}

constexpr int32_t GATED_OBJECT = 0x40;
constexpr int32_t GATED_LEVEL = 8;
constexpr int32_t CHARGE_UPGRADE = 3;  // the upgrade whose values are the full charge in frames
constexpr int32_t SCREEN_STEP = 20;  // pixels
constexpr int32_t TETHER_COLOUR = 0xFFF000;

}  // namespace

bool cActor::isState83() { return m_state == 83; }

bool cActor::isState82() { return m_state == 82; }

bool cActor::isState88To91() { return m_state >= 88 && m_state <= 91; }

bool cActor::isStateTwo() { return m_state == 2; }

bool cActor::isState1Or3() { return m_state == 1 || m_state == 3; }

bool cActor::isInterruptibleState() { return !oneOf(m_state, {4, 5, 6, 8, 10, 13, 14, 25, 26, 27, 28}); }

bool cActor::isType106Family() { return oneOf(m_type, {106, 107, 110, 122, 123, 124, 125, 126, 129}); }

bool cActor::isSpecialAttackState() {
  switch (m_type) {
    case ActorType::PLAYER: return m_state == 36 || m_state == 99;
    case ActorType::PLAYER_SIDE_FLIGHT: return m_state == 1006;
    case ActorType::PLAYER_FLIGHT: return m_state == 7 || m_state == 11;
    default: return false;
  }
}

// No painter step asks this or isAboveObject: the world painter picks a prop's painting by its flags
// alone, and nothing fills the level table, so no object is gated.
bool cActor::isLevelGatedObject(cActor* object) {
  GameStatics& s = S();
  IntArray* table = s.cGame_levelTable;
  if (!object || !table || object->m_type != ActorType::SCENERY || !(object->m_objectFlags & GATED_OBJECT))
    return false;
  return s.cGame_level >= 0 && s.cGame_level < table->m_length && table->data()[s.cGame_level] == GATED_LEVEL;
}

void cActor::updateGaugeLevel() {
  GameStatics& s = S();
  // A full charge of no length (its value missing, or 0) is reached at once: every charge counts full,
  // as the charging states that compare their counter with the same value find.
  const int32_t full = upgradeValue(CHARGE_UPGRADE);
  const int32_t percent = full > 0 ? java::idiv(m_timer * 100, full) : 100;
  s.cActor_gaugeLevel = percent < 30 ? 10 : percent < 60 ? 25 : percent < 95 ? 50 : 80;
}

void cActor::sortIndexesByKey(ShortArray* indexes, IntArray* keys, int32_t lo, int32_t hi) {
  if (!indexes || !keys || lo < 0 || hi >= indexes->m_length || hi >= keys->m_length) return;
  int16_t* index = indexes->data();
  int32_t* key = keys->data();
  while (lo < hi) {
    int32_t i = lo, j = hi;
    const int32_t pivot = key[(lo + hi) / 2];
    while (i <= j) {
      while (key[i] < pivot) ++i;
      while (key[j] > pivot) --j;
      if (i <= j) {
        std::swap(key[i], key[j]);
        std::swap(index[i], index[j]);
        ++i;
        --j;
      }
    }
    if (lo < j) sortIndexesByKey(indexes, keys, lo, j);
    lo = i;
  }
}

bool cActor::stepScreenPositionTowards(int32_t x, int32_t y) {
  const int64_t dx = int64_t{m_screenX} - x, dy = int64_t{m_screenY} - y;
  const int64_t d = int64_t{cGame::sqrt(((dx * dx) >> 8) + ((dy * dy) >> 8))} * 16;
  const int64_t k = (d << 8) / SCREEN_STEP;
  if (k < 1) return false;
  m_screenX += static_cast<int32_t>(((int64_t{x} - m_screenX) << 8) / k);
  m_screenY += static_cast<int32_t>(((int64_t{y} - m_screenY) << 8) / k);
  return true;
}

void cActor::paintTetherLines(javax_microedition_lcdui_Graphics* g) {
  cActor* p = S().cActor_player;
  if (!p) return;
  const int32_t sx = m_screenX, sy = m_screenY, px = p->m_screenX, py = p->m_screenY;
  ActorDraw::setColor(g, TETHER_COLOUR);
  if ((m_y >> 8) == (m_homeY >> 8)) {
    // At its home depth the enemy stands upright: the tethers start low.
    ActorDraw::drawLine(g, sx - 5, sy - 13, px - 8, py - 96);
    ActorDraw::drawLine(g, sx - 5, sy - 12, px - 8, py - 95);
    ActorDraw::drawLine(g, sx + 3, sy - 11, px + 6, py - 96);
    ActorDraw::drawLine(g, sx + 3, sy - 12, px + 6, py - 97);
  } else {
    ActorDraw::drawLine(g, sx - 13, sy - 38, px - 8, py - 96);
    ActorDraw::drawLine(g, sx - 13, sy - 37, px - 8, py - 95);
    ActorDraw::drawLine(g, sx + 9, sy - 43, px + 6, py - 96);
    ActorDraw::drawLine(g, sx + 9, sy - 44, px + 6, py - 97);
  }
}
