// Util (class 137): a list of string constants, four number constants and the little-endian
// byte-array operations of the game's stored data. A bad offset reads 0 or writes nothing (logged).
#pragma once

#include <cstdint>

class ByteArray;

class Util {
 public:
  static void staticInit();
  // Return the offset after what they wrote.
  static int32_t writeShortLE(ByteArray* b, int32_t off, int32_t v);
  static int32_t writeIntLE(ByteArray* b, int32_t off, int32_t v);
  // A signed 16-bit value.
  static int32_t readShortLE(ByteArray* b, int32_t off);
  static int32_t readIntLE(ByteArray* b, int32_t off);
};
