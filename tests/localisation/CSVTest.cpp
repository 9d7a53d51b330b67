// The delimited-text readers: header trimming, quoting, trailing tabs and line endings.
#include <gtest/gtest.h>

#include "localisation/CSV.hpp"
#include "localisation/TSV.hpp"

namespace {

using Cells = std::vector<std::string>;

struct ReaderCase {
    const char* name;
    bool tsv;
    std::string text;
    std::string delimeter;
    std::optional<Cells> fields;
    std::optional<std::vector<Cells>> grid;  // row 0 is the header's empty row
};

TEST(CSV, ReadsHeaderAndRows) {
    const ReaderCase cases[] = {
        {"a CSV header ending in the delimiter loses exactly that one cell; data rows are not trimmed", false,
         "\"flag\",\"content\",,\n\"$A\",\"x\",", ",", Cells{"flag", "content", ""},
         std::vector<Cells>{{}, {"$A", "x", ""}}},
        {"a quoted CSV cell holding the delimiter stays one cell and loses its quotes", false,
         "\"flag\",\"content\",\"note\"\n\"$A\",\"one, two\",\"n\"", ",", Cells{"flag", "content", "note"},
         std::vector<Cells>{{}, {"$A", "one, two", "n"}}},
        {"a delimiter that is pattern syntax splits only where it stands", false,
         "\"flag\"|\"content\"\n\"$A\"|\"a|b\"|\"c\"", "|", Cells{"flag", "content"},
         std::vector<Cells>{{}, {"$A", "a|b", "c"}}},
        {"every CSV cell loses its first and last character, quoted or not", false, "ab,c\nxyz,\"\"", ",",
         Cells{"", ""}, std::vector<Cells>{{}, {"y", ""}}},
        {"a TSV row loses all its trailing tabs", true, "flag\tcontent\t\t\n$A\tx\t\t\t\n$B\t\t", "\t",
         Cells{"flag", "content"}, std::vector<Cells>{{}, {"$A", "x"}, {"$B"}}},
        {"a TSV cell keeps every character, quotes included", true, "flag\tcontent\n\"$A\"\t\"a,b\"", "\t",
         Cells{"flag", "content"}, std::vector<Cells>{{}, {"\"$A\"", "\"a,b\""}}},
        {"a text with CR LF anywhere is split only at CR LF", true, "flag\tcontent\r\n$A\tone\ntwo\r\n$B\tb",
         "\t", Cells{"flag", "content"}, std::vector<Cells>{{}, {"$A", "one\ntwo"}, {"$B", "b"}}},
        {"a text with LF only is split at LF, a lone CR stays", true, "flag\tcontent\n$A\ta\r", "\t",
         Cells{"flag", "content"}, std::vector<Cells>{{}, {"$A", "a\r"}}},
        {"an empty text gives no header and no rows", true, "", "\t", std::nullopt, std::nullopt},
        {"an empty CSV text gives no header and no rows", false, "", ",", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<lingo::CSV> reader =
            c.tsv ? std::make_unique<lingo::TSV>(c.text) : std::make_unique<lingo::CSV>(c.text, c.delimeter);
        EXPECT_EQ(reader->fields, c.fields);
        EXPECT_EQ(reader->grid, c.grid);
        reader->destroy();
        EXPECT_FALSE(reader->fields.has_value());
        EXPECT_FALSE(reader->grid.has_value());
    }
}

}  // namespace
