// The store text format: exact writer output, reader decoding, round trips, refused texts and the reader's
// bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "engine/util/PxStoreText.hpp"

namespace {

using namespace pxe::util;

const double INF = std::numeric_limits<double>::infinity();

// Fields go in one by one in the order of the braces. The order matters because the writer emits
// fields in insertion order, so reordering a literal in a test changes the expected text.
PxSaveValue rec(std::initializer_list<std::pair<std::string, PxSaveValue>> fields) {
    auto r = makeSaveRecord();
    for (const auto& [k, v] : fields) r->set(k, v);
    return r;
}

// Arrays and lists are separate kinds with separate tags: an array is written as a...h and folds
// neighbouring nulls into a run, while a list is written as l...h with an n for each null.
PxSaveValue arr(std::initializer_list<PxSaveValue> items) {
    return makeSaveArray(items);
}

PxSaveValue list(std::initializer_list<PxSaveValue> items) {
    auto l = std::make_shared<PxSaveList>();
    l->items = items;
    return l;
}

// Taken by value and moved, so a braced literal at the call site is handed over without a second
// copy of the bytes.
PxSaveValue bytes(std::vector<std::uint8_t> data) {
    auto b = std::make_shared<PxSaveBytes>();
    b->data = std::move(data);
    return b;
}

PxSaveValue stringMap(std::initializer_list<std::pair<std::string, PxSaveValue>> entries) {
    auto m = std::make_shared<PxSaveStringMap>();
    for (const auto& [k, v] : entries) m->set(k, v);
    return m;
}

PxSaveValue intMap(std::initializer_list<std::pair<std::int32_t, PxSaveValue>> entries) {
    auto m = std::make_shared<PxSaveIntMap>();
    for (const auto& [k, v] : entries) m->set(k, v);
    return m;
}

// Builds the deeply nested and very long texts of the bounds test; a count of zero or less gives
// an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(PxStoreText, WritesEachKindExactly) {
    struct Case {
        const char* what;
        PxSaveValue value;
        std::string text;
    };
    // An empty record serves as an object map key. It is written in full as og, since keys of this
    // map can be any value and not just strings.
    auto shared = makeSaveRecord();
    auto objectMap = std::make_shared<PxSaveObjectMap>();
    // Entries are appended directly to the vector, so their order is fixed here. The expected text
    // Mogi1y1:knh reads as tag M, key og with value i1, key y1:k with value n, and the closing h.
    objectMap->entries.emplace_back(shared, std::int32_t{1});
    objectMap->entries.emplace_back("k", nullptr);
    // String lengths count the escaped text: "a b&c" becomes a%20b%26c, which is 9 characters.
    // Each new string takes the next table index, and a repeat is written as R with that index,
    // whether it is a field name or a value. The sum 0.1 + 0.2 shows the 15-digit limit:
    // 0.30000000000000004 becomes 0.3. The bytes FB FF split into the six-bit groups 62, 63 and
    // 60, which are written %, : and 8, with no padding.
    const Case cases[] = {
        {"fields in insertion order", rec({{"mute", false}, {"volume", 0.5}}), "oy4:mutefy6:volumed0.5g"},
        {"the other order", rec({{"volume", 0.5}, {"mute", false}}), "oy6:volumed0.5y4:mutefg"},
        {"empty record", rec({}), "og"},
        {"escaped string", "a b&c", "y9:a%20b%26c"},
        {"repeated string", arr({"a b&c", "a b&c"}), "ay9:a%20b%26cR0h"},
        {"field names share the table", arr({rec({{"a", 1}}), rec({{"a", "a"}})}), "aoy1:ai1goR0R0gh"},
        {"null run", arr({1, nullptr, nullptr, nullptr, 2}), "ai1u3i2h"},
        {"single null", arr({nullptr, 5}), "ani5h"},
        {"trailing run", arr({nullptr, nullptr}), "au2h"},
        {"list keeps its nulls", list({nullptr, nullptr, true}), "lnnth"},
        {"zero", 0, "z"},
        {"negative int", -12, "i-12"},
        {"int extremes", arr({INT32_MIN, INT32_MAX}), "ai-2147483648i2147483647h"},
        {"float zero", 0.0, "d0"},
        {"float", 2.5, "d2.5"},
        {"whole float", 1.0, "d1"},
        {"15 digits", 0.1 + 0.2, "d0.3"},
        {"large", 1e21, "d1e+21"},
        {"small", 1e-7, "d1e-07"},
        {"negative large", -123456789012345678.0, "d-1.23456789012346e+17"},
        {"NaN", std::nan(""), "k"},
        {"minus infinity", -INF, "m"},
        {"infinity", INF, "p"},
        {"booleans and null", arr({true, false, nullptr, 0}), "atfnzh"},
        {"unescaped characters", "AZaz09!'()*-._", "y14:AZaz09!'()*-._"},
        {"escaped characters", "\"`@#$%+,/:;<=>?[\\]^{|}~",
         "y69:%22%60%40%23%24%25%2B%2C%2F%3A%3B%3C%3D%3E%3F%5B%5C%5D%5E%7B%7C%7D%7E"},
        {"control and non-ASCII bytes", "\n\xC3\xA9", "y9:%0A%C3%A9"},
        {"string map", stringMap({{"x", 1}, {"y", nullptr}}), "by1:xi1y1:ynh"},
        {"int map", intMap({{-3, true}, {0, "a"}}), "q:-3t:0y1:ah"},
        {"object map", objectMap, "Mogi1y1:knh"},
        {"date", PxSaveDate{1500000000000.0}, "v1500000000000"},
        {"bytes, 3 at a time", bytes({'M', 'a', 'n'}), "s4:TWFu"},
        {"bytes, 2 left", bytes({'M', 'a'}), "s3:TWE"},
        {"bytes, 1 left", bytes({'M'}), "s2:TQ"},
        {"bytes, last two letters", bytes({0xFB, 0xFF}), "s3:%:8"},
        {"no bytes", bytes({}), "s0:"},
    };
    for (const auto& c : cases) EXPECT_EQ(PxStoreText::write(c.value), c.text) << c.what;
}

