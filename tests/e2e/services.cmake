# Online services end to end: the platform module (a plain C test module) loaded as module-steam.dll
# and reached through the service sub-tables; its failures; the local leaderboards store across two
# runs of the engine. Each run has a program id of its own: the engine lets one instance per id run.

set(services_game ${PROJECT_SOURCE_DIR}/tests/programs/services)
set(services_with_module --program $<TARGET_FILE:test_prog_services> --res ${services_game}/res_module
  --res $<TARGET_FILE_DIR:test_module_steam>)

orvek_e2e(services_module --program-id services-module ${services_with_module} --frames 8 --exit 0
  --expect "Registering module from file 'module-steam.dll'"
  --expect "test-module: initialize"
  --expect "Resolving implementations inside extensions modules."
  --expect "Using Leaderboards implementation from module 'Test Steam Module'"
  --expect "Using Achievements implementation from module 'Test Steam Module'"
  --expect "Using Notification implementation from module 'Test Steam Module'"
  --expect "Initializing resolved implementations inside extensions modules."
  --expect "test-module: implementation initialized"
  --expect "test-module: implementation initialized"
  --expect "services-prog: init"
  --expect "Requesting scores 1..11 (10 scores) for category 'e2e-board'"
  --expect "test-module: request from 'e2e-board' first 1 count 10 scope 0"
  --expect "services-prog: request answered 1"
  --expect "Submitting score of 300 points to category 'e2e-board'"
  --expect "test-module: submit to 'e2e-board' 300 points"
  --expect "test-module: submit to 'e2e-board' 200 points"
  --expect "test-module: submitted data byte 187 = 255, size 188"
  --expect "test-module: unlock 'FIRST_WIN' 1"
  --expect "services-prog: player 0 is 'MODULE_PLAYER', player 4 is (none)"
  --expect "Login for player 1"
  --expect "test-module: login 1"
  --expect "services-prog: login 1 gives 0"
  --expect "services-prog: result 1 category 'module-board' total 1 scope 0 count 1"
  --expect "services-prog: rank 1 points 4242"
  --expect "test-module: shutdown"
  --expect "test-module: destroyed with flags 1"
  --absent "[POPUP]" --absent "Local Fallbacks")

orvek_e2e(services_module_version_2 --program-id services-module-version-2 ${services_with_module} --env ORVEK_TEST_MODULE=version2 --frames 3 --exit 0
  --expect "Registering module from file 'module-steam.dll'"
  --expect "[POPUP] Module 'module-steam.dll' interface version mismatch. (2 != 1)"
  --expect "Resolving implementations inside extensions modules."
  --expect "services-prog: request answered 0"
  --absent "test-module:" --absent "Using Leaderboards implementation")

orvek_e2e(services_module_pausing --program-id services-module-pausing ${services_with_module} --env ORVEK_TEST_MODULE=pausing --frames 5 --exit 0
  --expect "test-module: update 0 ms" --expect "services-prog: update 0 ms"
  --expect-count "services-prog: update 0 ms=3" --expect-count "test-module: update 0 ms=3")

orvek_e2e(services_steam_without_module --program-id services-steam-without-module --program $<TARGET_FILE:test_prog_services> --res ${services_game}/res_module
  --frames 3 --exit 0
  --expect "Registering module from file 'module-steam.dll'"
  --expect "[POPUP] Unable to load module 'module-steam.dll'."
  --expect "[POPUP] Unable to load module 'module-steam.dll' interface."
  --expect "Resolving implementations inside extensions modules."
  --absent "Using Leaderboards implementation")

set(services_two_runs ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/services_two_runs.py
  --run-game ${CMAKE_CURRENT_SOURCE_DIR}/run_game.py --engine $<TARGET_FILE:orvek>
  --program $<TARGET_FILE:test_prog_services> --res ${services_game}/res_local)
if(ORVEK_WIN32)
  list(APPEND services_two_runs --wine ${ORVEK_WINE_RUN})
endif()
add_test(NAME e2e.services_local_leaderboards_two_runs COMMAND ${services_two_runs})
set_tests_properties(e2e.services_local_leaderboards_two_runs PROPERTIES TIMEOUT 300 LABELS e2e)
if(ORVEK_WIN32)
  set_tests_properties(e2e.services_local_leaderboards_two_runs PROPERTIES ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
