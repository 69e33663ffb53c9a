#include "tools/datakit/SampleLevels.h"

namespace datakit {

SampleLevelSource sampleLevel8() { return placeholderLevel(20, 60); }

}  // namespace datakit
