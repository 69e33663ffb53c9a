// cActor: the extents an actor takes from its shape, the distance formula, and the pinhole projection
// that turns a world point into a screen point, a depth and a scale.
//
// Projection: d = y - camera y (24.8); screen x = (x - camera x) * focal / d + centre, screen y =
// (camera z - z) * focal / d + horizon. The products are taken in 64 bits, so a far lateral offset does
// not wrap; wherever 32 bits held, the results are the same.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <climits>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t RECORD_FACE = 0;
constexpr int32_t RECORD_BILLBOARD = 1;
// A billboard counts as this deep (whole units).
constexpr int32_t BILLBOARD_DEPTH = 30;
constexpr int32_t NEAR_LIMIT = 256;  // 1 unit
constexpr int32_t NEAR_LIMIT_WITHIN = 12800;  // 50 units

int32_t wrapShift(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); }

struct Extents {
  int32_t min[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
  int32_t max[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  bool any = false;

  void add(int32_t x, int32_t y, int32_t z, bool mirrored) {
    const int32_t p[3] = {mirrored ? -x : x, y, z};
    for (int32_t k = 0; k < 3; ++k) {
      min[k] = std::min(min[k], p[k]);
      max[k] = std::max(max[k], p[k]);
    }
    any = true;
  }
};

// The records of geometry set `shape` widen the extents, last to first: a face by its three corners, a
// billboard by its two corners, the second 30 units deeper.
void addShape(Extents& e, int32_t shape, bool mirrored) {
  GameStatics& s = S();
  ObjectArray* sets = s.cGame_levelSetRecords;
  ShortArray* counts = s.cGame_levelSetRecordCount;
  if (!sets || !counts || shape < 0 || shape >= sets->m_length || shape >= counts->m_length) return;
  auto* records = static_cast<ObjectArray*>(sets->data()[shape]);
  if (!records) return;
  const int32_t n = std::min<int32_t>(counts->data()[shape], records->m_length);
  for (int32_t j = n - 1; j >= 0; --j) {
    auto* record = static_cast<ShortArray*>(records->data()[j]);
    if (!record || record->m_length < 1) continue;
    const int16_t* r = record->data();
    if (r[0] == RECORD_FACE && record->m_length >= 12) {
      for (int32_t v = 3; v <= 9; v += 3) e.add(r[v], r[v + 1], r[v + 2], mirrored);
    } else if (r[0] == RECORD_BILLBOARD && record->m_length >= 7) {
      e.add(r[2], r[3], r[4], mirrored);
      e.add(r[5], r[3] + BILLBOARD_DEPTH, r[6], mirrored);
    }
  }
}

// (a - b) * focal / d in 64 bits, kept in 32.
int32_t projectedOffset(int32_t a, int32_t b, int32_t focal, int32_t d) {
  return static_cast<int32_t>(java::ldiv((int64_t{a} - b) * focal, d));
}

}  // namespace

void cActor::computeBounds() {
  cActor* self = this;
  if (self->m_shape < 0 || !self->m_box || !self->m_localRect) return;
  Extents e;
  addShape(e, self->m_shape, (self->m_objectFlags & ObjectFlags::MIRRORED) != 0);
  // A shape without faces or billboards has no size: the box shrinks to the actor's position.
  if (!e.any)
    for (int32_t k = 0; k < 3; ++k) e.min[k] = e.max[k] = 0;
  int32_t* b = self->m_box->data();
  const int32_t position[3] = {self->m_x, self->m_y, self->m_z};
  for (int32_t k = 0; k < 3; ++k) {
    b[k] = position[k] + wrapShift(e.min[k]);
    b[k + 3] = position[k] + wrapShift(e.max[k]);
  }
  int32_t* rect = self->m_localRect->data();
  rect[0] = e.min[0];
  rect[1] = -e.max[2];
  rect[2] = e.max[0];
  rect[3] = -e.min[2];
}

int32_t cActor::vectorLength(int32_t dx, int32_t dy, int32_t dz) {
  const int64_t sum = ((int64_t{dx} * dx) >> 8) + ((int64_t{dy} * dy) >> 8) + ((int64_t{dz} * dz) >> 8);
  return cGame::sqrt(sum) * 16;
}

int32_t cActor::distanceTo(cActor* other) {
  if (!other) return vectorLength(0, 0, 0);
  return vectorLength(other->m_x - m_x, other->m_y - m_y, other->m_z - m_z);
}

bool cActor::project() {
  GameStatics& s = S();
  const int32_t d = m_y - s.cGame_cameraY;
  m_depth = d;
  if (d != 0) {
    m_screenX = projectedOffset(m_x, s.cGame_cameraX, s.cGame_focalLength, d) + s.cGame_screenCentreX;
    m_screenY = projectedOffset(s.cGame_cameraZ, m_z, s.cGame_focalLength, d) + s.cGame_horizonY;
  }
  if (d < NEAR_LIMIT || int64_t{d} > (int64_t{s.cGame_actorViewDistance} << 8)) return false;
  m_depth = d >> 8;
  m_scale = java::idiv(s.cGame_focalLength << 8, m_depth);
  return true;
}

bool cActor::projectWithin(int32_t maxDepth) {
  GameStatics& s = S();
  const int32_t d = m_y - s.cGame_cameraY;
  m_depth = d;
  if (d < NEAR_LIMIT_WITHIN || int64_t{d} > (int64_t{maxDepth} << 8)) return false;
  m_screenX = projectedOffset(m_x, s.cGame_cameraX, s.cGame_focalLength, d) + s.cGame_screenCentreX;
  m_screenY = projectedOffset(s.cGame_cameraZ, m_z, s.cGame_focalLength, d) + s.cGame_horizonY;
  m_depth = d >> 8;
  m_scale = java::idiv(s.cGame_focalLength << 8, m_depth);
  return true;
}
