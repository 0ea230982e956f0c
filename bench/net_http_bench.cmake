# The download benchmark starts the test server from the source tree and runs the curl program.
target_compile_definitions(net_http_bench PRIVATE ORVEK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
