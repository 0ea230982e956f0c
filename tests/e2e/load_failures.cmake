# A prog.dll that is there but cannot load says why, after the missing-library text: one built for
# the other Windows architecture, and one importing a library the game folder lacks.
if(ORVEK_WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(other_compiler i686-w64-mingw32-gcc)
    set(other_bits 32)
    set(own_bits 64)
  else()
    set(other_compiler x86_64-w64-mingw32-gcc)
    set(other_bits 64)
    set(own_bits 32)
  endif()
  set(other_program ${CMAKE_CURRENT_BINARY_DIR}/other_architecture/prog.dll)
  add_custom_command(OUTPUT ${other_program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/other_architecture
    COMMAND ${other_compiler} -std=c99 -shared -static-libgcc -I${PROJECT_SOURCE_DIR}/include
      ${PROJECT_SOURCE_DIR}/tests/programs/good/prog.c -o ${other_program}
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/programs/good/prog.c ${PROJECT_SOURCE_DIR}/include/orvek.h
    COMMENT "Building a ${other_bits}-bit test program")
  add_custom_target(test_prog_other_architecture ALL DEPENDS ${other_program})

  orvek_e2e(wrong_architecture --program ${other_program} --exit 1
    --expect "Could not locate Program library file. Please download and install the application again."
    --expect "prog.dll is a ${other_bits}-bit library and this orvek.exe is ${own_bits}-bit."
    --absent "Endianness")

  # The imported library is built into a folder of its own, so the game folder never holds it.
  add_library(test_absent_library SHARED ${PROJECT_SOURCE_DIR}/tests/programs/needs_library/absent.c)
  set_target_properties(test_absent_library PROPERTIES OUTPUT_NAME ovabsent PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/absent_library)
  target_link_options(test_absent_library PRIVATE -static-libgcc)
  target_link_libraries(test_prog_needs_library PRIVATE test_absent_library)

  orvek_e2e(missing_dependency --program $<TARGET_FILE:test_prog_needs_library> --exit 1
    --expect "Could not locate Program library file. Please download and install the application again."
    --expect "prog.dll needs ovabsent.dll, which was not found."
    --absent "Endianness")
endif()

