#include "tools/datakit/SampleLevels.h"

namespace datakit {

SampleLevelSource sampleLevel2() { return placeholderLevel(20, 60); }

}  // namespace datakit
