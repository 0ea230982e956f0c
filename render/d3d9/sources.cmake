# The Direct3D 9 renderer (Windows builds): the default renderer of orvek.exe. D3DX comes from
# d3dx9_43.dll (mingw-w64's libd3dx9 imports it; Wine provides it).
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_buffers.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_device.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_engine_hooks.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_interface.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_shaders.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_textures.cpp
  )
  target_link_libraries(orvek_engine PUBLIC d3d9 d3dx9)
endif()
