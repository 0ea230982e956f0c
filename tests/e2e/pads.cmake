# The native runtime reads the game's own pad mappings from its resources.
if(ORVEK_SDL)
  orvek_e2e(pads_mapping_file --program $<TARGET_FILE:test_prog_good> --res ${CMAKE_CURRENT_LIST_DIR}/pads_res
    --program-id orvek-pads-${build_label} --exit 0
    --expect "Game pad mappings: 2 from 'res://gamecontrollerdb.txt'.")
endif()
