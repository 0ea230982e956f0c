# Diagnostics: memory accounting, the resource listing and the information overlays.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/diagnostics/info_panel.cpp
  ${PROJECT_SOURCE_DIR}/diagnostics/memory_accounting.cpp
  ${PROJECT_SOURCE_DIR}/diagnostics/memory_graph.cpp
  ${PROJECT_SOURCE_DIR}/diagnostics/overlays.cpp
)
