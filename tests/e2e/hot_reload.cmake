# Hot reload: the reload program's version B replaces version A under a running engine in
# developer mode; the log shows one shutdown of A and one init of B, and B's frames follow.
add_library(test_prog_hot_reload_b SHARED ${PROJECT_SOURCE_DIR}/tests/programs/hot_reload/prog.c)
target_include_directories(test_prog_hot_reload_b PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_definitions(test_prog_hot_reload_b PRIVATE RELOAD_VERSION="B")
set_target_properties(test_prog_hot_reload_b PROPERTIES OUTPUT_NAME prog PREFIX "" SUFFIX ".dll"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/hot_reload_b
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/hot_reload_b
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/hot_reload_b
  C_VISIBILITY_PRESET hidden)
if(ORVEK_WIN32)
  target_link_options(test_prog_hot_reload_b PRIVATE -static-libgcc)
endif()

set(hot_reload_command ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/hot_reload.py --engine $<TARGET_FILE:orvek>
  --program $<TARGET_FILE:test_prog_hot_reload> --replacement $<TARGET_FILE:test_prog_hot_reload_b>
  --res ${CMAKE_CURRENT_SOURCE_DIR}/hot_reload_res)
if(ORVEK_WIN32)
  add_test(NAME e2e.hot_reload COMMAND ${hot_reload_command} --wine ${ORVEK_WINE_RUN} --timeout 120)
  set_tests_properties(e2e.hot_reload PROPERTIES TIMEOUT 300 LABELS e2e ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
else()
  add_test(NAME e2e.hot_reload COMMAND ${hot_reload_command})
  set_tests_properties(e2e.hot_reload PROPERTIES TIMEOUT 120 LABELS e2e)
endif()
# F9 in the native runtime's SDL window reloads at once.
if(ORVEK_SDL)
  add_test(NAME e2e.hot_reload_f9 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh ${hot_reload_command} --f9)
  set_tests_properties(e2e.hot_reload_f9 PROPERTIES TIMEOUT 120 LABELS e2e)
endif()
