# The engine's base: the engine record and API table pointer, the automation switch.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/base/automation.cpp
  ${PROJECT_SOURCE_DIR}/base/engine.cpp
)
