// The GL renderer's context, frame operations, render states, presenting and screenshots.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "platform/sdl/window_sdl.h"
#include "render/batcher.h"
#include "render/gl/gl_functions.h"
#include "render/gl/gl_renderer.h"
#include "render/screenshot.h"

namespace {

// Rebuilt on each GetSupportedResolutions call, so the pointer that call returns stays valid only
// until the next one.
std::string resolutions;

// Only OV_FILTER_POINT gives nearest sampling; every other value, unknown ones included, gives
// linear.
GLenum FilterFor(int32_t value) { return value == OV_FILTER_POINT ? GL_NEAREST : GL_LINEAR; }

// The mip filter counts only for a mipmapped texture, since GL treats a texture without mip levels
// as incomplete under a mipmap filter; e.g. linear minification, point mip, mipmapped gives
// GL_LINEAR_MIPMAP_NEAREST.
GLenum MinificationFor(int32_t minification, int32_t mip, bool mipmapped) {
    bool linear = minification != OV_FILTER_POINT;
    if (!mipmapped || mip == OV_FILTER_NOT_SET) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == OV_FILTER_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Any value other than wrap or mirror, unknown ones included, clamps to the edge.
GLenum AddressFor(int32_t value) {
    switch (value) {
        case OV_ADDRESS_WRAP: return GL_REPEAT;
        case OV_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        default: return GL_CLAMP_TO_EDGE;
    }
}

}  // namespace

// Gives 0 until Initialize succeeds and again after Shutdown.
int32_t RendImpGL::GetMaximumTextureSize() { return ready_ ? maximum_texture_size_ : 0; }

// Each display mode of display 0 becomes "WxH" in a comma-separated list; a size already in the
// list is skipped, and the list is empty when SDL video is not initialised.
const char* RendImpGL::GetSupportedResolutions() {
    resolutions.clear();
    int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumDisplayModes(0) : 0;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        char item[32];
        snprintf(item, sizeof item, "%dx%d", mode.w, mode.h);
        if (resolutions.find(item) != std::string::npos) continue;
        if (!resolutions.empty()) resolutions += ",";
        resolutions += item;
    }
    return resolutions.c_str();
}

bool RendImpGL::IsResolutionSupported(int32_t width, int32_t height) {
    return OVI_ResolutionListHas(GetSupportedResolutions(), width, height);
}

