# The glyph layer: measures and rasterises characters of the embedded face
# with FreeType, for the credits atlas and the loading screen's text.
add_library(tessel_glyphs STATIC ${CMAKE_CURRENT_LIST_DIR}/glyphs_freetype.cpp)
target_include_directories(tessel_glyphs PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessel_glyphs PUBLIC tessel_assets PRIVATE PkgConfig::FREETYPE)

# The core's bitmap font rasterises through it.
target_link_libraries(tessel_core PUBLIC tessel_glyphs)
