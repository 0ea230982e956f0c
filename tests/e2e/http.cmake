# The HTTP client and the "http://" opener against the test server on 127.0.0.1, which each test
# starts around its command and stops afterwards. The opener's names can carry no port, so those
# tests need the server on port 80 as well (the tests run as root); the port is held one test at a
# time.
set(http_server ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/http_test_server.py)
set(http_fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures)
set(http_wine "")
if(ORVEK_WIN32)
  set(http_wine ${ORVEK_WINE_RUN})
endif()

add_test(NAME unit.http COMMAND ${http_server} --port 0 --port 80 --root ${http_fixtures}
  --log ${CMAKE_CURRENT_BINARY_DIR}/http-unit-requests.log
  --run ${http_wine} $<TARGET_FILE:orvek_unit_tests> --gtest_filter=Http*)
set_tests_properties(unit.http PROPERTIES TIMEOUT 300 RESOURCE_LOCK http_port_80)
if(ORVEK_WIN32)
  set_tests_properties(unit.http PROPERTIES ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
