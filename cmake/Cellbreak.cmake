# Shared compile settings and the layer/test helpers every folder uses.

add_library(cellbreak_options INTERFACE)
# -Wno-restrict, -Wno-stringop-overflow: GCC 12 reports a false overlap or size in optimised
# `"text" + std::string` (GCC bug 105329).
target_compile_options(cellbreak_options INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(cellbreak_options INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()
target_compile_definitions(cellbreak_options INTERFACE GLM_FORCE_XYZW_ONLY=0)
if(CELLBREAK_SANITIZE)
  target_compile_options(cellbreak_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(cellbreak_options INTERFACE -fsanitize=address,undefined)
endif()
if(CELLBREAK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CELLBREAK_FUZZ needs clang (CXX=clang++)")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer itself.
  target_compile_options(cellbreak_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(CELLBREAK_TSAN)
  target_compile_options(cellbreak_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(cellbreak_options INTERFACE -fsanitize=thread)
endif()

# cellbreak_layer(NAME DIR DEPS...): one static library from every .cpp under DIR.
function(cellbreak_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    # A layer with no code yet still links as an empty library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC cellbreak_options ${ARGN})
  cellbreak_precompile(${name})
endfunction()

# The heavy standard and third-party headers almost every file includes, compiled once per
# target: it roughly halves a clean build.
# Optimised builds skip them: with them GCC 12's optimiser raises false array-bounds and
# string-size warnings in the standard library's string code.
function(cellbreak_precompile target)
  if(CELLBREAK_NO_PCH OR CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <algorithm> <functional> <map> <memory> <string> <string_view> <vector>
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> ${ARGN})
endfunction()

# cellbreak_tests(NAME DIR DEPS... [EXCLUDE SUBDIR...]): one GoogleTest executable from every
# .cpp under DIR but those under the EXCLUDE folders (groups of their own), each test case
# registered with CTest. Every test executable also gets the shared test support (tests/support:
# the allocation counter, whose replacement operator new exists once per program).
function(cellbreak_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 CBT "" "" "EXCLUDE")
  set(deps ${CBT_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(excluded ${CBT_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${excluded}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name} ${sources} ${support})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE cellbreak_options ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  cellbreak_precompile(${name} <gtest/gtest.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
