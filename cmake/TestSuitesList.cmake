# Run by ctest through pikon_add_test_suites (TestSuites.cmake): lists the suites of EXECUTABLE and writes
# OUTPUT, a ctest file with one test per suite. A suite's cost is its number of cases, so that ctest starts
# the big suites first; the including file sets _pikon_wd and _pikon_env.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# "Suite.  # TypeParam = …" opens a suite, "  Case  # GetParam() = …" is one of its cases.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(name "${TARGET}.${suite}")
  if(suite MATCHES "^DISABLED_")
    set(disabled "DISABLED TRUE")
  else()
    set(disabled "")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"\${_pikon_wd}\" "
    "ENVIRONMENT \"\${_pikon_env}\" COST ${cases_${suite}} ${disabled})\n")
endforeach()
if(NOT suites)
  set(script "message(WARNING [==[${EXECUTABLE} lists no tests]==])\n")
endif()
file(WRITE "${OUTPUT}" "${script}")