// ready_ is cleared first, so every failing return leaves a renderer whose calls do nothing.
bool RendImpGL::Initialize(ovEngineAPI* api, ovEngineContext*, ovParameters* parameters) {
    api_ = api;
    ready_ = false;
    SDL_Window* window = OVI_SdlWindow();
    if (!window || !parameters) {
        api->LogLevel(OV_LOG_ERROR, "OpenGL needs a window: there is none.");
        return false;
    }
    // The attributes apply only to contexts created after them, so they must precede
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        api->LogLevel(OV_LOG_ERROR, "Unable to create an OpenGL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context_);
    const char* missing = "";
    if (!OVI_LoadGlFunctions(&missing)) {
        api->LogLevel(OV_LOG_ERROR, "OpenGL lacks %s: framebuffer objects are needed.", missing);
        // A failed load deletes the context, so a failed Initialize keeps none.
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        return false;
    }
    api->LogLevel(OV_LOG_SYSTEM, "OpenGL %s on %s (%s).", glGetString(GL_VERSION), glGetString(GL_RENDERER),
                  glGetString(GL_VENDOR));
    // Developer mode never waits for the vertical retrace, so frame times show the real cost.
    bool developer = parameters->developer_mode != 0;
    // The HasFeature slot is checked before the call because it may be unset.
    bool no_vsync = developer || (api->HasFeature && api->HasFeature("DISABLE_VSYNC"));
    // An interval of 0 swaps at once; 1 waits for one vertical retrace.
    SDL_GL_SetSwapInterval(no_vsync ? 0 : 1);
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    maximum_texture_size_ = size;
    // The drawable size is in pixels and can differ from the window size on high-DPI displays.
    SDL_GL_GetDrawableSize(window, &width_, &height_);
    // ready_ must be set before ApplyDefaultStates, which returns at once otherwise.
    ready_ = true;
    color_target_ = nullptr;
    bound_target_ = nullptr;
    ApplyDefaultStates();
    return true;
}

void RendImpGL::ApplyDefaultStates() {
    if (!ready_) return;
    for (int32_t stage = 0; stage < 4; ++stage) {
        filter_[stage][0] = filter_[stage][1] = OV_FILTER_LINEAR;
        filter_[stage][2] = OV_FILTER_NOT_SET;
        address_[stage][0] = address_[stage][1] = OV_ADDRESS_CLAMP;
        stage_textures_[stage] = nullptr;
    }
    // The API table's blend and filter entries get the same defaults as the GL state set below.
    if (api_ && api_->SetBlendMode) api_->SetBlendMode(OV_BLEND_ALPHA);
    if (api_ && api_->SetTextureFilter) api_->SetTextureFilter(OV_FILTER_LINEAR);
    SetBlendMode(OV_BLEND_ALPHA);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    cull_mode_ = 0;
    glShadeModel(GL_SMOOTH);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    scissor_on_ = false;
    glDisable(GL_TEXTURE_2D);
    // Modulate multiplies each texel by the vertex colour, which is how draw colour and alpha tint
    // textures.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // An alignment of 1 packs rows with no padding, e.g. a 3-pixel RGB row is 9 bytes, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glViewport(0, 0, width_, height_);
}

bool RendImpGL::ChangeDisplayMode(int32_t width, int32_t height, bool windowed) {
    if (!ready_) return false;
    OVI_SdlApplyWindowMode(width, height, windowed);
    SDL_GL_GetDrawableSize(OVI_SdlWindow(), &width_, &height_);
    // The window can refuse a size (a smaller desktop): draw at the size asked for all the same, the
    // frame buffer keeps the engine's coordinates.
    if (width_ <= 0 || height_ <= 0) {
        width_ = width;
        height_ = height;
    }
    // Back on the window first, because SetViewport and the scissor flip y by the window height
    // only when no target is bound.
    BindTarget(nullptr);
    color_target_ = nullptr;
    ApplyDefaultStates();
    OVI_BatcherBeginEye();
    // The viewport takes the size asked for, not the drawable size read above.
    SetViewport(0, 0, width, height, 0.0f, 1.0f);
    return true;
}

void RendImpGL::Shutdown() {
    if (api_) api_->Log("RendImpGL::Shutdown..");
    // The frame copy Present kept last is what gets saved.
    if (const char* file = OVI_ScreenshotFile()) {
        if (!screenshot_.empty()) {
            OVI_SaveScreenshot(file, screenshot_.data(), screenshot_width_, screenshot_height_);
        } else if (api_) {
            api_->LogLevel(OV_LOG_ERROR, "No frame was presented: no screenshot saved to '%s'.", file);
        }
        screenshot_.clear();
        // shrink_to_fit hands back the copy's memory, not just its size.
        screenshot_.shrink_to_fit();
    }
    // A copy of the keys is walked, so FreeShader can change the set they came from while the loop
    // runs.
    for (ovShader* shader : std::vector<ovShader*>(ShaderKeys())) FreeShader(shader);
    ready_ = false;
    bound_target_ = nullptr;
    color_target_ = nullptr;
    for (auto& texture : stage_textures_) texture = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

int32_t RendImpGL::TargetHeight() const { return bound_target_ ? bound_target_->height : height_; }

// Targets hold their rows top first (the projection is flipped while drawing into them), so that
// texture coordinates and read-back match the images; the window's rows go bottom first.
void RendImpGL::BindTarget(ovGlTexture* target) {
    // Scissor and culling are applied again because both depend on whether a target is bound: the
    // scissor's y flip and the winding.
    bound_target_ = target;
    ovGl.BindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer : 0);
    if (scissor_on_) SetScissorRectangle(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    SetCullMode(cull_mode_);
}

void RendImpGL::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minimum_depth,
                            float maximum_depth) {
    if (!ready_) return;
    // The window's y runs bottom up: with height 600, y 0 and height 100 give gl_y 500.
    int32_t gl_y = bound_target_ ? y : TargetHeight() - y - height;
    glViewport(x, gl_y, width, height);
    glDepthRange(minimum_depth, maximum_depth);
}

void RendImpGL::BeginFrame(int32_t) {
    if (!ready_) return;
    SDL_GL_MakeCurrent(OVI_SdlWindow(), context_);
    SetShader(nullptr);
}

void RendImpGL::Clear(float red, float green, float blue) {
    if (!ready_) return;
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendImpGL::ClearDepth(float depth) {
    if (!ready_) return;
    glClearDepth(depth);
    GLboolean mask = GL_FALSE;
    // The current write mask is read so it can be restored after the clear.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    glDepthMask(GL_TRUE);  // a cleared depth buffer does not depend on the write switch
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(mask);
}

bool RendImpGL::SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A negative size is refused and leaves the kept rectangle and the test as they were.
    if (!ready_ || width < 0 || height < 0) return false;
    scissor_[0] = x, scissor_[1] = y, scissor_[2] = width, scissor_[3] = height;
    scissor_on_ = true;
    glEnable(GL_SCISSOR_TEST);
    // Same flip as SetViewport, so targets and the window take the same top-down coordinates.
    glScissor(x, bound_target_ ? y : TargetHeight() - y - height, width, height);
    return true;
}

void RendImpGL::DisableScissor() {
    // The flag is cleared even when not ready, so a later BindTarget does not switch the scissor
    // back on.
    scissor_on_ = false;
    if (ready_) glDisable(GL_SCISSOR_TEST);
}

void RendImpGL::SetBlendMode(int32_t mode) {
    if (!ready_) return;
    // Opaque only switches blending off, leaving the function and equation as they were.
    if (mode == OV_BLEND_OPAQUE) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    GLenum source = GL_SRC_ALPHA;
    GLenum destination;
    switch (mode) {
        case OV_BLEND_ALPHA: destination = GL_ONE_MINUS_SRC_ALPHA; break;
        case OV_BLEND_ADDITIVE:
        case OV_BLEND_SUBTRACTIVE: destination = GL_ONE; break;
        case OV_BLEND_MULTIPLY: source = GL_DST_COLOR; destination = GL_ZERO; break;
        case OV_BLEND_DOUBLE_MULTIPLY: source = GL_DST_COLOR; destination = GL_SRC_COLOR; break;
        case OV_BLEND_MULTIPLY_ADD: source = GL_DST_COLOR; destination = GL_ONE; break;
        default: return;  // 0 and unknown modes only switch blending back on
    }
    // The equation is set for every mode, so a subtractive one does not linger into the next mode.
    ovGl.BlendEquation(mode == OV_BLEND_SUBTRACTIVE ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    glBlendFunc(source, destination);
}

void RendImpGL::ApplySampler(int32_t stage) {
    ovGlTexture* texture = stage_textures_[stage];
    // It writes to the texture bound on stage 0, which SetTexture binds before calling it.
    if (!texture || texture->depth || stage != 0) return;  // the fixed pipeline samples stage 0 only
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(MinificationFor(filter_[stage][0], filter_[stage][2], texture->mipmapped)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(FilterFor(filter_[stage][1])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressFor(address_[stage][0])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressFor(address_[stage][1])));
}

// Only values 1 to 3 are taken; any other leaves that setting as it was, e.g. (0, 0, 2, 0) changes
// only magnification.
void RendImpGL::SetTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) {
    if (!ready_ || stage < 0 || stage > 3) return;
    if (minification >= 1 && minification <= 3) filter_[stage][0] = minification;
    if (magnification >= 1 && magnification <= 3) filter_[stage][1] = magnification;
    if (mip >= 1 && mip <= 3) filter_[stage][2] = mip;
    ApplySampler(stage);
}

// The third coordinate's mode is ignored; u and v take only values 1 to 3.
void RendImpGL::SetTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t) {
    if (!ready_ || stage < 0 || stage > 3) return;
    if (u >= 1 && u <= 3) address_[stage][0] = u;
    if (v >= 1 && v <= 3) address_[stage][1] = v;
    ApplySampler(stage);
}

