// cActor: shapes, the scenery made of faces and billboards in whole units around an actor, projected
// corner by corner: walls as textured quadrilaterals, flat triangles in their colour, billboards as
// stretched sprite frames. Records paint from the last to the first, so the record order decides what
// covers what. Also the painters of animated scenery (a cycle of shapes) and of near/far scenery.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstdlib>

using actorpaint::perspective;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t RECORD_FACE = 0;
constexpr int32_t RECORD_BILLBOARD = 1;
constexpr int32_t FACE_HIDDEN = 0x400;
constexpr int32_t FACE_WALL = 1;
constexpr int32_t FACE_FLOOR = 2;
constexpr int32_t FACE_SLANTED_WALL = 4;
constexpr int32_t FACE_FLOOR_TOO = 8;
// Level-object flags of the carrying actor.
constexpr int32_t SHAPE_MIRRORED = 2;
// The mask contains the distant bit, so either bit gives the shape the longer part view distance.
// Bit 8 alone also lifts the depth limit of billboards and fixes the left-right order of walls by
// the mirror flag.
constexpr int32_t SHAPE_FAR = 4 | 8;
constexpr int32_t SHAPE_DISTANT = 8;
constexpr int32_t SHAPE_BEHIND_PLAYER = 32;
constexpr int32_t LATERAL_LIMIT = 3000;
constexpr int32_t BEHIND_CAMERA_DEPTH = 6;
// This list has three ids more than the billboard one: 162, 150 and 159 end a shape when they
// appear on a wall, yet still paint as billboards.
constexpr int32_t WALL_EXCLUDED[] = {113, 107, 108, 42, 43, 46, 47, 48, 49, 162, 150, 159, 167};
constexpr int32_t BILLBOARD_EXCLUDED[] = {113, 107, 108, 42, 43, 46, 47, 48, 49, 167};
constexpr int32_t INVISIBLE_COLOURS[] = {0xFF00FF, 0xE100E1};
// Debug display values that hide one kind of record.
constexpr int32_t HIDE_WALLS = 3, HIDE_BILLBOARDS = 4, HIDE_TRIANGLES = 5;
constexpr int32_t OUTLINE_RECORDS = 2;
constexpr int32_t PROFILE_WALLS = 1, PROFILE_FLOORS = 2, PROFILE_BILLBOARDS = 3, PROFILE_TRIANGLES = 4;

template <size_t N>
bool listed(const int32_t (&list)[N], int32_t v) {
  return std::find(std::begin(list), std::end(list), v) != std::end(list);
}

// The record's id is first translated to an index into the shared sprites. An index out of range
// or an empty slot gives null, so a caller has to test the result before it reads the sprite.
ASpriteEx* texture(int32_t id) {
  ObjectArray* shared = S().cGame_sharedSprites;
  const int32_t index = cGame::getSharedSpriteId(id);
  if (!shared || index < 0 || index >= shared->m_length) return nullptr;
  return static_cast<ASpriteEx*>(shared->data()[index]);
}

void noteMissingTexture() {
  static bool said = false;
  actorpaint::noteSkipped(said, "a shape record whose texture sprite is missing");
}

// The values the records of one shape share. dx, dz and d are the actor's offset from the camera
// in whole units, fraction dropped; dz is camera minus actor, because screen y grows downwards.
struct ShapeView {
  Graphics* g;
  int32_t palette, dx, dz, d, drawDistance;
  bool mirrored, distant;
  int32_t screenX(int32_t x, int32_t depth) const {
    return S().cGame_screenCentreX + perspective(x, S().cGame_focalLength, depth);
  }
  int32_t screenY(int32_t z, int32_t depth) const {
    return S().cGame_horizonY + perspective(z, S().cGame_focalLength, depth);
  }
  // Mirroring reflects a record about the actor's own x, not about the screen: with dx 100, an x
  // of 30 lands at 130 normally and at 70 mirrored.
  int32_t across(int32_t x) const { return mirrored ? dx - x : dx + x; }
};

