# The font benchmark compares generation with FreeType alone (already linked through the engine).
target_link_libraries(font_text_bench PRIVATE Freetype::Freetype)