TEST(PxStoreText, ReadsWhatOtherWritersMayProduce) {
    // Texts our writer does not make but the format allows; each is read, then written back in our form.
    struct Case {
        const char* what;
        std::string text;
        std::string rewritten;
    };
    // Numbers are read leniently: a float run is consumed whole but only its valid front counts,
    // so 1.5-3 gives 1.5 and the next item starts after the 3. R0 in the duplicate field case
    // names a again, so its value becomes 3 while it stays ahead of b. In s2:TR the last four bits
    // belong to no byte and are dropped, which is why it comes back as TQ. Back-references are
    // expanded on rewriting, because the writer spells out a shared container each time it meets
    // it.
    const Case cases[] = {
        {"record", "oy1:ai1g", "oy1:ai1g"},
        {"trailing text is ignored", "oy1:ai1gXYZ", "oy1:ai1g"},
        {"duplicate field keeps its place", "oy1:ai1y1:bi2R0i3g", "oy1:ai3y1:bi2g"},
        {"plus is a space", "y3:a+b", "y5:a%20b"},
        {"lower-case escapes", "y6:%c3%a9", "y6:%C3%A9"},
        {"percent without two digits", "y2:%4", "y4:%254"},
        {"percent with no hex", "y3:%zz", "y5:%25zz"},
        {"unescaped specials", "y3:a@b", "y5:a%40b"},
        {"integer without digits", "ii5h", "z"},
        {"minus without digits", "i-", "z"},
        {"leading zeros", "i007", "i7"},
        {"float run stops at other chars", "ad1.5-3i2h", "ad1.5i2h"},
        {"float with plus and exponent", "d+2.5E2", "d250"},
        {"float run without a number", "d,", "k"},
        {"huge exponent", "d1e999", "p"},
        {"tiny exponent", "d-1e-999", "d-0"},
        {"largest double in 15 digits", "d-1.79769313486232e+308", "d-1.79769313486232e+308"},
        {"past the largest double", "d1.7976931348624e308", "p"},
        {"one-null and zero runs", "au1u0i1h", "ani1h"},
        {"back-reference to a record", "aoy1:ai1gr1h", "aoy1:ai1goR0i1gh"},
        {"back-reference to bytes", "as2:TQr1h", "as2:TQs2:TQh"},
        {"int map", "q:5n:-1zh", "q:5n:-1zh"},
        {"date as milliseconds", "v-5.5", "v-5.5"},
        {"bytes with low bits set", "s2:TR", "s2:TQ"},
    };
    for (const auto& c : cases) {
        // Attaches the case name to failures of both checks below.
        SCOPED_TRACE(c.what);
        PxSaveValue v;
        // An ASSERT leaves the whole test, so a text that throws here also stops the cases after
        // it.
        ASSERT_NO_THROW(v = PxStoreText::read(c.text));
        EXPECT_EQ(PxStoreText::write(v), c.rewritten);
    }
}

