/*
 * Turns one 48-bit seed into ints, longs and floats. Seeding scrambles the given value; after that
 * next is the step that advances the seed, and the typed draws shape the bits it returns, so the
 * number and order of steps decide the sequence.
 */
#include "classlib/util/java_util_Random.h"

#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

void java_util_Random::initFields() { seed = 0; }

void java_util_Random::init() {
  initFields();
  setSeed(java_lang_System::currentTimeMillis());
}

void java_util_Random::initWithSeed(int64_t s) {
  initFields();
  setSeed(s);
}

void java_util_Random::setSeed(int64_t s) {
  SynchronizedGuard sync(this);
  seed = (s ^ MULTIPLIER) & MASK;
}

int32_t java_util_Random::next(int32_t bits) {
  SynchronizedGuard sync(this);
  // The product may wrap at 64 bits, since the mask keeps just the low 48. Asking for 31 bits
  // shifts by 17 and cannot give a negative int.
  uint64_t stepped = static_cast<uint64_t>(seed) * static_cast<uint64_t>(MULTIPLIER) + static_cast<uint64_t>(ADDEND);
  seed = static_cast<int64_t>(stepped) & MASK;
  return static_cast<int32_t>(java::lushr(seed, 48 - bits));
}

int32_t java_util_Random::nextInt() {
  SynchronizedGuard sync(this);
  return next(32);
}

int32_t java_util_Random::nextIntBounded(int32_t n) {
  if (n <= 0) {
    Application::throwException(java_lang_Throwable::createWithMessage(
        ID_java_lang_IllegalArgumentException, StaticClass::getConstantString(RANDOM_BOUND_MESSAGE)));
    return 0;
  }
  // A power of two takes the top bits of the draw: n = 8 keeps the upper 3 of 31.
  if ((n & -n) == n) return static_cast<int32_t>((static_cast<int64_t>(n) * next(31)) >> 31);
  int32_t bits;
  int32_t val;
  do {
    bits = next(31);
    val = bits % n;
  } while (bits - val + (n - 1) < 0);  // wraps for the top partial range of bits, which is redrawn
  return val;
}

int64_t java_util_Random::nextLong() {
  int64_t high = next(32);
  int64_t low = next(32);
  return java::lshl(high, 32) + low;
}

float java_util_Random::nextFloat() {
  SynchronizedGuard sync(this);
  // A float holds 24 bits exactly, so the quotient cannot round up to 1.
  return static_cast<float>(next(24)) / static_cast<float>(1 << 24);
}
