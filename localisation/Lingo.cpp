// The localisation object: locale index, data loading, and lookups with redirects and escape tokens.
#include "localisation/Lingo.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <set>
#include <stdexcept>

#include "localisation/CSV.hpp"
#include "localisation/Replace.hpp"
#include "localisation/TSV.hpp"
#include "localisation/Text.hpp"

namespace lingo {
namespace {

// Whole-text redirects followed by one lookup: 101 at most, so that two flags naming each other end.
constexpr int MAX_REDIRECT_LOOKUPS = 101;
// Inline redirects expanded by one lookup, and the length past which expansion stops (bytes): a flag
// that redirects inline to itself would otherwise grow its text without end.
constexpr int MAX_INLINE_REDIRECTS = 101;
constexpr std::size_t MAX_EXPANDED_LENGTH = 65536;

// Each token stands for the character at the same position in ESCAPE_CHARACTERS, so both lists
// must change together. A cell needs "<N>" for a line break because CSV::getRows ends a row at
// each real one.
const std::vector<std::string> ESCAPE_TOKENS = {"<N>", "<T>", "<LQ>", "<RQ>", "<C>", "<Q>"};
const std::vector<std::string> ESCAPE_CHARACTERS = {"\n", "\t", "\u201C", "\u201D", ",", "\""};

// Some names begin with others ("$LANGUAGE" and "$LANGUAGE_NATIVE"); matchIndexString tells them
// apart by the colon that must follow.
const std::vector<std::string> INDEX_STRINGS = {
    "$LANGUAGE", "$LANGUAGE_BILINGUAL", "$LANGUAGE_NATIVE", "$LANGUAGE_REGION", "$LANGUAGE_REGION_NATIVE",
    "$REGION",   "$REGION_NATIVE",      "$UI_LANGUAGE",     "$UI_REGION"};

// Only ASCII letters change, so the bytes of a UTF-8 character such as "é" stay whole.
std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

using detail::replaceAll;
using detail::split;

std::string removeAll(const std::string& s, const std::string& part) {
    return replaceAll(s, part, "");
}

// A copy of one element in a document of its own, independent of the document it came from.
std::shared_ptr<pugi::xml_document> copyFast(const pugi::xml_node& node) {
    // The index document lives only as long as loadIndex runs, while these copies are kept in the
    // indexes and tasks.
    auto copy = std::make_shared<pugi::xml_document>();
    copy->append_copy(node);
    return copy;
}

pugi::xml_node root(const std::shared_ptr<pugi::xml_document>& copy) {
    // The copied element is the only child of its document. An empty copy gives a null node, which
    // pugixml lets callers query.
    return copy->first_child();
}

// Parses an XML text or throws a message naming the file and the fault.
void parseXml(pugi::xml_document& document, const std::string& text, const std::string& name) {
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result)
        throw std::runtime_error("Couldn't read " + name + ": " + result.description() + " at offset " +
                                 std::to_string(result.offset));
}

// The offset of the first byte that breaks UTF-8, or npos for valid text.
std::size_t invalidUtf8At(const std::string& text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = b[i];
        // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
        std::size_t len = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
        // Tested before the continuation bytes are read, so a sequence cut off at the end never
        // reads past the text.
        if (len == 0 || i + len > n) return i;
        // The shift leaves only the payload bits of the lead byte. For C3 A9 the mask is 0x1F,
        // giving 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
        unsigned code = len == 1 ? c : c & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not text.
        static constexpr unsigned MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused at its
        // lead byte.
        if (code < MIN_FOR_LENGTH[len] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return i;
        i += len;
    }
    return std::string::npos;
}

}  // namespace

Lingo::Lingo(Framework framework, Getter::CheckFile checkFile, Getter::GetText getText,
             Getter::GetDirectoryContents getDirectoryContents)
    : getter(framework, std::move(checkFile), std::move(getText), std::move(getDirectoryContents)) {}

Lingo::~Lingo() = default;

// ---- loading ----

