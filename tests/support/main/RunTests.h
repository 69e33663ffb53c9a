// What every test binary's main does after its own set-up.
#pragma once

#include <gtest/gtest.h>

// Runs the selected tests. A run whose every test skipped itself ends with 77, which CTest reports as
// skipped (each CTest test is one suite, run in one process).
inline int runSelectedTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) {
    return 77;
  }
  return result;
}
