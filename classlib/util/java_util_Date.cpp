#include "classlib/util/java_util_Date.h"

#include <ctime>

int64_t java_util_Date::currentTime() { return static_cast<int64_t>(std::time(nullptr)) * 1000; }
