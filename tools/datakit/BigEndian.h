// Every number in the system's data files is big-endian, as DataOutputStream writes it.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit {

inline void putUint16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

inline void putInt16(std::vector<uint8_t>& out, int16_t value) { putUint16(out, static_cast<uint16_t>(value)); }

inline void putInt32(std::vector<uint8_t>& out, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  out.push_back(static_cast<uint8_t>(bits >> 24));
  out.push_back(static_cast<uint8_t>(bits >> 16));
  out.push_back(static_cast<uint8_t>(bits >> 8));
  out.push_back(static_cast<uint8_t>(bits));
}

}  // namespace datakit
