# A program that writes through a null pointer in update: the engine writes a crash report and a
# minidump under logs://, shows one popup naming the report (its default answer under automation)
# and ends with the exception code, never waiting in a debugger (Wine's is switched off here so a
# broken handler fails by its time limit instead of hanging).
if(ORVEK_WIN32)
  set(crash_since ${CMAKE_CURRENT_BINARY_DIR}/crash_report_since)
  add_test(NAME e2e.crash_report_setup COMMAND ${CMAKE_COMMAND} -E touch ${crash_since})
  orvek_e2e(crash_report --program $<TARGET_FILE:test_prog_crash> --exit 3221225477 --timeout 90
    --env WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=
    --expect "crash-prog: init"
    --expect "crash-prog: writing through a null pointer"
    --expect "[POPUP] The program stopped because of an error (0xc0000005, access violation at prog.dll+0x"
    --expect "A crash report was written to '"
    --expect-count "The program stopped because of an error=1"
    --absent "wine: Unhandled page fault"
    -- ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/crash_check.py ${crash_since})
  set_tests_properties(e2e.crash_report_setup PROPERTIES FIXTURES_SETUP crash_since)
  set_tests_properties(e2e.crash_report PROPERTIES FIXTURES_REQUIRED crash_since)
endif()
