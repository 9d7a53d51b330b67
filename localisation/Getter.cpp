// The locale loader's file access over the kit's assets, the file system or the program's callbacks.
#include "localisation/Getter.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>

#include "kit/Assets.hpp"
#include "kit/Files.hpp"

namespace lingo {
namespace {

// Routes three file operations (test, read, list) to a callback or to the back end picked by
// framework. Each operation looks for its own callback first, so a program can replace one and
// leave the other two to the framework. Failure is mostly reported as false or nullopt rather than
// thrown. Paths from the asset list are brought to forward slashes here, so that a prefix matches
// whichever slash either side used.
std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

}  // namespace

Getter::Getter(Framework framework_, CheckFile checkFile, GetText getText,
               GetDirectoryContents getDirectoryContents)
    : framework(framework_),
      checkFile_Custom(std::move(checkFile)),
      getText_Custom(std::move(getText)),
      getDirectoryContents_Custom(std::move(getDirectoryContents)) {}

bool Getter::checkFile(const std::string& path) const {
    // The callback's answer is final: a false from it does not fall back to the framework.
    if (checkFile_Custom) return checkFile_Custom(path);
    switch (framework) {
        case Framework::VanillaSys:
            return checkFile_VanillaSys(path);
        case Framework::Kit:
            return checkFile_Kit(path);
        case Framework::KitNative:
            return checkFile_KitNative(path);
        case Framework::KitLegacy:
            return checkFile_KitLegacy(path);
        case Framework::Custom:
            return false;
    }
    return false;
}

std::optional<std::string> Getter::getText(const std::string& path) const {
    if (getText_Custom) return getText_Custom(path);
    switch (framework) {
        case Framework::VanillaSys:
            return getText_VanillaSys(path);
        case Framework::Kit:
            return getText_Kit(path);
        case Framework::KitNative:
            return getText_KitNative(path);
        case Framework::KitLegacy:
            return getText_KitLegacy(path);
        case Framework::Custom:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> Getter::getDirectoryContents(const std::string& path) const {
    if (getDirectoryContents_Custom) return getDirectoryContents_Custom(path);
    switch (framework) {
        case Framework::VanillaSys:
            return getDirectoryContents_VanillaSys(path);
        case Framework::Kit:
            return getDirectoryContents_Kit(path);
        case Framework::KitNative:
            return getDirectoryContents_KitNative(path);
        case Framework::KitLegacy:
            return getDirectoryContents_KitLegacy(path);
        case Framework::Custom:
            // Without a callback the custom framework lists an empty directory, not a missing one.
            return std::vector<std::string>{};
    }
    return std::nullopt;
}

void Getter::destroy() {
    // After this, calls go to the framework's own access; with Framework::Custom no file is found
    // and no text is read.
    checkFile_Custom = nullptr;
    getText_Custom = nullptr;
    getDirectoryContents_Custom = nullptr;
}

bool Getter::checkFile_VanillaSys(const std::string& path) {
    return kit::isRegularFile(path);
}

std::optional<std::string> Getter::getText_VanillaSys(const std::string& path) {
    // Tested first so that a missing file gives nullopt, while one that is there but fails to read
    // throws below.
    if (!checkFile_VanillaSys(path)) return std::nullopt;
    // The largest size_t as limit means that no size is refused.
    auto text = kit::readRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (!text) throw std::runtime_error("Couldn't read " + path);
    return text;
}

std::optional<std::vector<std::string>> Getter::getDirectoryContents_VanillaSys(const std::string& path) {
    // An empty path means the current directory.
    return kit::listFolder(path.empty() ? "." : path);
}

bool Getter::checkFile_Kit(const std::string& path) {
    return kit::Assets::exists(path);
}

std::optional<std::string> Getter::getText_Kit(const std::string& path) {
    // The asset must exist as text, a narrower test than checkFile_Kit makes: an asset of another
    // type can pass there and still give nullopt here.
    if (!kit::Assets::exists(path, kit::AssetType::Text)) return std::nullopt;
    return kit::Assets::getText(path);
}

std::optional<std::vector<std::string>> Getter::getDirectoryContents_Kit(const std::string& path) {
    // The result is a list even when nothing matches, so a missing directory looks like an empty
    // one. The entries keep their whole path, unlike the plain file system's names.
    return limitPath(kit::Assets::list(kit::AssetType::Text), path);
}

bool Getter::checkFile_KitNative(const std::string&) {
    return false;
}
std::optional<std::string> Getter::getText_KitNative(const std::string&) {
    return std::nullopt;
}
std::optional<std::vector<std::string>> Getter::getDirectoryContents_KitNative(const std::string&) {
    return std::nullopt;
}
bool Getter::checkFile_KitLegacy(const std::string&) {
    return false;
}
std::optional<std::string> Getter::getText_KitLegacy(const std::string&) {
    return std::nullopt;
}
std::optional<std::vector<std::string>> Getter::getDirectoryContents_KitLegacy(const std::string&) {
    return std::nullopt;
}

std::vector<std::string> Getter::limitPath(const std::vector<std::string>& list, const std::string& path) {
    const std::string prefix = slashes(path);
    std::vector<std::string> kept;
    for (const auto& entry : list) {
        std::string e = slashes(entry);
        // An entry shorter than the prefix compares unequal. The match is by characters, not by
        // folders: "data/en" also keeps "data/en-US/a.csv".
        if (e.compare(0, prefix.size(), prefix) == 0) kept.push_back(std::move(e));
    }
    return kept;
}

}  // namespace lingo
