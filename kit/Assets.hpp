// Lookup of the files embedded in the executable, by asset id ("assets/…", "pxe/…").
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/EmbeddedFile.hpp"

namespace kit {

class BitmapData;
class EventDispatcher;
class Font;
class Sound;

// What an asset is, told by its file ending: .png images, .wav sounds, .ogg music (and sounds),
// .ttf fonts, and text for everything else that is readable (.txt .xml .tsv .csv .tmx .json).
enum class AssetType { Binary, Text, Image, Sound, Music, Font };

class Assets {
public:
    // Makes a table of embedded files visible to the lookup; later tables win on equal ids.
    static void registerLibrary(std::span<const EmbeddedFile> files);
    // Forgets every registered table (tests).
    static void clear();

    // True when the id names an embedded file of that type (Sound also accepts .ogg, Music also .wav).
    static bool exists(std::string_view id, std::optional<AssetType> type = std::nullopt);
    // The raw bytes, or an empty span for an unknown id.
    static std::span<const unsigned char> getBytes(std::string_view id);
    // The file as text, or nullopt for an unknown id.
    static std::optional<std::string> getText(std::string_view id);
    // Every id of that type, sorted.
    static std::vector<std::string> list(AssetType type);

    // The decoded image (PNG), or null for an unknown id or bytes that are no image. With the cache, every
    // call gives the same bitmap until removeBitmapData; without it, a fresh bitmap each time.
    static std::shared_ptr<BitmapData> getBitmapData(std::string_view id, bool useCache = true);
    static void removeBitmapData(std::string_view id);
    // The decoded sound (WAV or OGG), or null; cached, so each file is decoded once.
    static std::shared_ptr<Sound> getSound(std::string_view id, bool useCache = true);
    // The same for music: a sound asset of the music kind (OGG, or WAV).
    static std::shared_ptr<Sound> getMusic(std::string_view id, bool useCache = true);
    // The font (its fontName is the family name text formats use), or null.
    static std::shared_ptr<Font> getFont(std::string_view id);

    // Sends "change" whenever a library is registered or the table cleared.
    static EventDispatcher& events();

    static AssetType typeOf(std::string_view id);
};

}  // namespace kit
