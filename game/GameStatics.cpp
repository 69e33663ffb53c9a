/*
 * Turns GameStatics.def into the assignments of the initial values and a table of reference
 * offsets, which together describe the block to the runtime. Registration stores the index by
 * which gameStatics finds the running block, so it must come first.
 */
#include "game/GameStatics.h"

#include "runtime/StaticBlocks.h"

#include <cstddef>

namespace {

void initialise(void* memory) {
  GameStatics* block = static_cast<GameStatics*>(memory);
#define GAME_REF(owner, name, Type)
#define GAME_VALUE(owner, name, ctype, initial) block->owner##_##name = static_cast<ctype>(initial);
#define GAME_ATOMIC(owner, name, ctype, initial) block->owner##_##name.store(static_cast<ctype>(initial));
#include "game/GameStatics.def"
#undef GAME_REF
#undef GAME_VALUE
#undef GAME_ATOMIC
}

// Only GAME_REF yields an entry, so a reference declared there becomes a root without further
// work.
const size_t REF_OFFSETS[] = {
#define GAME_REF(owner, name, Type) offsetof(GameStatics, owner##_##name),
#define GAME_VALUE(owner, name, ctype, initial)
#define GAME_ATOMIC(owner, name, ctype, initial)
#include "game/GameStatics.def"
#undef GAME_REF
#undef GAME_VALUE
#undef GAME_ATOMIC
};

const StaticBlockType GAME_BLOCK = {"GameStatics", sizeof(GameStatics), initialise, REF_OFFSETS,
                                    sizeof(REF_OFFSETS) / sizeof(REF_OFFSETS[0])};
int g_index = -1;

}  // namespace

void registerGameStatics() { g_index = StaticBlocks::registerType(&GAME_BLOCK); }

GameStatics& gameStatics() { return *static_cast<GameStatics*>(StaticBlocks::get(g_index)); }
