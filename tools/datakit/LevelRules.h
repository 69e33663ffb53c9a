// What the game leaves to its data to get right, beyond what the level check
// refuses: the game loads such a level, but parts of it would silently not
// work. Strict datakit refuses them (DataError, with the object or instruction
// named):
// - a kind-4 object's type, and a flagged child's type, is one a level object
// can build;
// - an object flagged as a child, of a kind the loader builds nothing from, is
// linked from a standing
//   or walking holder or a cluster, the only types that build children;
//   otherwise it never appears;
// - a large enemy (118) or the two-part enemy (119) has a floor (a kind-0
// object) less than 1000 units
//   across from it and less than 8000 units away in depth: the arena its set-up
//   looks for;
// - text, sprite and sound ids the level names (messages, pages, sounds, needed
// sprites, item and
//   block sprites) are in the catalogue of what the data set holds.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/datakit/LevelWriter.h"

namespace datakit {

// The structural rules (the first three above). Throws DataError.
void checkLevelRules(const LevelModel &level);

// What a data set holds, for the named-id rule.
struct IdCatalogue {
  std::function<bool(int32_t)> hasText, hasSprite, hasSound;
};

// The named-id rule. Throws DataError.
void checkNamedIds(const LevelModel &level, const IdCatalogue &catalogue);

}  // namespace datakit
