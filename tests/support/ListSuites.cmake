# Runs after a test binary is linked: asks it for its tests and writes one CTest test per suite, each
# running that suite's tests in one process (the sanitizers' start and exit cost about half a second a
# process, which one process per test paid some 3,000 times a run).
# In: TEST_EXECUTABLE, CTEST_FILE. A suite whose tests all skip ends with 77 (the test mains) and is
# reported as skipped.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc
                TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${rc}):\n${listing}\n${errors}")
endif()

# The listing has a suite line ("Suite." or "Prefix/Suite/0.", maybe with a "# TypeParam" comment)
# followed by its tests, each indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

# Suites of one name may live in two binaries: each test is named after both.
get_filename_component(binary "${TEST_EXECUTABLE}" NAME)
set(script "")
foreach(suite IN LISTS suites)
  # A suite whose tests are all disabled runs none: it is not listed.
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  string(APPEND script
    "add_test([==[${binary}.${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${binary}.${suite}]==] PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT"
    " [==[ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=1;"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
