# Helpers shared by every module's CMakeLists.
#
# A module is one folder of sources built as one static library named ra_<module>.
# Sources are globbed (CONFIGURE_DEPENDS) so that adding a file to a module needs no
# CMake edit; a module's CMakeLists only names its dependencies.

# Warnings as errors for our own code only; third-party headers come in as SYSTEM.
function(ra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports overlapping copies inside std::string's own appends that cannot
  # happen (GCC bugs 105329 and 105651): any `"text" + str` style join may trip it, in files
  # that have nothing wrong. It stays a warning, so a real one is still seen.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

# ra_module(NAME name DIR dir [EXCLUDE subdir ...] [DEPS ...] [PUBLIC_DEPS ...])
# EXCLUDE leaves out subfolders that are modules of their own (a protocol library that the
# servers link without the rest of the client).
function(ra_module)
  cmake_parse_arguments(M "" "NAME;DIR" "EXCLUDE;DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  foreach(sub ${M_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${M_DIR}/${sub}/")
  endforeach()
  if(NOT srcs)
    # A module with no sources yet is a header-only placeholder for its dependents.
    add_library(ra_${M_NAME} INTERFACE)
    target_include_directories(ra_${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(ra_${M_NAME} INTERFACE ${M_PUBLIC_DEPS})
    return()
  endif()
  add_library(ra_${M_NAME} STATIC ${srcs})
  target_include_directories(ra_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(ra_${M_NAME} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_DEPS})
  ra_warnings(ra_${M_NAME})
endfunction()

# ra_test_suite(NAME name DIR dir DEPS ...): one GoogleTest program per test folder,
# each test case registered with CTest on its own so ctest -j spreads them.
function(ra_test_suite)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(tests-${T_NAME} ${srcs})
  target_link_libraries(tests-${T_NAME} PRIVATE ${T_DEPS} ra_testsupport GTest::gtest_main GTest::gmock)
  ra_warnings(tests-${T_NAME})
  gtest_discover_tests(tests-${T_NAME} DISCOVERY_MODE PRE_TEST)
endfunction()
