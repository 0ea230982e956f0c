# Real input end to end: X key, mouse, wheel and close events sent with xdotool to the engine's
# window under Wine and a private Xvfb, compared with what the recording program received.
if(ORVEK_WIN32)
  add_test(NAME e2e.input_xdotool COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/input_xdotool.py
    --engine $<TARGET_FILE:orvek> --wine ${ORVEK_WINE_RUN} --program $<TARGET_FILE:test_prog_input_record>)
  # Runs alone: real key timing (a held key, its repeats) suffers when the machine is loaded.
  set_tests_properties(e2e.input_xdotool PROPERTIES TIMEOUT 240 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()

# The same table of cases against the native runtime's SDL window.
if(ORVEK_SDL)
  add_test(NAME e2e.input_xdotool_sdl COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/input_xdotool.py
    --engine $<TARGET_FILE:orvek> --program $<TARGET_FILE:test_prog_input_record>)
  set_tests_properties(e2e.input_xdotool_sdl PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)
endif()

# The unit tests under Wine open the real "Edit Value" dialog, so their executable carries the
# engine's resources too.
if(ORVEK_WIN32)
  target_sources(orvek_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/orvek.rc)
endif()

# xinput1_3.dll comes with the DirectX redistributable, not with Windows: where it is missing (here
# Wine's own is switched off) the engine still starts, says so once, and reads no pads.
if(ORVEK_WIN32)
  orvek_e2e(input_without_xinput --program $<TARGET_FILE:test_prog_empty> --frames 3 --exit 0
    --env "WINEDLLOVERRIDES=xinput1_3,mscoree,mshtml,winedbg.exe,winemenubuilder.exe=d"
    --expect "Using static XInput InputImp."
    --expect "[WARNING] xinput1_3.dll not found: game pads read as not connected."
    --expect "Shutdown successful.")
endif()
