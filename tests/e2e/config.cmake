# Configuration read from real files: needs the file system (res:// paths, search paths). Rename to
# config.cmake once the file system is built.

set(config_res ${CMAKE_CURRENT_LIST_DIR}/config_res)

# The identity comes from prog.xml, the variant WINDOWS/LARGE is chosen, and the packages mount in
# their order (conditions checked against the descriptor's size, developer packages last).
orvek_e2e(config_identity_and_packages --program $<TARGET_FILE:test_prog_good> --res ${config_res} --exit 0
  --expect "Supported resolutions: '800x600'."
  --expect "Logging Verbose Level set to 0."
  --expect "Adding search path 'res://data-base/'."
  --expect "Adding search path 'res://data-open/'."
  --expect "Adding search path 'res://data-addon/'."
  --expect "Adding packages..."
  --expect "Adding search path 'res://data-base/'."
  --expect "Adding search path 'res://data-open/'."
  --expect "Adding search path 'res://data-addon/'."
  --expect "Adding search path 'res://data-sfx-OGG_44100/'."
  --expect "Adding search path 'res://data-music-OGG_44100/'."
  --expect "Adding search path 'res://data-dev/'."
  --expect "Adding search path 'res://'."
  --expect "Initializing Program 'Config Check'.."
  --absent "data-huge"
  --absent "Cannot find prog.xml")

# The demo's own prog.xml names it and mounts its packages.
orvek_e2e(config_demo_identity --program $<TARGET_FILE:demo_prog> --res ${PROJECT_SOURCE_DIR}/examples/demo/res
  --frames 3 --exit 0
  --expect "Supported resolutions: '*'."
  --expect "Adding search path 'res://data-core/'."
  --expect "Adding packages..."
  --expect "Adding search path 'res://data-core/'."
  --expect "Adding search path 'res://'."
  --expect "Initializing Program 'Orvek Demo'.."
  --absent "Cannot find prog.xml")

# No variant for this platform: the process ends with exit code -1 before the program loads.
orvek_e2e(config_no_variant --program $<TARGET_FILE:test_prog_good> --res ${CMAKE_CURRENT_LIST_DIR}/config_res_no_variant
  --exit -1 --absent "Loading program implementation...")

# Without prog.xml the engine says so and starts with its defaults.
orvek_e2e(config_missing_prog_xml --program $<TARGET_FILE:test_prog_good> --exit 0
  --expect "[POPUP] Cannot find prog.xml. It should be located in res://."
  --expect "Initializing Program ''..")

# A prog.xml saved with a UTF-8 byte-order mark reads like any other.
orvek_e2e(config_prog_xml_with_byte_order_mark --program $<TARGET_FILE:test_prog_good>
  --res ${CMAKE_CURRENT_LIST_DIR}/config_res_bom --exit 0
  --expect "Initializing Program 'Saved With A Mark'.."
  --absent "Cannot read prog.xml")

# A prog.xml cut short is reported with the reader's message, like a missing one.
orvek_e2e(config_damaged_prog_xml --program $<TARGET_FILE:test_prog_good>
  --res ${CMAKE_CURRENT_LIST_DIR}/config_res_damaged --exit 0
  --expect "[POPUP] Cannot read prog.xml in res://: DataManager: XML database needs to end with root block closing. 'res://prog.xml' is invalid."
  --absent "Initializing Program 'Cut Short'")
