# Display mode changes end to end: the program asks for a new window size after a few frames; the
# change is applied at the start of the next frame, the program hears about it (events 11 and 12)
# and drawing goes on in the new mode. With Direct3D 9 (Windows builds) the quick change is the
# device reset, so the full restart must not be needed, and the last frame read back from the new
# back buffer shows the program's rectangle. The two runs have their own program ids so
# that the single-instance check keeps them apart when they run at the same time.
set(display_before
  --expect "Renderer Initializing: 800x600 windowed.."
  --expect "display-prog: init 800x600"
  --expect "Attempting to reinitialize with parameters: 640x480 windowed=1"
  --expect "display-prog: asking for 640x480: accepted"
  --expect "Applying ReInit: 800x600 (w) -> 640x480 (w)"
  --expect "display-prog: event 11 0")
set(display_after
  --expect "display-prog: event 11 1"
  --expect "display-prog: event 12 640x480"
  --expect "display-prog: draw 3 after reinit at 640x480"
  --expect "display-prog: shutdown"
  --absent "Unable to do quick reinit"
  --absent "Reinitialization failed"
  --absent "[POPUP]")

orvek_e2e(display_reinit --program $<TARGET_FILE:test_prog_display_reinit> --res ${CMAKE_CURRENT_LIST_DIR}/display_res
  --exit 0 ${display_before} ${display_after})

if(ORVEK_WIN32)
  orvek_e2e(display_reinit_d3d9 --program $<TARGET_FILE:test_prog_display_reinit>
    --res ${CMAKE_CURRENT_LIST_DIR}/display_res_d3d9 --exit 0 --env ORVEK_RENDERER=d3d9
    --env ORVEK_SCREENSHOT=shot.png
    ${display_before} --expect "D3D Device reset finalized." ${display_after}
    --expect "Screenshot 640x480 saved to 'shot.png'."
    --absent "reference count"
    -- ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/pictures_check.py reinit {game}/shot.png)
endif()

# The display change on the native runtime: the SDL window is resized, the GL context stays, and
# the frame after the change still shows the program's rectangle.
if(ORVEK_GL)
  orvek_e2e(display_reinit_gl --program $<TARGET_FILE:test_prog_display_reinit>
    --res ${CMAKE_CURRENT_LIST_DIR}/display_res_d3d9 --exit 0
    --wine ${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh --env ORVEK_RENDERER=gl --env ORVEK_SCREENSHOT=shot.png
    ${display_before} ${display_after}
    --expect "Screenshot 640x480 saved to 'shot.png'."
    -- ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/pictures_check.py reinit {game}/shot.png)
endif()