// A face; false when an excluded wall texture ends the shape.
bool paintFace(const ShapeView& v, const int16_t* r, int32_t index) {
  GameStatics& s = S();
  // A face record holds its kind, two words that are either a colour or a texture id, three
  // corners as (x, depth, height) from index 3, and its flags at 12.
  const int32_t flags = r[12];
  if (flags & FACE_HIDDEN) return true;
  int32_t depth[3], x[3], z[3], sx[3], sy[3];
  bool anyAhead = false;
  for (int32_t k = 0; k < 3; ++k) {
    depth[k] = r[3 * k + 4] + v.d;
    anyAhead = anyAhead || depth[k] >= 1;
  }
  // A face is dropped only when all three corners are behind the camera; one corner ahead is
  // enough to keep it.
  if (!anyAhead) return true;
  for (int32_t k = 0; k < 3; ++k) {
    // A corner behind the camera is pulled to a small positive depth, since it can't be projected
    // from zero or below. With d 10 and a corner at -20 the depth is -10 and becomes 6, so the
    // corner is thrown far outwards instead of flipping over.
    if (depth[k] < 1) depth[k] = BEHIND_CAMERA_DEPTH;
    x[k] = v.across(r[3 * k + 3]);
    z[k] = v.dz - r[3 * k + 5];
    sx[k] = v.screenX(x[k], depth[k]);
    sy[k] = v.screenY(z[k], depth[k]);
  }
  const int32_t textureId = r[2] & 0xFF;
  // The wall bits are tested before the floor bits, so a face with both counts as a wall. A face
  // with none of them falls through to the flat triangle, where the same two words are read as a
  // colour.
  if (flags & (FACE_WALL | FACE_SLANTED_WALL)) {
    if (s.cGame_debugOverlayMode == HIDE_WALLS) return true;
    cGame::startProfileTimer(PROFILE_WALLS);
    // Records store three corners, so the fourth is derived. A plain wall takes the third corner's
    // height at the first corner's depth; a slanted one completes a parallelogram: heights -40,
    // -30 and 10 give 10 + 30 - 40 = 0.
    const int32_t y4 = (flags & FACE_WALL) ? v.screenY(z[2], depth[0]) : v.screenY(z[2] - z[1] + z[0], depth[2]);
    if (listed(WALL_EXCLUDED, textureId)) return false;  // the rest of the shape is not painted
    ASpriteEx* sprite = texture(textureId);
    if (!sprite) {
      noteMissingTexture();
      cGame::stopProfileTimer(PROFILE_WALLS);
      return true;
    }
    ActorDraw::setPalette(sprite, v.palette);
    bool inOrder;
    // A distant shape orders its corners by the mirror flag alone, the others by their projected
    // x. On a tie an unmirrored wall counts as in order and a mirrored one as swapped.
    if (v.distant)
      inOrder = !v.mirrored;
    else
      inOrder = v.mirrored ? sx[0] < sx[1] : sx[0] <= sx[1];
    // The span painter stretches the texture's top row along the first pair of corners and its bottom
    // row along the last pair: P1, P2 (walls come with that edge uppermost: the loader rewrites plain
    // walls so, slanted ones are stored so), then the corners below P2 and P1; flipped when P2 is the
    // left one, so the texture reads from the left.
    int32_t c[8] = {sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[0], y4};
    if (!inOrder) {
      // Swapping the top pair means swapping the bottom pair too: the third corner passed must lie
      // below the second and the fourth below the first, or the quadrilateral would cross itself.
      const int32_t swapped[8] = {sx[1], sy[1], sx[0], sy[0], sx[0], y4, sx[2], sy[2]};
      std::copy(std::begin(swapped), std::end(swapped), c);
    }
    ActorDraw::paintModuleSpan(sprite, 0, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], inOrder ? 0 : 1);
    if (s.cGame_debugCollisionMode == OUTLINE_RECORDS)
      cActor::paintDebugQuad(v.g, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], index);
    cGame::stopProfileTimer(PROFILE_WALLS);
    return true;
  }
  if (flags & (FACE_FLOOR | FACE_FLOOR_TOO)) {
    cGame::startProfileTimer(PROFILE_FLOORS);
    ActorDraw::setPalette(texture(textureId), v.palette);
    cGame::stopProfileTimer(PROFILE_FLOORS);
    return true;
  }
  // Both words are masked because they are signed: without it a low word of 0x80C0 would extend to
  // 0xFFFF80C0 and wipe out the high half. Words 0x00FF and 0x00FF make 0xFF00FF, which is one of
  // the invisible colours.
  const int32_t colour = ((r[1] & 0xFFFF) << 16) | (r[2] & 0xFFFF);
  if (listed(INVISIBLE_COLOURS, colour)) return true;
  const int32_t minX = std::min({sx[0], sx[1], sx[2]}), maxX = std::max({sx[0], sx[1], sx[2]});
  const int32_t minY = std::min({sy[0], sy[1], sy[2]}), maxY = std::max({sy[0], sy[1], sy[2]});
  // Rejects by bounding box against an 800 by 480 screen. A triangle can pass and still miss the
  // screen, which is left to the clipped fill.
  if (maxX < 0 || maxY < 0 || minX > 799 || minY > 479) return true;
  if (s.cGame_debugOverlayMode == HIDE_TRIANGLES) return true;
  cGame::startProfileTimer(PROFILE_TRIANGLES);
  ActorDraw::setColor(v.g, colour);
  ActorDraw::fillTriangleClipped(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], v.g);
  if (s.cGame_debugCollisionMode == OUTLINE_RECORDS)
    cActor::paintDebugTriangle(v.g, sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], index);
  cGame::stopProfileTimer(PROFILE_TRIANGLES);
  return true;
}

