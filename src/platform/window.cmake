# The window system on SDL2: message boxes, window, display mode, OpenGL
# context, events and buffer swap for the two programs.
add_library(tessel_window_sdl STATIC ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp)
target_include_directories(tessel_window_sdl PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_window_sdl PUBLIC tessel_platform_base PkgConfig::SDL2)
