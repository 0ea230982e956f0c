# The developer tools' command-line conventions, one table of cases run against the built tools.
set(tools_cli ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools_cli.py --source ${PROJECT_SOURCE_DIR}
  --mftgen $<TARGET_FILE:orvek-mftgen> --pak $<TARGET_FILE:orvek-pak> --ovslc $<TARGET_FILE:ovslc>)
if(ORVEK_WIN32)
  list(APPEND tools_cli --wine ${ORVEK_WINE_RUN})
endif()
add_test(NAME e2e.tools_cli COMMAND ${tools_cli})
set_tests_properties(e2e.tools_cli PROPERTIES TIMEOUT 300 LABELS e2e)
if(ORVEK_WIN32)
  set_tests_properties(e2e.tools_cli PROPERTIES ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
