# pikon_add_test_suites(TARGET WORKING_DIRECTORY DIR ENVIRONMENT ENV...): one ctest test per GoogleTest
# suite of TARGET ("<TARGET>.<Suite>", running `TARGET --gtest_filter=<Suite>.*`), found when ctest starts
# from the executable's own list. A sanitized binary costs far more to start than most cases take, so the
# cases of a suite share one process; gtest's summary in the test's output names every failing case, and
# `<TARGET> --gtest_filter=<Suite>.<Case>` reruns one. PIKON_TESTS_PER_CASE=ON gives one test per case
# ("<TARGET>.<Suite>.<Case>").
option(PIKON_TESTS_PER_CASE "One ctest test (and process) per GoogleTest case instead of per suite" OFF)
set(PIKON_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake")

function(pikon_add_test_suites target)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
  if(PIKON_TESTS_PER_CASE)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY} DISCOVERY_MODE PRE_TEST
      TEST_PREFIX ${target}. PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    return()
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(include_file "${base}_include.cmake")
  set(tests_file "${base}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(_pikon_wd [==[${arg_WORKING_DIRECTORY}]==])
set(_pikon_env [==[${arg_ENVIRONMENT}]==])
if(NOT EXISTS [==[${tests_file}]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D [==[TARGET=${target}]==]
                          -D [==[EXECUTABLE=$<TARGET_FILE:${target}>]==] -D [==[OUTPUT=${tests_file}]==]
                          -P [==[${PIKON_TEST_SUITES_SCRIPT}]==]
                  WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==] RESULT_VARIABLE _pikon_result)
  if(NOT _pikon_result EQUAL 0)
    message(FATAL_ERROR [==[listing the tests of ${target} failed]==])
  endif()
endif()
include([==[${tests_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
