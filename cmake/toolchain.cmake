# Compiler flags and build configurations shared by every target.
#   Test:    line tables (enough for sanitizer reports, quicker to build), -O1, AddressSanitizer and UndefinedBehaviorSanitizer;
#            builds the tests. With clang (scripts/configure.sh picks it) the libraries also carry libFuzzer's
#            instrumentation and the same build makes the fuzz targets, so no library is compiled twice.
#   Release: -O2; builds the program, the tools and the benchmarks.
#   Fuzz:    clang with libFuzzer; builds only the fuzz targets.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Base dir and no cwd hashing let separate checkouts share cached objects.
  # Sloppiness lets files built with a precompiled header come from the cache too.
  # The coverage ignore list changes objects without changing a command line: its content is hashed too.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
               CCACHE_EXTRAFILES=${CMAKE_SOURCE_DIR}/cmake/coverage_ignore.txt
               CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
add_compile_options(-Wall -Wextra -ffp-contract=off)
# Crash reports find a code address's compilation unit through the address-range table, which clang
# leaves out unless asked.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-gdwarf-aranges)
endif()

# The sanitizer builds link large binaries: lld takes less than half of the GNU linker's processor time.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM AND build_type MATCHES "^(TEST|FUZZ)$")
  add_link_options(-fuse-ld=lld)
endif()

set(CMAKE_C_FLAGS_TEST "-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined")
set(CMAKE_CXX_FLAGS_TEST "${CMAKE_C_FLAGS_TEST}")
set(CMAKE_EXE_LINKER_FLAGS_TEST "-fsanitize=address,undefined")
set(CMAKE_SHARED_LINKER_FLAGS_TEST "-fsanitize=address,undefined")

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

set(CMAKE_C_FLAGS_FUZZ "-O1 -g1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined")
set(CMAKE_CXX_FLAGS_FUZZ "${CMAKE_C_FLAGS_FUZZ}")

set(VERDEL_TESTS OFF)
set(VERDEL_BENCH OFF)
set(VERDEL_FUZZ OFF)
# Extra compile options of the libraries (not of the tests).
set(VERDEL_LIBRARY_OPTIONS)
if(build_type STREQUAL "TEST")
  set(VERDEL_TESTS ON)
  add_compile_definitions(VERDEL_TEST_BUILD=1)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VERDEL_FUZZ ON)
    # Coverage for the fuzzer in the libraries only: the test code needs none, nor the pixel loops.
    set(VERDEL_LIBRARY_OPTIONS -fsanitize=fuzzer-no-link
                               -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/cmake/coverage_ignore.txt)
  endif()
elseif(build_type STREQUAL "FUZZ")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The Fuzz configuration needs clang (CXX=clang++)")
  endif()
  set(VERDEL_FUZZ ON)
else()
  set(VERDEL_BENCH ON)
endif()
