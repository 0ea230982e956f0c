# Configuration: prog.xml and developer.xml, package lists and mounting, manifests, features.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/config/config_packages.cpp
  ${PROJECT_SOURCE_DIR}/config/config_read.cpp
  ${PROJECT_SOURCE_DIR}/config/config_tables.cpp
)
