// The localisation object: loads a locale's data files through the locale index and looks texts up
// by flag ("$MO_QUIT"), following redirects and turning escape tokens into characters.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localisation/Getter.hpp"

namespace pugi {
class xml_document;
}

namespace lingo {

class CSV;

class Lingo {
public:
    using Callback = std::function<void()>;

    // Locale that `init` never checks against; the index's default locale replaces it on every load.
    static inline std::string defaultLocale = "en-US";
    // Bytes past which inline redirects stop expanding, so that a lookup's cost stays bounded whatever the
    // locale file holds; the tokens not expanded yet stay in the text.
    static constexpr std::size_t MAX_EXPANDED_LENGTH = 65536;

    bool isLoaded = false;
    std::string locale;
    // Names of files that failed to load; only while missing-checking is on.
    std::optional<std::vector<std::string>> missingFiles;
    // Per context, the flags of the default locale that the current locale lacks; only with missing-checking.
    std::optional<std::map<std::string, std::vector<std::string>>> missingFlags;
    int filesLoaded = 0;
    bool checkMissing = false;
    bool replaceMissing = false;
    std::string directory = "assets/locales";

    explicit Lingo(Framework framework = Framework::Kit, Getter::CheckFile checkFile = {},
                   Getter::GetText getText = {}, Getter::GetDirectoryContents getDirectoryContents = {});
    ~Lingo();
    Lingo(const Lingo&) = delete;
    Lingo& operator=(const Lingo&) = delete;

    // Loads a locale ("en-EN"; "EN-en" is read as "en-EN"); a locale without a folder of its own becomes
    // the closest one that exists. Returns after every file was read and `finished` has run.
    // Throws "Couldn't load index.xml!" when the index is missing or empty, and a message naming the
    // file for a malformed XML file. `reserved` is accepted and ignored.
    void init(const std::string& locale, Callback finished = {}, bool checkMissing = false,
              bool replaceMissing = false, bool reserved = false, std::string directory = "assets/locales/");
    void clear(bool hard = false);

    // The ids of all locales of the index.
    std::vector<std::string> locales() const;

    // The text of a flag in a context; a flag that is not stored comes back as passed, a context that was
    // never loaded gives the flag in upper case. Context "index" answers the index strings
    // ("$LANGUAGE:de-DE").
    std::string get(const std::string& flag, const std::string& context = "data") const;
    // As above; unsafe (`safe` false) gives nullopt for a flag that is not stored and throws
    // "LocaleData.getText(FLAG,context)" on an internal error.
    std::optional<std::string> get(const std::string& flag, const std::string& context, bool safe) const;

    // Names and regions of locales as the index writes them ("$LANGUAGE", "$REGION_NATIVE" …); an empty
    // target means the current locale.
    std::string getIndexString(const std::string& indexString, const std::string& target = "") const;
    std::string getNoteTitle(const std::string& locale, const std::string& id) const;
    std::string getNoteBody(const std::string& locale, const std::string& id) const;
    // The path of a locale's flag image, nullopt when it has none.
    std::optional<std::string> getIcon(const std::string& id) const;
    std::string getFont(const std::string& name) const;
    int getFontSize(const std::string& name, int size) const;

private:
    using Element = std::shared_ptr<pugi::xml_document>;  // a copy of one element, owning its own document
    using TextMap = std::map<std::string, std::optional<std::string>>;
    struct Task {
        Element fileNode;
        bool check;
    };

    static std::string localeFormat(const std::string& id);
    static double stringDiff(std::string a, std::string b, bool caseSensitive = true);

    void startLoad();
    void loadIndex();
    void loadRootDirectory();
    std::string findClosestExistingLocale(const std::string& locale, const std::string& file) const;
    void doTasks(const std::vector<Task>& tasks);
    std::string loadFile(const Element& fileNode, bool check = false);
    void onLoadFile();
    void processCSV(CSV& reader, const std::string& id, bool check);
    void processPNG(const std::string& path, const std::string& id, bool check);
    void processXML(const pugi::xml_document& document, const std::string& id);
    void processFonts(const pugi::xml_document& document);
    void writeIndex(TextMap& map, const std::optional<std::string>& flag,
                    const std::optional<std::string>& text, const std::string& id, bool check);
    void logMissingFile(const std::string& name);
    void logMissingFlag(const std::string& id, const std::string& flag);
    std::optional<std::string> loadText(const std::string& path) const;
    bool loadImage(const std::string& path);
    std::optional<std::vector<std::string>> getDirectoryContents(const std::string& path) const;
    void clearData(bool hard = false);

    std::optional<std::string> lookUp(const std::string& flag, const std::string& context, bool safe) const;
    std::string matchIndexString(const std::string& identifier) const;

    Getter getter;
    std::map<std::string, TextMap> indexData;
    std::optional<std::map<std::string, Element>> indexLocales;
    std::optional<std::map<std::string, std::string>> indexNotes;
    std::optional<std::map<std::string, std::optional<std::string>>> indexIcons;
    std::optional<std::map<std::string, std::string>> indexImages;
    std::optional<std::map<std::string, Element>> indexFont;
    Callback callbackFinished;
    std::optional<std::vector<Element>> listFiles;
};

}  // namespace lingo
