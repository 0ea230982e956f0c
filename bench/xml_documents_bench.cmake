# The XML reader on real documents compares with pugixml (Debian libpugixml-dev, benchmarks only).
find_package(pugixml REQUIRED)
target_link_libraries(xml_documents_bench PRIVATE pugixml::pugixml)
