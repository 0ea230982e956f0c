// Textures of the GL renderer: uploaded images (through the bitmap packer, as on Direct3D 9), render
// targets as textures with a framebuffer object and a depth buffer, and their read-back.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_loader.h"
#include "render/bitmap_packer.h"
#include "render/gl/gl_functions.h"
#include "render/gl/gl_renderer.h"

namespace {

// Deletes only objects with a nonzero name, so a partly built texture from calloc is handled, then
// frees the record itself; needs the context current.
void DeleteObjects(ovGlTexture* texture) {
    if (texture->framebuffer) ovGl.DeleteFramebuffers(1, &texture->framebuffer);
    if (texture->depth_buffer) ovGl.DeleteRenderbuffers(1, &texture->depth_buffer);
    if (texture->texture) glDeleteTextures(1, &texture->texture);
    free(texture);
}

}  // namespace

bool RendImpGL::CreateBitmapTexture(ovBitmap* bitmap) {
    if (!ready_ || !bitmap) return false;
    const int32_t type = bitmap->type;
    // Only the render-target types up to the depth target are created here; images go through
    // LoadBitmapTexture.
    if (type < OV_BITMAP_RENDER_TARGET || type > OV_BITMAP_DEPTH_TARGET) return false;
    const int32_t width = bitmap->pixel_width;
    const int32_t height = bitmap->pixel_height;
    if (width <= 0 || height <= 0 || width > maximum_texture_size_ || height > maximum_texture_size_) return false;
    // calloc zeroes every name and flag, which DeleteObjects relies on after a failure.
    auto* texture = static_cast<ovGlTexture*>(calloc(1, sizeof(ovGlTexture)));
    if (!texture) return false;
    texture->width = width;
    texture->height = height;
    texture->depth = type == OV_BITMAP_DEPTH_TARGET;
    // Drains earlier errors so that the checks below see only this creation's.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &texture->texture);
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    // Linear filtering without mipmaps: the default mipmapped minification filter would leave a
    // single-level texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bool made = true;
    if (texture->depth) {
        // A depth target gets a depth texture and no framebuffer; SetRenderTargets attaches it to
        // a colour target's framebuffer.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
    } else {
        // A float target keeps one channel of full precision where the format exists.
        GLint format = type == OV_BITMAP_RENDER_TARGET_FLOAT ? GL_R32F : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // If the float format is refused, the texture is allocated again as RGBA8; this call also
        // consumes the error it reads.
        if (glGetError() != GL_NO_ERROR && format != GL_RGBA8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
        // Each colour target owns a framebuffer with its texture plus a depth renderbuffer of the
        // same size, and it counts as made only when GL reports the framebuffer complete.
        ovGl.GenFramebuffers(1, &texture->framebuffer);
        ovGl.GenRenderbuffers(1, &texture->depth_buffer);
        ovGl.BindRenderbuffer(GL_RENDERBUFFER, texture->depth_buffer);
        ovGl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        ovGl.BindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
        ovGl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->texture, 0);
        ovGl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, texture->depth_buffer);
        made = ovGl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (made) {
            // A new target starts black and opaque, not with whatever the memory held.
            glDisable(GL_SCISSOR_TEST);
            // Only the plain render target gets alpha 1; the other colour target types start at
            // alpha 0.
            glClearColor(0.0f, 0.0f, 0.0f, type == OV_BITMAP_RENDER_TARGET ? 1.0f : 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (scissor_on_) glEnable(GL_SCISSOR_TEST);
        }
        // Restores the framebuffer of the engine's current target so that creating a texture does
        // not redirect drawing.
        ovGl.BindFramebuffer(GL_FRAMEBUFFER, bound_target_ ? bound_target_->framebuffer : 0);
    }
    // Puts stage 0's texture back on the texture unit, since binding the new texture replaced it.
    if (stage_textures_[0] && !stage_textures_[0]->depth) glBindTexture(GL_TEXTURE_2D, stage_textures_[0]->texture);
    if (!made || glGetError() != GL_NO_ERROR) {
        api_->LogLevel(OV_LOG_ERROR, "Unable to Create GL Texture for bitmap type %d.", static_cast<int>(type));
        DeleteObjects(texture);
        return false;
    }
    // A target covers its whole texture, so the texture coordinates span 0..1.
    bitmap->flags |= OV_BITMAP_FLAG_RENDER_TARGET;
    bitmap->hardware.texture_width = width;
    bitmap->hardware.texture_height = height;
    bitmap->hardware.texture = texture;
    bitmap->hardware.loaded = 1;
    bitmap->hardware.left = 0.0f;
    bitmap->hardware.top = 0.0f;
    bitmap->hardware.right = 1.0f;
    bitmap->hardware.bottom = 1.0f;
    return true;
}

