# The native desktop of the host build on SDL2: window, input, game pads, popups, clipboard, renderer choice.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/sdl/pad_source_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/popup_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/renderer_choice_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/sdl_keys.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/window_icon_sdl.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/window_sdl.cpp
)
# The window icon is the Windows build's icon file, built in as bytes (rewritten only when it changes).
set(orvek_icon_file ${PROJECT_SOURCE_DIR}/platform/win32/orvek.ico)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${orvek_icon_file})
file(READ ${orvek_icon_file} orvek_icon_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," orvek_icon_bytes "${orvek_icon_hex}")
file(WRITE ${CMAKE_BINARY_DIR}/generated/orvek_icon.inc.new "${orvek_icon_bytes}\n")
configure_file(${CMAKE_BINARY_DIR}/generated/orvek_icon.inc.new ${CMAKE_BINARY_DIR}/generated/orvek_icon.inc COPYONLY)
target_include_directories(orvek_engine PRIVATE ${CMAKE_BINARY_DIR}/generated)
if(TARGET SDL2::SDL2)
  target_link_libraries(orvek_engine PUBLIC SDL2::SDL2)
else()
  target_include_directories(orvek_engine PUBLIC ${SDL2_INCLUDE_DIRS})
  target_link_libraries(orvek_engine PUBLIC ${SDL2_LIBRARIES})
endif()
target_compile_definitions(orvek_engine PUBLIC ORVEK_HAVE_SDL)
