// The delimited-text readers: header trimming, quoting, trailing tabs and line endings.
#include <gtest/gtest.h>

#include "localisation/CSV.hpp"
#include "localisation/TSV.hpp"

namespace {

using Cells = std::vector<std::string>;

// One input text with the header and rows expected from it. For a TSV case the delimiter here is
// not passed to the reader.
struct ReaderCase {
    const char* name;
    bool tsv;
    std::string text;
    std::string delimeter;
    // Nullopt means no header was read at all, which differs from a header with empty cells.
    std::optional<Cells> fields;
    std::optional<std::vector<Cells>> grid;  // row 0 is the header's empty row
};

TEST(CSV, ReadsHeaderAndRows) {
    // In the first case the header splits into four cells, the last two empty, and drops only the
    // final one, leaving three. The data row ending in a comma keeps its empty third cell. Without
    // quotes the outer characters still go, so xyz becomes y and ab becomes empty. An empty line
    // still yields a row holding one empty cell.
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
        {"CR LF, LF and CR each end one line, mixed in one text", true,
         "flag\tcontent\r\n$A\tYes\n$B\tNo\r$C\tOn\r\n$D\tOff", "\t", Cells{"flag", "content"},
         std::vector<Cells>{{}, {"$A", "Yes"}, {"$B", "No"}, {"$C", "On"}, {"$D", "Off"}}},
        {"a CSV text with mixed line endings reads line by line", false,
         "\"flag\",\"content\"\n\"$A\",\"x\"\r\n\"$B\",\"y\"\r\"$C\",\"z\"", ",", Cells{"flag", "content"},
         std::vector<Cells>{{}, {"$A", "x"}, {"$B", "y"}, {"$C", "z"}}},
        {"CR CR LF is two line ends, the second line empty", true, "flag\tcontent\r\r\n$A\ta", "\t",
         Cells{"flag", "content"}, std::vector<Cells>{{}, {""}, {"$A", "a"}}},
        {"an empty text gives no header and no rows", true, "", "\t", std::nullopt, std::nullopt},
        {"an empty CSV text gives no header and no rows", false, "", ",", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both readers are held through the CSV base, so the same checks serve both formats.
        // Parsing is finished by the time the constructor returns, as the results are compared
        // right away.
        std::unique_ptr<lingo::CSV> reader =
            c.tsv ? std::make_unique<lingo::TSV>(c.text) : std::make_unique<lingo::CSV>(c.text, c.delimeter);
        EXPECT_EQ(reader->fields, c.fields);
        EXPECT_EQ(reader->grid, c.grid);
        // After destroy() both optionals must be disengaged, while the reader object itself lives
        // on until the unique_ptr releases it.
        reader->destroy();
        EXPECT_FALSE(reader->fields.has_value());
        EXPECT_FALSE(reader->grid.has_value());
    }
}

// Splitting is one pass over a row. A row of a million delimiters and a quoted cell holding as many take
// about a second under the sanitizers; a reader whose cost grows with the square of the row (200,000
// delimiters once took a minute) runs into the test timeout instead.
TEST(CSV, LongRowsAreReadInLinearTime) {
    const std::size_t n = 1000000;
    std::string row;
    row.reserve(2 * n + 10);
    // Each pass adds one cell and one delimiter, so the row ends in a comma and has an empty cell
    // after it.
    for (std::size_t i = 0; i < n; ++i) row += "x,";
    const std::string quoted = "\"" + std::string(n, ',') + "\"";
    // With false as the third argument the cells keep their surrounding quotes, as the last
    // expectation shows, yet delimiters inside quotes still do not split.
    lingo::CSV csv("\"flag\",\"content\"\n" + row + "\n" + quoted + ",\"a\"", ",", false);
    // ASSERT rather than EXPECT, because the lines below dereference the grid and index up to row
    // 2.
    ASSERT_TRUE(csv.grid);
    ASSERT_EQ(csv.grid->size(), 3u);
    // A million delimiters separate a million and one cells; the trailing empty one counts because
    // data rows are not trimmed.
    EXPECT_EQ((*csv.grid)[1].size(), n + 1);
    EXPECT_EQ((*csv.grid)[2], (Cells{quoted, "\"a\""}));
}

}  // namespace
