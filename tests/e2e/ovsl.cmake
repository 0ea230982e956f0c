# The OVSL translator judged by real compilers: every sample definition under ovsl/ is translated by
# ovslc for each target; glslangValidator compiles and links the GLSL21 and ESSL20 pairs and
# compiles HLSL9 and HLSL11 with its HLSL front end; Mesa compiles and links the GLSL pairs
# (surfaceless EGL, no window needed). Host build only.
if(NOT ORVEK_WIN32)
  file(GLOB ovsl_definitions CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ovsl/*.xml)
  add_test(NAME ovsl.real_compilers
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/ovsl_compilers.py
      --ovslc $<TARGET_FILE:ovslc>
      $<$<TARGET_EXISTS:ovsl_glcheck>:--glcheck> $<$<TARGET_EXISTS:ovsl_glcheck>:$<TARGET_FILE:ovsl_glcheck>>
      --work ${CMAKE_CURRENT_BINARY_DIR}/ovsl_compilers ${ovsl_definitions})
  set_tests_properties(ovsl.real_compilers PROPERTIES TIMEOUT 180 LABELS e2e)

  # The tool reports translation errors with positions and a failing exit status.
  add_test(NAME ovsl.ovslc_errors
    COMMAND ${Python3_EXECUTABLE} -c
      "import subprocess,sys; r=subprocess.run(sys.argv[1:],capture_output=True,text=True); print(r.stdout); sys.exit(0 if r.returncode==1 and 'Failed to translate pixel shader code for target HLSL9:\\nError (2:18): syntax error' in r.stdout else 1)"
      $<TARGET_FILE:ovslc> -t HLSL9 ${CMAKE_CURRENT_SOURCE_DIR}/ovsl_errors/broken.xml)
  set_tests_properties(ovsl.ovslc_errors PROPERTIES TIMEOUT 60 LABELS e2e)

  # Definitions are read and checked by the engine's own code: a layout the engine refuses (a vertex
  # input of position and colour only) is refused by the tool with the engine's words.
  add_test(NAME ovsl.ovslc_engine_validation
    COMMAND ${Python3_EXECUTABLE} -c
      "import subprocess,sys; r=subprocess.run(sys.argv[1:],capture_output=True,text=True); print(r.stderr); sys.exit(0 if r.returncode==2 and \"position_color.xml': The vertex input format is invalid.\" in r.stderr else 1)"
      $<TARGET_FILE:ovslc> -t HLSL9 ${CMAKE_CURRENT_SOURCE_DIR}/ovsl_errors/position_color.xml)
  set_tests_properties(ovsl.ovslc_engine_validation PROPERTIES TIMEOUT 60 LABELS e2e)
endif()
