// Shared by the java.util tests: the string constants those classes use, a small key class and the
// pending-exception helper.
#pragma once

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_Hashtable.h"
#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"

#include <climits>
#include <string>
#include <vector>

namespace utiltest {

inline std::vector<std::string> constants() {
  std::vector<std::string> c(300, "");
  c[THROWABLE_DEFAULT_MESSAGE] = "default";
  c[ARRAY_INDEX_MESSAGE] = "Array index out of range: ";
  c[VECTOR_ILLEGAL_CAPACITY_TEXT] = "Illegal Capacity";
  c[HASHTABLE_ENUMERATOR_END_TEXT] = "Hashtable Enumerator";
  c[HASHTABLE_TEXT_OPEN] = "{";
  c[HASHTABLE_TEXT_EQUALS] = "=";
  c[HASHTABLE_TEXT_SEPARATOR] = ", ";
  c[HASHTABLE_TEXT_CLOSE] = "}";
  return c;
}

struct Raised {
  int classId = -1;  // -1: nothing was pending
  std::string message;
};

// The pending exception's class and message; the exception is cleared.
inline Raised takePending() {
  Raised r;
  Object* pending = Application::getPendingException();
  if (!pending) return r;
  r.classId = pending->m_classId;
  String* message = static_cast<java_lang_Throwable*>(pending)->getMessage();
  r.message = message ? message->toStdUtf8() : "";
  Application::clearPendingException();
  return r;
}

inline java_lang_Integer* integer(int32_t v) {
  java_lang_Integer* i = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  i->init(v);
  return i;
}

// A key whose hash can differ from its value, whose equals can be recorded or made to raise, and whose
// text is its value. Equal when the other object is a TestKey of the same value.
class TestKey : public Object {
 public:
  static std::vector<int32_t>* s_seen;  // when set, equals records the argument's value (INT32_MIN: null)
  int32_t m_value = 0;
  int32_t m_hash = 0;
  bool m_raises = false;  // equals and toString raise IllegalStateException

  bool equals(Object* other) override {
    auto* key = dynamic_cast<TestKey*>(other);
    if (s_seen) s_seen->push_back(key ? key->m_value : INT32_MIN);
    if (m_raises) {
      g_Throw(ID_java_lang_IllegalStateException);
      return false;
    }
    return key && key->m_value == m_value;
  }
  int32_t hashCode() override { return m_hash; }
  String* toString() override {
    if (m_raises) {
      g_Throw(ID_java_lang_IllegalStateException);
      return nullptr;
    }
    return String::valueOfInt(m_value);
  }

  static TestKey* create(int32_t value, int32_t hash, bool raises = false) {
    TestKey* k = newDefault<TestKey>(ID_Object);
    k->m_value = value;
    k->m_hash = hash;
    k->m_raises = raises;
    return k;
  }
  static TestKey* create(int32_t value) { return create(value, value); }
};

inline std::vector<int32_t>* TestKey::s_seen = nullptr;

}  // namespace utiltest
