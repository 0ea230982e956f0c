# The OpenGL 2.1 renderer of the native runtime (host build with SDL2).
find_package(OpenGL QUIET)
if(ORVEK_SDL AND OpenGL_FOUND)
  target_sources(orvek_engine PRIVATE
    ${PROJECT_SOURCE_DIR}/render/gl/gl_device.cpp
    ${PROJECT_SOURCE_DIR}/render/gl/gl_draw.cpp
    ${PROJECT_SOURCE_DIR}/render/gl/gl_functions.cpp
    ${PROJECT_SOURCE_DIR}/render/gl/gl_shaders.cpp
    ${PROJECT_SOURCE_DIR}/render/gl/gl_textures.cpp
  )
  target_link_libraries(orvek_engine PUBLIC OpenGL::GL)
  target_compile_definitions(orvek_engine PUBLIC ORVEK_HAVE_GL)
  set(ORVEK_GL ON)
endif()