TEST(PxStoreText, BackReferencesShareTheContainer) {
    // Containers are numbered as they open: the outer array is 0 and the record is 1, so r1 yields
    // the record a second time.
    auto a = PxStoreText::read("aoy1:ai1gr1h").asArray();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->items.size(), 2u);
    // Compares identity and not content: two equal copies of the record would fail here.
    EXPECT_EQ(a->items[0].asRecord(), a->items[1].asRecord());
    EXPECT_EQ(a->items[0].asRecord()->getInt("a"), 1);
}

TEST(PxStoreText, ReadsLocalDateTimes) {
    const char* oldTz = std::getenv("TZ");
    // The value is copied before setenv, because the pointer from getenv may no longer hold the
    // old text once the variable changes.
    std::string saved = oldTz ? oldTz : "";
    // A date written as calendar text is read in local time, so the zone is pinned to get one
    // fixed answer on every machine.
    setenv("TZ", "UTC", 1);
    // Makes the C library pick up the changed TZ before the date is converted.
    tzset();
    auto d = PxStoreText::read("v2020-01-02 03:04:05").asDate();
    // An unset TZ and an empty one mean different things to the C library, so the variable is
    // removed again if it was not there before.
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // The zone is restored before the first ASSERT, which could otherwise leave the test with UTC
    // still set for the tests that follow.
    tzset();
    ASSERT_TRUE(d);
    // 2020-01-02 00:00:00 UTC is 1577923200 seconds; adding 3 hours (10800), 4 minutes (240) and 5
    // seconds gives 1577934245, stored as milliseconds.
    EXPECT_EQ(d->ms, 1577934245000.0);
}

TEST(PxStoreText, RoundTripsValuesUnchanged) {
    // One record that mixes the container kinds, nested both ways, with numbers at the edges of
    // double, non-ASCII text, and empty containers and strings, so that state such as the string
    // table is shared across all of them.
    auto nested = rec({
        {"worldArray", arr({arr({rec({{"index", 0},
                                      {"name", "Schlo\xC3\x9F \xE2\x98\x85"},
                                      {"beat", true},
                                      {"time", 83.456},
                                      {"gotCoin", false}})}),
                            arr({})})},
        {"skipArray", list({})},
        {"stats",
         list({rec({{"level", "1-1"}, {"tries", list({rec({{"rawTime", 1e300}, {"time", "1:23.45"}})})}})})},
        {"numbers",
         arr({-2147483647, -1.5e-300, 4.9e-324, 1.7976931348623157e308, -0.0, std::nan(""), INF, -INF})},
        {"maps", arr({stringMap({{"k", "v"}}), intMap({{7, list({})}})})},
        {"blob", bytes({0, 1, 2, 253, 254, 255, 128})},
        {"when", PxSaveDate{-86400000.0}},
        {"empty string", ""},
    });
    std::string text = PxStoreText::write(nested);
    PxSaveValue back = PxStoreText::read(text);
    // Comparing texts covers the whole tree at once, including the NaN, which would make a
    // comparison of values fail because NaN is unequal to itself.
    EXPECT_EQ(PxStoreText::write(back), text);
    // The loop variable is unsigned so that bytes from 0x80 up stay large numbers; as a signed
    // char they would be negative. Non-ASCII text has to leave the writer as percent escapes.
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "non-printable " << int(c);

    auto r = back.asRecord();
    ASSERT_TRUE(r);
    auto level = r->getArray("worldArray")->items[0].asArray()->items[0].asRecord();
    EXPECT_EQ(level->getString("name"), "Schlo\xC3\x9F \xE2\x98\x85");
    EXPECT_EQ(level->getNumber("time"), 83.456);
    // An empty list must come back as a list: getList is used here, and the array kind would be a
    // different value.
    EXPECT_EQ(r->getList("skipArray")->items.size(), 0u);
    auto numbers = r->getArray("numbers")->items;
    EXPECT_EQ(numbers[0].asInt(), -2147483647);
    EXPECT_EQ(numbers[1].asFloat(), -1.5e-300);
    EXPECT_EQ(numbers[2].asFloat(), 4.9e-324);
    // At 15 digits the largest double is written as 1.79769313486232e+308, slightly above its true
    // value. The reader has to bring that text back to the largest double and not let it become
    // infinity.
    EXPECT_EQ(numbers[3].asFloat(), 1.7976931348623157e308);
    // Minus zero equals zero in a comparison, so the sign bit is tested instead.
    EXPECT_TRUE(std::signbit(*numbers[4].asFloat()));
    EXPECT_TRUE(std::isnan(*numbers[5].asFloat()));
    EXPECT_EQ(numbers[6].asFloat(), INF);
    EXPECT_EQ(numbers[7].asFloat(), -INF);
    // The extra parentheses keep the commas inside the braces from splitting the macro arguments.
    EXPECT_EQ(r->get("blob").asBytes()->data, (std::vector<std::uint8_t>{0, 1, 2, 253, 254, 255, 128}));
    // Minus 86400000 ms is exactly one day before the start of 1970, so dates before it keep their
    // sign.
    EXPECT_EQ(r->get("when").asDate()->ms, -86400000.0);
}

