# The HTTP client over the system layer's sockets (Winsock in Windows builds, POSIX sockets on the
# host). ws2_32.dll loads with the first request.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/net/data_buffer.cpp
  ${PROJECT_SOURCE_DIR}/net/http_client.cpp
  ${PROJECT_SOURCE_DIR}/net/http_response.cpp
  ${PROJECT_SOURCE_DIR}/net/http_url.cpp
)
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/system/sockets_win32.cpp)
else()
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/system/sockets_posix.cpp)
endif()
