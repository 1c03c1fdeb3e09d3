# The checksum program (show_checksums.cpp) as the browser build makes it:
# once as a wasm module node runs, instantiated synchronously (no fetch
# under node), and once as a page's (show_checksums_page.js, loaded by
# checksums.html), so that each browser engine's own wasm runtime computes
# the whole show too. Included by the top-level CMakeLists.txt in the web
# build only.
set(show_checksums_sources
  ${CMAKE_CURRENT_LIST_DIR}/show_checksums.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_cube_draw.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/fake_music.cpp)
foreach(program show_checksums show_checksums_page)
  add_executable(${program} ${show_checksums_sources})
  target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${program} PRIVATE tessel_memory tessel_screen_720 tessel_core)
  target_link_options(${program} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=1)
  tessel_web_program(${program})
  set_target_properties(${program} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
target_link_options(show_checksums PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
target_link_options(show_checksums_page PRIVATE -sENVIRONMENT=web)
configure_file(${CMAKE_CURRENT_LIST_DIR}/checksums.html ${CMAKE_BINARY_DIR}/checksums.html COPYONLY)
