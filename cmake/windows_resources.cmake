# The Windows programs' resources (src/app/windows): the application manifest
# (per-monitor DPI awareness, common controls 6), the icon (assets/tessel.ico,
# drawn by tools/icon_generator) and the version, compiled by windres.
#
# The version strings come from git describe, run on every build by the
# tessel_version target (src/app/windows/version.cmake): the Windows build is
# an ExternalProject of the Linux build, configured once, so a version taken
# at configure time would go stale with the next commit.

set(TESSEL_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/tessel_version.h)
add_custom_target(tessel_version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${TESSEL_VERSION_HEADER}
          -P ${CMAKE_SOURCE_DIR}/src/app/windows/version.cmake
  BYPRODUCTS ${TESSEL_VERSION_HEADER}
  VERBATIM)

# tessel_add_windows_resources(TARGET SIZE): the resources of program TARGET,
# built for a 720 or 1080 line screen.
function(tessel_add_windows_resources target size)
  set(resources ${CMAKE_SOURCE_DIR}/src/app/windows)
  set(TESSEL_RC_SIZE ${size})
  math(EXPR width "${size} * 16 / 9")
  set(TESSEL_RC_RESOLUTION "${width}x${size}")
  set(TESSEL_RC_MANIFEST ${resources}/tessel.manifest)
  set(TESSEL_RC_ICON ${CMAKE_SOURCE_DIR}/assets/tessel.ico)
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${resources}/tessel.rc.in ${rc} @ONLY)
  # windres reports no included files to the build tool: name them here.
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${TESSEL_VERSION_HEADER};${TESSEL_RC_MANIFEST};${TESSEL_RC_ICON}")
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  add_dependencies(${target} tessel_version)
endfunction()
