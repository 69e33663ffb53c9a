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

GeometryModel SampleLevels::geometry() {
  GeometryModel g;
  g.sets.resize(static_cast<size_t>(COUNT * SETS_PER_LEVEL));
  for (int32_t n = 0; n < COUNT; ++n) {
    const std::vector<GeometrySet> sets = level(n).sets;
    if (sets.size() > static_cast<size_t>(SETS_PER_LEVEL))
      throw DataError("sample levels: level " + std::to_string(n) + " has more geometry sets than it owns");
    for (size_t k = 0; k < sets.size(); ++k) g.sets[static_cast<size_t>(n * SETS_PER_LEVEL) + k] = sets[k];
  }
  return g;
}

SampleLevelSource placeholderLevel(int32_t playerType, int32_t ticks) {
  constexpr int32_t END_ZONE = 2;
  SampleLevelSource s;
  s.model.objects = {
      {3, 0xFF, -1, 0, 100, 0, 0, 0, 0, {playerType}, {}},      // 0: the player's
                                                                // start
      {0, 0xFF, -1, 0, 1000, 0, 0, 3000, 1000, {0, 0, 0}, {}},  // 1: the ground
      {2, 0, -1, 0, 0, 0, 0x20, 10, 10, {ticks, 0, 0}, {}},     // 2: timer zone,
                                                                // script 0
  };
  s.model.scripts = {{{0, {END_ZONE}}, {24, {}}}};  // disable the zone, level complete
  s.route = {{END_ZONE, RouteAction::Wait}};
  return s;
}

}  // namespace datakit
