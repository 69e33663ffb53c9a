// cActor: the ground. The world has no height map: ramps, slabs and road strips (scenery, type 0) and
// moving platforms (type 10) are the ground, found in the draw list near the asking actor's depth.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SEARCH_AHEAD = 512001;  // just past 2000 units farther
constexpr int32_t SEARCH_BEHIND = 512000;  // 2000 units nearer
constexpr int32_t STEP_MARGIN = 1024;  // 4 units below the step limit
constexpr int32_t ROAD_SIDE_REACH = 256000;  // 1000 units across
constexpr int32_t ROAD_LOOK_AHEAD = 2048000;  // 8000 units
constexpr int32_t ROAD_EDGE_INSET = 25600;  // 100 units
constexpr int32_t AHEAD_SPEED = 5120;  // 20 units a tick into the screen
constexpr int32_t ABOVE_LIMIT = 12800;  // 50 units

int32_t drawListCount() {
  GameStatics& s = S();
  ObjectArray* list = s.cGame_drawList;
  return list ? (s.cGame_drawListCount < list->m_length ? s.cGame_drawListCount : list->m_length) : 0;
}

cActor* drawEntry(int32_t i) { return static_cast<cActor*>(S().cGame_drawList->data()[i]); }

bool isGroundType(cActor* e) { return e->m_type == ActorType::SCENERY || e->m_type == ActorType::NODE_MODEL; }

// The depth fraction (8.8) of y along a strip from its near end (0) to its far end (256).
int64_t stripFraction(cActor* o, int32_t y) {
  const int64_t depth = 2 * int64_t{o->m_halfDepth};
  return ((depth - o->m_y + y) << 8) / depth;
}

// The strip's left and right edge at fraction t, moved inwards by inset.
void stripEdges(cActor* o, int64_t t, int32_t inset, int32_t& left, int32_t& right) {
  const int64_t p0 = o->paramAt(0), p1 = o->paramAt(1);
  left = static_cast<int32_t>((((p0 - p1) * 256 * t) >> 8) - o->m_halfWidth + o->m_x + inset);
  right = static_cast<int32_t>((((p0 + p1) * 256 * t) >> 8) + o->m_x + o->m_halfWidth - inset);
}

int32_t platformHeight(cActor* o, int32_t x, int32_t y) {
  GameStatics& s = S();
  const int32_t slot = o->m_boxSlot;
  if (slot < 0 || !s.cActor_slotFlags || slot >= s.cActor_slotFlags->m_length) return cActor::NO_GROUND;
  if (s.cActor_slotFlags->data()[slot] & (BoxSlotFlags::DISABLED | BoxSlotFlags::FREE)) return cActor::NO_GROUND;
  if (!cActor::pointInBoxXY(x, y, o->m_box)) return cActor::NO_GROUND;
  auto* box = static_cast<IntArray*>(ObjectArray::get(s.cActor_slotBoxes, slot));
  if (!box || box->m_length < 6) return cActor::NO_GROUND;
  return box->data()[5] + 1;
}

int32_t rampHeight(cActor* o, int32_t y) {
  if (!o->m_box || o->m_box->m_length < 6) return cActor::NO_GROUND;
  const int32_t* b = o->m_box->data();
  // A ramp of no depth would divide by zero: it stands at its top.
  if (b[4] == b[1]) return b[5];
  const int64_t t = ((int64_t{y} - b[1]) << 8) / (int64_t{b[4]} - b[1]);
  return b[2] + static_cast<int32_t>((t * (int64_t{b[5]} - b[2])) >> 8);
}

int32_t stripHeight(cActor* o, int32_t x, int32_t y) {
  // A strip of no depth has no span to stand on.
  if (o->m_halfDepth == 0) return cActor::NO_GROUND;
  const int32_t depth = 2 * o->m_halfDepth;
  if (y < o->m_y - depth || y > o->m_y) return cActor::NO_GROUND;
  const int64_t t = stripFraction(o, y);
  int32_t left = 0, right = 0;
  stripEdges(o, t, 0, left, right);
  if (x < left || x > right) return cActor::NO_GROUND;
  return static_cast<int32_t>((t * (int64_t{o->paramAt(2)} << 8)) >> 8) + o->m_z;
}

// Entry e's top at (x, y) when e is a ground object whose footprint holds the point and the top is no
// higher than limit(e); NO_GROUND otherwise.
template <typename Limit>
int32_t acceptedTop(cActor* e, int32_t x, int32_t y, Limit limit) {
  if (!e || !isGroundType(e) || !cActor::pointInBoxXY(x, y, e->m_box)) return cActor::NO_GROUND;
  const int32_t h = cActor::surfaceHeightAt(e, x, y);
  return h <= limit(e) ? h : cActor::NO_GROUND;
}

