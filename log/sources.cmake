# The log: levelled, numbered lines in a history and a dated file, counters, developer popups.
target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/log/log.cpp)
target_compile_definitions(orvek_engine PUBLIC ORVEK_HAVE_LOG)
