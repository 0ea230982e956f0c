# The Direct3D 9 renderer (Windows builds): the default renderer of orvek.exe. d3d9.dll and
# d3dx9_43.dll load when the renderer first needs them (nothing imports them at start-up).
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_buffers.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_device.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_engine_hooks.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_interface.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_shaders.cpp
    ${PROJECT_SOURCE_DIR}/render/d3d9/d3d9_textures.cpp
  )
endif()
