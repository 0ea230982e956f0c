# Configuration: prog.xml and developer.xml, package lists and mounting, manifests, features, and
# the control names the configuration (the console key) is written in.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/config/config_packages.cpp
  ${PROJECT_SOURCE_DIR}/config/config_read.cpp
  ${PROJECT_SOURCE_DIR}/config/config_tables.cpp
  ${PROJECT_SOURCE_DIR}/config/key_names.cpp
)
