# Shaders end to end, from definition files in the game folder:
# - shaders/solid.xml carries only OVSL sources (no files under shaders/<target>/), so the engine
#   translates it for the renderer when it loads;
# - shaders/coded.xml has ready-made HLSL9 code files, which take precedence over translation;
# - shaders/sampled.xml samples a texture;
# - shaders/tinted.xml multiplies the vertex colour (1, 1, 0) by the constant: the colour must reach
#   the pixel stage, giving 0x33 0x99 0x00.
# Each is drawn into its own render target with the pixel constant "fill" = (0.2, 0.6, 1.0); the
# program logs the centre pixel (0x33 0x99 0xff when the shader drew, white when the shader failed
# and the quad was drawn without it).
set(shaders_res ${CMAKE_CURRENT_SOURCE_DIR}/shaders_res)

if(ORVEK_WIN32)
  # Direct3D 9 under Wine. The coded shader is created, its automatic world-view-projection constant
  # and the program's pixel constant reach the device, and it draws the constant's colour.
  # The solid shader, translated from OVSL to HLSL9 at load time and compiled by D3DX, draws the
  # constant's colour too. (It passes its texture coordinate on although it has no texture: Wine's
  # Direct3D 9 draws nothing with a vertex shader that leaves a declared input unused.) Wine's compiler has no tex2D, so the sampled shader fails to compile and
  # the engine reports it as it reports any refusal: it keeps its slot and draws without the shader.
  orvek_e2e(shaders_d3d9 --program $<TARGET_FILE:test_prog_shader_ovsl> --res ${shaders_res} --exit 0
    --env ORVEK_RENDERER=d3d9
    --expect "Caching shader 'shaders/solid.xml'..."
    --expect "shader-prog: shaders/solid.xml found, fill index 0, world_view_proj index 0, user kind 'solid fill'"
    --expect "Caching shader 'shaders/coded.xml'..."
    --expect "shader-prog: shaders/coded.xml found, fill index 0, world_view_proj index 0, user kind 'coded fill'"
    --expect "Caching shader 'shaders/sampled.xml'..."
    --expect "[POPUP] Failed to compile pixel shader 'shaders/sampled.xml':"
    --expect "[POPUP] Failed to load shader 'shaders/sampled.xml' in renderer."
    --expect "shader-prog: shaders/solid.xml centre pixel 33 99 ff"
    --expect "shader-prog: shaders/coded.xml centre pixel 33 99 ff"
    --expect "shader-prog: shaders/coded.xml corner pixel 00 00 00"
    --expect "shader-prog: shaders/sampled.xml centre pixel ff ff ff"
    --expect "shader-prog: shaders/tinted.xml centre pixel 33 99 00"
    --expect "shader-prog: shutdown"
    --expect "RendImpD3D9::Shutdown.."
    --absent "Failed to read Shader XML"
    --absent "Failed to translate"
    --absent "Failed to compile vertex shader"
    --absent "Failed to compile pixel shader 'shaders/solid.xml'"
    --absent "Failed to load shader 'shaders/coded.xml'"
    --absent "Failed to load shader 'shaders/solid.xml'"
    --absent "Failed to load shader 'shaders/tinted.xml'"
    --absent "Failed to get code"
    --absent "reference count")
else()
  # Host build: the headless renderer has no shader language, so loading stops at the code with the
  # engine's report; the shaders keep their slots and the definition's user values are answered.
  orvek_e2e(shaders_headless --program $<TARGET_FILE:test_prog_shader_ovsl> --res ${shaders_res} --exit 0
    --expect "Caching shader 'shaders/solid.xml'..."
    --expect "[POPUP] Failed to get code for shader 'shaders/solid.xml'."
    --expect "shader-prog: shaders/solid.xml found, fill index -1, world_view_proj index -1, user kind 'solid fill'"
    --expect "shader-prog: shutdown")
endif()

# OpenGL on the native runtime, on a virtual display: the solid and tinted shaders are translated
# from OVSL to GLSL 1.20, the coded one comes from its ready-made files under shaders/GLSL21/, and
# all draw the constant's colour (the tinted one through the vertex colour). The sampled shader
# compiles too; with no texture bound it samples black, not the white of a quad drawn without it.
if(ORVEK_GL)
  orvek_e2e(shaders_gl --program $<TARGET_FILE:test_prog_shader_ovsl> --res ${shaders_res} --exit 0
    --wine ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh --env ORVEK_RENDERER=gl
    --expect "shader-prog: shaders/solid.xml found, fill index 0, world_view_proj index 0, user kind 'solid fill'"
    --expect "shader-prog: shaders/coded.xml found, fill index 0, world_view_proj index 0, user kind 'coded fill'"
    --expect "shader-prog: shaders/solid.xml centre pixel 33 99 ff"
    --expect "shader-prog: shaders/solid.xml corner pixel 00 00 00"
    --expect "shader-prog: shaders/coded.xml centre pixel 33 99 ff"
    --expect "shader-prog: shaders/sampled.xml centre pixel 00 00 00"
    --expect "shader-prog: shaders/tinted.xml centre pixel 33 99 00"
    --expect "shader-prog: shutdown"
    --absent "Failed to translate" --absent "Failed to compile" --absent "Failed to link"
    --absent "Failed to load shader")
endif()
