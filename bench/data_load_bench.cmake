# The data-manager load benchmark compares with pugixml (Debian libpugixml-dev, benchmarks only).
find_package(pugixml REQUIRED)
target_link_libraries(data_load_bench PRIVATE pugixml::pugixml)
