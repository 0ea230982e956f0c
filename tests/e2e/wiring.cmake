# What the engine does for a game by itself, through nothing but its own start-up: manifest sizes on
# bitmaps and fonts, bitmaps saved under prefixed names in three formats, a numbered image sequence
# written to res://data/, a font generated from its source saved where it is read back, render
# targets reported lost (event 15) before the window-size event (12), and the boot lines of the
# image loader and of the configured input library. The checker looks at the files written.
set(wiring_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wiring_check.py)
# On Windows the program's SetCursor shows the system cursor the engine's table holds.
set(wiring_cursor)
if(ORVEK_WIN32)
  set(wiring_cursor --expect "wiring-prog: cursor from the table 1")
endif()

orvek_e2e(engine_wiring --exit 0 --program $<TARGET_FILE:test_prog_engine_wiring>
  --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/wiring/res
  --expect "Added manifest 'res://wiring-manifest.xml'."
  --expect "Image loader initializing..."
  --expect "In static build mode. Ignoring InputImp Library: 'pad_input.dll'"
  --expect "Using pack mode 'NO_PADDING'"
  --expect "wiring-prog: tiny 40x20 pixels 3x5 pad 3"
  --expect "Saving bitmap sequence 'walk.bms' to native file"
  --expect "wiring-prog: walk frames 2"
  --expect "wiring-prog: saved res://out/sv.png 1"
  --expect "wiring-prog: saved res://out/sv.tga 1"
  --expect "wiring-prog: saved res://out/sv.jpg 1"
  --expect "wiring-prog: ui font size 30 scale 1.50"
  --expect "..saving font 'res://fonts/gen.mft'.."
  --expect "Font size 16px."
  --expect "wiring-prog: generated font size 16"
  ${wiring_cursor}
  --expect "wiring-prog: event 15 wiring-target"
  --expect "wiring-prog: event 12 640x480"
  --expect "wiring-prog: shutdown"
  --absent "Failed to save font" --absent "Unable to open file" --absent "Unable to save bitmap sequence"
  --absent "[POPUP]"
  -- ${wiring_check} files {game})

# A scissor rectangle in program units under an overlay zoom of 0.5, on the real renderer: the
# red rectangle clipped by (320, 240, 160, 120) shows at 320..399 x 240..299 of the 640x480 frame.
if(ORVEK_WIN32)
  orvek_e2e(zoomed_scissor_d3d9 --exit 0 --program $<TARGET_FILE:test_prog_engine_wiring>
    --res ${PROJECT_SOURCE_DIR}/tests/fixtures/wiring/zoom
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=4 --env ORVEK_SCREENSHOT=shot.png
    --expect "Screenshot 640x480 saved to 'shot.png'."
    --absent "[POPUP]"
    -- ${wiring_check} zoom {game}/shot.png)
endif()
