#include "tools/datakit/SampleLevels.h"

namespace datakit {

SampleLevelSource sampleLevel6() { return placeholderLevel(20, 60); }

}  // namespace datakit
