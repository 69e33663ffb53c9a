/*
 * Hands each registered block type an index, then gives every StaticClass record its own zeroed
 * block per type at that same index. The type table is shared by all records, so types are
 * registered before make runs on a record.
 */
#include "runtime/StaticBlocks.h"

#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"

#include <cstdlib>

namespace {
const StaticBlockType* g_types[StaticBlocks::MAX_BLOCKS] = {};
int g_typeCount = 0;
}  // namespace

// Registering the same pointer again returns its first index; a full table gives -1, which get
// answers with null.
int StaticBlocks::registerType(const StaticBlockType* type) {
  for (int i = 0; i < g_typeCount; ++i)
    if (g_types[i] == type) return i;
  if (g_typeCount >= MAX_BLOCKS) {
    g_DebugLog("StaticBlocks::registerType: no room for %s", type->name);
    return -1;
  }
  g_types[g_typeCount] = type;
  return g_typeCount++;
}

void* StaticBlocks::get(int index) {
  StaticClass* record = g_GetStaticClass();
  if (!record || index < 0 || index >= MAX_BLOCKS) return nullptr;
  return record->m_blocks[index];
}

bool StaticBlocks::make(StaticClass* record) {
  for (int i = 0; i < g_typeCount; ++i) {
    void* block = std::calloc(1, g_types[i]->size);
    if (!block) {
      g_DebugLog("StaticBlocks::make: no memory for %s", g_types[i]->name);
      // Blocks made so far stay in the record, where release can free them.
      return false;
    }
    if (g_types[i]->initialise) g_types[i]->initialise(block);
    record->m_blocks[i] = block;
  }
  return true;
}

// Offsets count bytes from the block's start, and visit receives the slot's address, so it can
// replace the reference.
void StaticBlocks::forEachRoot(StaticClass* record, void (*visit)(void* context, void** slot), void* context) {
  for (int i = 0; i < g_typeCount; ++i) {
    char* block = static_cast<char*>(record->m_blocks[i]);
    if (!block) continue;
    for (size_t r = 0; r < g_types[i]->refCount; ++r)
      visit(context, reinterpret_cast<void**>(block + g_types[i]->refOffsets[r]));
  }
}

void StaticBlocks::release(StaticClass* record) {
  // Nulling each entry makes a second release harmless.
  for (void*& block : record->m_blocks) {
    std::free(block);
    block = nullptr;
  }
}