void paintBillboard(const ShapeView& v, const int16_t* r) {
  const int32_t db = r[3] + v.d;
  // The lower bound keeps the projection depth positive. The upper one is waived for distant
  // shapes, whose actor has already passed the view distance test.
  if (db < 1 || (!v.distant && db > v.drawDistance)) return;
  if (S().cGame_debugOverlayMode == HIDE_BILLBOARDS) return;
  cGame::startProfileTimer(PROFILE_BILLBOARDS);
  // The record gives two opposite corners, (r[2], r[4]) and (r[5], r[6]), sharing one depth, so
  // the billboard always faces the screen.
  const int32_t sx1 = v.screenX(v.across(r[2]), db), sx2 = v.screenX(v.across(r[5]), db);
  const int32_t sy1 = v.screenY(v.dz - r[4], db), sy2 = v.screenY(v.dz - r[6], db);
  const int32_t textureId = r[1] & 0xFF;
  // An excluded id only leaves this billboard unpainted, whereas an excluded wall ends the shape.
  // The list is asked again below so that an exclusion isn't reported as a missing texture.
  ASpriteEx* sprite = listed(BILLBOARD_EXCLUDED, textureId) ? nullptr : texture(textureId);
  ShortArray* rect = nullptr;
  if (sprite && sprite->m_frameIndexRects && sprite->m_frameIndexRects->m_length > 0)
    rect = static_cast<ShortArray*>(sprite->m_frameIndexRects->data()[0]);
  // Width and height of the first frame become divisors below, so a missing or zero size has to
  // drop the sprite here.
  if (sprite && (!rect || rect->m_length < 2 || rect->data()[0] == 0 || rect->data()[1] == 0)) {
    static bool said = false;
    actorpaint::noteSkipped(said, "a billboard texture without a frame size");
    sprite = nullptr;
  } else if (!sprite && !listed(BILLBOARD_EXCLUDED, textureId)) {
    noteMissingTexture();
  }
  if (sprite) {
    // The scale is in 1/256: a billboard 120 pixels wide on screen with a frame 60 wide gives (120
    // << 8) / 60 = 512, double size.
    const int32_t scaleX = java::idiv(std::abs(sx2 - sx1) << 8, rect->data()[0]);
    const int32_t scaleY = java::idiv(std::abs(sy2 - sy1) << 8, rect->data()[1]);
    // A flipped frame is anchored at the right edge of the span, an unflipped one at the left.
    const int32_t x = v.mirrored ? std::max(sx1, sx2) : std::min(sx1, sx2);
    ActorDraw::setPalette(sprite, v.palette);
    ActorDraw::paintFrameScaled(sprite, 0, scaleX, scaleY, x, sy2, v.mirrored ? 1 : 0, v.distant ? v.d >> 2 : db, 255,
                                0);
  }
  cGame::stopProfileTimer(PROFILE_BILLBOARDS);
}

// Shape `shape`'s records (count and array), or false when the level has no such shape.
bool shapeRecords(int32_t shape, ObjectArray*& records, int32_t& count) {
  GameStatics& s = S();
  ObjectArray* sets = s.cGame_levelSetRecords;
  ShortArray* counts = s.cGame_levelSetRecordCount;
  if (!sets || !counts || shape < 0 || shape >= sets->m_length || shape >= counts->m_length) return false;
  records = static_cast<ObjectArray*>(sets->data()[shape]);
  if (!records) return false;
  // The stored count is capped by the array's length, so the painting loop can't read past the
  // end; a negative count simply paints nothing.
  count = std::min<int32_t>(counts->data()[shape], records->m_length);
  return true;
}

}  // namespace

