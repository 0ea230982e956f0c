# Bitmap fonts (.mft files, the registry, generation through FreeType, the fallback font) and text
# layout and drawing. Windows builds find a static FreeType in CMAKE_PREFIX_PATH (the dependency cache).
if(ORVEK_WIN32)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
endif()
find_package(Freetype REQUIRED)
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/font/fallback_font.cpp
  ${PROJECT_SOURCE_DIR}/font/font_generate.cpp
  ${PROJECT_SOURCE_DIR}/font/font_layout.cpp
  ${PROJECT_SOURCE_DIR}/font/font_registry.cpp
  ${PROJECT_SOURCE_DIR}/font/mft_file.cpp
  ${PROJECT_SOURCE_DIR}/font/text_draw.cpp
  ${PROJECT_SOURCE_DIR}/font/text_layout.cpp
)
target_link_libraries(orvek_engine PUBLIC Freetype::Freetype)
# The kerning search is a tight loop over glyph rows that vectorises at -O3.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/font/font_generate.cpp PROPERTIES COMPILE_OPTIONS -O3)
endif()
