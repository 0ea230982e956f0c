# Calling conventions across the program boundary: a program built with the other default convention
# of 32-bit x86 calls a sample of engine functions (variadic, float-by-address, by-value records,
# sub-tables, a file read from a package), is called back through its own callbacks and export, and
# calls the Direct3D 9 renderer's operations by position through the executable's exported interface
# function.
if(ORVEK_WIN32)
  orvek_e2e(calling_conventions --program $<TARGET_FILE:test_prog_conventions>
    --res ${PROJECT_SOURCE_DIR}/examples/demo/res --program-id orvek-conventions --exit 0
    --env ORVEK_RENDERER=d3d9
    --expect "Program implementation validation OK."
    --expect "conv: log 42 text 2.500 x 4000000000"
    --expect "conv: warning 20+22=42"
    --expect "conv: time plausible 1"
    --expect "conv: date 1971 2 same record 1"
    --expect "conv: colour 0.25 0.50 0.75 0.50 alpha 0.50"
    --expect "conv: depth 0.25"
    --expect "conv: text width 1 same formatted 1 height 1"
    --expect "conv: package file read 8 png 1"
    --expect "conv: cloud 0 texture size positive 1"
    --expect "conv: vertex buffer 1"
    --expect "conv: renderer Direct3D9 same texture size 1 order 1 bgra 1 resolution answers 1"
    --expect "conv: update step positive 1"
    --expect "conv: drawn text width same 1"
    --expect "conv: shutdown"
    --expect "Shutdown successful."
    --expect-count "conv: worker 7=1"
    --expect-count "conv: event CONV 12 13 14 15 16 17=1")
endif()
