# One library per source folder, its sources found by globbing so that new
# files need no edits here. Subfolders that are libraries of their own, and
# single files built elsewhere, are left out with EXCLUDE.
#
# Test and fuzz builds parse the standard headers and each library's most used headers (PRECOMPILE)
# once per target: the front end is most of a sanitizer build's compile time. Release builds each
# file on its own, so a missing include still shows there.
set(VERDEL_PRECOMPILED_STD <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstring> <functional>
    <limits> <list> <map> <memory> <mutex> <optional> <ostream> <set> <sstream> <string> <string_view>
    <tuple> <unordered_map> <utility> <vector>)
# Test builds compile a library's or a test binary's files a batch to a unit: the files share most of
# their headers (and GoogleTest's templates), which each file would otherwise parse, instantiate and
# instrument again. Names a file keeps to itself (anonymous namespaces, statics, file-scope using-
# declarations) must therefore differ between the files of one target. A clash of the same type is
# an error, but a helper of the same name with other parameters is an overload: a later file's calls
# can silently go to it, so a file-local helper takes a name of its file. Release builds keep one
# unit per file.
set(VERDEL_UNITY_BATCH 12 CACHE STRING "Files compiled together in one unit by the test builds")
function(verdel_unity name)
  if(build_type MATCHES "^(TEST|FUZZ)$")
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VERDEL_UNITY_BATCH})
  endif()
endfunction()

function(verdel_precompile name)
  if(build_type MATCHES "^(TEST|FUZZ)$")
    target_precompile_headers(${name} PRIVATE ${VERDEL_PRECOMPILED_STD} ${ARGN})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Without its build time in it, the header and the files using it can come from the compiler cache.
      target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
endfunction()

function(verdel_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}(/|$)")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    target_compile_options(${name} PRIVATE ${VERDEL_LIBRARY_OPTIONS})
    verdel_precompile(${name} ${ARG_PRECOMPILE})
    verdel_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# One GoogleTest binary per test folder, registered with CTest as SHARDS processes
# (default 1), each running its share of the binary's tests, so that a test pays for
# one process start and the binary's shared set-up only once. COST orders the
# longest shards first.
function(verdel_test_binary name dir)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "LINK;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gmock GTest::gtest_main)
  # The test code itself needs no optimising (the libraries under it keep theirs): a third less compile time.
  target_compile_options(${name} PRIVATE -O0)
  # GoogleTest's headers are a good part of each test file's compile time: parsed once per binary.
  verdel_precompile(${name} <gtest/gtest.h> <gmock/gmock.h> ${ARG_PRECOMPILE})
  verdel_unity(${name})
  # Tests run headless, with their logs in the build folder, and find their fixtures through this definition.
  target_compile_definitions(${name} PRIVATE VERDEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  verdel_test_shards(${name} SHARDS ${ARG_SHARDS} COST ${ARG_COST})
endfunction()

# Registers the test binary `name` with CTest as SHARDS processes name/0, name/1...
function(verdel_test_shards name)
  cmake_parse_arguments(ARG "" "SHARDS;COST;TIMEOUT" "" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 3000)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}/${index} COMMAND ${name})
    set_tests_properties(${name}/${index} PROPERTIES
      ENVIRONMENT "VERDEL_HEADLESS=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      ENVIRONMENT_MODIFICATION "XDG_STATE_HOME=set:${CMAKE_BINARY_DIR}/test_state"
      COST ${ARG_COST} TIMEOUT ${ARG_TIMEOUT})
  endforeach()
endfunction()
