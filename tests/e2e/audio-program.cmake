# The same captured-output check as e2e.audio_capture, run on orvek.exe with a program that loads
# its tone (WAV) and its music (Ogg) by name from res/. On Windows the output device is the one
# start-up began to open on its own thread while the window was created.

set(audio_res ${CMAKE_CURRENT_BINARY_DIR}/audio_res)
add_custom_command(OUTPUT ${audio_res}/sfx/tone.wav ${audio_res}/music/theme.ogg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${audio_res}/sfx ${audio_res}/music
  COMMAND sox -n -r 44100 -c 1 -b 16 ${audio_res}/sfx/tone.wav synth 1.0 sine 1000 vol 0.5
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tests/fixtures/audio/tone660_stereo_3s.ogg
          ${audio_res}/music/theme.ogg
  COMMENT "Making the audio test sounds")
add_custom_target(audio_test_sounds ALL DEPENDS ${audio_res}/sfx/tone.wav ${audio_res}/music/theme.ogg)

if(ORVEK_WIN32)
  add_test(NAME e2e.audio_program_capture
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/programs/audio_capture/check_capture.py
            ${run_game} --program $<TARGET_FILE:test_prog_audio_tone> --res ${audio_res} --exit 0
            --expect "SoundImplementation initialized." --expect "audio-prog: done")
  # Runs alone: real-time mixing under Wine starves when the machine is loaded.
  set_tests_properties(e2e.audio_program_capture PROPERTIES TIMEOUT 180 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()

# The same check on the native runtime: the mixer's output through an SDL audio device, captured by
# SDL's "disk" driver.
if(ORVEK_SDL)
  add_test(NAME e2e.audio_program_capture_sdl
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/programs/audio_capture/check_capture.py --sdl-disk
            ${run_game} --program $<TARGET_FILE:test_prog_audio_tone> --res ${audio_res} --exit 0
            --expect "SoundImplementation initialized." --expect "audio-prog: done")
  # Runs alone: real-time mixing starves when the machine is loaded.
  set_tests_properties(e2e.audio_program_capture_sdl PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)
endif()
