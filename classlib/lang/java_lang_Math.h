// java_lang_Math (class id 44): no instances; its operations are natives.
//
// They keep the device library's rules rather than Java's where the two differ:
// - abs of the most negative int or long is that value itself; abs of a float or double is v when
//   v >= 0, else -v, so abs(-0.0) stays -0.0 and a NaN keeps its payload with the sign flipped.
// - max(a, b) is a when a > b, else b; min(a, b) is a when a < b, else b. So a NaN first operand
//   yields the second operand (Java: NaN), and of 0.0 and -0.0 the second one wins.
// - The float functions compute in double precision and narrow the result to float.
#pragma once

#include <cstdint>

class java_lang_Math {
 public:
  static int32_t abs(int32_t v);
  static int64_t abs(int64_t v);
  static float abs(float v);
  static double abs(double v);

  static int32_t max(int32_t a, int32_t b);
  static int32_t min(int32_t a, int32_t b);
  static int64_t maxLong(int64_t a, int64_t b);
  static int64_t minLong(int64_t a, int64_t b);
  static float max(float a, float b);
  static float min(float a, float b);
  static double max(double a, double b);
  static double min(double a, double b);

  static float sqrt(float v);
  static double sqrt(double v);
  static float sin(float v);
  static double sin(double v);
  static float cos(float v);
  static double cos(double v);
  static float asin(float v);
  static float acos(float v);
  static float tan(float v);
  static float atan2(float y, float x);

  static float toRadians(float degrees);
  static float toDegrees(float radians);
};
