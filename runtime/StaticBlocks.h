// Static blocks: statics owned by a layer above the runtime (the game's), kept beside the static
// record without the runtime knowing their shape.
//
// A layer describes its block once (size, initial values, offsets of its reference fields) and
// registers the description before the runtime starts. Every Application makes each registered block
// fresh (zeroed, then given its initial values) before the static initialisers run, marks its
// reference fields as collector roots, and frees it at close after the final collection. The runtime
// includes no header of the owning layer.
#pragma once

#include <cstddef>
#include <cstdint>

class StaticClass;

struct StaticBlockType {
  const char* name;
  size_t size;
  // Writes the initial values into a zeroed block; may not allocate collected objects.
  void (*initialise)(void* block);
  const size_t* refOffsets;  // byte offsets of every reference field
  size_t refCount;
};

class StaticBlocks {
 public:
  static constexpr int MAX_BLOCKS = 8;
  // Registers a block type; the same type again answers its earlier index. -1 (logged) when full.
  // Call before any Application starts.
  static int registerType(const StaticBlockType* type);
  // The current Application's block of a registered type, or null.
  static void* get(int index);

  // For the static record: make, mark and free the blocks of one Application.
  static bool make(StaticClass* record);
  static void forEachRoot(StaticClass* record, void (*visit)(void* context, void** slot), void* context);
  static void release(StaticClass* record);
};
