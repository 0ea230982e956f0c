# The native desktop of the host build on SDL2: window, input, game pads, popups, clipboard, renderer choice.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/sdl/pad_source_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/popup_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/renderer_choice_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/sdl_keys.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/window_sdl.cpp
)
if(TARGET SDL2::SDL2)
  target_link_libraries(orvek_engine PUBLIC SDL2::SDL2)
else()
  target_include_directories(orvek_engine PUBLIC ${SDL2_INCLUDE_DIRS})
  target_link_libraries(orvek_engine PUBLIC ${SDL2_LIBRARIES})
endif()
target_compile_definitions(orvek_engine PUBLIC ORVEK_HAVE_SDL)
