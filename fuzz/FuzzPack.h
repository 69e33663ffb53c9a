// Resource packs in memory for the fuzz targets of the game's loaders: one part, the items given at
// their numbers (a type byte, then their bytes), every other item empty (no bytes at all).
#pragma once

#include <cstdint>
#include <vector>

namespace fuzzpack {

struct Item {
  int32_t index;
  uint8_t type;
  std::vector<uint8_t> bytes;
};

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A pack of `count` items; items numbered outside it are left out.
inline std::vector<uint8_t> pack(int32_t count, const std::vector<Item>& items) {
  std::vector<std::vector<uint8_t>> bodies(static_cast<size_t>(count));
  for (const Item& item : items) {
    if (item.index < 0 || item.index >= count) continue;
    std::vector<uint8_t>& body = bodies[static_cast<size_t>(item.index)];
    body.assign(1, item.type);
    body.insert(body.end(), item.bytes.begin(), item.bytes.end());
  }
  std::vector<uint8_t> out;
  put16(out, static_cast<uint32_t>(count));
  put16(out, 1);
  put16(out, 0);
  uint32_t offset = 6 + 4 * static_cast<uint32_t>(count + 1);
  for (const std::vector<uint8_t>& body : bodies) {
    put32(out, offset);
    offset += static_cast<uint32_t>(body.size());
  }
  put32(out, offset);
  for (const std::vector<uint8_t>& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace fuzzpack
