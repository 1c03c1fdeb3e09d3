# Writes tessel_version.h for the programs' version resource (tessel.rc.in),
# from `git describe --tags --always --dirty` in SOURCE_DIR:
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -P version.cmake
# Run on every build, so that a new commit, a tag or an edited checkout shows
# in the next build's programs without a reconfigure; the file is rewritten
# only when the version changes, so an unchanged one rebuilds nothing.
#
#   TESSEL_VERSION_STRING   the describe output, "0.0.0-unknown" without git
#   TESSEL_VERSION_NUMBERS  from a tag vMAJOR.MINOR[.PATCH]: major, minor,
#                           patch and the commits since the tag; else 0,0,0,0
#   TESSEL_VERSION_FLAGS    VS_FF_PRERELEASE when not exactly a tag,
#                           VS_FF_PATCHED when the checkout had edits
set(version "0.0.0-unknown")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
  # Others may be committing in the same checkout: describe must not take
  # the index lock to refresh it.
  set(ENV{GIT_OPTIONAL_LOCKS} 0)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --tags --always --dirty
    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE described_result ERROR_QUIET)
  if(described_result EQUAL 0 AND NOT described STREQUAL "")
    set(version "${described}")
  endif()
endif()

set(numbers "0,0,0,0")
set(flags "VS_FF_PRERELEASE")
if(version MATCHES "^v?([0-9]+)\\.([0-9]+)(\\.([0-9]+))?(-([0-9]+)-g[0-9a-f]+)?(-dirty)?$")
  set(patch 0)
  set(commits 0)
  if(CMAKE_MATCH_4)
    set(patch ${CMAKE_MATCH_4})
  endif()
  if(CMAKE_MATCH_6)
    set(commits ${CMAKE_MATCH_6})
  else()
    set(flags "0")
  endif()
  # Each number is a 16-bit field of the fixed version.
  if(CMAKE_MATCH_1 LESS 65536 AND CMAKE_MATCH_2 LESS 65536 AND patch LESS 65536
     AND commits LESS 65536)
    set(numbers "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${patch},${commits}")
  endif()
endif()
if(version MATCHES "-dirty$")
  string(APPEND flags " | VS_FF_PATCHED")
endif()

set(content "// Written by src/app/windows/version.cmake at build time.
#define TESSEL_VERSION_STRING \"${version}\"
#define TESSEL_VERSION_NUMBERS ${numbers}
#define TESSEL_VERSION_FLAGS (${flags})
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
message(STATUS "Windows programs' version: ${version}")
