// Helpers for hand-written compiled-style code: Java arithmetic, the pending-exception protocol,
// call traces and synchronized regions.
//
// Compiled code never throws C++ exceptions. A throw stores a pending exception and returns; every
// call that can throw is followed by a check; a method with handlers searches its handler table.
//
//   int32_t Example::parse(String* text) {
//     CallTraceGuard trace("Example::parse");
//     static const int32_t HANDLERS[] = {ID_java_lang_NumberFormatException, 0, 1, 0};
//     int32_t value = Parser::parseInt(text);
//     if (Application::checkPending(0)) {
//       if (Application::findHandler(HANDLERS) < 0) return 0;   // not ours: the caller checks
//       value = -1;                                              // handler 0
//     }
//     return value;
//   }
#pragma once

#include "runtime/Application.h"
#include "runtime/Object.h"

#include <climits>
#include <cstdint>

// Pushes a method name on the calling thread's call trace for the scope.
class CallTraceGuard {
 public:
  explicit CallTraceGuard(const char* name) { Application::pushCallTrace(name); }
  ~CallTraceGuard() { Application::leaveMethod(); }
  CallTraceGuard(const CallTraceGuard&) = delete;
  CallTraceGuard& operator=(const CallTraceGuard&) = delete;
};

// Holds an object's monitor for the scope: it is left on every return, pending exception or not.
class SynchronizedGuard {
 public:
  explicit SynchronizedGuard(Object* object) : m_object(object) { Object::monitorEnter(object); }
  ~SynchronizedGuard() { Object::monitorExit(m_object); }
  SynchronizedGuard(const SynchronizedGuard&) = delete;
  SynchronizedGuard& operator=(const SynchronizedGuard&) = delete;

 private:
  Object* m_object;
};

// Makes a new exception of the class pending (no-argument constructor).
void g_Throw(int classId);

// Java's integer arithmetic: wrap-around, masked shift counts, truncating division; division by zero
// makes java_lang_ArithmeticException pending and yields 0; MIN / -1 is MIN.
namespace java {

inline int32_t idiv(int32_t a, int32_t b) {
  if (b == 0) {
    g_Throw(ID_java_lang_ArithmeticException);
    return 0;
  }
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}

inline int32_t irem(int32_t a, int32_t b) {
  if (b == 0) {
    g_Throw(ID_java_lang_ArithmeticException);
    return 0;
  }
  if (b == -1) return 0;
  return a % b;
}

inline int64_t ldiv(int64_t a, int64_t b) {
  if (b == 0) {
    g_Throw(ID_java_lang_ArithmeticException);
    return 0;
  }
  if (a == INT64_MIN && b == -1) return INT64_MIN;
  return a / b;
}

inline int64_t lrem(int64_t a, int64_t b) {
  if (b == 0) {
    g_Throw(ID_java_lang_ArithmeticException);
    return 0;
  }
  if (b == -1) return 0;
  return a % b;
}

inline int32_t ishl(int32_t a, int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31)); }
inline int32_t ishr(int32_t a, int32_t n) { return a >> (n & 31); }
inline int32_t iushr(int32_t a, int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(a) >> (n & 31)); }
inline int64_t lshl(int64_t a, int32_t n) { return static_cast<int64_t>(static_cast<uint64_t>(a) << (n & 63)); }
inline int64_t lshr(int64_t a, int32_t n) { return a >> (n & 63); }
inline int64_t lushr(int64_t a, int32_t n) { return static_cast<int64_t>(static_cast<uint64_t>(a) >> (n & 63)); }

// Float to int as Java does it: NaN is 0, out-of-range values saturate.
inline int32_t f2i(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}
inline int64_t f2l(double v) {
  if (v != v) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace java