std::string Lingo::localeFormat(const std::string& id) {
    auto parts = split(id, "-");
    // "EN-us" becomes "en-US", while an id without exactly two parts stays as given. The result is
    // used as a folder name, so its case matters where the file system tells cases apart.
    if (parts.size() != 2) return id;
    return lower(parts[0]) + "-" + upper(parts[1]);
}

void Lingo::init(const std::string& newLocale, Callback finished, bool check, bool replace, bool /*reserved*/,
                 std::string dir) {
    // The locale is set before loading because loadIndex fills it in only when it is empty, and
    // loadRootDirectory may still replace it with a close match.
    locale = localeFormat(newLocale);
    directory = std::move(dir);
    // Clearing must come before the assignments below: it drops the callback and both missing
    // lists. It also drops listFiles, which makes startLoad read the index again.
    if (isLoaded) clearData();
    checkMissing = false;
    replaceMissing = false;
    callbackFinished = std::move(finished);
    // The default locale is the one others are compared with, so it is not checked against itself.
    if (locale != defaultLocale) {
        checkMissing = check;
        replaceMissing = replace;
        if (checkMissing) {
            missingFiles.emplace();
            missingFlags.emplace();
        }
    }
    startLoad();
}

void Lingo::clear(bool hard) {
    clearData(hard);
}

void Lingo::startLoad() {
    // A file list still in place is reused and index.xml is not read again.
    if (!listFiles) loadIndex();
    indexData.clear();
    indexFont.emplace();
    // This may change locale, so it runs before any task, as loadFile takes its folder from
    // locale.
    loadRootDirectory();
    std::vector<Task> tasks;
    for (const auto& entry : *listFiles) {
        pugi::xml_node file = root(entry);
        if (!file || std::string(file.name()) != "file" || file.attribute("value").empty() ||
            std::string(file.attribute("value").value()).empty())
            continue;
        tasks.push_back({entry, false});
        // The check follows directly after the locale's own file. It compares the default locale's
        // flags with those already stored; the other way round, every flag would seem missing.
        if (checkMissing) tasks.push_back({entry, true});
    }
    doTasks(tasks);
}

void Lingo::loadIndex() {
    auto text = loadText("index.xml");
    // Unlike the files it lists, the index is required: a missing or empty one stops the load with
    // an exception.
    if (!text || text->empty()) throw std::runtime_error("Couldn't load index.xml!");
    pugi::xml_document document;
    parseXml(document, *text, directory + "index.xml");

    listFiles.emplace();
    pugi::xml_node data = document.child("data");
    for (pugi::xml_node file : data.children("file")) listFiles->push_back(copyFast(file));

    // A soft clear keeps the locales, icons and notes, so they are made only when absent and then
    // refilled by key.
    if (!indexLocales) indexLocales.emplace();
    if (!indexNotes) indexNotes.emplace();
    if (!indexIcons) indexIcons.emplace();
    if (!indexImages) indexImages.emplace();

    for (pugi::xml_node node : data.children("locale")) {
        const std::string id = node.attribute("id").value();
        (*indexLocales)[id] = copyFast(node);
        const std::string path = directory + "_flags/" + id + ".png";
        // Only the existence of the picture is tested, and its path is what gets stored. A locale
        // without one is still entered, with nullopt.
        if (loadImage(path))
            (*indexIcons)[id] = path;
        else
            (*indexIcons)[id] = std::nullopt;
        pugi::xml_attribute isDefault = node.attribute("is_default");
        // If several locales are marked as default, the last one wins.
        if (!isDefault.empty() && std::string(isDefault.value()) == "true") defaultLocale = id;
    }
    if (defaultLocale.empty()) defaultLocale = "en-US";
    // This waits until the default is known, since an empty locale takes its value from it.
    if (locale.empty()) locale = defaultLocale;

    for (pugi::xml_node note : data.children("note")) {
        const std::string noteId = note.attribute("id").value();
        for (pugi::xml_node entry : note.children("text")) {
            // One text can serve several locales: note "intro" with id "en-US,en-GB" fills
            // "intro_en-US_title" and "intro_en-GB_title" alike. getNoteTitle and getNoteBody
            // build the same keys.
            for (const auto& l : split(entry.attribute("id").value(), ",")) {
                (*indexNotes)[noteId + "_" + l + "_title"] = entry.attribute("title").value();
                (*indexNotes)[noteId + "_" + l + "_body"] = entry.attribute("body").value();
            }
        }
    }
}

