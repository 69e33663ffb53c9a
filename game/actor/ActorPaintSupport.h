// What the actor painters share: the sprite tables, the projection of a world point on its own, and a
// log line the first time a piece is left out for a given cause.
#pragma once

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "game/support/UsageRecorder.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace actorpaint {

// Tells the test seam that painter `painter` was called on a.
inline void tellSeam(const char* painter, cActor* a, int32_t partList = 0, int32_t flag = 0) {
  if (cActor::s_testPainterRecorder) cActor::s_testPainterRecorder(painter, a, partList, flag);
}

inline ASpriteEx* actorSprite(int32_t id) {
  ObjectArray* sprites = gameStatics().cActor_sprites;
  ASpriteEx* sprite =
      sprites && id >= 0 && id < sprites->m_length ? static_cast<ASpriteEx*>(sprites->data()[id]) : nullptr;
  // -1 is the painters' "no sprite".
  if (UsageRecorder::on() && id != -1)
    UsageRecorder::report({UsageRequest::SPRITE_SLOT, cGame::SPRITE_PACK_TEXT, id, -1, -1, sprite != nullptr});
  return sprite;
}

// a * focal / d in 64 bits, kept in 32; d must not be 0.
inline int32_t perspective(int64_t a, int32_t focal, int32_t d) {
  return static_cast<int32_t>(java::ldiv(a * focal, d));
}

// The screen point of world point (x, y, z) (24.8); false when it lies at the camera's depth.
inline bool projectPoint(int32_t x, int32_t y, int32_t z, int32_t& sx, int32_t& sy) {
  GameStatics& s = gameStatics();
  const int32_t d = y - s.cGame_cameraY;
  if (d == 0) return false;
  sx = s.cGame_screenCentreX + perspective(int64_t{x} - s.cGame_cameraX, s.cGame_focalLength, d);
  sy = s.cGame_horizonY + perspective(int64_t{s.cGame_cameraZ} - z, s.cGame_focalLength, d);
  return true;
}

// Logs once per cause (a static bool of the caller) that a piece was left out.
inline void noteSkipped(bool& said, const char* what) {
  if (said) return;
  said = true;
  g_DebugLog("actor painter: %s; not drawn", what);
}

}  // namespace actorpaint
