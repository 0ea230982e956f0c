# Audio end to end.

# Without a sound device the engine says so and runs silent; the program's sound calls still work.
# (An ALSA configuration that cannot be read leaves Wine's DirectSound without a device; SDL's
# audio gets no driver at all.)
orvek_e2e(audio_without_device --program $<TARGET_FILE:test_prog_audio_tone> --exit 0
  --env ALSA_CONFIG_PATH=/nonexistent/asound.conf --env SDL_AUDIODRIVER=none
  --expect "SoundImplementation Library: 'si_tarn.dll'"
  --expect "No Sound Implementation available."
  --expect "audio-prog: sounds tone music"
  --expect "audio-prog: tone on channel 1"
  --expect "audio-prog: channel playing after its fade: 0"
  --expect "audio-prog: current music theme"
  --expect "audio-prog: done"
  --expect "Releasing Sound Implementation."
  --absent "SoundImplementation initialized.")

# The real output: the sound path from the engine entries through TARN into DirectSound, captured
# by an ALSA "file" device under Wine and checked sample by sample (tone, pan, fade, stop, Ogg music).
# It drives the engine from a unit test; audio-program.cmake runs the same check on orvek.exe.
if(ORVEK_WIN32)
  add_test(NAME e2e.audio_capture
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/programs/audio_capture/check_capture.py
            ${ORVEK_WINE_RUN} $<TARGET_FILE:orvek_unit_tests> --gtest_filter=AudioCapture.*)
  # Runs alone: real-time mixing under Wine starves when the machine is loaded.
  set_tests_properties(e2e.audio_capture PROPERTIES TIMEOUT 180 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