void Lingo::loadRootDirectory() {
    if (listFiles->empty()) return;
    pugi::xml_node file = root(listFiles->front());
    const std::string value = file.attribute("value").value();
    if (std::string(file.name()) != "file" || value.empty()) return;
    // The first listed file stands for the whole locale: if it has text under the requested
    // locale, that locale is kept.
    auto text = loadText(locale + "/" + value);
    if (text && !text->empty()) return;
    std::string closest = findClosestExistingLocale(locale, value);
    if (!closest.empty()) locale = closest;
}

std::string Lingo::findClosestExistingLocale(const std::string& target, const std::string& /*file*/) const {
    auto list = getDirectoryContents("");
    if (!list) return "";
    std::vector<std::string> candidates;
    std::set<std::string> seen;
    for (const auto& entry : *list) {
        std::string rest = directory.empty() ? entry : removeAll(entry, directory);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        const std::string first = split(rest, "/").front();
        // Only a first path part shaped like "en-US" (five characters, hyphen third) counts as a
        // locale. Others become "", which stringDiff puts infinitely far from a non-empty target.
        const std::string candidate = first.size() == 5 && first[2] == '-' ? first : "";
        if (startsWith(candidate, "_") || contains(candidate, ".")) continue;
        if (seen.insert(candidate).second) candidates.push_back(candidate);
    }
    std::string result = target;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& candidate : candidates) {
        double diff = stringDiff(target, candidate, false);
        // Strictly less, so the earlier candidate wins a tie and an infinite distance never
        // replaces the target. With no usable candidate the target itself comes back.
        if (diff < best) {
            best = diff;
            result = candidate;
        }
    }
    return result;
}

// How far apart two texts are, the first characters weighing most: each differing position adds the
// difference of the character codes times a place value that falls tenfold per position. Computed in
// doubles, so that long texts never overflow; 5-character locale ids stay exact.
double Lingo::stringDiff(std::string a, std::string b, bool caseSensitive) {
    if (!a.empty() && b.empty()) return std::numeric_limits<double>::infinity();
    if (!caseSensitive) {
        a = lower(std::move(a));
        b = lower(std::move(b));
    }
    // For "en-GB" against "en-US" the places run 100000, 10000, 1000, 100, 10. Only the last two
    // differ: 14 * 100 + 17 * 10 = 1570. Against "de-DE" the first letter alone adds 100000, so
    // "en-US" is chosen.
    double place = std::pow(10.0, static_cast<double>(std::max(a.size(), b.size())));
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        // Positions past the end of b count as code 0, so the missing characters add distance.
        int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (ca != cb) sum += std::abs(ca - cb) * place;
        place = std::floor(place / 10);
    }
    return sum;
}

void Lingo::doTasks(const std::vector<Task>& tasks) {
    // Files load one after another within the call, in task order. An exception from one ends the
    // whole load and passes out of init.
    for (const auto& task : tasks) {
        loadFile(task.fileNode, task.check);
        onLoadFile();
    }
}

