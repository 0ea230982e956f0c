# Online services: the implementation slot tables, the extension modules with the local-fallback
# module, and the local and simulated leaderboards, cloud and friends. (The sub-tables themselves,
# services/service_tables.cpp, are in the core list.)
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/services/local_fallback_module.cpp
  ${PROJECT_SOURCE_DIR}/services/local_leaderboards.cpp
  ${PROJECT_SOURCE_DIR}/services/modules.cpp
  ${PROJECT_SOURCE_DIR}/services/service_bridges.cpp
  ${PROJECT_SOURCE_DIR}/services/service_events.cpp
  ${PROJECT_SOURCE_DIR}/services/simulated_cloud.cpp
  ${PROJECT_SOURCE_DIR}/services/simulated_leaderboards.cpp
  ${PROJECT_SOURCE_DIR}/services/simulated_social.cpp
)
