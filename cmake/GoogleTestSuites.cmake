# One CTest test per GoogleTest suite. A sanitized test executable costs about a second
# to start (the sanitizers register every global and scan for leaks at exit), so one
# process per suite instead of one per test saves most of the test run; a failing suite's
# output still names the failing test.

set(VARENTA_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# varenta_add_suite_tests(TARGET ENVIRONMENT env-list)
# Lists the suites when CTest starts, again only after the executable was rebuilt.
function(varenta_add_suite_tests target)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(VARENTA_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(VARENTA_SUITES_LIST [==[${list_file}]==])
set(VARENTA_SUITES_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
if(NOT EXISTS \"\${VARENTA_SUITES_LIST}\" OR \"\${VARENTA_SUITES_EXECUTABLE}\" IS_NEWER_THAN \"\${VARENTA_SUITES_LIST}\")
  include([==[${VARENTA_SUITES_SCRIPT}]==])
  varenta_write_suite_list()
endif()
include(\"\${VARENTA_SUITES_LIST}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Run by CTest: writes an add_test per suite that --gtest_list_tests names.
function(varenta_write_suite_list)
  set(saved_platform "$ENV{QT_QPA_PLATFORM}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${VARENTA_SUITES_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  set(ENV{QT_QPA_PLATFORM} "${saved_platform}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${VARENTA_SUITES_EXECUTABLE} failed (${result}):\n${errors}")
  endif()
  set(content "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suite lines start in column 1 and end with a dot, before any "# TypeParam" remark.
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        continue()
      endif()
      string(APPEND content
        "add_test([==[${suite}]==] [==[${VARENTA_SUITES_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${VARENTA_SUITES_ENVIRONMENT}]==])\n")
    endif()
  endforeach()
  file(WRITE "${VARENTA_SUITES_LIST}" "${content}")
endfunction()
