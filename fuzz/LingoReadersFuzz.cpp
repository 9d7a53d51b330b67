// Fuzz target for lingo's outside input: the CSV and TSV readers and the locale index loader, fed
// arbitrary bytes. The first byte picks the CSV delimiter; the rest is the text, and for the loader
// it is every file at once (index, data files, font file).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "localisation/CSV.hpp"
#include "localisation/Lingo.hpp"
#include "localisation/TSV.hpp"

namespace {

const char* const DELIMITERS[] = {",", ";", "\t", "|", ".", "\\", "ab", "\"", ""};

void readAll(const std::string& text, const std::string& delimiter) {
    lingo::CSV csv(text, delimiter);
    lingo::TSV tsv(text);
}

void load(const std::string& text) {
    lingo::Lingo::defaultLocale = "en-US";
    lingo::Lingo l(
        lingo::Framework::Custom, [](const std::string&) { return false; },
        [&text](const std::string&) { return std::optional<std::string>(text); },
        [](const std::string&) {
            return std::optional<std::vector<std::string>>({"f/en-EN/data.tsv", "f/de-DE/x", "f/index.xml"});
        });
    try {
        l.init("de-DE", {}, true, true, false, "f/");
        l.init("fr-FR", {}, false, false, false, "f/");
    } catch (const std::runtime_error&) {
        // "Couldn't load index.xml!", a malformed XML file or a data file that is not UTF-8.
        return;
    }
    for (const char* flag : {"$A", "$a", "flag", "$LANGUAGE:en-EN", "$LANGUAGE_BILINGUAL:de-DE"}) {
        l.get(flag);
        l.get(flag, "index");
    }
    l.getFont("a");
    l.getFontSize("a", 8);
    l.getNoteTitle("en-US", "beta");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string delimiter = DELIMITERS[data[0] % (sizeof DELIMITERS / sizeof DELIMITERS[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    readAll(text, delimiter);
    load(text);
    return 0;
}
