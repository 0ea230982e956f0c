# The log: levelled, numbered lines in a history and a dated file, counters, developer popups, and
# the console's state kept with the history (the console itself is console/).
target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/log/log.cpp)
