// PNG decoding (after a check of the declared size) and encoding through SDL2_image.
#include "kit/Png.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kit {
namespace {

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since a first byte of 0x80 or more would
    // not fit a signed int once shifted by 24. Bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Checks the signature, the size the header declares (the IHDR chunk, which must come first) and that every
// chunk up to IEND lies within the bytes, so that a few bytes can make the decoder neither allocate gigabytes
// nor read on past their end (SDL_image's reader ignores short reads). False with the reason otherwise.
bool acceptableHeader(std::span<const std::uint8_t> bytes, std::string* error) {
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the chunk length, "IHDR", width and height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        setError(error, "not a PNG image");
        return false;
    }
    // Width follows 8 signature bytes, 4 of length and 4 of type, hence offset 16; height ends at
    // byte 24, the minimum size tested above.
    const std::uint32_t width = bigEndian32(bytes.data() + 16), height = bigEndian32(bytes.data() + 20);
    // Both limits matter: 8192x8192 passes per side but has 67108864 pixels against 33554432
    // allowed, while 8192x4096 fits exactly.
    if (width > Png::MAX_SIDE || height > Png::MAX_SIDE || std::uint64_t{width} * height > Png::MAX_PIXELS) {
        setError(error, "image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                            " (at most " + std::to_string(Png::MAX_SIDE) + " per side and " +
                            std::to_string(Png::MAX_PIXELS) + " pixels)");
        return false;
    }
    // Each chunk: length, type, data, checksum.
    for (std::size_t at = 8; bytes.size() - at >= 12;) {
        const std::size_t length = bigEndian32(bytes.data() + at);
        // Compares with what is left instead of adding to the offset, so a huge declared length
        // cannot carry it past the end. This also keeps the unsigned subtraction in the loop
        // condition from wrapping.
        if (length > bytes.size() - at - 12) break;
        // Bytes after IEND are ignored, and checksums are not verified here.
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        // The 12 covers length, type and checksum. An IHDR of 13 data bytes moves the offset from
        // 8 to 33.
        at += 12 + length;
    }
    // Reached when a chunk overruns the bytes or when they end without an IEND.
    setError(error, "truncated PNG image");
    return false;
}

// Reads an SDL surface of any format into a new transparent bitmap.
std::shared_ptr<BitmapData> fromSurface(SDL_Surface* surface, std::string* error) {
    // Makes a separate surface, freed below; the one passed in stays the caller's.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        setError(error, std::string("cannot convert the image: ") + SDL_GetError());
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapData>(argb->w, argb->h, true, 0);
    SDL_LockSurface(argb);
    // Copied row by row because a surface row may be padded: its pitch counts bytes and can exceed
    // width * 4, while bitmap rows follow each other without gaps and are counted in pixels.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(bitmap->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch),
                    static_cast<std::size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // The pixels were written straight through data(), so the change is reported by hand, once all
    // rows are in.
    bitmap->markChanged();
    return bitmap;
}

// The caller owns the returned surface and must free it; null means failure, with the reason
// already set.
SDL_Surface* toSurface(const BitmapData& bitmap, std::string* error) {
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        setError(error, "cannot encode an empty bitmap");
        return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, bitmap.width(), bitmap.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        setError(error, std::string("cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::size_t>(y) *
                                                         static_cast<std::size_t>(s->pitch));
        const std::uint32_t* src =
            bitmap.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width());
        // An opaque bitmap's alpha byte is forced to full, so 0x00123456 is stored as 0xFF123456;
        // a transparent one keeps its alpha.
        for (int x = 0; x < bitmap.width(); ++x)
            row[x] = bitmap.transparent() ? src[x] : (src[x] | 0xFF000000u);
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
    if (!acceptableHeader(bytes, error)) return nullptr;
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        setError(error, "image file too large");
        return nullptr;
    }
    // The stream reads the caller's bytes in place, so they must stay alive until the load has
    // finished.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        setError(error, std::string("cannot read the bytes: ") + SDL_GetError());
        return nullptr;
    }
    // Typed, so that no other decoder (whose sizes the check above does not see) is ever tried.
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, "PNG");
    // The 1 passed to the loader makes it close the stream on failure too, so nothing is left to
    // free here.
    if (!surface) {
        setError(error, std::string("not a readable image: ") + IMG_GetError());
        return nullptr;
    }
    // May be null, with the reason set; the surface is freed either way.
    auto bitmap = fromSurface(surface, error);
    SDL_FreeSurface(surface);
    return bitmap;
}

std::shared_ptr<BitmapData> Png::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot read " + path);
        return nullptr;
    }
    // Braces keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // A local string lets the path be put in front of the reason, and works when the caller passed
    // no error pointer.
    std::string why;
    auto bitmap = decode(bytes, &why);
    if (!bitmap) setError(error, path + ": " + why);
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
    // The callbacks append to out through this pointer, so out must outlive the stream, which is
    // closed before encode returns.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        // Only appending is supported: the writer reports its position this way.
        if (whence == RW_SEEK_CUR && offset == 0) return static_cast<Sint64>(v->size());
        if (whence == RW_SEEK_END && offset == 0) return static_cast<Sint64>(v->size());
        // Seeking to the current end succeeds because it moves nothing: with 100 bytes written,
        // position 100 is accepted and position 0 is an error.
        if (whence == RW_SEEK_SET && offset == static_cast<Sint64>(v->size())) return offset;
        return SDL_SetError("seeking is not supported");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // Returns the number of items, not bytes, as SDL2 expects: size 4 and num 3 append 12 bytes
    // and return 3.
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(ptr);
        v->insert(v->end(), p, p + size * num);
        return num;
    };
    // Frees only the stream object; the bytes belong to encode's vector.
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The final 1 has the stream closed through the callback above, so it must not be freed again
    // here.
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        setError(error, std::string("cannot encode PNG: ") + IMG_GetError());
        // Drops whatever was written before the failure, since an empty result is how callers
        // recognise one.
        out.clear();
    }
    return out;
}

bool Png::save(const BitmapData& bitmap, const std::string& path, std::string* error) {
    SDL_Surface* s = toSurface(bitmap, error);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    // Freed before rc is examined, so both returns release it.
    SDL_FreeSurface(s);
    if (rc != 0) {
        setError(error, "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace kit
