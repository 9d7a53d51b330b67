// PNG decoding and encoding through SDL2_image.
#include "kit/Png.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace kit {
namespace {

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Reads an SDL surface of any format into a new transparent bitmap.
std::shared_ptr<BitmapData> fromSurface(SDL_Surface* surface, std::string* error) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        setError(error, std::string("cannot convert the image: ") + SDL_GetError());
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapData>(argb->w, argb->h, true, 0);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(bitmap->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch),
                    static_cast<std::size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    bitmap->markChanged();
    return bitmap;
}

SDL_Surface* toSurface(const BitmapData& bitmap, std::string* error) {
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        setError(error, "cannot encode an empty bitmap");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, bitmap.width(), bitmap.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        setError(error, std::string("cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch));
        const std::uint32_t* src = bitmap.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width());
        for (int x = 0; x < bitmap.width(); ++x) row[x] = bitmap.transparent() ? src[x] : (src[x] | 0xFF000000u);
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace

std::shared_ptr<BitmapData> Png::decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        setError(error, "no image bytes");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        setError(error, std::string("cannot read the bytes: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        setError(error, std::string("not a readable image: ") + IMG_GetError());
        return nullptr;
    }
    auto bitmap = fromSurface(surface, error);
    SDL_FreeSurface(surface);
    return bitmap;
}

std::shared_ptr<BitmapData> Png::load(const std::string& path, std::string* error) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        setError(error, "cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto bitmap = fromSurface(surface, error);
    SDL_FreeSurface(surface);
    return bitmap;
}

std::vector<std::uint8_t> Png::encode(const BitmapData& bitmap, std::string* error) {
    std::vector<std::uint8_t> out;
    SDL_Surface* s = toSurface(bitmap, error);
    if (!s) return out;
    // A growing memory stream: SDL has none, so write through a dynamic buffer of RWops callbacks.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        setError(error, std::string("cannot make a stream: ") + SDL_GetError());
        return out;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        // Only appending is supported: the writer reports its position this way.
        if (whence == RW_SEEK_CUR && offset == 0) return static_cast<Sint64>(v->size());
        if (whence == RW_SEEK_END && offset == 0) return static_cast<Sint64>(v->size());
        if (whence == RW_SEEK_SET && offset == static_cast<Sint64>(v->size())) return offset;
        return SDL_SetError("seeking is not supported");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(ptr);
        v->insert(v->end(), p, p + size * num);
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        setError(error, std::string("cannot encode PNG: ") + IMG_GetError());
        out.clear();
    }
    return out;
}

bool Png::save(const BitmapData& bitmap, const std::string& path, std::string* error) {
    SDL_Surface* s = toSurface(bitmap, error);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        setError(error, "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace kit
