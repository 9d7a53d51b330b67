// Lookup of the files embedded in the executable, by asset id.
#include "kit/Assets.hpp"

#include <algorithm>
#include <map>

namespace kit {
namespace {

std::map<std::string, const EmbeddedFile*, std::less<>>& table() {
    static std::map<std::string, const EmbeddedFile*, std::less<>> t;
    return t;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool matches(AssetType actual, AssetType wanted) {
    if (actual == wanted) return true;
    // One OGG or WAV file serves as a sound effect or as music.
    bool audio = actual == AssetType::Sound || actual == AssetType::Music;
    bool wantsAudio = wanted == AssetType::Sound || wanted == AssetType::Music;
    return audio && wantsAudio;
}

}  // namespace

void Assets::registerLibrary(std::span<const EmbeddedFile> files) {
    for (const auto& f : files) table()[f.id] = &f;
}

void Assets::clear() { table().clear(); }

AssetType Assets::typeOf(std::string_view id) {
    std::string lower(id);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (endsWith(lower, ".png") || endsWith(lower, ".jpg") || endsWith(lower, ".gif")) return AssetType::Image;
    if (endsWith(lower, ".wav")) return AssetType::Sound;
    if (endsWith(lower, ".ogg")) return AssetType::Music;
    if (endsWith(lower, ".ttf") || endsWith(lower, ".otf")) return AssetType::Font;
    for (auto t : {".txt", ".xml", ".tsv", ".csv", ".tmx", ".tsx", ".json", ".fnt"})
        if (endsWith(lower, t)) return AssetType::Text;
    return AssetType::Binary;
}

bool Assets::exists(std::string_view id, std::optional<AssetType> type) {
    auto it = table().find(id);
    if (it == table().end()) return false;
    if (!type) return true;
    AssetType actual = typeOf(id);
    return matches(actual, *type) || (*type == AssetType::Binary) ||
           (*type == AssetType::Text && actual == AssetType::Binary);
}

std::span<const unsigned char> Assets::getBytes(std::string_view id) {
    auto it = table().find(id);
    if (it == table().end()) return {};
    return {it->second->data, it->second->size};
}

std::optional<std::string> Assets::getText(std::string_view id) {
    auto it = table().find(id);
    if (it == table().end()) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(it->second->data), it->second->size);
}

std::vector<std::string> Assets::list(AssetType type) {
    std::vector<std::string> ids;
    for (const auto& [id, file] : table())
        if (matches(typeOf(id), type)) ids.push_back(id);
    return ids;
}

}  // namespace kit
