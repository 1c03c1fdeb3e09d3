# libxmp for the Windows programs: Debian's own source package, fetched and
# cross-built into the build tree by scripts/build-libxmp-mingw the first
# time the library is needed, as a static library.
set(TESSEL_XMP_DIR ${CMAKE_BINARY_DIR}/libxmp-mingw)
set(TESSEL_XMP_LIBRARY ${TESSEL_XMP_DIR}/prefix/lib/libxmp.a)
file(MAKE_DIRECTORY ${TESSEL_XMP_DIR}/prefix/include)
add_custom_command(OUTPUT ${TESSEL_XMP_LIBRARY}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-libxmp-mingw ${TESSEL_XMP_DIR}
  COMMENT "Building libxmp for Windows from Debian's source package"
  VERBATIM)
add_custom_target(tessel_xmp_build DEPENDS ${TESSEL_XMP_LIBRARY})

add_library(tessel_system_xmp STATIC IMPORTED GLOBAL)
set_target_properties(tessel_system_xmp PROPERTIES
  IMPORTED_LOCATION ${TESSEL_XMP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${TESSEL_XMP_DIR}/prefix/include
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)
add_dependencies(tessel_system_xmp tessel_xmp_build)
