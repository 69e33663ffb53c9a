// cActor: the static tests on rectangles, points, boxes and swept segments that every probe, the ground
// search and the projectile flight build on, and the screen rectangles the projectile flight hits.
// Values are 24.8 world coordinates (screen rectangles: pixels); every bound is inclusive.
#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

// Samples of a segment without depth travel: past 256 after the first, so the start alone is tested.
constexpr int32_t FLAT_SEGMENT_STEP = 512;
constexpr int32_t SEGMENT_END = 256;  // t of the end point (8.8)
constexpr int32_t SCREEN_BORDER = 2;  // pixels around a screen rectangle

// Turns a missing or too short array into null, which the tests below answer with false.
const int32_t* values(IntArray* a, int32_t n) { return a && a->m_length >= n ? a->data() : nullptr; }

// The product is taken in 64 bits because a long delta times t can pass 32. From 1000 with a delta
// of 512, t = 128 gives 1256 and t = 256 the exact end point.
int32_t sampleAt(int32_t from, int32_t delta, int32_t t) {
  return from + static_cast<int32_t>((int64_t{delta} * t) >> 8);
}

}  // namespace

bool cActor::rectsOverlap(IntArray* a, IntArray* b) {
  const int32_t* r = values(a, 4);
  const int32_t* q = values(b, 4);
  if (!r || !q) return false;
  return r[0] <= q[2] && r[2] >= q[0] && r[1] <= q[3] && r[3] >= q[1];
}

bool cActor::pointInRect(int32_t x, int32_t y, IntArray* rect) {
  const int32_t* r = values(rect, 4);
  return r && r[0] <= x && x <= r[2] && r[1] <= y && y <= r[3];
}

bool cActor::pointInBoxXY(int32_t x, int32_t y, IntArray* box) {
  const int32_t* b = values(box, 6);
  return b && b[0] <= x && x <= b[3] && b[1] <= y && y <= b[4];
}

// Equal z bounds mean no height limit, so a flat box matches at any z.
bool cActor::pointInBoxCoords(int32_t x, int32_t y, int32_t z, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                              int32_t y2, int32_t z2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2 && (z1 == z2 || (z1 <= z && z <= z2));
}

bool cActor::boxesOverlap(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, IntArray* box) {
  const int32_t* b = values(box, 6);
  if (!b) return false;
  // The height limit is dropped for a flat stored box only; equal z1 and z2 of the passed box are
  // compared as usual.
  return x1 <= b[3] && x2 >= b[0] && y1 <= b[4] && y2 >= b[1] && (b[2] == b[5] || (z1 <= b[5] && z2 >= b[2]));
}

bool cActor::segmentHitsBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, IntArray* box) {
  // This cheap test on the segment's bounding box also proves that the box has its six values,
  // which the direct reads below rely on.
  if (!boxesOverlap(std::min(x0, x1), std::min(y0, y1), std::min(z0, z1), std::max(x0, x1), std::max(y0, y1),
                    std::max(z0, z1), box))
    return false;
  const int32_t dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
  int32_t step = FLAT_SEGMENT_STEP;
  if (dy != 0) {
    const int32_t* b = box->data();
    const int64_t depth = int64_t{b[4] - b[1]} << 8;
    const int64_t travel = dy < 0 ? -int64_t{dy} : int64_t{dy};
    // Keeps the y travel between two samples within the box's depth. A box 2560 deep and a dy of
    // 10240 give 655360 / 10240 = 64, so t runs 0, 64, 128, 192, 256.
    step = static_cast<int32_t>(depth / travel);
  }
  // A box without depth gives step 0, which would keep the loop at t = 0 forever.
  if (step < 1) step = 1;
  for (int32_t t = 0; t <= SEGMENT_END; t += step)
    if (pointInBox(sampleAt(x0, dx, t), sampleAt(y0, dy, t), sampleAt(z0, dz, t), box)) return true;
  return false;
}

// Negating as unsigned avoids signed overflow; INT32_MIN comes back unchanged and still negative.
int32_t cActor::abs(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

IntArray* cActor::emptyRect() { return newArray<IntArray>(4); }

IntArray* cActor::screenRect(int32_t margin) {
  cActor* self = this;
  IntArray* rect = newArray<IntArray>(4);
  if (!rect) return nullptr;
  // Widens the margin by 10/7 before scaling, truncated: 7 becomes 10, 5 becomes 7.
  const int32_t m = margin * 10 / 7;
  const int32_t s = static_cast<int32_t>((int64_t{self->m_scale} * self->m_sizeFactor) >> 8);
  const int32_t* r = values(self->m_localRect, 4);
  // Without a local rectangle the result shrinks to the margin and border around the screen
  // position.
  const int32_t local[4] = {r ? r[0] : 0, r ? r[1] : 0, r ? r[2] : 0, r ? r[3] : 0};
  int32_t* out = rect->data();
  // With m_screenX 100, s 128, a left edge of -20 and m 10: 128 * -30 >> 8 is -15, so the edge
  // lands at 100 - 15 - 2 = 83.
  out[0] = self->m_screenX + ((s * (local[0] - m)) >> 8) - SCREEN_BORDER;
  out[1] = self->m_screenY + ((s * (local[1] - m)) >> 8) - SCREEN_BORDER;
  out[2] = self->m_screenX + ((s * (local[2] + m)) >> 8) + SCREEN_BORDER;
  out[3] = self->m_screenY + ((s * (local[3] + m)) >> 8) + SCREEN_BORDER;
  return rect;
}

IntArray* cActor::screenSquare(int32_t halfSize) {
  cActor* self = this;
  IntArray* rect = newArray<IntArray>(4);
  if (!rect) return nullptr;
  const int32_t s = static_cast<int32_t>((int64_t{self->m_scale} * self->m_sizeFactor) >> 8);
  int32_t* out = rect->data();
  // The shift rounds down, so the negative side can reach one pixel further: s 100 and halfSize 10
  // give -4 here and +3 on the right.
  out[0] = self->m_screenX + ((s * -halfSize) >> 8);
  out[1] = self->m_screenY + ((s * -halfSize) >> 8);
  out[2] = self->m_screenX + ((s * halfSize) >> 8);
  out[3] = self->m_screenY + ((s * halfSize) >> 8);
  return rect;
}
