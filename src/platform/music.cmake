# The music layer: the show's eight audio calls on libxmp and SDL2 audio, and
# the module renderer that the live player, the capture tool and the tests share.
add_library(tessel_music STATIC
  ${CMAKE_CURRENT_LIST_DIR}/music_xmp_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_xm_layout.cpp)
target_include_directories(tessel_music PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_music PUBLIC PkgConfig::XMP PkgConfig::SDL2 Threads::Threads)