bool RendImpGL::LoadBitmapTexture(ovBitmap* bitmap) {
    if (!ready_ || !bitmap) return false;
    BitmapPacker packer;
    // The packer decides the texture size and copies the image into rows of width * 4 bytes, B, G,
    // R, A. Finish runs whether or not packing succeeded.
    packer.BeginPacking(bitmap);
    const int32_t width = packer.texture_width;
    const int32_t height = packer.texture_height;
    // The size is checked before the texel buffer is allocated.
    if (width <= 0 || height <= 0 || width > maximum_texture_size_ || height > maximum_texture_size_) return false;
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    bool packed = packer.PackInto(texels.data(), width * 4);
    packer.Finish();
    if (!packed) return false;
    auto* texture = static_cast<ovGlTexture*>(calloc(1, sizeof(ovGlTexture)));
    if (!texture) return false;
    texture->width = width;
    texture->height = height;
    texture->mipmapped = (bitmap->flags & OV_BITMAP_FLAG_MIPMAP) != 0;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &texture->texture);
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Automatic mipmap generation must be enabled before the upload so the chain is built from the
    // level-0 data.
    if (texture->mipmapped) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    if (stage_textures_[0] && !stage_textures_[0]->depth) glBindTexture(GL_TEXTURE_2D, stage_textures_[0]->texture);
    if (glGetError() != GL_NO_ERROR) {
        api_->LogLevel(OV_LOG_ERROR, "Unable to Create GL Texture.");
        DeleteObjects(texture);
        return false;
    }
    // Cleared so that SetRenderTargets and CopyRenderTargetToBitmapPixels reject an uploaded
    // image.
    bitmap->flags &= ~OV_BITMAP_FLAG_RENDER_TARGET;
    bitmap->hardware.texture = texture;
    bitmap->hardware.loaded = 1;
    return true;
}

void RendImpGL::FreeBitmapTexture(ovBitmapHardwareData* hardware) {
    // Clearing loaded and texture first makes a second call for the same bitmap a no-op.
    if (!hardware || !hardware->texture || !hardware->loaded) return;
    hardware->loaded = 0;
    auto* texture = static_cast<ovGlTexture*>(hardware->texture);
    hardware->texture = nullptr;
    // Unbinds the texture everywhere it is in use so that no stage or target keeps a pointer to
    // freed memory.
    for (int32_t stage = 0; stage < 4; ++stage) {
        if (stage_textures_[stage] == texture) SetTexture(stage, nullptr);
    }
    if (bound_target_ == texture) {
        BindTarget(nullptr);
        color_target_ = nullptr;
    }
    // Without a context the objects went with it.
    if (ready_) {
        DeleteObjects(texture);
    } else {
        free(texture);
    }
}

