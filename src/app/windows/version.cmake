# Writes tessel_version.h for the programs' version resource (tessel.rc.in),
# from git in SOURCE_DIR:
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -P version.cmake
# Run on every build, so that a new commit, a tag or an edited checkout shows
# in the next build's programs without a reconfigure; the file is rewritten
# only when the version changes, so an unchanged one rebuilds nothing.
#
#   TESSEL_VERSION_STRING   `git describe --tags --always --dirty`, which
#                           names the release archives; "0.0.0-unknown"
#                           without git
#   TESSEL_VERSION_NUMBERS  major, minor, patch and build: from a tag
#                           vMAJOR.MINOR[.PATCH] and the commits since it;
#                           without such a tag, the release below and the
#                           commits in the history, a count that only grows
#   TESSEL_VERSION_FLAGS    VS_FF_PATCHED when the checkout had edits, else 0
#   TESSEL_COPYRIGHT        the show's year to the commit's
#
# The release these sources make, until a tag names another.
set(release 1.0.0)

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

string(REPLACE "." "," numbers "${release},0")
set(flags "0")
set(first_year 2011)
set(year ${first_year})
if(version MATCHES "^v?([0-9]+)\\.([0-9]+)(\\.([0-9]+))?(-([0-9]+)-g[0-9a-f]+)?(-dirty)?$")
  set(patch 0)
  set(commits 0)
  if(CMAKE_MATCH_4)
    set(patch ${CMAKE_MATCH_4})
  endif()
  if(CMAKE_MATCH_6)
    set(commits ${CMAKE_MATCH_6})
  endif()
  # Each number is a 16-bit field of the fixed version.
  if(CMAKE_MATCH_1 LESS 65536 AND CMAKE_MATCH_2 LESS 65536 AND patch LESS 65536
     AND commits LESS 65536)
    set(numbers "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${patch},${commits}")
  endif()
elseif(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count HEAD
    OUTPUT_VARIABLE counted OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE counted_result ERROR_QUIET)
  if(counted_result EQUAL 0 AND counted MATCHES "^[0-9]+$" AND counted LESS 65536)
    string(REPLACE "." "," numbers "${release},${counted}")
  endif()
endif()
if(version MATCHES "-dirty$")
  set(flags "VS_FF_PATCHED")
endif()
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%cd --date=format:%Y
    OUTPUT_VARIABLE committed OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE committed_result ERROR_QUIET)
  if(committed_result EQUAL 0 AND committed MATCHES "^[0-9][0-9][0-9][0-9]$")
    set(year ${committed})
  endif()
endif()
set(copyright "Copyright (C) ${first_year} bRIGHTMOOR")
if(year GREATER first_year)
  set(copyright "Copyright (C) ${first_year}-${year} bRIGHTMOOR")
endif()

set(content "// Written by src/app/windows/version.cmake at build time.
#define TESSEL_VERSION_STRING \"${version}\"
#define TESSEL_VERSION_NUMBERS ${numbers}
#define TESSEL_VERSION_FLAGS (${flags})
#define TESSEL_COPYRIGHT \"${copyright}\"
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
message(STATUS "Windows programs' version: ${version}")
