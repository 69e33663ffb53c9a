/*
 * Sets up a blank, unlinked chain entry; the table's put fills it in after init.
 */
#include "classlib/util/java_util_HashtableEntry.h"

#include "runtime/StaticClass.h"

void java_util_HashtableEntry::initFields() {
  hash = 0;
  key = nullptr;
  value = nullptr;
  next = nullptr;
  StaticClass::registerReferenceFields(this, {&key, &value, &next});
}

void java_util_HashtableEntry::init() { initFields(); }
