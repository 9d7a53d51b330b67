// PxKey: the name table and the conversions between names and codes.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/keyboard/PxKey.hpp"

using pxe::input::keyboard::PxKey;

namespace {

// A miss and the word NONE both give -1, so a caller cannot tell them apart by the code. Only case
// is ignored: "A " with its trailing space is a miss.
TEST(PxKey, FromStringIgnoresCaseAndMissesGiveNone) {
    const struct {
        const char* name;
        std::int32_t code;
    } rows[] = {
        {"space", 32}, {"Space", 32}, {"SPACE", 32},        {"any", -2},        {"NONE", -1},
        {"", -1},      {"f12", 123},  {"PrintScreen", 301}, {"numpadzero", 96}, {"A ", -1},
    };
    for (const auto& r : rows) EXPECT_EQ(PxKey::fromString(r.name), r.code) << '"' << r.name << '"';
}

// NONE is a code without a name, so -1 gives nullopt just like 0 or 256, while ANY at -2 does have
// one.
TEST(PxKey, ToStringNamesOnlyTableCodes) {
    EXPECT_EQ(PxKey::toString(301), "PRINTSCREEN");
    EXPECT_EQ(PxKey::toString(-2), "ANY");
    EXPECT_EQ(PxKey::toString(189), "MINUS");
    for (std::int32_t unnamed : {-1, 91, 93, 111, 144, 145, 0, 256})
        EXPECT_EQ(PxKey::toString(unnamed), std::nullopt) << unnamed;
}

// Equal sizes plus every name found again under its own code prove the inverse. Were two names to
// share a code, the reverse map would have one entry fewer.
TEST(PxKey, TheTwoMapsAreInversesWithUniqueCodes) {
    const auto& from = PxKey::fromStringMap();
    const auto& to = PxKey::toStringMap();
    ASSERT_EQ(from.size(), to.size()) << "a code given twice would lose a name";
    for (const auto& [name, code] : from) EXPECT_EQ(to.at(code), name);
    EXPECT_EQ(from.size(), 94u) << "ANY and the 93 key names";
    EXPECT_EQ(from.count("NONE"), 0u);
}

}  // namespace
