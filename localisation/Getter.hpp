// The locale loader's file access: texts, file tests and directory listings from the kit's embedded
// assets, the plain file system or callbacks given by the program.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lingo {

// Where files come from; the game uses the kit's embedded assets.
enum class Framework { VanillaSys = 0, Kit = 1, KitNative = 2, KitLegacy = 3, Custom = 4 };

class Getter {
public:
    using CheckFile = std::function<bool(const std::string& path)>;
    using GetText = std::function<std::optional<std::string>(const std::string& path)>;
    using GetDirectoryContents =
        std::function<std::optional<std::vector<std::string>>(const std::string& path)>;

    Framework framework;
    // A callback given here replaces the framework's own access for that operation.
    CheckFile checkFile_Custom;
    GetText getText_Custom;
    GetDirectoryContents getDirectoryContents_Custom;

    explicit Getter(Framework framework = Framework::Kit, CheckFile checkFile = {}, GetText getText = {},
                    GetDirectoryContents getDirectoryContents = {});

    bool checkFile(const std::string& path) const;
    // The file's text, or nullopt when it is missing.
    std::optional<std::string> getText(const std::string& path) const;
    // The entries of a directory, or nullopt when it is missing.
    std::optional<std::vector<std::string>> getDirectoryContents(const std::string& path) const;
    // Drops the three callbacks.
    void destroy();

    static bool checkFile_VanillaSys(const std::string& path);
    // Throws when the file exists but cannot be read.
    static std::optional<std::string> getText_VanillaSys(const std::string& path);
    // Entry names, sorted so that listings are the same on every machine.
    static std::optional<std::vector<std::string>> getDirectoryContents_VanillaSys(const std::string& path);

    static bool checkFile_Kit(const std::string& path);
    static std::optional<std::string> getText_Kit(const std::string& path);
    // Every embedded text asset id that begins with the path.
    static std::optional<std::vector<std::string>> getDirectoryContents_Kit(const std::string& path);

    // Native and legacy back ends are not present in this build: every file is missing.
    static bool checkFile_KitNative(const std::string& path);
    static std::optional<std::string> getText_KitNative(const std::string& path);
    static std::optional<std::vector<std::string>> getDirectoryContents_KitNative(const std::string& path);
    static bool checkFile_KitLegacy(const std::string& path);
    static std::optional<std::string> getText_KitLegacy(const std::string& path);
    static std::optional<std::vector<std::string>> getDirectoryContents_KitLegacy(const std::string& path);

    // The entries that begin with the path, in list order, with every backslash turned into "/"
    // (in the path and in the entries).
    static std::vector<std::string> limitPath(const std::vector<std::string>& list, const std::string& path);
};

}  // namespace lingo
