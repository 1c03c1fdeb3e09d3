# The checksum program (show_checksums.cpp) as the browser build makes it: a
# wasm module node runs, instantiated synchronously (no fetch under node).
# Included by the top-level CMakeLists.txt in the web build only.
add_executable(show_checksums
  ${CMAKE_CURRENT_LIST_DIR}/show_checksums.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_cube_draw.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/fake_music.cpp)
target_include_directories(show_checksums PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(show_checksums PRIVATE tessel_memory tessel_screen_720 tessel_core)
target_link_options(show_checksums PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1)
tessel_web_program(show_checksums)
set_target_properties(show_checksums PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
