/*
 * Supplies absolute values, extremes, roots and trigonometry as functions without state. Angles
 * are in radians except where toRadians and toDegrees convert them.
 */
#include "classlib/lang/java_lang_Math.h"

#include <cmath>

int32_t java_lang_Math::abs(int32_t v) {
  // Negating as unsigned wraps, where negating the lowest int as signed would be undefined. For -5
  // the larger of -5 and 5 is taken; for -2147483648 both candidates are the same.
  int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
  return v > negated ? v : negated;
}

int64_t java_lang_Math::abs(int64_t v) { return v < 0 ? static_cast<int64_t>(0ull - static_cast<uint64_t>(v)) : v; }

float java_lang_Math::abs(float v) { return v >= 0 ? v : -v; }

double java_lang_Math::abs(double v) { return v >= 0 ? v : -v; }

int32_t java_lang_Math::max(int32_t a, int32_t b) { return a >= b ? a : b; }
int32_t java_lang_Math::min(int32_t a, int32_t b) { return a <= b ? a : b; }
int64_t java_lang_Math::maxLong(int64_t a, int64_t b) { return a >= b ? a : b; }
int64_t java_lang_Math::minLong(int64_t a, int64_t b) { return a <= b ? a : b; }

// Operand order matters, because a comparison with NaN is false: max(NaN, 1) is 1 but max(1, NaN)
// is NaN.
float java_lang_Math::max(float a, float b) { return a > b ? a : b; }
float java_lang_Math::min(float a, float b) { return a < b ? a : b; }
double java_lang_Math::max(double a, double b) { return a > b ? a : b; }
double java_lang_Math::min(double a, double b) { return a < b ? a : b; }

float java_lang_Math::sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
double java_lang_Math::sqrt(double v) { return std::sqrt(v); }
float java_lang_Math::sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
double java_lang_Math::sin(double v) { return std::sin(v); }
float java_lang_Math::cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
double java_lang_Math::cos(double v) { return std::cos(v); }
// An argument outside -1..1 gives NaN, here and in acos.
float java_lang_Math::asin(float v) { return static_cast<float>(std::asin(static_cast<double>(v))); }
float java_lang_Math::acos(float v) { return static_cast<float>(std::acos(static_cast<double>(v))); }
float java_lang_Math::tan(float v) { return static_cast<float>(std::tan(static_cast<double>(v))); }

// The signs of both arguments choose the quadrant: y = 1, x = -1 gives about 2.356, three quarters
// of pi.
float java_lang_Math::atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float java_lang_Math::toRadians(float degrees) { return static_cast<float>(degrees * 0.017453292519943295); }

float java_lang_Math::toDegrees(float radians) {
  // This product is rounded to float before the double multiplication, so merging the two steps
  // could change the last digits; radians beyond about 1.89e36 overflow to infinity here.
  float scaled = radians * 180.0f;
  return static_cast<float>(scaled * 0.3183098861837907);
}
