#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_HashtableEntry.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

#include <climits>

namespace {

// Moves down the buckets until an entry waits; false when none is left. Once exhausted, index keeps
// counting down on each call but stops at the smallest int instead of wrapping round to the top.
bool scanBuckets(java_util_Hashtable_HashtableEnumerator* en) {
  while (!en->entry) {
    if (en->index <= 0) {
      if (en->index > INT32_MIN) --en->index;
      return false;
    }
    --en->index;
    int32_t length = en->table ? en->table->m_length : 0;
    en->entry = en->index < length ? static_cast<java_util_HashtableEntry*>(en->table->data()[en->index]) : nullptr;
  }
  return true;
}

}  // namespace

void* java_util_Hashtable_HashtableEnumerator::getInterface(int classId) {
  return classId == ID_java_util_Enumeration ? static_cast<java_util_Enumeration*>(this) : nullptr;
}

bool java_util_Hashtable_HashtableEnumerator::hasMoreElements() { return scanBuckets(this); }

Object* java_util_Hashtable_HashtableEnumerator::nextElement() {
  if (!scanBuckets(this)) {
    Application::throwException(java_lang_Throwable::createWithMessage(
        ID_java_util_NoSuchElementException, StaticClass::getConstantString(HASHTABLE_ENUMERATOR_END_TEXT)));
    return nullptr;
  }
  java_util_HashtableEntry* e = entry;
  entry = e->next;
  return keys ? e->key : e->value;
}

void java_util_Hashtable_HashtableEnumerator::initFields() {
  keys = false;
  index = 0;
  table = nullptr;
  entry = nullptr;
  owner = nullptr;
  StaticClass::registerReferenceFields(this, {&table, &entry, &owner});
}

void java_util_Hashtable_HashtableEnumerator::init(java_util_Hashtable* from, ObjectArray* buckets, bool handOutKeys) {
  initFields();
  owner = from;
  table = buckets;
  keys = handOutKeys;
  index = JavaArray::arraylength(buckets);
}
