# The window system on SDL2: message boxes (SDL's own, or ours drawn with the
# glyph layer where SDL has none), window, display mode, OpenGL context,
# events and buffer swap for the two programs.
add_library(tessel_window_sdl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_fallback_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_drawing.cpp)
target_include_directories(tessel_window_sdl PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_window_sdl PUBLIC tessel_platform_base tessel_glyphs PkgConfig::SDL2)
