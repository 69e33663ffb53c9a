#include "tools/datakit/SampleLevels.h"

namespace datakit {

SampleLevelSource sampleLevel4() { return placeholderLevel(20, 60); }

}  // namespace datakit
