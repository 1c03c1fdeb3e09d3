# The system libraries of the browser build, as the same targets the other
# systems have: tessel_system_xmp and tessel_system_freetype, static wasm
# libraries built from Debian's source packages by scripts/build-web-deps
# (cached outside the tree, so a new build directory costs nothing). OpenGL is
# WebGL2 from emscripten's own JavaScript library behind the fixed-function
# stand-in of src/platform/gl, which src/platform/CMakeLists.txt makes the
# browser's tessel_opengl.
set(TESSEL_WEB_DEPS_CACHE "" CACHE PATH "Where build-web-deps keeps its libraries (default ~/.cache/tessel-web)")
execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-web-deps ${TESSEL_WEB_DEPS_CACHE}
  OUTPUT_VARIABLE deps_output
  RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/build-web-deps failed (${deps_result})")
endif()
string(STRIP "${deps_output}" deps_output)
string(REGEX REPLACE ".*\n" "" TESSEL_WEB_PREFIX "${deps_output}")
message(STATUS "Web libraries: ${TESSEL_WEB_PREFIX}")

add_library(tessel_system_xmp STATIC IMPORTED GLOBAL)
set_target_properties(tessel_system_xmp PROPERTIES
  IMPORTED_LOCATION ${TESSEL_WEB_PREFIX}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${TESSEL_WEB_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS "BUILDING_STATIC;XMP_SYM_VISIBILITY")
# (xmp.h would otherwise include <emscripten.h> inside its extern "C",
# which C++ cannot compile; the visibility attribute is all it wanted.)

add_library(tessel_system_freetype STATIC IMPORTED GLOBAL)
set_target_properties(tessel_system_freetype PROPERTIES
  IMPORTED_LOCATION ${TESSEL_WEB_PREFIX}/lib/libfreetype.a
  INTERFACE_INCLUDE_DIRECTORIES ${TESSEL_WEB_PREFIX}/include/freetype2)


# A target's JavaScript for the page (emscripten's --js-library, a file of
# mergeInto(LibraryManager.library, ...)), linked into every program that
# links the target. CMake 3.25 cannot make that a link dependency of theirs,
# so the files are gathered (TESSEL_WEB_JS_LIBRARIES) for the programs to
# name: tessel_web_program.
function(tessel_web_js_library target file)
  get_filename_component(file ${file} ABSOLUTE)
  target_link_options(${target} INTERFACE "SHELL:--js-library ${file}")
  set_property(GLOBAL APPEND PROPERTY TESSEL_WEB_JS_LIBRARIES ${file})
endfunction()

# A wasm program, linked again when any JavaScript library changes.
function(tessel_web_program target)
  get_property(js_libraries GLOBAL PROPERTY TESSEL_WEB_JS_LIBRARIES)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${js_libraries})
endfunction()
