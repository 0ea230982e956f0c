// The GL entry points beyond OpenGL 1.1 the renderer uses, fetched from the context at start:
// the system library only promises the 1.1 ones.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

struct ovGlFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLBLENDEQUATIONPROC BlendEquation;
};

extern ovGlFunctions ovGl;

// Fetches every entry point; false (with the missing name in *missing) when one is absent.
bool OVI_LoadGlFunctions(const char** missing);
