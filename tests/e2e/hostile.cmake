# Hostile input through the real engine: a prog.xml saved with a byte-order mark, 600 nodes with one
# id, an fps_limit the formula would turn into 16-minute frames, an impossible forced resolution,
# images declaring gigabytes, device names as file names, a sound released from two threads more
# often than acquired and more delayed sounds than channels. Each is refused or clamped with one line
# that says why, and the game runs to its end.
orvek_e2e(hostile_input --program $<TARGET_FILE:test_prog_hostile> --res ${CMAKE_CURRENT_LIST_DIR}/hostile_res
  --exit 0 --timeout 120
  --expect "prog.xml: fps_limit '-1.999' clamped to -1 (one frame per second)"
  --expect "developer.xml: force_resolution '100000x100000' ignored: each side needs to be 1 to 16384 pixels."
  --expect "[POPUP] Array 'LEVELS' contains two nodes with id 'same'."
  --expect "Initializing Program 'Hostile Input'.."
  --expect "Image 'hostile/huge.jpg' declares 65500x65500 pixels, more than the limit of 67108864 pixels (256 MiB)"
  --expect "PNG ERROR: libpng: unexpected end of data ('hostile/gigatext.png')."
  --expect "hostile-prog: huge jpeg refused"
  --expect "hostile-prog: gigabyte text png refused"
  --expect "[POPUP] ov->OpenFile: Illegal file name 'user://nul.txt'."
  --expect "hostile-prog: nul.txt refused"
  --expect "OV_DeleteFile: 'user://aux.txt' refused: it needs a prefix like user:// and a valid file name."
  --expect "hostile-prog: delete aux.txt refused"
  --expect "[POPUP] Sound 'sfx/beep' reference count less than zero."
  --expect "hostile-prog: releases done, count 0"
  --expect "hostile-prog: 44 delayed sounds refused"
  --expect "hostile-prog: shutdown"
  --expect-count "Array 'LEVELS' contains two nodes=1"
  --expect-count "Sound 'sfx/beep' not played: all 256 sound channels are in use.=1"
  --absent "PNG ERROR: libpng asked for")
