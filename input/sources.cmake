# Control codes, the event queue and the input implementations (XInput game pads).
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/input/controls.cpp
  ${PROJECT_SOURCE_DIR}/input/events.cpp
  ${PROJECT_SOURCE_DIR}/input/input_lifecycle.cpp
  ${PROJECT_SOURCE_DIR}/input/xinput_imp.cpp
)
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/input/pad_source_win32.cpp)
elseif(NOT ORVEK_SDL)  # with SDL2 the pads come from platform/sdl/pad_source_sdl.cpp
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/input/pad_source_none.cpp)
endif()
# The input slots and hooks, and the window's (SetCursor, in platform/), replace their placeholders.
