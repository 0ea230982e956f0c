# The desktop platform beyond the files the engine lists itself: the portable message handling,
# cursors and DirectX rules, and the Win32 dialogs, clipboard and DirectX detection.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/cursors.cpp
  ${PROJECT_SOURCE_DIR}/platform/directx_version.cpp
  ${PROJECT_SOURCE_DIR}/platform/libraries.cpp
  ${PROJECT_SOURCE_DIR}/platform/renderer_library.cpp
  ${PROJECT_SOURCE_DIR}/platform/window_messages.cpp
)
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE
    ${PROJECT_SOURCE_DIR}/platform/win32/clipboard_win32.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/desktop_win32.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/dialog_win32.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/directx_version_win32.cpp
  )
  # comdlg32 (file dialogs), netapi32 (adapter id), dbghelp (crash reports) and ole32, oleaut32 and
  # version (the DirectX version check) load on first use.
  target_link_libraries(orvek_engine PUBLIC shell32 advapi32)
  # The icon and the "Edit Value" dialog are resources of the executable (ORVEK_ENTRY_SOURCES).
  enable_language(RC)
else()
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/platform/host/desktop_host.cpp)
endif()
