/*
 * Picks the builder for a level number and gathers the geometry sets of all levels into one model,
 * each level at its own fixed range of ids.
 */
#include "tools/datakit/SampleLevels.h"

#include <string>

#include "tools/datakit/DataError.h"

namespace datakit {

SampleLevelSource SampleLevels::level(int32_t n) {
  switch (n) {
    case 0:
      return sampleLevel0();
    case 1:
      return sampleLevel1();
    case 2:
      return sampleLevel2();
    case 3:
      return sampleLevel3();
    case 4:
      return sampleLevel4();
    case 5:
      return sampleLevel5();
    case 6:
      return sampleLevel6();
    case 7:
      return sampleLevel7();
    case 8:
      return sampleLevel8();
    default:
      throw DataError("sample levels: no level " + std::to_string(n));
  }
}

// With two sets per level, level 3 fills ids 6 and 7; ids without a set keep an empty one.
GeometryModel SampleLevels::geometry() {
  GeometryModel g;
  g.sets.resize(static_cast<size_t>(COUNT * SETS_PER_LEVEL));
  for (int32_t n = 0; n < COUNT; ++n) {
    const std::vector<GeometrySet> sets = level(n).sets;
    // A surplus set would land on the next level's ids, or past the end for the last level.
    if (sets.size() > static_cast<size_t>(SETS_PER_LEVEL))
      throw DataError("sample levels: level " + std::to_string(n) + " has more geometry sets than it owns");
    for (size_t k = 0; k < sets.size(); ++k) g.sets[static_cast<size_t>(n * SETS_PER_LEVEL) + k] = sets[k];
  }
  return g;
}

}  // namespace datakit