std::string Lingo::loadFile(const Element& fileNode, bool check) {
    pugi::xml_node file = root(fileNode);
    const std::string name = file.attribute("value").value();
    // The last three characters choose the reader, and case matters: "CSV" matches none and is
    // passed over without being logged.
    const std::string type = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    const std::string id = file.attribute("id").value();
    // A check reads the same file name from the default locale's folder.
    const std::string folder = check ? defaultLocale : locale;

    bool failed = false;
    if (type == "csv" || type == "tsv" || type == "txt") {
        auto text = loadText(folder + "/" + name);
        if (text && !text->empty()) {
            // Bad text is refused before any cell is stored, with a byte offset to find it by. A
            // missing or empty file only sets failed.
            if (std::size_t at = invalidUtf8At(*text); at != std::string::npos)
                throw std::runtime_error("Couldn't read " + directory + folder + "/" + name +
                                         ": not UTF-8 text at offset " + std::to_string(at));
            if (type == "csv") {
                pugi::xml_attribute d = file.attribute("delimeter");
                // Only an absent attribute means a comma. One that is present but empty is passed
                // on, and CSV then takes each row as a single cell.
                CSV reader(*text, d.empty() ? std::string(",") : std::string(d.value()));
                processCSV(reader, id, check);
            } else {
                TSV reader(*text);
                processCSV(reader, id, check);
            }
        } else {
            failed = true;
        }
    } else if (type == "png") {
        const std::string path = directory + folder + "/" + name;
        if (loadImage(path))
            processPNG(path, id, check);
        else
            failed = true;
    } else if (type == "xml") {
        // XML files are not compared with the default locale, so a check ends before reading
        // anything.
        if (check) return name;
        auto text = loadText(folder + "/" + name);
        if (text && !text->empty()) {
            pugi::xml_document document;
            parseXml(document, *text, directory + folder + "/" + name);
            processXML(document, id);
        } else {
            failed = true;
        }
    }
    if (failed && checkMissing) logMissingFile(name);
    return name;
}

void Lingo::onLoadFile() {
    ++filesLoaded;
    if (!listFiles || filesLoaded != static_cast<int>(listFiles->size())) return;
    isLoaded = true;
    if (checkMissing) {
        // Empty lists become nullopt here, so a list with a value tells the callback that
        // something is missing.
        if (missingFiles && missingFiles->empty()) missingFiles.reset();
        if (missingFlags && missingFlags->empty()) missingFlags.reset();
    }
    if (callbackFinished) {
        // The callback's own error messages stop nothing here; any other failure passes on.
        try {
            callbackFinished();
        } catch (const std::runtime_error&) {
        }
    }
}

void Lingo::processCSV(CSV& reader, const std::string& id, bool check) {
    // The context is created even for a file without rows. That matters to lookUp, which treats an
    // unknown context differently from an unknown flag.
    TextMap& map = indexData[id];
    const std::vector<std::string> header = reader.fields.value_or(std::vector<std::string>{});
    // Counts the flag column plus each later column not headed "comment". Exactly 2 means one text
    // per flag; more means that each column makes flags of its own.
    int columns = 1;
    if (header.size() >= 2)
        for (std::size_t i = 1; i < header.size(); ++i)
            if (header[i] != "comment") ++columns;

    auto cell = [](const std::vector<std::string>& row, std::size_t i) -> std::optional<std::string> {
        if (i < row.size()) return row[i];
        return std::nullopt;  // a short row (a TSV row whose last cells were empty) stores nothing there
    };
    if (reader.grid) {
        // The first row of the grid is the header's empty place. It stores nothing, because its
        // flag cell is nullopt in one branch and the other skips empty rows.
        for (const auto& row : *reader.grid) {
            if (columns == 2) {
                // The flag is stored as written, while lookUp upper-cases what it is asked for, so
                // these files need upper-case flags.
                writeIndex(map, cell(row, 0), cell(row, 1), id, check);
            } else if (columns > 2 && !row.empty()) {
                for (std::size_t i = 1; i < header.size(); ++i) {
                    if (header[i] == "comment") continue;
                    // With the header "flag,name,hint", the row "$SWORD" fills "$SWORD_NAME" and
                    // "$SWORD_HINT". Upper-casing the joined key lets the header be in any case.
                    writeIndex(map, upper(row[0] + "_" + header[i]), cell(row, i), id, check);
                }
            }
        }
    }
    // The cells are copied into the map by now, so the reader's own copy is released.
    reader.destroy();
}

void Lingo::processPNG(const std::string& path, const std::string& id, bool check) {
    if (check && checkMissing) {
        // An id the locale has already supplied is not missing, and its path must not be
        // overwritten by the default locale's.
        if (indexImages->count(id)) return;
        logMissingFile(id);
        if (replaceMissing) (*indexImages)[id] = path;
        return;
    }
    (*indexImages)[id] = path;
}

void Lingo::processXML(const pugi::xml_document& document, const std::string& id) {
    // XML with another id is parsed, so its syntax errors still throw, but nothing is kept from
    // it.
    if (id == "fonts") processFonts(document);
}

