// Where the tests find their committed fixtures and write their reports. The two folders are compiled
// into one small object of their own, so that every other test object is the same in any clone or
// build folder and the compiler cache can share it.
#pragma once

#include <string>

namespace testpaths {

// The repository's root (the source folder), without a trailing slash.
const std::string& sourceDir();
// The build folder of this tree, without a trailing slash.
const std::string& binaryDir();

}  // namespace testpaths
