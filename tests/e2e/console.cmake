# The developer console on the real renderer under Wine, typed into with xdotool: completion,
# console-command events, "#N" jumps, filtering and the colours of the panel and the log levels.
if(ORVEK_WIN32)
  add_test(NAME e2e.console_xdotool COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console_xdotool.py
    --engine $<TARGET_FILE:orvek> --wine ${ORVEK_WINE_RUN} --program $<TARGET_FILE:test_prog_console>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/console)
  set_tests_properties(e2e.console_xdotool PROPERTIES TIMEOUT 400 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()

# The demo's own console commands, typed into its console.
if(ORVEK_WIN32)
  add_test(NAME e2e.console_demo COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console_xdotool.py
    --engine $<TARGET_FILE:orvek> --wine ${ORVEK_WINE_RUN} --program $<TARGET_FILE:demo_prog>
    --demo --res ${PROJECT_SOURCE_DIR}/examples/demo/res)
  set_tests_properties(e2e.console_demo PROPERTIES TIMEOUT 300 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
