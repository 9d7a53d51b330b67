// Lookup of the files embedded in the executable, by asset id.
#include "kit/Assets.hpp"

#include <algorithm>
#include <map>

#include "kit/BitmapData.hpp"
#include "kit/Event.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/Font.hpp"
#include "kit/Png.hpp"
#include "kit/Sound.hpp"

namespace kit {
namespace {

// Built on first use, so a library may be registered before main. The map holds pointers into the
// registered arrays, not copies, so those arrays must outlive their entries. std::less<> lets a
// string_view be looked up without making a string.
std::map<std::string, const EmbeddedFile*, std::less<>>& table() {
    static std::map<std::string, const EmbeddedFile*, std::less<>> t;
    return t;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Works both ways for audio: a .wav passes as Music and a .ogg as Sound. Any other pair must be
// equal.
bool matches(AssetType actual, AssetType wanted) {
    if (actual == wanted) return true;
    // One OGG or WAV file serves as a sound effect or as music.
    bool audio = actual == AssetType::Sound || actual == AssetType::Music;
    bool wantsAudio = wanted == AssetType::Sound || wanted == AssetType::Music;
    return audio && wantsAudio;
}

template <class T>
using Cache = std::map<std::string, std::shared_ptr<T>, std::less<>>;

Cache<BitmapData>& bitmaps() {
    static Cache<BitmapData> c;
    return c;
}
Cache<Sound>& sounds() {
    static Cache<Sound> c;
    return c;
}
Cache<Font>& fonts() {
    static Cache<Font> c;
    return c;
}

void changed() {
    Event change(Event::CHANGE);
    Assets::events().dispatchEvent(change);
}

// getSound and getMusic both end here and share one cache, so the same id gives the same Sound
// through either. A failed decode is not cached, so the next call tries again.
std::shared_ptr<Sound> loadSound(std::string_view id, bool useCache) {
    if (!Assets::exists(id, AssetType::Sound)) return nullptr;
    if (useCache) {
        auto it = sounds().find(id);
        if (it != sounds().end()) return it->second;
    }
    auto sound = Sound::fromBytes(Assets::getBytes(id));
    if (sound && useCache) sounds()[std::string(id)] = sound;
    return sound;
}

}  // namespace

void Assets::registerLibrary(std::span<const EmbeddedFile> files) {
    for (const auto& f : files) {
        // Assignment, not insert, is what lets a later library replace an earlier entry of the
        // same id.
        table()[f.id] = &f;
        // Whatever was decoded from the replaced file must go, or the caches would keep answering
        // with the old content. Objects already handed out stay alive with their holders.
        bitmaps().erase(std::string(f.id));
        sounds().erase(std::string(f.id));
        fonts().erase(std::string(f.id));
    }
    // Sent once per call, after the whole table is in, so listeners look up the complete library.
    changed();
}

void Assets::clear() {
    table().clear();
    bitmaps().clear();
    sounds().clear();
    fonts().clear();
    changed();
}

EventDispatcher& Assets::events() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

// With useCache false the cache is neither read nor filled: a bitmap cached earlier stays there
// and later cached calls still return it.
std::shared_ptr<BitmapData> Assets::getBitmapData(std::string_view id, bool useCache) {
    if (!exists(id, AssetType::Image)) return nullptr;
    if (useCache) {
        auto it = bitmaps().find(id);
        if (it != bitmaps().end()) return it->second;
    }
    auto bytes = getBytes(id);
    auto bitmap = Png::decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    if (bitmap && useCache) bitmaps()[std::string(id)] = bitmap;
    return bitmap;
}

// Only drops the cache's share; holders keep their bitmap, and the next cached call decodes a new
// one. An unknown id does nothing.
void Assets::removeBitmapData(std::string_view id) {
    auto it = bitmaps().find(id);
    if (it != bitmaps().end()) bitmaps().erase(it);
}

std::shared_ptr<Sound> Assets::getSound(std::string_view id, bool useCache) {
    return loadSound(id, useCache);
}

std::shared_ptr<Sound> Assets::getMusic(std::string_view id, bool useCache) {
    return loadSound(id, useCache);
}

std::shared_ptr<Font> Assets::getFont(std::string_view id) {
    if (!exists(id, AssetType::Font)) return nullptr;
    auto it = fonts().find(id);
    if (it != fonts().end()) return it->second;
    auto font = Font::fromBytes(getBytes(id));
    if (font) fonts()[std::string(id)] = font;
    return font;
}

// Judges by the ending alone and ignores case, so "A.PNG" is an Image. The table lookup itself is
// case-sensitive, and the id need not be registered here.
AssetType Assets::typeOf(std::string_view id) {
    std::string lower(id);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (endsWith(lower, ".png") || endsWith(lower, ".jpg") || endsWith(lower, ".gif"))
        return AssetType::Image;
    if (endsWith(lower, ".wav")) return AssetType::Sound;
    if (endsWith(lower, ".ogg")) return AssetType::Music;
    if (endsWith(lower, ".ttf") || endsWith(lower, ".otf")) return AssetType::Font;
    for (auto t : {".txt", ".xml", ".tsv", ".csv", ".tmx", ".tsx", ".json", ".fnt"})
        if (endsWith(lower, t)) return AssetType::Text;
    return AssetType::Binary;
}

// Looser than list: Binary accepts every registered id, and Text also accepts an unknown ending. A
// registered "a.dat" therefore exists as Text, though list(Text) leaves it out.
bool Assets::exists(std::string_view id, std::optional<AssetType> type) {
    auto it = table().find(id);
    if (it == table().end()) return false;
    if (!type) return true;
    AssetType actual = typeOf(id);
    return matches(actual, *type) || (*type == AssetType::Binary) ||
           (*type == AssetType::Text && actual == AssetType::Binary);
}

// A view of the embedded bytes, not a copy.
std::span<const unsigned char> Assets::getBytes(std::string_view id) {
    auto it = table().find(id);
    if (it == table().end()) return {};
    return {it->second->data, it->second->size};
}

std::optional<std::string> Assets::getText(std::string_view id) {
    auto it = table().find(id);
    if (it == table().end()) return std::nullopt;
    // Built with the explicit size, so zero bytes inside the file do not cut the text short.
    return std::string(reinterpret_cast<const char*>(it->second->data), it->second->size);
}

// The order comes from walking the map, which is sorted by id. Asking for Sound or for Music gives
// the same audio files.
std::vector<std::string> Assets::list(AssetType type) {
    std::vector<std::string> ids;
    for (const auto& [id, file] : table())
        if (matches(typeOf(id), type)) ids.push_back(id);
    return ids;
}

}  // namespace kit