void Lingo::processFonts(const pugi::xml_document& document) {
    for (pugi::xml_node font : document.child("data").children("font"))
        (*indexFont)[font.attribute("value").value()] = copyFast(font);
}

void Lingo::writeIndex(TextMap& map, const std::optional<std::string>& flag,
                       const std::optional<std::string>& text, const std::string& id, bool check) {
    // A row without a flag cell has no key to store under.
    if (!flag) return;
    if (check && checkMissing) {
        // The key alone counts: a flag stored with nullopt as its text is not reported or
        // replaced.
        if (map.count(*flag)) return;
        logMissingFlag(id, *flag);
        // The default locale's text fills the gap, so a later lookup shows it instead of the bare
        // flag. The flag is still logged.
        if (replaceMissing) map[*flag] = text;
        return;
    }
    // A later file with the same id adds to the same map and overwrites flags that repeat.
    map[*flag] = text;
}

void Lingo::logMissingFile(const std::string& name) {
    if (!missingFiles) missingFiles.emplace();
    missingFiles->push_back(name);
}

void Lingo::logMissingFlag(const std::string& id, const std::string& flag) {
    if (!missingFlags) missingFlags.emplace();
    (*missingFlags)[id].push_back(flag);
}

std::optional<std::string> Lingo::loadText(const std::string& path) const {
    // The directory is put in front here, so callers pass paths relative to it; loadImage expects
    // the whole path.
    return getter.getText(directory + path);
}

bool Lingo::loadImage(const std::string& path) {
    bool found = getter.checkFile(path);
    if (!found && checkMissing) logMissingFile(path);
    return found;
}

std::optional<std::vector<std::string>> Lingo::getDirectoryContents(const std::string& path) const {
    return getter.getDirectoryContents(directory + path);
}

void Lingo::clearData(bool hard) {
    callbackFinished = nullptr;
    listFiles.reset();
    isLoaded = false;
    filesLoaded = 0;
    indexData.clear();
    indexImages.reset();
    indexFont.reset();
    // The locale list, icons and notes describe the index rather than one language, so a soft
    // clear keeps them available. The current and default locale ids survive both kinds.
    if (hard) {
        indexLocales.reset();
        indexIcons.reset();
        indexNotes.reset();
    }
    missingFlags.reset();
    missingFiles.reset();
}

std::vector<std::string> Lingo::locales() const {
    std::vector<std::string> ids;
    if (indexLocales)
        for (const auto& [id, element] : *indexLocales) ids.push_back(id);
    return ids;
}

// ---- lookups ----

std::string Lingo::get(const std::string& flag, const std::string& context) const {
    return lookUp(flag, context, true).value_or(flag);
}

std::optional<std::string> Lingo::get(const std::string& flag, const std::string& context, bool safe) const {
    return lookUp(flag, context, safe);
}

