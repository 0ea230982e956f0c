// The window icon of the native runtime: the Windows build's icon file, built into the engine and
// decoded here (a 32-bit icon image: bottom-up BGRA rows, the AND mask after them).
#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "base/engine.h"

namespace {

const uint8_t kIconFile[] = {
#include "orvek_icon.inc"
};

uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The largest 32-bit image of the icon as a surface, or null when the file holds none.
SDL_Surface* DecodeIcon(const uint8_t* file, size_t size) {
    if (size < 6 || Read16(file + 2) != 1) return nullptr;
    int count = Read16(file + 4);
    SDL_Surface* best = nullptr;
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= static_cast<int>(size); ++i) {
        const uint8_t* entry = file + 6 + 16 * i;
        uint32_t length = Read32(entry + 8), offset = Read32(entry + 12);
        if (offset > size || length > size - offset || length < 40) continue;
        const uint8_t* dib = file + offset;
        int32_t width = static_cast<int32_t>(Read32(dib + 4));
        int32_t height = static_cast<int32_t>(Read32(dib + 8)) / 2;  // the AND mask doubles it
        uint32_t header = Read32(dib);
        if (header < 40 || Read16(dib + 14) != 32 || Read32(dib + 16) != 0) continue;  // 32-bit, uncompressed
        if (width <= 0 || height <= 0 || width > 256 || height > 256) continue;
        if (static_cast<uint64_t>(header) + 4ull * width * height > length) continue;
        if (best && best->w >= width) continue;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) continue;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = dib + header + 4ull * width * (height - 1 - y);
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int32_t x = 0; x < width; ++x) out[x] = Read32(row + 4 * x);  // BGRA bytes are ARGB words
        }
        if (best) SDL_FreeSurface(best);
        best = surface;
    }
    return best;
}

}  // namespace

void OVI_SdlSetWindowIcon(SDL_Window* window) {
    SDL_Surface* icon = DecodeIcon(kIconFile, sizeof kIconFile);
    if (!icon) {
        if (ov) ov->LogLevel(OV_LOG_WARNING, "The window icon could not be decoded.");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
