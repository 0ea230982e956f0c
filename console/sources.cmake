# The developer console over the log history: keys, clipboard, commands and its overlay.
target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/console/console.cpp
  ${PROJECT_SOURCE_DIR}/console/console_text.cpp ${PROJECT_SOURCE_DIR}/console/console_draw.cpp)