std::optional<std::string> Lingo::lookUp(const std::string& flag, const std::string& context,
                                         bool safe) const {
    // Stored flags are matched in upper case; the caller's own spelling is kept for the fallback
    // answer.
    const std::string FLAG = upper(flag);
    // This context has no map: its answers come from the locale elements of the index, and safe
    // plays no part.
    if (context == "index") return matchIndexString(FLAG);
    auto found = indexData.find(context);
    // An unknown context answers with the upper-cased flag even when safe is false, so nullopt
    // from here means a missing flag, not a missing context.
    if (found == indexData.end()) return FLAG;
    const TextMap& map = found->second;
    // An absent flag and one stored without text look the same to the caller: both give nullopt.
    auto stored = [&map](const std::string& key) -> std::optional<std::string> {
        auto it = map.find(key);
        return it == map.end() ? std::nullopt : it->second;
    };
    const std::optional<std::string> missing = safe ? std::optional<std::string>(flag) : std::nullopt;

    try {
        std::optional<std::string> text = stored(FLAG);
        if (!text) return missing;
        // An empty text is a valid translation and is returned as such, not replaced by the flag.
        if (text->empty()) return std::string();

        // Inline redirects "<RE>[$FLAG]": the token becomes the named flag's stored text, as stored; a flag
        // that is not stored leaves nothing in its place.
        for (int expanded = 0; expanded < MAX_INLINE_REDIRECTS && text->size() <= MAX_EXPANDED_LENGTH;
             ++expanded) {
            // The length limit is tested before each round, so the last replacement can still
            // carry the text past it.
            std::size_t s = text->find("<RE>[");
            if (s == std::string::npos) break;
            std::size_t e = text->find(']', s);
            if (e == std::string::npos) break;
            // In "Hi <RE>[$NAME]!" s is 3 and e is 13, so the name is the 5 characters from
            // position 8, "$NAME". It is looked up without upper-casing.
            const std::string named = text->substr(s + 5, e - (s + 5));
            if (named.empty()) break;
            const std::string token = text->substr(s, e - s + 1);
            // Every copy of the token is replaced in one round. The inserted text is searched
            // again in the next, so redirects inside it are followed too.
            text = replaceAll(*text, token, stored(named).value_or(""));
        }

        // Whole-text redirect "<RE>$FLAG", followed through chains of them.
        if (startsWith(*text, "<RE>") && !contains(*text, "<RE>[")) {
            std::string name = removeAll(*text, "<RE>");
            // With $A holding "<RE>$B" and $B holding "<RE>$A", the loop ends at the limit and
            // leaves the last text read, its "<RE>" included.
            for (int lookups = 1; lookups <= MAX_REDIRECT_LOOKUPS; ++lookups) {
                text = stored(name);
                if (!text || text->empty() || !startsWith(*text, "<RE>")) break;
                name = removeAll(*text, "<RE>");
            }
        }

        // Escape tokens are replaced last, after the redirects, so tokens in a text that was
        // redirected to are converted as well.
        if (text && !text->empty()) text = Replace::flags(*text, ESCAPE_TOKENS, ESCAPE_CHARACTERS);
        // A redirect that ends at an unknown flag is answered like a missing flag.
        if (!text) return missing;
        return text;
    } catch (const std::exception&) {
        // In safe mode a failure during expansion shows the flag instead of stopping the caller.
        if (safe) return flag;
        throw std::runtime_error("LocaleData.getText(" + FLAG + "," + context + ")");
    }
}

std::string Lingo::matchIndexString(const std::string& identifier) const {
    for (const auto& indexString : INDEX_STRINGS) {
        if (!startsWith(identifier, indexString)) continue;
        const std::string rest = removeAll(identifier, indexString);
        // The colon rejects a shorter name that merely begins a longer one:
        // "$LANGUAGE_NATIVE:DE-DE" leaves "_NATIVE:DE-DE" after "$LANGUAGE", and the search goes
        // on.
        if (rest.empty() || rest[0] != ':') continue;
        const std::string wanted = lower(rest.substr(1));
        std::string key;
        bool found = false;
        // The identifier arrives upper-cased, so ids are compared in lower case and the stored
        // spelling is kept as the key.
        if (indexLocales)
            for (const auto& [id, element] : *indexLocales)
                if (lower(id) == wanted) {
                    key = id;
                    found = true;
                }
        if (found) return getIndexString(indexString, key);
    }
    // An unknown name or locale comes back unchanged, as the upper-cased flag.
    return identifier;
}

