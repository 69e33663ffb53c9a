// The main of the test binaries that do not run the runtime.
#include "tests/support/main/RunTests.h"

int main(int argc, char** argv) {
  return runSelectedTests(argc, argv);
}
