// ovsl_glcheck: compiles a vertex and a pixel shader with the machine's OpenGL driver (Mesa) and
// links them, through EGL without a window: "ovsl_glcheck gl|es VERTEX_FILE PIXEL_FILE".
// Exit status: 0 linked, 1 compile or link error (the driver's log is printed), 77 no context.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// GL's scalar types are declared here so the file needs no GL header; every GL entry point is
// reached through the function pointers of Gl.
typedef unsigned int GLuint;
typedef int GLint;
typedef unsigned int GLenum;
typedef int GLsizei;
typedef char GLchar;

const GLenum kFragmentShader = 0x8B30, kVertexShader = 0x8B31, kCompileStatus = 0x8B81,
             kLinkStatus = 0x8B82;

// These are the ten GL calls the check makes, filled in by Load in main; main stops with status 77
// before calling any of them if one cannot be found.
struct Gl {
    GLuint (*CreateShader)(GLenum);
    void (*ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void (*CompileShader)(GLuint);
    void (*GetShaderiv)(GLuint, GLenum, GLint*);
    void (*GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    GLuint (*CreateProgram)();
    void (*AttachShader)(GLuint, GLuint);
    void (*LinkProgram)(GLuint);
    void (*GetProgramiv)(GLuint, GLenum, GLint*);
    void (*GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
};

// Looks a GL function up by name through EGL and casts the pointer to the member's exact type; a
// null result means the driver does not offer that function.
template <typename T>
bool Load(T* function, const char* name) {
    *function = reinterpret_cast<T>(eglGetProcAddress(name));
    return *function != nullptr;
}

bool ReadFile(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
    std::fclose(file);
    return true;
}

// Compiles one stage into *shader. The info log is printed whenever it is not empty, even after a
// successful compile, so driver warnings appear next to the file path.
bool Compile(const Gl& gl, GLenum kind, const std::string& text, const char* path, GLuint* shader) {
    *shader = gl.CreateShader(kind);
    const GLchar* source = text.c_str();
    gl.ShaderSource(*shader, 1, &source, nullptr);
    gl.CompileShader(*shader);
    GLint ok = 0;
    gl.GetShaderiv(*shader, kCompileStatus, &ok);
    char log[8192] = "";
    gl.GetShaderInfoLog(*shader, sizeof log, nullptr, log);
    if (!ok || log[0]) std::printf("%s: %s\n%s\n", path, ok ? "compiled" : "NOT compiled", log);
    return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The short-circuit keeps argv[1] from being read unless there are exactly three arguments;
    // bad use ends with status 2.
    if (argc != 4 || (std::strcmp(argv[1], "gl") != 0 && std::strcmp(argv[1], "es") != 0)) {
        std::fputs("usage: ovsl_glcheck gl|es VERTEX_FILE PIXEL_FILE\n", stderr);
        return 2;
    }
    const bool es = std::strcmp(argv[1], "es") == 0;
    std::string vertex, pixel;
    if (!ReadFile(argv[2], &vertex) || !ReadFile(argv[3], &pixel)) {
        std::fputs("ovsl_glcheck: cannot read the shader files\n", stderr);
        return 2;
    }
    // The surfaceless Mesa platform gives a display without any window. If the extension's entry
    // point is missing, the display stays EGL_NO_DISPLAY and the check gives up with 77.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fputs("ovsl_glcheck: no EGL display\n", stderr);
        return 77;
    }
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        std::fputs("ovsl_glcheck: API not available\n", stderr);
        return 77;
    }
    // ES contexts ask for client version 2, while desktop GL passes no attributes and takes the
    // driver's default. EGL_NO_CONFIG_KHR creates the context without a config, and it is made
    // current with no surfaces.
    const EGLint esAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLint glAttributes[] = {EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          es ? esAttributes : glAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fputs("ovsl_glcheck: no context\n", stderr);
        return 77;
    }
    Gl gl{};
    if (!Load(&gl.CreateShader, "glCreateShader") || !Load(&gl.ShaderSource, "glShaderSource") ||
        !Load(&gl.CompileShader, "glCompileShader") || !Load(&gl.GetShaderiv, "glGetShaderiv") ||
        !Load(&gl.GetShaderInfoLog, "glGetShaderInfoLog") || !Load(&gl.CreateProgram, "glCreateProgram") ||
        !Load(&gl.AttachShader, "glAttachShader") || !Load(&gl.LinkProgram, "glLinkProgram") ||
        !Load(&gl.GetProgramiv, "glGetProgramiv") || !Load(&gl.GetProgramInfoLog, "glGetProgramInfoLog")) {
        std::fputs("ovsl_glcheck: missing GL functions\n", stderr);
        return 77;
    }
    GLuint vs = 0, fs = 0;
    bool ok = Compile(gl, kVertexShader, vertex, argv[2], &vs);
    // The pixel compile comes first in the expression, so it runs even when the vertex compile
    // failed; both logs are printed before the result is judged.
    ok = Compile(gl, kFragmentShader, pixel, argv[3], &fs) && ok;
    if (!ok) return 1;
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, kLinkStatus, &linked);
    char log[8192] = "";
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    // As with compilation, a non-empty link log is printed even when the link succeeded.
    if (!linked || log[0]) std::printf("link: %s\n%s\n", linked ? "linked" : "NOT linked", log);
    return linked ? 0 : 1;
}
