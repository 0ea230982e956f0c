# String commands and diagnostics through the real engine: a developer-mode program asks for its
# language, platform, clipboard and features, holds F4 to list its known bitmap, sound and font, and
# (Windows builds, Direct3D 9) holds F2, F3 or F6, or runs with "SHOW_FPS", for a screenshot of each
# overlay that diagnostics_check.py measures.
# The overlays draw with the first loaded font when there is no console font; the program draws
# the expected panel text with that same font, so the demo's console font stays out.
set(diagnostics_res --res ${PROJECT_SOURCE_DIR}/examples/demo/res
  --res ${PROJECT_SOURCE_DIR}/tests/fixtures/diagnostics/developer
  --omit core/console.mft --omit core/console.mft.xml)

# The listing: a 32x32 image, a 20-pixel font packed into a 128x256 atlas kept in memory, and a sound
# the silent implementation of developer mode holds no samples of. The headless renderer of the host
# build makes no textures; Direct3D 9 under Wine does.
if(ORVEK_WIN32)
  set(listing_renderer --env ORVEK_RENDERER=d3d9)
  set(listing_lines
    --expect "Bitmap #000 32x32 'images/ship' refc=1 gpumem=4.0KB  texture=32x32"
    --expect "Sound #000 'sounds/click' sysmem=0.0KB"
    --expect "Font #000 'fonts/ui.mft' sysmem=128.0KB gpumem=128.0KB "
    --expect "Total 4.0KB allocated for bitmaps in (system+gpu) memory."
    --expect "Total 0.0KB allocated for sounds in system memory."
    --expect "Total 256.0KB allocated for fonts in (system+gpu) memory."
    --expect "Total 260.0KB allocated for all resources."
    --expect "ORVEK state size is 320.0KB."
    --expect "TOP3 Memory Hogs"
    --expect "#001 FNT 256KB 128x256 fonts/ui.mft"
    --expect "#002 GFX 4KB 32x32 images/ship"
    --expect "#003 SND 0KB sounds/click"
    --expect "Reloaded 1 bitmaps." --expect "diag-prog: ship texture ready")
else()
  set(listing_renderer)
  set(listing_lines
    --expect "Bitmap #000 32x32 'images/ship' refc=1 gpumem=0.0KB  texture=0x0"
    --expect "Sound #000 'sounds/click' sysmem=0.0KB"
    --expect "Font #000 'fonts/ui.mft' sysmem=128.0KB gpumem=0.0KB "
    --expect "Total 0.0KB allocated for bitmaps in (system+gpu) memory."
    --expect "Total 0.0KB allocated for sounds in system memory."
    --expect "Total 128.0KB allocated for fonts in (system+gpu) memory."
    --expect "Total 128.0KB allocated for all resources."
    --expect "ORVEK state size is 320.0KB."
    --expect "TOP3 Memory Hogs"
    --expect "#001 FNT 128KB 128x256 fonts/ui.mft"
    --expect "#002 GFX 0KB 32x32 images/ship"
    --expect "#003 SND 0KB sounds/click")
endif()
orvek_e2e(diagnostics_commands --exit 0 --program $<TARGET_FILE:test_prog_diagnostics> ${diagnostics_res}
  --program-id orvek-diagnostics-commands --frames 8 --arg German --arg=--list-resources
  --arg=--reload-bitmaps ${listing_renderer}
  --expect "diag-prog: language 'de'"
  --expect "diag-prog: platform 'WINDOWS' model 'PC'"
  --expect "diag-prog: unique id set and stable"
  --expect "diag-prog: clipboard 'orvek clipboard 42'"
  --expect "diag-prog: features 'TEST_FEATURE,DEVELOPER_MODE'"
  --expect "OpenURL refused 'C:\\windows\\notepad.exe': not a web link."
  --expect "diag-prog: open file outside '(null)'"
  --expect "Listing Resource Usage."
  ${listing_lines}
  --expect-count "Listing Resource Usage.=1"
  --absent "[POPUP]")
# The clipboard belongs to the whole Wine desktop that parallel cases share: the round trip runs alone.
set_tests_properties(e2e.diagnostics_commands PROPERTIES RUN_SERIAL TRUE)

# Without a language on the command line there is none.
orvek_e2e(diagnostics_no_language --exit 0 --program $<TARGET_FILE:test_prog_diagnostics> ${diagnostics_res}
  --program-id orvek-diagnostics-no-language --frames 2 --arg=-windowed
  --expect "diag-prog: language '(null)'")

if(ORVEK_WIN32)
  set(diagnostics_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics_check.py)
  foreach(overlay memory frame-time info)
    orvek_e2e(diagnostics_overlay_${overlay} --exit 0 --program $<TARGET_FILE:test_prog_diagnostics> ${diagnostics_res}
      --program-id orvek-diagnostics-${overlay} --arg=--overlay-${overlay}
      --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=100 --env ORVEK_SCREENSHOT=shot.png
      --expect "Screenshot 1024x600 saved to 'shot.png'."
      --absent "[POPUP]"
      -- ${diagnostics_check} ${overlay} {game}/shot.png)
  endforeach()
  orvek_e2e(diagnostics_sound_channels --exit 0 --program $<TARGET_FILE:test_prog_diagnostics>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/diagnostics/sound_channels
    --omit core/console.mft --omit core/console.mft.xml
    --program-id orvek-diagnostics-channels --arg=--sound-channels
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=30 --env ORVEK_SCREENSHOT=shot.png
    --expect "Screenshot 1024x600 saved to 'shot.png'."
    --absent "[POPUP]"
    -- ${diagnostics_check} channels {game}/shot.png)
  orvek_e2e(diagnostics_show_fps --exit 0 --program $<TARGET_FILE:test_prog_diagnostics>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/diagnostics/show_fps
    --program-id orvek-diagnostics-fps
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=120 --env ORVEK_SCREENSHOT=shot.png
    --expect "Screenshot 1024x600 saved to 'shot.png'."
    --absent "[POPUP]"
    -- ${diagnostics_check} fps {game}/shot.png)
endif()

# The command unit tests steer the desktop through the host build's stand-ins (no shell, no file
# dialog, no cursor moves); under Wine they replace the Win32 desktop functions in the test program.
if(ORVEK_WIN32)
  target_sources(orvek_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/host/desktop_host.cpp)
endif()
