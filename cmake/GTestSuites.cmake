# Run as a script (cmake -P) once a test program is built: lists its tests
# and writes CTEST_FILE with one CTest test per run of whole test suites,
# named PROGRAM.SUITE or PROGRAM.SUITE+SUITE..., which runs them in one
# process.
#
# A process per few suites rather than per test: the program's start (the
# sanitizers, Qt, a QApplication) and a suite's shared fixtures (reference
# files made by the peer tools) are paid once. Suites go together in the
# program's order until they hold MIN_TESTS tests.
#
# Variables: TEST_EXECUTABLE, PROGRAM, CTEST_FILE, WORKING_DIRECTORY, LABELS
# (separated by commas), MIN_TESTS.

execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE ${CTEST_FILE})
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

string(REPLACE "," ";" LABELS "${LABELS}")
set(script "")
set(names "")
set(filters "")
set(count 0)
macro(flush_chunk)
  if(names)
    list(JOIN names "+" name)
    list(JOIN filters ":" filter)
    string(APPEND script
      "add_test([==[${PROGRAM}.${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${PROGRAM}.${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " LABELS [==[${LABELS}]==])\n")
  endif()
  set(names "")
  set(filters "")
  set(count 0)
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite.", "Prefix/Suite.",
  # "Suite/0.  # TypeParam = int"); their tests are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    if(count GREATER_EQUAL MIN_TESTS)
      flush_chunk()
    endif()
    list(APPEND names ${CMAKE_MATCH_1})
    list(APPEND filters "${CMAKE_MATCH_1}.*")
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
flush_chunk()
file(WRITE ${CTEST_FILE} "${script}")
