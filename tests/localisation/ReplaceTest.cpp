// Repeated text substitution, including the pairs that would never end if repeated.
#include <gtest/gtest.h>

#include "localisation/Replace.hpp"

namespace {

TEST(Replace, SubstitutesEveryFlagInOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> flags, values;
        std::string expected;
    };
    // In the third case "<<X>> <X>" becomes "<X> X" after one pass and "X X" after the next. In
    // the fourth "$A" turns into "$B!", which the second flag turns into "b!". A value such as
    // "[<X>]" brings its own flag back each time, so repeating it would grow the text forever; one
    // pass is expected.
    const Case cases[] = {
        {"the remapping message gets the action name",
         "Press a button for <X> or press ESCAPE to cancel",
         {"<X>"},
         {"Jump"},
         "Press a button for Jump or press ESCAPE to cancel"},
        {"a text without the flag is unchanged", "Quit", {"<X>"}, {"Jump"}, "Quit"},
        {"every occurrence, and again while the result holds the flag", "<<X>> <X>", {"<X>"}, {"X"}, "X X"},
        {"flags apply in order, a later flag sees earlier results", "$A", {"$A", "$B"}, {"$B!", "b"}, "b!"},
        {"a value holding its own flag ends after one pass", "a <X> b", {"<X>"}, {"[<X>]"}, "a [<X>] b"},
        {"an empty flag is skipped", "abc", {"", "b"}, {"x", "B"}, "aBc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lingo::Replace::flags(c.text, c.flags, c.values), c.expected);
    }
}

}  // namespace
