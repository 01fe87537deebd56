# varo_add_qtest(TARGET [TIMEOUT s] [PREFIX p]): registers one ctest test per test
# function of a Qt Test program, so those with a virtual radio run in parallel and a
# new test function runs without being listed anywhere. The functions are asked from
# the program itself (-functions) when ctest starts, as gtest's PRE_TEST discovery does.
set(VARO_QTEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QtTestList.cmake)

function(varo_add_qtest target)
  cmake_parse_arguments(ARG "" "TIMEOUT;PREFIX" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${target})
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(VARO_QTEST_EXE \"$<TARGET_FILE:${target}>\")
set(VARO_QTEST_PREFIX \"${ARG_PREFIX}\")
set(VARO_QTEST_TIMEOUT \"${ARG_TIMEOUT}\")
set(VARO_QTEST_DATA_HOME \"${VARO_TEST_DATA_HOME}\")
include(\"${VARO_QTEST_LIST_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
