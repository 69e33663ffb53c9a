// StaticClass: the one record of run-time statics.
//
// It holds the static fields of every compiled class (declared once, in StaticFields.def, so that the
// record, the collector's root table and nothing else can disagree), the root table (the address of
// every reference-typed static), the string-constant array and the class table. A fresh Application
// makes a fresh, zeroed record. The root table is filled before anything can allocate, so the
// collector never sees a half-built record.
#pragma once

#include "runtime/ClassIds.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class Object;
class String;
class ObjectArray;

// Forward declarations of every class a static field refers to.
#define STATIC_REF(owner, name, Type) class Type;
#define STATIC_VALUE(owner, name, ctype)
#include "runtime/StaticFields.def"
#undef STATIC_REF
#undef STATIC_VALUE

struct ClassRecord {
  void* m_headerWord0 = nullptr;  // shaped like an object header; unused
  uint32_t m_headerWord1 = 0;
  const char* m_name = nullptr;
  int32_t m_classId = 0;
  int32_t m_superclassId = 0;
  int32_t* m_refOffsets = nullptr;  // byte offsets of every reference field of an instance
  int32_t m_refCount = 0;
};

class StaticClass {
 public:
  // Static fields of the compiled classes, class by class.
#define STATIC_REF(owner, name, Type) Type* owner##_##name;
#define STATIC_VALUE(owner, name, ctype) ctype owner##_##name;
#include "runtime/StaticFields.def"
#undef STATIC_REF
#undef STATIC_VALUE

  // Addresses of every reference-typed static above: the collector's static roots.
  Object** m_roots[1 + 0
#define STATIC_REF(owner, name, Type) +1
#define STATIC_VALUE(owner, name, ctype)
#include "runtime/StaticFields.def"
#undef STATIC_REF
#undef STATIC_VALUE
  ];
  int32_t m_rootCount;
  ObjectArray* m_constants;
  ClassRecord m_classes[CLASS_COUNT];
  // Static blocks of the layers above (runtime/StaticBlocks.h), by registration index.
  void* m_blocks[8];

  // Class start-up: zero the record, class table, root table, string constants, static initialisers.
  // False when start-up cannot go on (logged).
  static bool setUp(StaticClass* record);
  static void registerClasses(StaticClass* record);
  static void fillRootTable(StaticClass* record);
  static bool loadConstants(StaticClass* record);
  // Constant n, or (logged) the empty String for a number outside the array.
  static String* getConstantString(int n);
  // Test seam: every constant asked for, and whether the table has it (null in the program; the
  // recorder must not allocate collected memory).
  static inline void (*s_testConstantRecorder)(int n, bool found) = nullptr;

  static ClassRecord* getClassById(int classId);
  static bool isSubclassOf(const ClassRecord* a, const ClassRecord* b);
  // Records the reference fields of an object's class. A later registration naming fields the map does
  // not hold yet (a subclass's own fields) is merged in, so every class keeps one complete map.
  static void registerReferenceFields(Object* object, std::initializer_list<const void*> fieldAddresses);
  static void freeReferenceFieldTables(StaticClass* record);

  // Tests install the string constants from memory; start-up then uses them instead of the
  // constants file. Texts are UTF-8.
  static void setTestConstants(std::vector<std::string> texts);
  static void clearTestConstants();
};

StaticClass* g_GetStaticClass();
