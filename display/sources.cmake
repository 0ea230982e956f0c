# Display modes: the mode choice before the window exists, run-time mode changes
# (ReinitializeWithParameters), the renderer's start and stop, autoscaling, the overlay zoom, the
# base transform and the borders.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/display/display_select.cpp
  ${PROJECT_SOURCE_DIR}/display/display_reinit.cpp
  ${PROJECT_SOURCE_DIR}/display/display_scale.cpp
  ${PROJECT_SOURCE_DIR}/display/renderer_start.cpp
)
