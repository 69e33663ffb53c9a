/*
 * Sets two game statics at class start-up: a fixed number and a new array of six colours, which is
 * null if it cannot be allocated.
 */
#include "game/world/IKeys.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"

#include <algorithm>

namespace {
constexpr int32_t FRAME_CONSTANT = 38400;
constexpr int32_t QUAD_COLOURS[] = {0x482637, 0x482637, 0x60C0F0, 0x482637, 0x482637, 0x482637};
}  // namespace

void IKeys::staticInit() {
  gameStatics().IKeys_FRAME_CONSTANT = FRAME_CONSTANT;
  IntArray* colours = newArray<IntArray>(std::size(QUAD_COLOURS));
  if (colours) std::copy(std::begin(QUAD_COLOURS), std::end(QUAD_COLOURS), colours->data());
  gameStatics().IKeys_QUAD_COLOURS = colours;
}
