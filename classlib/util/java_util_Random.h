// java_util_Random (class id 65): the 48-bit linear congruential generator of java.util.Random
// (multiplier 0x5DEECE66D, addend 0xB, modulus 2^48), with its seeding and bit selection, so a seed
// gives the published sequence of nextInt, nextInt(n), nextLong and nextFloat. There is no nextDouble,
// nextBoolean or nextBytes.
//
// The seed is read and replaced under the object's monitor in setSeed and in every step, so threads
// sharing one generator never lose or repeat a step; nextLong and the redraws of nextIntBounded take
// the monitor once per step, so other threads' draws may fall between them. The game also reads and
// writes seed directly under the same monitor.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_util_Random : public Object {
 public:
  static constexpr int64_t MULTIPLIER = 0x5DEECE66DLL;
  static constexpr int64_t ADDEND = 0xBLL;
  static constexpr int64_t MASK = (1LL << 48) - 1;

  // Only the low 48 bits are ever non-zero.
  int64_t seed = 0;

  void initFields();
  // Seeded from the millisecond clock.
  void init();
  void initWithSeed(int64_t s);
  void setSeed(int64_t s);
  // One generator step; the top bits (1..32) of the new seed as a signed int.
  int32_t next(int32_t bits);
  int32_t nextInt();
  // 0..n-1; n <= 0 makes IllegalArgumentException (string constant 262) pending, answers 0 and leaves
  // the seed alone.
  int32_t nextIntBounded(int32_t n);
  int64_t nextLong();
  // 0 <= result < 1, in steps of 2^-24.
  float nextFloat();
};

// The message of the IllegalArgumentException of nextIntBounded.
constexpr int RANDOM_BOUND_MESSAGE = 262;
