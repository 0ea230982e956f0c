# The starter game (examples/template) built from its own CMake file exactly as its README says, in
# a fresh folder, for 32-bit and 64-bit Windows (and natively on the host), then run end to end by
# the real engine: under Wine with the Direct3D 9 renderer and a screenshot of its last frame.
set(template_build ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/template_build.py
  --source ${PROJECT_SOURCE_DIR}/examples/template --generator ${CMAKE_GENERATOR})
set(template_dir ${PROJECT_SOURCE_DIR}/examples/template)
set(template_expect
  --expect "Game: started."
  --expect "Caching shader 'shaders/panel.xml'..."
  --expect "Game: finished."
  --absent "not found:" --absent "Unable to load")

if(ORVEK_WIN32)
  # Both Windows architectures are built and their machine checked; the one of this tree also runs,
  # since a game library only loads into an engine of its own architecture.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(own win32 i386)
    set(other win64 amd64)
  else()
    set(own win64 amd64)
    set(other win32 i386)
  endif()
  list(GET own 0 own_name)
  list(GET own 1 own_machine)
  list(GET other 0 other_name)
  list(GET other 1 other_machine)
  add_test(NAME e2e.template_${other_name} COMMAND ${template_build} --build ${CMAKE_BINARY_DIR}/template-${other_name}
    --toolchain ${template_dir}/toolchain-${other_name}.cmake --machine ${other_machine})
  add_test(NAME e2e.template_${own_name} COMMAND ${template_build} --build ${CMAKE_BINARY_DIR}/template-${own_name}
    --toolchain ${template_dir}/toolchain-${own_name}.cmake --machine ${own_machine}
    -- ${run_game} --program {built}/prog.dll --res {built} --exit 0
    --env ORVEK_RENDERER=d3d9 --env ORVEK_QUIT_AFTER_FRAMES=6 --env ORVEK_SCREENSHOT=shot.png
    ${template_expect} --absent "[POPUP]" --absent "Failed to"
    --expect "Screenshot 640x480 saved to 'shot.png'."
    -- ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/template_check.py {game}/shot.png)
  # Played with real X input: the arrow keys move the sprite, Space beeps, Escape quits.
  add_test(NAME e2e.template_play COMMAND ${template_build} --build ${CMAKE_BINARY_DIR}/template-play
    --toolchain ${template_dir}/toolchain-${own_name}.cmake --machine ${own_machine}
    -- ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/template_play.py --engine $<TARGET_FILE:orvek>
    --wine ${ORVEK_WINE_RUN} --game {built})
  set_tests_properties(e2e.template_win32 e2e.template_win64 e2e.template_play PROPERTIES TIMEOUT 240 LABELS e2e
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
  # Real key timing suffers when the machine is loaded, as for the other X input test.
  set_tests_properties(e2e.template_play PROPERTIES RUN_SERIAL TRUE)
else()
  # The host engine's headless renderer takes no shader code; everything else must work.
  add_test(NAME e2e.template_host COMMAND ${template_build} --build ${CMAKE_BINARY_DIR}/template-host
    -- ${run_game} --program {built}/prog.dll --res {built} --frames 4 --exit 0 ${template_expect})
  set_tests_properties(e2e.template_host PROPERTIES TIMEOUT 180 LABELS e2e)
endif()