TEST(PxStoreText, RefusesMalformedAndForbiddenTexts) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // a part of the error text
    };
    // The position in a message counts from zero: in oy1:aZg the Z is at index 5. Five letters of
    // bytes text are impossible because the fifth carries six bits, less than a byte. The bytes
    // alphabet uses % and :, so a + is refused. Tags for classes and enums are rejected wherever
    // they occur, also deep inside a record that is otherwise well formed.
    const Case cases[] = {
        {"record without its end", "oy1:ai1", "Invalid object"},
        {"empty text", "", "Unexpected end"},
        {"array without its end", "ai1", "Invalid array"},
        {"field value missing", "oy1:a", "Unexpected end"},
        {"key that is no string", "oi1i2g", "Invalid object key"},
        {"string shorter than its length", "y5:ab", "Invalid string length"},
        {"string length without colon", "y2ab", "Invalid string length"},
        {"negative string length", "y-1:a", "Invalid string length"},
        {"unknown string reference", "ay1:aR1h", "Invalid string reference"},
        {"unknown object reference", "ar0h", "Invalid reference"},
        {"int map entry without colon", "q1nh", "Invalid IntMap format"},
        {"bytes shorter than their count", "s4:TQ", "Invalid bytes length"},
        {"impossible byte count", "s5:TWFuT", "Invalid bytes length"},
        {"character outside the bytes alphabet", "s2:T+", "Invalid bytes"},
        {"integer beyond 32 bits", "i2147483648", "Invalid integer"},
        {"local date cut short", "v2020-01-02 03:04", "Invalid date"},
        {"date that is no number", "vk", "Invalid date"},
        {"unknown tag", "oy1:aZg", "Invalid char Z at position 5"},
        {"class instance", "cy3:Fooy1:xzg", "Forbidden tag c"},
        {"custom class data", "Cy3:Foog", "Forbidden tag C"},
        {"enum by name", "wy1:Ey1:A:0", "Forbidden tag w"},
        {"enum by index", "jy1:E:0:0", "Forbidden tag j"},
        {"class value", "Ay3:Foo", "Forbidden tag A"},
        {"enum value", "By3:Foo", "Forbidden tag B"},
        {"raised value", "xy4:boom", "Forbidden tag x"},
        {"class deep inside a record", "oy1:aaoy1:bcy3:Foogghg", "Forbidden tag c"},
    };
    for (const auto& c : cases) {
        try {
            PxStoreText::read(c.text);
            // Reached only if the read returned normally, which is itself the failure.
            ADD_FAILURE() << c.what << ": read";
        } catch (const PxStoreError& e) {
            // Looks for a part of the message, so the surrounding wording can change without
            // breaking the case. An exception of another type is not caught here and fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // The text ai1h is valid by itself; readRecord refuses it because its top value is an array.
    EXPECT_THROW(PxStoreText::readRecord("ai1h"), PxStoreError);
    EXPECT_TRUE(PxStoreText::readRecord("oy1:ai1g")->has("a"));
}

TEST(PxStoreText, BoundsCraftedTexts) {
    const int depth = PxStoreText::MAX_DEPTH;
    // Arrays [r0, r0] nested by back-reference: each level doubles what a write would expand to.
    std::string doubling = "aai1h";
    // Level i refers twice to the container numbered i + 1, the one opened just before it: first
    // ar1r1h, then ar2r2h. After 60 levels, a few hundred characters stand for 2 to the power of
    // 60 ones.
    for (int i = 0; i < 60; ++i) doubling += "ar" + std::to_string(i + 1) + "r" + std::to_string(i + 1) + "h";
    doubling += "h";
    // A container of height 40, referenced from 40 levels down.
    std::string tall =
        "a" + repeat("a", 40) + repeat("h", 40) + repeat("a", 40) + "r1" + repeat("h", 40) + "h";
    // One long string copied as a field name into many records.
    std::string copies = "ay100000:" + std::string(100000, 'a') + "n" + repeat("oR0ng", 20000) + "h";
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // The tall text opens at most 41 arrays at once, but following r1 gives 1 + 40 + 40 = 81
    // levels, so the height of a referenced container has to count too. The copied name would cost
    // 20000 times 100000 characters, two billion, from about 200 kB of text. Null runs draw on a
    // budget for the whole text: 100000 pass, while a hundred runs of a million are refused
    // together. A reference to a container that is still open would form a cycle, so it is refused
    // as well.
    const Case cases[] = {
        {"arrays at the depth limit", repeat("a", depth) + repeat("h", depth), true},
        {"arrays one deeper", repeat("a", depth + 1) + repeat("h", depth + 1), false},
        {"records a thousand deep", repeat("oy1:a", 1000) + "n" + repeat("g", 1000), false},
        {"unterminated nesting a million deep", repeat("a", 1000000), false},
        {"huge null run", "au2147483647h", false},
        {"many large null runs", "a" + repeat("u1000000", 100) + "h", false},
        {"string length beyond the text", "y2147483647:abc", false},
        {"string length beyond 32 bits", "y99999999999999999999:abc", false},
        {"bytes count beyond the text", "s2147483647:TWFu", false},
        {"reference to itself", "ar0h", false},
        {"reference to an enclosing record", "oy1:aoy1:br0gg", false},
        {"exponential back-references", doubling, false},
        {"back-reference past the depth limit", tall, false},
        {"a long string copied into many records", copies, false},
        {"a null run the budget allows", "au100000h", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accepted) {
            EXPECT_NO_THROW(PxStoreText::read(c.text));
        } else {
            // The refusal must be a PxStoreError; running out of memory or any other exception
            // type fails the case.
            EXPECT_THROW(PxStoreText::read(c.text), PxStoreError);
        }
    }
}

TEST(PxStoreText, WriterRefusesDataThatCannotBeReadBack) {
    auto self = makeSaveRecord();
    // The record now contains itself, so a writer without a bound would recurse without end.
    self->set("me", self);
    EXPECT_THROW(PxStoreText::write(self), PxStoreError);
    // Breaks the cycle, since a record that holds itself would otherwise stay alive after the
    // test.
    self->remove("me");

    PxSaveValue deep = arr({});
    // Starts at 1 because the empty array already counts as one level, so the loop ends with
    // exactly MAX_DEPTH levels.
    for (int i = 1; i < PxStoreText::MAX_DEPTH; ++i) deep = arr({deep});
    // Writer and reader must agree on the limit: whatever the writer accepts at full depth, the
    // reader takes back.
    EXPECT_NO_THROW(PxStoreText::read(PxStoreText::write(deep)));
    EXPECT_THROW(PxStoreText::write(arr({deep})), PxStoreError);

    // The reader rejects a date that is not a number, so the writer must not produce one.
    EXPECT_THROW(PxStoreText::write(PxSaveDate{std::nan("")}), PxStoreError);
}

}  // namespace
