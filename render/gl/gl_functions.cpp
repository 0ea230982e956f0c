/*
 * Fills the process-wide ovGl table with GL entry points looked up through SDL_GL_GetProcAddress.
 * The framebuffer, renderbuffer and blend-equation entries try the core name first and then the
 * EXT-suffixed name; the shader entries have no fallback. OVI_LoadGlFunctions fetches the entries
 * in a fixed order and stops at the first one that cannot be found. It reports that entry's core
 * name, and the entries after it are left as they were.
 */
#include "render/gl/gl_functions.h"

#include <SDL.h>

// Zero-initialised as a global, so every member is null until OVI_LoadGlFunctions stores its
// address.
ovGlFunctions ovGl;

namespace {

// Stores whatever the lookup gave, so a failed lookup leaves the slot null rather than keeping an
// older value. On failure it reports the core name, never the fallback, and it only writes
// *missing when that pointer is non-null. It returns true when either name resolved.
template <typename T>
bool Fetch(T* slot, const char* name, const char* fallback, const char** missing) {
    void* address = SDL_GL_GetProcAddress(name);
    if (!address && fallback) address = SDL_GL_GetProcAddress(fallback);
    *slot = reinterpret_cast<T>(address);
    if (!address && missing) *missing = name;
    return address != nullptr;
}

}  // namespace

// The && chain short-circuits: if, say, neither glBindFramebuffer nor glBindFramebufferEXT
// resolves, *missing becomes "glBindFramebuffer" and FramebufferTexture2D onward are never
// fetched, so a false result means later slots cannot be relied on.
bool OVI_LoadGlFunctions(const char** missing) {
    // The framebuffer objects of OpenGL 3.0 reach 2.1 contexts through the EXT extension; the shader
    // entry points are OpenGL 2.0's.
    return Fetch(&ovGl.GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT", missing) &&
           Fetch(&ovGl.DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT", missing) &&
           Fetch(&ovGl.BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT", missing) &&
           Fetch(&ovGl.FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT", missing) &&
           Fetch(&ovGl.CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT", missing) &&
           Fetch(&ovGl.GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT", missing) &&
           Fetch(&ovGl.DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT", missing) &&
           Fetch(&ovGl.BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT", missing) &&
           Fetch(&ovGl.RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT", missing) &&
           Fetch(&ovGl.FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT", missing) &&
           Fetch(&ovGl.BlendEquation, "glBlendEquation", "glBlendEquationEXT", missing) &&
           Fetch(&ovGl.CreateShader, "glCreateShader", nullptr, missing) &&
           Fetch(&ovGl.ShaderSource, "glShaderSource", nullptr, missing) &&
           Fetch(&ovGl.CompileShader, "glCompileShader", nullptr, missing) &&
           Fetch(&ovGl.GetShaderiv, "glGetShaderiv", nullptr, missing) &&
           Fetch(&ovGl.GetShaderInfoLog, "glGetShaderInfoLog", nullptr, missing) &&
           Fetch(&ovGl.DeleteShader, "glDeleteShader", nullptr, missing) &&
           Fetch(&ovGl.CreateProgram, "glCreateProgram", nullptr, missing) &&
           Fetch(&ovGl.AttachShader, "glAttachShader", nullptr, missing) &&
           Fetch(&ovGl.BindAttribLocation, "glBindAttribLocation", nullptr, missing) &&
           Fetch(&ovGl.LinkProgram, "glLinkProgram", nullptr, missing) &&
           Fetch(&ovGl.GetProgramiv, "glGetProgramiv", nullptr, missing) &&
           Fetch(&ovGl.GetProgramInfoLog, "glGetProgramInfoLog", nullptr, missing) &&
           Fetch(&ovGl.DeleteProgram, "glDeleteProgram", nullptr, missing) &&
           Fetch(&ovGl.UseProgram, "glUseProgram", nullptr, missing) &&
           Fetch(&ovGl.GetUniformLocation, "glGetUniformLocation", nullptr, missing) &&
           Fetch(&ovGl.Uniform1iv, "glUniform1iv", nullptr, missing) &&
           Fetch(&ovGl.Uniform1fv, "glUniform1fv", nullptr, missing) &&
           Fetch(&ovGl.Uniform2fv, "glUniform2fv", nullptr, missing) &&
           Fetch(&ovGl.Uniform3fv, "glUniform3fv", nullptr, missing) &&
           Fetch(&ovGl.Uniform4fv, "glUniform4fv", nullptr, missing) &&
           Fetch(&ovGl.UniformMatrix4fv, "glUniformMatrix4fv", nullptr, missing) &&
           Fetch(&ovGl.VertexAttribPointer, "glVertexAttribPointer", nullptr, missing) &&
           Fetch(&ovGl.EnableVertexAttribArray, "glEnableVertexAttribArray", nullptr, missing) &&
           Fetch(&ovGl.DisableVertexAttribArray, "glDisableVertexAttribArray", nullptr, missing) &&
           Fetch(&ovGl.ActiveTexture, "glActiveTexture", nullptr, missing);
}
