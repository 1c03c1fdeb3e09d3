# The music layer. The module renderer (libxmp) is the part that needs no
# device: the capture tool and the tests use it alone. tessel_music adds the
# show's eight audio calls on an SDL2 audio device.
add_library(tessel_music_renderer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/music_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_xm_layout.cpp)
target_include_directories(tessel_music_renderer PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_music_renderer PUBLIC PkgConfig::XMP)

add_library(tessel_music STATIC ${CMAKE_CURRENT_LIST_DIR}/music_xmp_sdl.cpp)
target_include_directories(tessel_music PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_music PUBLIC tessel_music_renderer PkgConfig::SDL2 Threads::Threads)
