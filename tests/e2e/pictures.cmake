# Pictures drawn by the real Direct3D 9 renderer under Wine (Windows builds): the pictures test
# program draws known scenes into render targets, reads them back and saves them as PNG files;
# pictures_check.py then compares every pixel with what the scene must show, and the text picture
# with a stored picture of the same string.
if(ORVEK_WIN32)
  set(pictures_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/pictures_check.py)

  orvek_e2e(pictures_d3d9 --exit 0 --program $<TARGET_FILE:test_prog_pictures>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/res
    --program-id orvek-pictures
    --env ORVEK_RENDERER=d3d9
    --expect "Direct3D9 device created."
    --expect "pictures-prog: saved picture_clear.png"
    --expect "pictures-prog: saved picture_triangles.png"
    --expect "pictures-prog: saved picture_text.png"
    --expect "pictures-prog: shutdown"
    --absent "resource missing" --absent "[POPUP]"
    -- ${pictures_check} scenes {game} ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/text_expected.png)
endif()

# The demo game on a machine without a screen: it runs a few frames under Wine with the real
# renderer and the screenshot switch, and the saved last frame shows the demo's squares and its
# title text where the demo draws them.
if(ORVEK_WIN32)
  orvek_e2e(demo_screenshot --exit 0 --program $<TARGET_FILE:demo_prog>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --program-id orvek-demo-screenshot
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=8 --env ORVEK_SCREENSHOT=shot.png
    --expect "Direct3D9 device created."
    --expect "Screenshot 1024x640 saved to 'shot.png'."
    --absent "Unable to read the frame buffer back"
    --absent "resource missing" --absent "Unable to load"
    -- ${pictures_check} demo {game}/shot.png)
endif()

# Autoscaling on the real renderer: a program authored for 400x300 runs in a 640x300 window with the
# aspect kept; the saved frame shows its area centred and the engine's black borders on both sides.
if(ORVEK_WIN32)
  orvek_e2e(picture_autoscale --exit 0 --program $<TARGET_FILE:test_prog_picture_autoscale>
    --res ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/autoscale
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=4 --env ORVEK_SCREENSHOT=shot.png
    --expect "Setting up autoscaling from 400x300 -> 640x300."
    --expect "Offset x=120.00 y=0.00"
    --expect "autoscale-prog: program size 400x300"
    --expect "autoscale-prog: drew 3 frames"
    --expect "Screenshot 640x300 saved to 'shot.png'."
    --absent "[POPUP]"
    -- ${pictures_check} autoscale {game}/shot.png)
endif()

# The same scenes, demo frame and autoscaled frame from the native runtime's OpenGL renderer, on a
# private virtual display with Mesa: the checker and its expected pixels are the ones above.
if(ORVEK_GL)
  set(pictures_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/pictures_check.py)
  set(on_gl --wine ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh --env ORVEK_RENDERER=gl)

  orvek_e2e(pictures_gl --exit 0 ${on_gl} --program $<TARGET_FILE:test_prog_pictures>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --res ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/res
    --expect "OpenGL" --expect "pictures-prog: saved picture_clear.png"
    --expect "pictures-prog: saved picture_triangles.png"
    --expect "pictures-prog: saved picture_text.png"
    --expect "pictures-prog: shutdown"
    --absent "resource missing" --absent "[POPUP]" --absent "Draw skipped"
    -- ${pictures_check} scenes {game} ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/text_expected.png)

  orvek_e2e(demo_screenshot_gl --exit 0 ${on_gl} --program $<TARGET_FILE:demo_prog>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res
    --env ORVEK_QUIT_AFTER_FRAMES=8 --env ORVEK_SCREENSHOT=shot.png
    --expect "OpenGL" --expect "Screenshot 1024x640 saved to 'shot.png'."
    --absent "Unable to read the frame buffer back"
    --absent "resource missing" --absent "Unable to load"
    -- ${pictures_check} demo {game}/shot.png)

  orvek_e2e(picture_autoscale_gl --exit 0 ${on_gl} --program $<TARGET_FILE:test_prog_picture_autoscale>
    --res ${PROJECT_SOURCE_DIR}/tests/fixtures/pictures/autoscale
    --env ORVEK_QUIT_AFTER_FRAMES=4 --env ORVEK_SCREENSHOT=shot.png
    --expect "Setting up autoscaling from 400x300 -> 640x300."
    --expect "autoscale-prog: drew 3 frames"
    --expect "Screenshot 640x300 saved to 'shot.png'."
    --absent "[POPUP]"
    -- ${pictures_check} autoscale {game}/shot.png)
endif()
