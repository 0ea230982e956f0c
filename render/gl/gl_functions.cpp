#include "render/gl/gl_functions.h"

#include <SDL.h>

ovGlFunctions ovGl;

namespace {

template <typename T>
bool Fetch(T* slot, const char* name, const char* fallback, const char** missing) {
    void* address = SDL_GL_GetProcAddress(name);
    if (!address && fallback) address = SDL_GL_GetProcAddress(fallback);
    *slot = reinterpret_cast<T>(address);
    if (!address && missing) *missing = name;
    return address != nullptr;
}

}  // namespace

bool OVI_LoadGlFunctions(const char** missing) {
    // The framebuffer objects of OpenGL 3.0 reach 2.1 contexts through the EXT extension.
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
           Fetch(&ovGl.BlendEquation, "glBlendEquation", "glBlendEquationEXT", missing);
}
