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

# The test program through the real engine: every request case, the opener and its cache, a bitmap
# downloaded by URL (drawn by the Direct3D 9 renderer and saved as a screenshot in Windows builds),
# and in Windows builds a sound downloaded by URL into the mixer.
set(http_log ${CMAKE_CURRENT_BINARY_DIR}/http-e2e-requests.log)
set(http_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/http_check.py ${http_log})
set(http_renderer)
set(http_sound)
if(ORVEK_WIN32)
  # The sound plays into an ALSA device that discards it.
  set(http_renderer --env ORVEK_RENDERER=d3d9 --env ORVEK_SCREENSHOT=shot.png
    --env ALSA_CONFIG_PATH=${CMAKE_CURRENT_SOURCE_DIR}/http_res_asound.conf
    --expect "Screenshot 800x600 saved")
  set(http_sound --expect "http-prog: sound 'http://127.0.0.1/http/tone.ogg' 1.0 s")
  list(APPEND http_check {game}/shot.png)
endif()
add_test(NAME e2e.http COMMAND ${http_server} --port 0 --port 80 --root ${http_fixtures} --log ${http_log}
  --run ${run_game} --program $<TARGET_FILE:test_prog_http> --res ${CMAKE_CURRENT_SOURCE_DIR}/http_res --exit 0
  --env ORVEK_HTTP_TIMEOUT_MS=1500
  --expect "http-prog: secure -1 [-]"
  --expect "http-prog: request-line 200 [GET /a/b?echo=1&c=1 HTTP/1.0]"
  --expect "http-prog: host 200 [Host: 127.0.0.1]"
  --expect "http-prog: user-agent 200 [User-Agent: Mozilla/5.0 (http-e2e/1.2.3; WINDOWS)]"
  --expect "http-prog: root 404 [not found: /]"
  --expect "Forwarding to 'http://localhost:"
  --expect "http-prog: redirect 200 [Host: localhost]"
  --expect "Non-OK HTTP header (status code 404)"
  --expect "http-prog: not-found 404 [gone]"
  --expect "http-prog: no-length 200 [abc]"
  --expect "[POPUP] Content-Length in header (10 bytes) doesn't match received bytes (3 bytes)."
  --expect "http-prog: short -8 [abc]"
  --expect "http-prog: no-content 204 []"
  --expect "http-prog: head 200 []"
  --expect "http-prog: cancelled -4 []"
  --expect "http-prog: control -1 []"
  --expect "http-prog: port -5 []"
  --expect "for 1500 ms. Closing connection."
  --expect "http-prog: stalled -9 [he]"
  --expect "HTTP trying open 'http://127.0.0.1/http/hello.txt'.."
  --expect "Doesn't exist in cache, starting download.."
  --expect "Done downloading 28 bytes for 'http://127.0.0.1/http/hello.txt'. Writing file to local cache."
  --expect "http-prog: file-first [Hello from the test server.]"
  --expect "http-prog: file-second [Hello from the test server.]"
  --expect "http-prog: file-write none"
  --expect "Failed to open 'http://127.0.0.1/http/missing.txt': return code 404"
  --expect "http-prog: file-missing none"
  --expect "http-prog: file-long none"
  --expect "http-prog: file-empty-cache [Hello from the test server.]"
  --expect "http-prog: bitmap 4x4 state 3"
  ${http_sound}
  --expect "http-prog: cancelled-while-waiting -4 []"
  --expect "http-prog: shutdown"
  --expect-count "[POPUP]=1"
  ${http_renderer}
  -- ${http_check})
set_tests_properties(e2e.http PROPERTIES TIMEOUT 300 RESOURCE_LOCK http_port_80 LABELS e2e)
if(ORVEK_WIN32)
  set_tests_properties(e2e.http PROPERTIES ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