// The highest top at (x, y) no higher than limit(e) among the ground objects whose footprint holds the
// point, from just past 2000 units farther than y down to 2000 units nearer; ties keep the farther.
template <typename Limit>
int32_t highestGround(int32_t x, int32_t y, Limit limit, cActor*& best) {
  best = nullptr;
  int32_t bestHeight = cActor::NO_GROUND;
  if (drawListCount() == 0) return bestHeight;
  for (int32_t i = cActor::findDrawListIndexByDepth(y + SEARCH_AHEAD); i >= 0; --i) {
    cActor* e = drawEntry(i);
    if (!e) continue;
    if (e->m_y < y - SEARCH_BEHIND) break;
    const int32_t h = acceptedTop(e, x, y, limit);
    if (h != cActor::NO_GROUND && h > bestHeight) {
      best = e;
      bestHeight = h;
    }
  }
  return bestHeight;
}

// The same over the entries past the window's far side: the draw list orders the ground by its far end,
// so a strip reaching more than 2000 units beyond y can still lie under the point. Ties keep the farther.
template <typename Limit>
int32_t highestGroundBeyond(int32_t x, int32_t y, Limit limit, cActor*& best) {
  best = nullptr;
  int32_t bestHeight = cActor::NO_GROUND;
  const int32_t n = drawListCount();
  if (n == 0) return bestHeight;
  for (int32_t i = cActor::findDrawListIndexByDepth(y + SEARCH_AHEAD) + 1; i < n; ++i) {
    cActor* e = drawEntry(i);
    const int32_t h = acceptedTop(e, x, y, limit);
    if (h != cActor::NO_GROUND && h >= bestHeight) {
      best = e;
      bestHeight = h;
    }
  }
  return bestHeight;
}

// The step rule: a top at most stepHeight - 4 units above the actor's feet, both vertical speeds counted.
auto stepLimit(cActor* self, int32_t stepHeight) {
  const int32_t z = self->m_z, allow = stepHeight - self->m_vz;
  return [z, allow](cActor* e) { return e->m_vz + z + allow - STEP_MARGIN; };
}

}  // namespace

int32_t cActor::surfaceHeightAt(cActor* o, int32_t x, int32_t y) {
  if (!o) return NO_GROUND;
  if (o->m_type == ActorType::NODE_MODEL) return platformHeight(o, x, y);
  if (o->m_type != ActorType::SCENERY) return NO_GROUND;
  return o->m_shape >= 0 ? rampHeight(o, y) : stripHeight(o, x, y);
}

int32_t cActor::findGroundBelow(int32_t stepHeight) {
  cActor* self = this;
  cActor* best = nullptr;
  const int32_t height = highestGround(self->m_x, self->m_y, stepLimit(self, stepHeight), best);
  self->m_support = best;
  return height;
}

int32_t cActor::findGroundBelowReaching(int32_t stepHeight) {
  cActor* self = this;
  const int32_t height = self->findGroundBelow(stepHeight);
  if (height != NO_GROUND) return height;
  cActor* best = nullptr;
  const int32_t beyond = highestGroundBeyond(self->m_x, self->m_y, stepLimit(self, stepHeight), best);
  self->m_support = best;
  return beyond;
}

int32_t cActor::highestGroundAt(int32_t x, int32_t y, int32_t z, int32_t step) {
  cActor* best = nullptr;
  return highestGround(x, y, [&](cActor*) { return z + step; }, best);
}

void cActor::keepWithinSupport(cActor* limitActor) {
  cActor* self = this;
  if (!self->m_support || self->m_y > self->m_support->m_y) {
    cActor* candidate = nullptr;
    if (limitActor && self->m_y <= limitActor->m_y) {
      candidate = limitActor;
    } else if (drawListCount() > 0) {
      int32_t bestDistance = INT32_MAX;
      const int32_t n = drawListCount();
      for (int32_t i = findDrawListIndexByDepth(limitActor ? limitActor->m_y : self->m_y); i < n; ++i) {
        cActor* e = drawEntry(i);
        if (!e) continue;
        if (candidate && e->m_y > self->m_y + ROAD_LOOK_AHEAD) break;
        if (e->m_type != ActorType::SCENERY) continue;
        const int32_t d = self->distanceTo(e);
        if (d < bestDistance && abs(self->m_x - e->m_x) < ROAD_SIDE_REACH && isGroundObject(e)) {
          candidate = e;
          bestDistance = d;
        }
      }
    }
    if (candidate && candidate->m_halfDepth > 0 && isGroundObject(candidate)) {
      self->m_support = candidate;
      S().cActor_supportHeight = surfaceHeightAt(candidate, self->m_x, self->m_y);
    }
  }
  cActor* support = self->m_support;
  if (!support || support->m_halfDepth < 1 || !isGroundObject(support)) return;
  int32_t left = 0, right = 0;
  stripEdges(support, stripFraction(support, self->m_y), ROAD_EDGE_INSET, left, right);
  if (self->m_x < left && self->m_vx <= 0) {
    self->m_x = left;
    self->m_vx = 0;
  }
  if (self->m_x > right && self->m_vx >= 0) {
    self->m_x = right;
    self->m_vx = 0;
  }
}

bool cActor::isGroundObject(cActor* o) { return !o || o->m_type == ActorType::SCENERY; }

bool cActor::isAboveObject(cActor* other) {
  return other && m_visible && m_vy >= AHEAD_SPEED && m_z - other->m_z < ABOVE_LIMIT &&
         pointInBoxXY(m_x, m_y, other->m_box);
}
