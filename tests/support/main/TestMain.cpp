// The main of every test binary that runs the runtime: the class library's classes are registered
// once, as the program does, before any test starts.
#include "classlib/ClassLibrary.h"
#include "tests/support/main/RunTests.h"

int main(int argc, char** argv) {
  registerClassLibrary();
  return runSelectedTests(argc, argv);
}
