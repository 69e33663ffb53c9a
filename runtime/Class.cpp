/*
 * Turns class ids into new objects and class names into records. Creation goes through a table of
 * factories indexed by id, which starts with the core classes and grows through registerFactory.
 * Names are resolved by scanning the static records in id order. The application constructor is
 * held outside the table, so making that object and running its constructor are separate calls.
 */
#include "runtime/Class.h"

#include "classlib/lang/java_lang_Thread.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <array>
#include <cstring>
#include <string>

namespace {
// Filled by each layer above the runtime for its own classes; a slot stays null for an id nobody can
// make. The classes the object model itself needs are there from the start.
constexpr std::array<Class::Factory, CLASS_COUNT> coreFactories() {
  std::array<Class::Factory, CLASS_COUNT> table{};
  table[ID_Object] = [] { return newDefault<Object>(ID_Object); };
  table[ID_String] = [] { return static_cast<Object*>(newDefault<String>(ID_String)); };
  table[ID_StringBuffer] = [] { return static_cast<Object*>(newDefault<StringBuffer>(ID_StringBuffer)); };
  table[ID_java_lang_Thread] = [] { return static_cast<Object*>(newDefault<java_lang_Thread>(ID_java_lang_Thread)); };
  return table;
}

// Initialised at compile time, so a registration made during static initialisation is not
// overwritten later.
std::array<Class::Factory, CLASS_COUNT> s_factories = coreFactories();
void (*s_applicationInit)(Object* midlet) = nullptr;
}  // namespace

void Class::registerFactory(int classId, Factory make) {
  if (classId < 0 || classId >= CLASS_COUNT) return;
  s_factories[classId] = make;
}

void Class::setApplicationConstructor(void (*init)(Object* midlet)) { s_applicationInit = init; }

void Class::initApplication(Object* midlet) {
  if (s_applicationInit) s_applicationInit(midlet);
}

Object* Class::newInstanceOf(int classId) {
  if (classId < 0 || classId >= CLASS_COUNT) return nullptr;
  Factory make = s_factories[classId];
  return make ? make() : nullptr;
}

ClassRecord* Class::forName(String* name) {
  if (!name) return nullptr;
  std::u16string wanted = name->toUtf16();
  // Works on a local copy, so the caller's string keeps its dots: "java.lang.Thread" is looked up
  // as "java_lang_Thread".
  for (char16_t& c : wanted)
    if (c == u'.') c = u'_';
  for (int id = 0; id < CLASS_COUNT; ++id) {
    ClassRecord* record = StaticClass::getClassById(id);
    if (!record) continue;
    const char* n = record->m_name;
    size_t len = std::strlen(n);
    // Equal lengths keep the index in the loop below inside both strings.
    if (len != wanted.size()) continue;
    bool same = true;
    // Without the cast, a byte such as 0xE9 would be -23 where char is signed and could not equal
    // the UTF-16 unit 0x00E9.
    for (size_t i = 0; i < len && same; ++i) same = wanted[i] == static_cast<unsigned char>(n[i]);
    if (same) return record;
  }
  return nullptr;
}

String* Class::getName(ClassRecord* record) { return record ? String::fromCString(record->m_name) : nullptr; }

bool Class::isInstance(ClassRecord* record, Object* object) {
  return record && Object::isInstanceOf(object, record->m_classId);
}
