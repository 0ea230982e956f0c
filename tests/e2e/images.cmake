# Bitmaps loaded by name in the real engine with the headless renderer: a PNG from a package and a
# JPEG from a loose file, both named without extension, and the pixels of each kind of PNG.
#
# The game folder holds photos/beach.jpg (loose), a prog.xml, and ui.pak, a package made by the package tool from tests/fixtures/images/e2e_package/ui (logo.png): res://ui/logo.png
# is served from res://ui.pak.
set(images_res ${CMAKE_CURRENT_BINARY_DIR}/images_res)
if(ORVEK_WIN32)
  set(pak_tool ${CMAKE_COMMAND} -E env ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX} ${ORVEK_WINE_RUN} $<TARGET_FILE:orvek-pak>)
else()
  set(pak_tool $<TARGET_FILE:orvek-pak>)
endif()
# The game folder is made by a set-up test, so that building never has to run a Windows program.
add_test(NAME e2e.images_res COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/images_make_res.py
  ${images_res} ${PROJECT_SOURCE_DIR}/tests/fixtures/images ${CMAKE_CURRENT_SOURCE_DIR}/images_prog.xml ${pak_tool})
set_tests_properties(e2e.images_res PROPERTIES FIXTURES_SETUP images_res LABELS e2e)

orvek_e2e(images_by_name --program $<TARGET_FILE:test_prog_images> --res ${images_res} --exit 0
  --expect "..caching bitmap 'ui/logo'"
  --expect "Opening new pak 'res://ui.pak'."
  --expect "..caching bitmap 'photos/beach'"
  --expect "images-prog: logo 7x5 state 3 texture 1"
  --expect "images-prog: beach 40x24 state 3 texture 1"
  # The pixels of each kind of PNG, as the fixtures' reference pixels (made by another decoder) give them.
  --expect "images-prog: format grey2 7x5 pixels 269dff43"
  --expect "images-prog: format grey_alpha16 7x5 pixels 2ee5e30d"
  --expect "images-prog: format rgb16 7x5 pixels b60a2162"
  --expect "images-prog: format rgba16 7x5 pixels 4f4f5bfe"
  --expect "images-prog: format rgb_trns 7x5 pixels b20d215f"
  --expect "images-prog: format palette_trns 7x5 pixels 54c6ec46"
  --expect "images-prog: format rgba8_interlaced 7x5 pixels 4f4f5bfe"
  --expect "images-prog: format palette_interlaced 7x5 pixels d25095d4"
  --expect "images-prog: format rgb_gamma45 7x5 pixels 1cda8b1e"
  --expect "images-prog: shutdown"
  --absent "Unable to load bitmap"
  --absent "[POPUP]")
set_tests_properties(e2e.images_by_name PROPERTIES FIXTURES_REQUIRED images_res)
