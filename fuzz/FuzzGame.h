// Shared by the fuzz targets of the game's readers: the shared runtime with the sprite engine and the
// game's statics registered before it starts.
#pragma once

#include "fuzz/FuzzRuntime.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/JavaArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzgame {

inline fuzzruntime::Runtime& runtime() {
  static bool registered = (registerSpriteEngine(), true);
  (void)registered;
  return fuzzruntime::Runtime::shared();
}

inline ByteArray* bytes(const uint8_t* data, size_t size) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(size));
  if (!a || a->m_length != static_cast<int32_t>(size)) return nullptr;
  if (size) std::memcpy(a->data(), data, size);
  return a;
}

}  // namespace fuzzgame