void RendImpGL::SetDepthTest(bool enabled) {
    if (!ready_) return;
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void RendImpGL::SetDepthFunction(int32_t function) {
    static const GLenum kFunctions[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // The index follows the table's order; anything outside 0 to 7 gives GL_LESS.
    if (ready_) glDepthFunc(function >= 0 && function < 8 ? kFunctions[function] : GL_LESS);
}

void RendImpGL::SetDepthWrite(bool enabled) {
    if (ready_) glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void RendImpGL::SetColorWrite(bool enabled) {
    // Alpha is switched together with the colour channels.
    if (ready_) glColorMask(enabled, enabled, enabled, enabled);
}

// Windings are those seen on the screen; a target's rows run the other way, and so do its windings.
void RendImpGL::SetCullMode(int32_t mode) {
    cull_mode_ = mode;
    if (!ready_) return;
    if (mode != 1 && mode != 2) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // E.g. mode 1 on the window gives true, front faces counter-clockwise and back ones culled, so
    // clockwise triangles go; on a target the result is reversed.
    bool cull_clockwise = (mode == 1) != (bound_target_ != nullptr);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(cull_clockwise ? GL_CCW : GL_CW);
}

void RendImpGL::SetTexture(int32_t stage, void* texture) {
    if (!ready_ || stage < 0 || stage > 3) return;
    // Stages 1 to 3 are only stored; only stage 0 is bound in GL.
    stage_textures_[stage] = static_cast<ovGlTexture*>(texture);
    if (stage != 0) return;
    ovGlTexture* bound = stage_textures_[0];
    // Without a texture, or with a depth texture, texturing is switched off.
    if (!bound || bound->depth) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, bound->texture);
    ApplySampler(0);
}

bool RendImpGL::ReadFrame(std::vector<uint8_t>* pixels, int32_t* width, int32_t* height) {
    if (!ready_ || width_ <= 0 || height_ <= 0) return false;
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> rows(row * height_);
    // Errors left from earlier calls are drained, so the check below sees only those of this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The read is always from the window's back buffer, then the bound target is restored.
    ovGl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    ovGl.BindFramebuffer(GL_FRAMEBUFFER, bound_target_ ? bound_target_->framebuffer : 0);
    if (glGetError() != GL_NO_ERROR) return false;
    pixels->resize(rows.size());
    // GL gives rows bottom first; they are reversed, e.g. with height 3 output row 0 is GL row 2.
    for (int32_t y = 0; y < height_; ++y) {
        memcpy(pixels->data() + static_cast<size_t>(y) * row, rows.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
    }
    *width = width_;
    *height = height_;
    return true;
}

void RendImpGL::Present() {
    if (!ready_) return;
    // The screenshot switch keeps a copy of every frame: the run may end after any of them.
    if (!screenshot_failed_ && OVI_ScreenshotFile()) {
        screenshot_failed_ = !ReadFrame(&screenshot_, &screenshot_width_, &screenshot_height_);
        if (screenshot_failed_) {
            api_->LogLevel(OV_LOG_ERROR, "Unable to read the frame buffer back for the screenshot.");
            screenshot_.clear();
        }
    }
    // The read comes before the swap, since the back buffer's contents are undefined after it.
    SDL_GL_SwapWindow(OVI_SdlWindow());
}

// One static instance is returned on every call.
RendererImplementation* OVI_GetGLRenderer() {
    static RendImpGL renderer;
    return &renderer;
}
