/*
 * Turns a tree of typed values into bytes, depth first. Each call appends its header and count,
 * then its numbers or its nested items, to one output vector shared by the whole recursion. That
 * vector is local to the entry point, so a throw at any depth discards it.
 */
#include "tools/datakit/TypedValueWriter.h"

#include "tools/datakit/DataError.h"

#include <algorithm>

namespace datakit {

namespace {

bool fits(int32_t v, int bytes) {
  return bytes == 1 ? v >= -128 && v <= 127 : bytes == 2 ? v >= -32768 && v <= 32767 : true;
}

void write(const TypedValue& v, std::vector<uint8_t>& out) {
  const size_t count = v.kind == TypedValue::List ? v.items.size() : v.numbers.size();
  if (count > 65535) throw DataError("typed value: more than 65535 elements");
  int width = v.width;
  if (width < 0) {
    width = 0;
    for (int32_t n : v.numbers) {
      if (v.kind == TypedValue::Shorts && !fits(n, 1)) width = 1;
      // Widths only grow here: 5 keeps code 0, 200 exceeds a signed byte and raises it to 1, 40000
      // raises it to 2.
      if (v.kind == TypedValue::Ints && !fits(n, 1)) width = std::max(width, fits(n, 2) ? 1 : 2);
    }
  }
  const bool wide = v.wideCount || count > 255;
  const int kind = v.kind == TypedValue::List ? v.listKind : v.kind;
  // Ints holding just 200 give header 0x12 (kind 2, width code 1), count 01, then C8 00.
  out.push_back(static_cast<uint8_t>((kind & 7) | (wide ? 8 : 0) | (width & 15) << 4));
  out.push_back(static_cast<uint8_t>(count));
  if (wide) out.push_back(static_cast<uint8_t>(count >> 8));
  if (v.kind == TypedValue::List) {
    for (const TypedValue& item : v.items) write(item, out);
    return;
  }
  int bytes = 1;
  if (v.kind == TypedValue::Shorts) bytes = width == 0 ? 1 : 2;
  if (v.kind == TypedValue::Ints) bytes = width == 0 ? 1 : width == 1 ? 2 : 4;
  for (int32_t n : v.numbers) {
    if (v.kind != TypedValue::Bytes && !fits(n, bytes)) throw DataError("typed value: number does not fit its width");
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  }
}

}  // namespace

std::vector<uint8_t> writeTypedValue(const TypedValue& value) {
  std::vector<uint8_t> out;
  write(value, out);
  return out;
}

}  // namespace datakit
