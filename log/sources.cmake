# The log: levelled, numbered lines in a history and a dated file, counters, developer popups; the
# developer console over it.
target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/log/log.cpp ${PROJECT_SOURCE_DIR}/log/console.cpp
  ${PROJECT_SOURCE_DIR}/log/console_text.cpp ${PROJECT_SOURCE_DIR}/log/console_draw.cpp)
