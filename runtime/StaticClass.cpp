/*
 * Builds the record of statics that an Application holds and answers lookups against it. Set-up
 * runs in a fixed order: zeroed memory, class table, root table, static blocks, string constants,
 * then the static initialisers, which can therefore rely on the rest. Lookups go through the
 * current Application's record and give null when there is none. Reference-field maps are added
 * later, object by object, and belong to the record until they are freed. The test constants and
 * both mutexes are shared by the whole process.
 */
#include "runtime/StaticClass.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/Object.h"
#include "runtime/StaticBlocks.h"
#include "runtime/StaticInitialisers.h"
#include "runtime/String.h"
#include "runtime/host/files/ConstantsFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// One lock for the field maps of every record, held for the whole check and merge so that two
// registrations cannot both replace the same table.
std::mutex g_fieldMapMutex;
std::mutex g_testConstantsMutex;
// Kept apart from the list itself, so an installed but empty list still replaces the constants
// file.
bool g_haveTestConstants = false;
std::vector<std::string> g_testConstants;
}  // namespace

StaticClass* g_GetStaticClass() {
  Application* app = g_GetApplication();
  return app ? app->m_staticClass : nullptr;
}

// The memset drops old pointers without freeing them, so a record that already has field maps must
// go through freeReferenceFieldTables first. A failure stops before any initialiser has run.
bool StaticClass::setUp(StaticClass* record) {
  std::memset(static_cast<void*>(record), 0, sizeof(StaticClass));
  registerClasses(record);
  // Roots first: nothing may collect while the record is half built.
  fillRootTable(record);
  if (!StaticBlocks::make(record)) return false;
  if (!loadConstants(record)) return false;
  runStaticInitialisers(record);
  return true;
}

// CLASS_NAMES holds the names back to back, each ended by a zero, in class id order. For "A", "Bc"
// the second name starts at offset 0 + 1 + 1 = 2. The records point into that text and own no
// copy.
void StaticClass::registerClasses(StaticClass* record) {
  const char* name = CLASS_NAMES;
  for (int i = 0; i < CLASS_COUNT; ++i) {
    ClassRecord& c = record->m_classes[i];
    c.m_name = name;
    c.m_classId = i;
    c.m_superclassId = SUPERCLASS_IDS[i];
    c.m_refOffsets = nullptr;
    c.m_refCount = 0;
    name += std::strlen(name) + 1;
  }
}

// The table stores addresses inside this very record, so the record must stay where it is once
// this has run.
void StaticClass::fillRootTable(StaticClass* record) {
  int n = 0;
#define STATIC_REF(owner, name, Type) record->m_roots[n++] = reinterpret_cast<Object**>(&record->owner##_##name);
#define STATIC_VALUE(owner, name, ctype)
#include "runtime/StaticFields.def"
#undef STATIC_REF
#undef STATIC_VALUE
  record->m_rootCount = n;
}

bool StaticClass::loadConstants(StaticClass* record) {
  std::vector<std::string> texts;
  bool haveTestConstants = false;
  {
    // The texts are copied under the lock and the lock is released before any String is created.
    std::lock_guard<std::mutex> lock(g_testConstantsMutex);
    haveTestConstants = g_haveTestConstants;
    if (g_haveTestConstants) texts = g_testConstants;
  }
  // Installed test constants win; otherwise the game's own file.
  if (!haveTestConstants) return g_ReadConstantsFile(record);
  ObjectArray* constants = ObjectArray::create(ID_String, static_cast<int32_t>(texts.size()));
  if (!constants) {
    g_DebugLog("StaticClass::loadConstants: no memory for %zu constants", texts.size());
    return false;
  }
  // The array is put in the record before it is filled, and the loop reaches it through the
  // record. If a String cannot be made, the array stays there partly filled and start-up fails.
  record->m_constants = constants;
  for (size_t i = 0; i < texts.size(); ++i) {
    String* s = String::fromUtf8(texts[i]);
    if (!s) return false;
    s->m_collectable = 0;  // constants are permanent
    ObjectArray::set(record->m_constants, static_cast<int32_t>(i), s);
  }
  return true;
}

