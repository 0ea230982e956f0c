# Files and log end to end: package entries, loose files and user files through the real engine,
# checked in the dated log file it writes under logs://; and the package tool's round trip.
# The game folder (tests/programs/files_vfs/game) is copied beside the engine, which is res://.

set(files_vfs ${PROJECT_SOURCE_DIR}/tests/programs/files_vfs)
set(files_log_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/files_log_check.py --engine $<TARGET_FILE:orvek>
  --program $<TARGET_FILE:test_prog_files_vfs> --game-files ${files_vfs}/game
  --expect "Opening new pak 'res://data.pak'."
  --expect "files-vfs: hidden=packed"
  --expect "files-vfs: loose=loose"
  --expect "files-vfs: cased=only in the package"
  --expect "files-vfs: size=19 tail=789 tell=19 past-end-read=0"
  --expect "files-vfs: interleaved=see|packed|k m"
  --expect "files-vfs: user=written"
  --expect "files-vfs: deleted=1"
  --expect "files-vfs: relative=packed"
  --expect "files-vfs: listed ui/hidden.txt"
  --expect "files-vfs: listed ui/packed-only.txt"
  --expect "files-vfs: listed ui/loose.txt"
  --expect "files-vfs: done"
  --expect "1 files left open.."
  --expect "File 'res://data.pak' left open."
  --count "files-vfs: listed=3"
  --count "[POPUP]=0")
set(files_pak_roundtrip ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/files_pak_roundtrip.py
  --tool $<TARGET_FILE:orvek-pak>)
if(ORVEK_WIN32)
  list(APPEND files_log_check --wine ${ORVEK_WINE_RUN})
  list(APPEND files_pak_roundtrip --wine ${ORVEK_WINE_RUN})
else()
  # The committed packages (the test game's and the demo's) are exactly what the tool packs from
  # their source folders.
  list(APPEND files_pak_roundtrip --fixture ${files_vfs}/pak-source ${files_vfs}/game/data.pak
    --fixture ${PROJECT_SOURCE_DIR}/examples/demo/pak-source/data-core ${PROJECT_SOURCE_DIR}/examples/demo/res/data-core.pak)
endif()
add_test(NAME e2e.files_and_log_file COMMAND ${files_log_check})
add_test(NAME files.pak_tool_round_trip COMMAND ${files_pak_roundtrip})
set_tests_properties(e2e.files_and_log_file files.pak_tool_round_trip PROPERTIES TIMEOUT 180 LABELS e2e)
if(ORVEK_WIN32)
  set_tests_properties(e2e.files_and_log_file files.pak_tool_round_trip PROPERTIES
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