std::string Lingo::getIndexString(const std::string& indexString, const std::string& target) const {
    const std::string wanted = target.empty() ? locale : target;
    // An unknown locale gives back the name that was asked for, which makes the gap visible on
    // screen.
    if (!indexLocales || !indexLocales->count(wanted)) return indexString;
    pugi::xml_node element = root(indexLocales->at(wanted));

    // Combined names are built by asking again for each part, so a part that is not found appears
    // as its own "$" name inside the result.
    if (indexString == "$LANGUAGE_REGION")
        return getIndexString("$LANGUAGE", wanted) + "(" + getIndexString("$REGION", wanted) + ")";
    if (indexString == "$LANGUAGE_REGION_NATIVE")
        return getIndexString("$LANGUAGE_NATIVE", wanted) + "(" + getIndexString("$REGION_NATIVE", wanted) +
               ")";
    if (indexString == "$UI_LANGUAGE" || indexString == "$UI_REGION") {
        pugi::xml_attribute a =
            element.child("ui").attribute(indexString == "$UI_LANGUAGE" ? "language" : "region");
        return a.empty() ? indexString : std::string(a.value());
    }

    pugi::xml_node current, native;
    for (pugi::xml_node label : element.children("label")) {
        pugi::xml_attribute id = label.attribute("id");
        if (id.empty()) continue;
        const std::string ids = id.value();
        // One label can name several locales, so its id is searched for the locale as a part of
        // the text. current is the label in the player's language and native the one in the wanted
        // locale's own; the first match of each is kept.
        if (!current && contains(ids, locale)) current = label;
        if (!native && contains(ids, wanted)) native = label;
        if (current && native) break;
    }
    auto read = [&indexString](pugi::xml_node label, const char* attribute) {
        pugi::xml_attribute a = label.attribute(attribute);
        // A missing label or attribute falls back to the requested name.
        return !label || a.empty() ? indexString : std::string(a.value());
    };
    if (indexString == "$LANGUAGE") return read(current, "language");
    if (indexString == "$LANGUAGE_NATIVE") return read(native, "language");
    if (indexString == "$REGION") return read(current, "region");
    if (indexString == "$REGION_NATIVE") return read(native, "region");
    if (indexString == "$LANGUAGE_BILINGUAL") {
        const std::string a = current ? current.attribute("language").value() : "";
        const std::string b = native ? native.attribute("language").value() : "";
        // Equal names are written once. For German seen from English the result is "German
        // (Deutsch)"; from German itself it is just "Deutsch".
        return a == b ? a : a + " (" + b + ")";
    }
    return indexString;
}

std::string Lingo::getNoteTitle(const std::string& noteLocale, const std::string& id) const {
    if (indexNotes) {
        auto it = indexNotes->find(id + "_" + noteLocale + "_title");
        // Notes come from XML attributes, where "$N" stands for a line break.
        if (it != indexNotes->end()) return Replace::flags(it->second, {"$N"}, {"\n"});
    }
    return "ERROR:(" + id + ") for (" + noteLocale + ") title not found";
}

std::string Lingo::getNoteBody(const std::string& noteLocale, const std::string& id) const {
    if (indexNotes) {
        auto it = indexNotes->find(id + "_" + noteLocale + "_body");
        if (it != indexNotes->end()) return Replace::flags(it->second, {"$N"}, {"\n"});
    }
    return "ERROR:(" + id + ") for (" + noteLocale + ") body not found";
}

std::optional<std::string> Lingo::getIcon(const std::string& id) const {
    if (!indexIcons) return std::nullopt;
    auto it = indexIcons->find(id);
    // A locale without a picture and an unknown locale both give nullopt.
    return it == indexIcons->end() ? std::nullopt : it->second;
}

std::string Lingo::getFont(const std::string& name) const {
    if (!indexFont) return name;
    auto it = indexFont->find(name);
    if (it == indexFont->end()) return name;
    const std::string replacement = root(it->second).attribute("replace").value();
    // A font entry without a replacement keeps the name, so it can exist just to carry sizes for
    // getFontSize.
    return replacement.empty() ? name : replacement;
}

int Lingo::getFontSize(const std::string& name, int size) const {
    if (!indexFont) return size;
    auto it = indexFont->find(name);
    if (it == indexFont->end()) return size;
    int result = size;
    const std::string wanted = std::to_string(size);
    for (pugi::xml_node child : root(it->second).children("size")) {
        const std::string replacement = child.attribute("replace").value();
        // Sizes are compared as text, so "012" does not match 12. Matching entries are read to the
        // end, and the last one decides.
        if (wanted != child.attribute("value").value() || replacement.empty()) continue;
        try {
            std::size_t used = 0;
            int value = std::stoi(replacement, &used);
            // The whole text must be a number: "14" gives 14, but "14px" uses only 2 of its 4
            // characters and leaves the requested size.
            result = used == replacement.size() ? value : size;
        } catch (const std::exception&) {
            // stoi throws on text that is no number or does not fit an int; the requested size
            // then stands.
            result = size;
        }
    }
    return result;
}

}  // namespace lingo
