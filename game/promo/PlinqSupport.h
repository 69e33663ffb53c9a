// Small helpers shared by the promotion module's files: the statics block, string constants, checked
// element reads of the module's tables and the catch-all of the module's failure handling.
#pragma once

#include "game/GameStatics.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace plinq {

inline GameStatics& S() { return gameStatics(); }

inline String* constant(int32_t n) { return StaticClass::getConstantString(n); }

// Takes an exception a call left pending (logged with where); true when there was one. The module
// catches every failure of the calls it makes.
bool failed(const char* where);

// Element k of a table, or null / 0 outside it (the tables come from data).
inline Object* at(ObjectArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : nullptr; }
inline String* stringAt(ObjectArray* a, int32_t k) { return static_cast<String*>(at(a, k)); }
inline int32_t intAt(IntArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : 0; }
inline void setAt(ObjectArray* a, int32_t k, Object* value) {
  if (a && k >= 0 && k < a->m_length) a->data()[k] = value;
}
inline void setIntAt(IntArray* a, int32_t k, int32_t value) {
  if (a && k >= 0 && k < a->m_length) a->data()[k] = value;
}
inline int32_t lengthOf(JavaArray* a) { return a ? a->m_length : 0; }

inline bool isEmpty(String* s) { return !s || s->length() == 0; }
inline bool same(String* a, String* b) { return a && b && a->equals(b); }
inline bool sameConstant(String* s, int32_t n) { return same(s, constant(n)); }
inline bool contains(String* s, String* part) { return s && part && s->indexOfStr(part) >= 0; }

// a followed by b; a missing text adds nothing.
String* join(String* a, String* b);
String* join(String* a, String* b, String* c);

}  // namespace plinq
