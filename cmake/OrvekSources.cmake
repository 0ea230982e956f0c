# The engine: one static library with every subsystem of this build, and the executable around it.

set(ORVEK_PORTABLE_SOURCES
  core/abi_layout.cpp
  core/api_table.cpp
  core/boot.cpp
  core/command_engine.cpp
  core/command_platform.cpp
  core/command_routing.cpp
  core/commands.cpp
  core/core_state.cpp
  core/display.cpp
  core/frame.cpp
  core/hot_reload.cpp
  core/popups.cpp
  core/library_check.cpp
  core/program_host.cpp
  core/system_info.cpp
  core/time_api.cpp
  render/headless_renderer.cpp
  render/renderer.cpp
  services/service_tables.cpp
  threads/locks.cpp
  threads/mutexes.cpp
  threads/threads.cpp
)

if(ORVEK_WIN32)
  set(ORVEK_PLATFORM_SOURCES
    system/system_win32.cpp
    system/system_library_win32.cpp
    platform/win32/instance_win32.cpp
    platform/win32/popup_win32.cpp
    platform/win32/window_win32.cpp
  )
  set(ORVEK_ENTRY_SOURCES entry/entry_win32.cpp platform/win32/crash_win32.cpp platform/win32/orvek.rc)
else()
  set(ORVEK_PLATFORM_SOURCES
    system/system_posix.cpp
    platform/host/platform_host.cpp
  )
  # The native desktop: an SDL2 window, input, popups and clipboard when SDL2 is installed, no
  # window at all otherwise (platform/sdl/sources.cmake adds the rest).
  find_package(SDL2 QUIET)
  if(SDL2_FOUND)
    set(ORVEK_SDL ON)
  else()
    list(APPEND ORVEK_PLATFORM_SOURCES platform/host/desktop_headless.cpp)
  endif()
  set(ORVEK_ENTRY_SOURCES entry/entry_host.cpp)
endif()

add_library(orvek_engine STATIC ${ORVEK_PORTABLE_SOURCES} ${ORVEK_PLATFORM_SOURCES})
target_include_directories(orvek_engine PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
# The string commands (core/commands.cpp and its groups) replace the command placeholder.
if(ORVEK_WIN32)
  target_link_libraries(orvek_engine PUBLIC winmm)
  # One executable with no runtime DLLs beside it.
  target_link_options(orvek_engine INTERFACE -static -static-libgcc -static-libstdc++)
else()
  find_package(Threads REQUIRED)
  target_link_libraries(orvek_engine PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
  set_target_properties(orvek_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

if(ORVEK_SDL)
  include(${PROJECT_SOURCE_DIR}/platform/sdl/sources.cmake)
endif()

# Each subsystem folder lists its own sources in a sources.cmake beside them (target_sources on
# orvek_engine).
file(GLOB ORVEK_SUBSYSTEM_LISTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/sources.cmake)
foreach(list ${ORVEK_SUBSYSTEM_LISTS})
  include(${list})
endforeach()

if(ORVEK_WIN32)
  add_executable(orvek WIN32 ${ORVEK_ENTRY_SOURCES})
else()
  add_executable(orvek ${ORVEK_ENTRY_SOURCES})
endif()
target_link_libraries(orvek PRIVATE orvek_engine)

# The debugging information of the Windows executable moves to orvek.exe.debug beside it (found
# again through the debug link by debuggers): kept inside, it is six times the size of the code, and
# the loader maps and reads the whole file at every start. The crash report needs none of it (it
# walks the stack through the unwind tables, which stay).
if(ORVEK_WIN32 AND CMAKE_OBJCOPY)
  add_custom_command(TARGET orvek POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:orvek> $<TARGET_FILE:orvek>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:orvek>.debug $<TARGET_FILE:orvek>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:orvek>
    VERBATIM)
endif()
