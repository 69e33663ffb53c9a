// Typed values, written from the format: a header byte (bits 0-2 kind, bit 3 count width, bits 4-7
// element width code), a count (u16 with bit 3, else u8) and the elements, little-endian. Kind 0 is
// byte[] (one byte each), 1 short[] (width 0: signed bytes, else 2 bytes), 2 int[] (width 0: signed
// bytes, 1: 2 bytes sign-extended, 2: 4 bytes), 3 to 7 Object[] of nested values.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit {

struct TypedValue {
  enum Kind { Bytes = 0, Shorts = 1, Ints = 2, List = 3 };
  Kind kind = Bytes;
  std::vector<int32_t> numbers;
  std::vector<TypedValue> items;
  int width = -1;         // element width code; -1: the smallest that holds every number
  int listKind = 3;       // 3..7 for lists
  bool wideCount = false; // u16 count even when it fits a byte

  static TypedValue bytes(std::vector<int32_t> v) { return {Bytes, std::move(v), {}}; }
  static TypedValue shorts(std::vector<int32_t> v) { return {Shorts, std::move(v), {}}; }
  static TypedValue ints(std::vector<int32_t> v) { return {Ints, std::move(v), {}}; }
  static TypedValue list(std::vector<TypedValue> v) { return {List, {}, std::move(v)}; }
};

// Throws DataError for a count above 65535 or a number its width cannot hold.
std::vector<uint8_t> writeTypedValue(const TypedValue& value);

}  // namespace datakit
