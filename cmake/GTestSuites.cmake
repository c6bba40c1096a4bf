# Run as a script (cmake -P) once a test program is built: lists its tests
# and writes CTEST_FILE with one CTest test per test suite, named
# PROGRAM.SUITE and running the suite's tests in one process.
#
# A process per suite rather than per test: the program's start (the
# sanitizers, Qt, a QApplication) and a suite's shared fixtures (reference
# files made by the peer tools) are paid once per suite.
#
# Variables: TEST_EXECUTABLE, PROGRAM, CTEST_FILE, WORKING_DIRECTORY, LABELS.

execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE ${CTEST_FILE})
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite.", "Prefix/Suite.",
  # "Suite/0.  # TypeParam = int"); their tests are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND script
      "add_test([==[${PROGRAM}.${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PROGRAM}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " LABELS [==[${LABELS}]==])\n")
  endif()
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