String* StaticClass::getConstantString(int n) {
  StaticClass* record = g_GetStaticClass();
  if (!record || !Application::nullCheck(record->m_constants)) return nullptr;
  // With 3 constants, 0 to 2 are found; 3 and -1 are reported to the recorder as missing and get a
  // newly made empty String.
  const bool found = n >= 0 && n < record->m_constants->m_length;
  if (s_testConstantRecorder) s_testConstantRecorder(n, found);
  if (!found) {
    g_DebugLog("StaticClass::getConstantString: no constant %d", n);
    return String::fromCString("");
  }
  return static_cast<String*>(record->m_constants->data()[n]);
}

ClassRecord* StaticClass::getClassById(int classId) {
  StaticClass* record = g_GetStaticClass();
  if (!record || classId < 0 || classId >= CLASS_COUNT) return nullptr;
  return &record->m_classes[classId];
}

// A class counts as a subclass of itself. Records are compared by address and the walk uses the
// current Application's table, so b has to come from that table too.
bool StaticClass::isSubclassOf(const ClassRecord* a, const ClassRecord* b) {
  if (!a || !b) return false;
  // Bounded by the class count: a broken superclass table cannot loop for ever.
  for (int steps = 0; a && steps <= CLASS_COUNT; ++steps) {
    if (a == b) return true;
    if (a->m_superclassId == NO_SUPERCLASS) return false;
    a = getClassById(a->m_superclassId);
  }
  return false;
}

void StaticClass::registerReferenceFields(Object* object, std::initializer_list<const void*> fieldAddresses) {
  ClassRecord* record = Object::getClass(object);
  if (!record) return;
  const char* base = reinterpret_cast<const char*>(object);
  std::lock_guard<std::mutex> lock(g_fieldMapMutex);
  int32_t missing = 0;
  // First pass: count the offsets the sorted map lacks, so that a repeated registration ends
  // without allocating.
  for (const void* field : fieldAddresses) {
    int32_t offset = static_cast<int32_t>(static_cast<const char*>(field) - base);
    if (!std::binary_search(record->m_refOffsets, record->m_refOffsets + record->m_refCount, offset)) ++missing;
  }
  if (missing == 0) return;
  // Merge: the map of a class lists every reference field of its instances, whichever level
  // registered it first.
  int32_t total = record->m_refCount + missing;
  // When memory runs out the old map stays in force, unchanged.
  int32_t* merged = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(total)));
  if (!merged) return;
  int32_t n = record->m_refCount;
  if (n) std::memcpy(merged, record->m_refOffsets, sizeof(int32_t) * static_cast<size_t>(n));
  for (const void* field : fieldAddresses) {
    int32_t offset = static_cast<int32_t>(static_cast<const char*>(field) - base);
    // Checked again because the same field may be named twice; the buffer is then merely larger
    // than needed. Sorting after each insertion keeps the binary search valid. A map {8, 16} given
    // offsets 16 and 24 becomes {8, 16, 24}.
    if (!std::binary_search(merged, merged + n, offset)) {
      merged[n++] = offset;
      std::sort(merged, merged + n);
    }
  }
  std::free(record->m_refOffsets);
  record->m_refOffsets = merged;
  record->m_refCount = n;
}

// The pointers and counts are reset, so a second call does nothing and a later registration starts
// from an empty map.
void StaticClass::freeReferenceFieldTables(StaticClass* record) {
  std::lock_guard<std::mutex> lock(g_fieldMapMutex);
  for (ClassRecord& c : record->m_classes) {
    std::free(c.m_refOffsets);
    c.m_refOffsets = nullptr;
    c.m_refCount = 0;
  }
}

// Takes effect at the next loadConstants; a record that is already set up keeps its constants.
void StaticClass::setTestConstants(std::vector<std::string> texts) {
  std::lock_guard<std::mutex> lock(g_testConstantsMutex);
  g_testConstants = std::move(texts);
  g_haveTestConstants = true;
}

void StaticClass::clearTestConstants() {
  std::lock_guard<std::mutex> lock(g_testConstantsMutex);
  g_testConstants.clear();
  g_haveTestConstants = false;
}