void cActor::paintProjectedModel(cActor* a, Graphics* g, int32_t shape, int32_t palette) {
  actorpaint::tellSeam("paintProjectedModel", a, shape, palette);
  if (!a || shape < 0) return;
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  // An actor nearer than the player is skipped unless its flag lets it show there.
  if (!(a->m_objectFlags & SHAPE_BEHIND_PLAYER) && player && a->m_y < player->m_y) return;
  ShapeView v{};
  v.g = g;
  v.palette = palette;
  v.dx = (a->m_x - s.cGame_cameraX) >> 8;
  v.dz = (s.cGame_cameraZ - a->m_z) >> 8;
  v.d = (a->m_y - s.cGame_cameraY) >> 8;
  v.mirrored = (a->m_objectFlags & SHAPE_MIRRORED) != 0;
  v.distant = (a->m_objectFlags & SHAPE_DISTANT) != 0;
  v.drawDistance = (a->m_objectFlags & SHAPE_FAR) ? s.cGame_partViewDistance : s.cGame_modelViewDistance;
  // Tests the actor's origin only. Its records add their own offsets, which is why single corners
  // can still end up behind the camera.
  if (v.d < 1 || v.d > v.drawDistance || v.dx < -LATERAL_LIMIT || v.dx > LATERAL_LIMIT) return;
  ObjectArray* records;
  int32_t count;
  if (!shapeRecords(shape, records, count)) return;
  for (int32_t i = count - 1; i >= 0; --i) {
    auto* record = static_cast<ShortArray*>(records->data()[i]);
    if (!record || record->m_length < 1) continue;
    const int16_t* r = record->data();
    // The length tests match the highest index each painter reads, 12 for a face and 6 for a
    // billboard; a shorter record is skipped.
    if (r[0] == RECORD_FACE && record->m_length >= 13) {
      if (!paintFace(v, r, i)) return;
    } else if (r[0] == RECORD_BILLBOARD && record->m_length >= 7) {
      paintBillboard(v, r);
    }
  }
}

void cActor::paintType11(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType11", a);
  if (!a) return;
  paintProjectedModel(a, g, a->m_shape, 0);
  ShortArray* cycle = a->m_params;
  if (!cycle) return;  // no cycle: its own shape only
  // The range is tested before the entry is read, and a negative entry ends the cycle early: with
  // {5, 6, -1} the timer shows 5, 6, then meets -1 and restarts at 5. The timer moves on with
  // every call, also outside play, when only the actor's own shape is painted.
  if (a->m_timer < 0 || a->m_timer >= cycle->m_length || cycle->data()[a->m_timer] < 0) a->m_timer = 0;
  if (S().cGame_state == GameState::PLAY && cycle->m_length > 0)
    paintProjectedModel(a, g, cycle->data()[a->m_timer], 0);
  a->m_timer++;
}

void cActor::paintType14(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType14", a);
  if (!a) return;
  GameStatics& s = S();
  if (s.cActor_player && a->m_y < s.cActor_player->m_y) return;
  const int32_t d = (a->m_y - s.cGame_cameraY) >> 8;
  const int32_t dx = (a->m_x - s.cGame_cameraX) >> 8;
  if (d < 1 || d > s.cGame_partViewDistance || dx < -LATERAL_LIMIT || dx > LATERAL_LIMIT) return;
  // Halfway between the two view distances: 1000 and 2000 give 1500, and the far shape starts
  // beyond that.
  const int32_t threshold =
      s.cGame_modelViewDistance + java::idiv((s.cGame_partViewDistance - s.cGame_modelViewDistance) * 50, 100);
  // Without a far shape the near one stands in.
  const bool far = d > threshold && a->m_params && a->m_params->m_length > 0;
  // The callee applies its own limits again. With the part distance the larger one, a far shape
  // shows only if the actor carries flag 4 or 8, since otherwise the model distance already
  // rejects it.
  paintProjectedModel(a, g, far ? a->m_params->data()[0] : a->m_shape, 0);
}
