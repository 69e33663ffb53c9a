// Shared by the fuzz targets that run the game's own code paths (painters, level sprite recipes,
// sound loading): the shared runtime with every game class registered before it starts, so the
// game's static initialisers, its drawing hooks of the sprite engine and its statics are those the
// program runs with.
#pragma once

#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzRuntime.h"
#include "game/GameRegistration.h"

#include <cstddef>
#include <cstdint>

namespace fuzzfullgame {

inline fuzzruntime::Runtime& runtime() {
  static bool registered = (registerGameClasses(), true);
  (void)registered;
  return fuzzruntime::Runtime::shared();
}

using fuzzgame::bytes;

// Reads the input front to back; past its end every value is 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  int32_t i32() { return static_cast<int32_t>(u16() | static_cast<uint32_t>(u16()) << 16); }
  const uint8_t* rest() const { return m_data + (m_pos < m_size ? m_pos : m_size); }
  size_t left() const { return m_pos < m_size ? m_size - m_pos : 0; }
  void skip(size_t n) { m_pos = n < left() ? m_pos + n : m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

}  // namespace fuzzfullgame
