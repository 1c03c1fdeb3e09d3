# The two programs: the same show built for 1280 x 720 and for 1920 x 1080,
# over the platform's backends (src/platform/CMakeLists.txt).
if(WIN32)
  include(windows_resources)
endif()
foreach(size 720 1080)
  add_executable(tessel${size} ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(tessel${size} PRIVATE tessel_memory tessel_screen_${size} tessel_show
    tessel_core tessel_music tessel_glyphs tessel_window)
  # Where the build puts it: `make run` starts build/tessel720.
  set_target_properties(tessel${size} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(WIN32)
    # A GUI program: no console window opens with it. mingw's start-up code
    # still calls main.
    set_target_properties(tessel${size} PROPERTIES WIN32_EXECUTABLE ON)
    # Manifest (DPI awareness), icon and version (cmake/windows_resources.cmake).
    tessel_add_windows_resources(tessel${size} ${size})
    # The release programs ship without symbols: half of each file otherwise.
    target_link_options(tessel${size} PRIVATE $<$<CONFIG:Release>:-s>)
  endif()
endforeach()
