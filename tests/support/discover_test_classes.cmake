# Run by CTest (through the test folder's TEST_INCLUDE_FILES) each time it reads the tests: asks a
# folder's test program for its classes and registers one test per class, named
# "<prefix>.<Class>", which runs the program with that class selected. The list is kept beside
# the program and asked again only when the program is newer.
#
# Set by the including script: QEV_TEST_PROGRAM, QEV_TEST_PREFIX, QEV_TEST_LIST (cache file),
# QEV_TEST_ENVIRONMENT, QEV_TEST_TIMEOUT and QEV_TEST_SKIP_REGEX (may be empty).

if(NOT EXISTS "${QEV_TEST_PROGRAM}")
  # Not built: one test that fails and says so.
  add_test("${QEV_TEST_PREFIX}.NOT_BUILT" "${QEV_TEST_PROGRAM}")
  return()
endif()

if("${QEV_TEST_PROGRAM}" IS_NEWER_THAN "${QEV_TEST_LIST}")
  execute_process(COMMAND "${QEV_TEST_PROGRAM}" --list-classes
                  OUTPUT_VARIABLE listed RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(WARNING "${QEV_TEST_PROGRAM} --list-classes failed (${result}): ${errors}")
    add_test("${QEV_TEST_PREFIX}.LIST_CLASSES_FAILED" "${QEV_TEST_PROGRAM}" --list-classes)
    return()
  endif()
  file(WRITE "${QEV_TEST_LIST}" "${listed}")
endif()

# How long each class took (tests/test_costs.cmake): a build folder without times of its own runs
# the longest first, so that the run does not end on one long class with the other cores idle.
include("${CMAKE_CURRENT_LIST_DIR}/../test_costs.cmake" OPTIONAL)

file(STRINGS "${QEV_TEST_LIST}" classes)
foreach(class IN LISTS classes)
  set(name "${QEV_TEST_PREFIX}.${class}")
  add_test("${name}" "${QEV_TEST_PROGRAM}" "${class}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${QEV_TEST_ENVIRONMENT}" TIMEOUT "${QEV_TEST_TIMEOUT}")
  if(DEFINED "QEV_TEST_COST_${name}")
    set_tests_properties("${name}" PROPERTIES COST "${QEV_TEST_COST_${name}}")
  endif()
  if(QEV_TEST_SKIP_REGEX)
    set_tests_properties("${name}" PROPERTIES SKIP_REGULAR_EXPRESSION "${QEV_TEST_SKIP_REGEX}")
  endif()
endforeach()
