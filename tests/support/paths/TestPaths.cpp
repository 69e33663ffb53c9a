/*
 * Turns the build's two folder macros into strings, each made on first call.
 */
#include "tests/support/TestPaths.h"

namespace testpaths {

const std::string& sourceDir() {
  static const std::string dir = SKARNFELL_SOURCE_DIR;
  return dir;
}

const std::string& binaryDir() {
  static const std::string dir = SKARNFELL_BINARY_DIR;
  return dir;
}

}  // namespace testpaths
