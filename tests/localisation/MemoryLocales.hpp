// Locale files held in memory for lingo tests: a Lingo reading them through its program callbacks,
// with every text request written to a log.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "localisation/Lingo.hpp"

namespace lingo::test {

// Root of the in-memory files; passed to `init` as its directory.
inline const std::string MEM = "mem/";

// An index with the given file entries and the locales "en-EN" (default) and "de-DE".
inline std::string indexWith(const std::string& fileEntries) {
    return "<data>" + fileEntries +
           R"(<locale id="en-EN" is_default="true"><ui language="Language" region="Region"/>)"
           R"(<label id="en-EN" language="English" region="United States"/></locale>)"
           R"(<locale id="de-DE"><ui language="Sprache" region="Region"/></locale></data>)";
}

struct MemoryLocales {
    std::map<std::string, std::string> files;  // path below MEM -> text
    std::vector<std::string> log;              // every path asked for by getText, in order

    std::unique_ptr<Lingo> make() {
        return std::make_unique<Lingo>(
            Framework::Custom, [this](const std::string& path) { return files.count(strip(path)) > 0; },
            [this](const std::string& path) -> std::optional<std::string> {
                log.push_back(path);
                auto it = files.find(strip(path));
                if (it == files.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& path) -> std::optional<std::vector<std::string>> {
                std::vector<std::string> ids;
                for (const auto& [id, text] : files)
                    if ((MEM + id).compare(0, path.size(), path) == 0) ids.push_back(MEM + id);
                return ids;
            });
    }

    // A Lingo loaded in a locale from these files.
    std::unique_ptr<Lingo> load(const std::string& locale) {
        auto l = make();
        l->init(locale, {}, false, false, false, MEM);
        return l;
    }

private:
    static std::string strip(const std::string& path) {
        return path.compare(0, MEM.size(), MEM) == 0 ? path.substr(MEM.size()) : path;
    }
};

}  // namespace lingo::test