bool RendImpGL::SetRenderTargets(ovBitmap* color, ovBitmap* depth) {
    if (!ready_) return false;
    bool done = true;
    // A null colour bitmap returns drawing to the window's frame buffer.
    if (!color) {
        color_target_ = nullptr;
        BindTarget(nullptr);
    } else if (!(color->flags & OV_BITMAP_FLAG_RENDER_TARGET) || !color->hardware.texture ||
               color->type < OV_BITMAP_RENDER_TARGET || color->type > OV_BITMAP_RENDER_TARGET_FLOAT) {
        // An unusable colour bitmap leaves the previous target bound; the depth handling below
        // still applies to it.
        done = false;
    } else {
        color_target_ = color;
        BindTarget(static_cast<ovGlTexture*>(color->hardware.texture));
    }
    // A depth target replaces the colour target's own depth buffer while it is set.
    if (bound_target_) {
        // Falls back to the colour target's own renderbuffer when no valid depth target is given;
        // a depth bitmap that is not a depth target makes the call report failure.
        bool own = !depth || !depth->hardware.texture || depth->type != OV_BITMAP_DEPTH_TARGET;
        if (depth && own) done = false;
        auto* depth_texture = own ? nullptr : static_cast<ovGlTexture*>(depth->hardware.texture);
        // A depth texture smaller than the target in either direction is refused: for a 512 x 512
        // target, a 256 x 512 depth texture falls back to the own buffer and returns false. A
        // larger one is accepted.
        if (depth_texture && (depth_texture->width < bound_target_->width || depth_texture->height < bound_target_->height)) {
            depth_texture = nullptr;
            done = false;
        }
        if (depth_texture) {
            ovGl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_texture->texture, 0);
        } else {
            // The framebuffer keeps whatever was attached last, so the own renderbuffer is
            // reattached on every call without a depth texture.
            ovGl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         bound_target_->depth_buffer);
        }
    } else if (depth && depth->type != OV_BITMAP_DEPTH_TARGET) {
        done = false;
    }
    return done;
}

bool RendImpGL::CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) {
    if (!ready_ || !bitmap || !bitmap->hardware.loaded || !bitmap->hardware.texture) return false;
    if (!(bitmap->flags & OV_BITMAP_FLAG_RENDER_TARGET)) return false;
    if (bitmap->type < OV_BITMAP_RENDER_TARGET || bitmap->type > OV_BITMAP_RENDER_TARGET_ALPHA) return false;
    auto* texture = static_cast<ovGlTexture*>(bitmap->hardware.texture);
    ImageLoaderImp* loader = OVI_GetImageLoader();
    // Pixels whose size is not width x height are released and allocated again at that size.
    if (bitmap->pixels && (bitmap->pixel_width != bitmap->width || bitmap->pixel_height != bitmap->height)) {
        loader->FreeImagePixels(bitmap);
        bitmap->pixels = nullptr;
    }
    if (!bitmap->pixels) loader->AllocateImagePixels(bitmap, bitmap->width, bitmap->height);
    if (!bitmap->pixels) return false;
    // The target's rectangle, never more than the bitmap holds nor outside the texture.
    int32_t width = bitmap->width < texture->width ? bitmap->width : texture->width;
    int32_t height = bitmap->height < texture->height ? bitmap->height : texture->height;
    if (width <= 0 || height <= 0) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    ovGl.BindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
    // The row length keeps each row at bitmap->width * 4 bytes even when fewer pixels are read. It
    // is reset afterwards so later reads are unaffected.
    glPixelStorei(GL_PACK_ROW_LENGTH, bitmap->width);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bitmap->pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Restores the framebuffer of the engine's current target.
    ovGl.BindFramebuffer(GL_FRAMEBUFFER, bound_target_ ? bound_target_->framebuffer : 0);
    if (glGetError() != GL_NO_ERROR) {
        api_->ShowPopup(OV_LOG_WARNING, "Failed to read the render target back.");
        return false;
    }
    // Only the plain render target has its alpha forced to 255 over the copied rectangle; alpha
    // targets keep the alpha they were drawn with.
    if (bitmap->type == OV_BITMAP_RENDER_TARGET) {
        // A target without alpha is opaque.
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* out = bitmap->pixels + static_cast<size_t>(row) * bitmap->width * 4;
            for (int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 0xFF;
        }
    }
    return true;
}
