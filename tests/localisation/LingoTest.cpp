// Loading locales through the index and looking texts up: case, missing flags, locale choice,
// redirects, escape tokens, missing-checking and completion, and bad locale files.
#include <gtest/gtest.h>

#include <stdexcept>

#include "MemoryLocales.hpp"
#include "kit/Assets.hpp"
#include "localisation/Lingo.hpp"
#include "pikon_assets.hpp"
#include "test_assets.hpp"

namespace {

using lingo::Lingo;
using lingo::test::indexWith;
using lingo::test::MEM;
using lingo::test::MemoryLocales;

class LingoTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::Assets::registerLibrary(pikon_assets_files());
        kit::Assets::registerLibrary(test_assets_files());
        Lingo::defaultLocale = "en-US";
    }
};

// The message of what `init` throws, or "" when it returns.
std::string initError(Lingo& l, const std::string& locale, const std::string& directory) {
    try {
        l.init(locale, {}, false, false, false, directory);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST_F(LingoTest, LooksUpShippedEnglishTexts) {
    Lingo l;
    l.init("en-EN");
    EXPECT_TRUE(l.isLoaded);
    EXPECT_EQ(l.locale, "en-EN");
    EXPECT_EQ(l.get("$MO_QUIT"), "Confirm & Exit");
    EXPECT_EQ(l.get("$mo_quit"), "Confirm & Exit");
    EXPECT_EQ(l.get("$nope_Flag"), "$nope_Flag");      // exactly as passed
    EXPECT_EQ(l.get("$mo_quit", "menu"), "$MO_QUIT");  // a context never loaded: upper case
    EXPECT_EQ(l.get("$nope", "data", false), std::nullopt);
    EXPECT_EQ(l.get("$M_ON", "data", false), "On");
    EXPECT_EQ(l.locales(), (std::vector<std::string>{"de-DE", "en-EN"}));
}

TEST_F(LingoTest, PicksTheNearestLocale) {
    struct Case {
        const char* requested;
        const char* locale;
        const char* quit;
    };
    const Case cases[] = {
        {"de-DE", "de-DE", "Speichern & Ende"},  // its folder lacks data.tsv, yet it finds itself
        {"EN-en", "en-EN", "Confirm & Exit"},
        {"fr-FR", "en-EN", "Confirm & Exit"},
        {"DE-at", "de-DE", "Speichern & Ende"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        Lingo l;
        l.init(c.requested);
        EXPECT_EQ(l.locale, c.locale);
        EXPECT_EQ(l.get("$MO_QUIT"), c.quit);
    }
    // A second init on the same object switches the locale and drops the old texts.
    Lingo l;
    l.init("de-DE");
    l.init("en-EN");
    EXPECT_EQ(l.get("$MP_RESUME"), "Resume");
    EXPECT_EQ(Lingo::defaultLocale, "en-EN");
}

TEST_F(LingoTest, BadLocaleFilesThrowClearMessages) {
    Lingo l;
    EXPECT_EQ(initError(l, "en-EN", "lingo/missing-index/"), "Couldn't load index.xml!");
    EXPECT_EQ(initError(l, "en-EN", "lingo/empty/"), "Couldn't load index.xml!");
    EXPECT_EQ(initError(l, "en-EN", "lingo/malformed-index/")
                  .rfind("Couldn't read lingo/malformed-index/index.xml: ", 0),
              0u);

    MemoryLocales mem;
    mem.files["index.xml"] =
        indexWith(R"(<file id="data" value="data.tsv"/><file id="fonts" value="fonts.xml"/>)");
    mem.files["en-EN/data.tsv"] = "flag\tcontent\n$A\tA";
    mem.files["en-EN/fonts.xml"] = "<data><font value=\"a\"></data>";
    auto bad = mem.make();
    EXPECT_EQ(initError(*bad, "en-EN", MEM).rfind("Couldn't read mem/en-EN/fonts.xml: ", 0), 0u);

    mem.files["en-EN/fonts.xml"] = "<data/>";
    mem.files["en-EN/data.tsv"] =
        "flag\tcontent\n$A\tZur\xFC"
        "ck";  // Latin-1, not UTF-8
    EXPECT_EQ(initError(*mem.make(), "en-EN", MEM),
              "Couldn't read mem/en-EN/data.tsv: not UTF-8 text at offset 19");
}

TEST_F(LingoTest, StoresDataByColumnLayout) {
    MemoryLocales mem;
    mem.files["index.xml"] =
        indexWith(R"(<file id="two" value="two.tsv"/><file id="three" value="three.tsv"/>)"
                  R"(<file id="one" value="one.tsv"/><file id="csv" value="d.csv" delimeter=";"/>)");
    mem.files["en-EN/two.tsv"] = "flag\tcontent\n$lower\tkept as written\n$EMPTY\t\n$UP\tUp";
    mem.files["en-EN/three.tsv"] =
        "flag\tlong\tcomment\tshort\n$a\tLong A\tnote\tShort A\n$b\t\tnote\tShort B";
    mem.files["en-EN/one.tsv"] = "flag\n$A";
    mem.files["en-EN/d.csv"] = "\"flag\";\"content\";\n\"$EMPTY\";\"\"\n\"$SEMI\";\"a;b\"";
    auto l = mem.load("en-EN");

    struct Case {
        const char* flag;
        const char* context;
        const char* expected;
    };
    const Case cases[] = {
        {"$UP", "two", "Up"},
        {"$lower", "two", "$lower"},     // two columns store the flag as written; lookups upper-case it
        {"$EMPTY", "two", "$EMPTY"},     // a TSV row loses its trailing tab, so nothing is stored
        {"$a_long", "three", "Long A"},  // three columns: upper-case flag "_" column name
        {"$A_SHORT", "three", "Short A"},
        {"$B_LONG", "three", ""},
        {"$A_COMMENT", "three", "$A_COMMENT"},
        {"$a", "one", "$a"},    // one column stores nothing, but the context exists
        {"$EMPTY", "csv", ""},  // an empty stored text is the empty text
        {"$SEMI", "csv", "a;b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.context) + " " + c.flag);
        EXPECT_EQ(l->get(c.flag, c.context), c.expected);
    }
}

TEST_F(LingoTest, FollowsRedirectsAndTurnsTokensIntoCharacters) {
    MemoryLocales mem;
    mem.files["index.xml"] = indexWith(R"(<file id="data" value="data.tsv"/>)");
    std::string data =
        "flag\tcontent\n"
        "$M_ON\tOn\n"
        "$TOKENS\tone<N>two<T>three<C> <Q>four<Q> <LQ>five<RQ>\n"
        "$WHOLE\t<RE>$M_ON\n"
        "$INLINE\ta <RE>[$M_ON] b\n"
        "$TWICE\t<RE>[$M_ON]/<RE>[$M_ON]<N>\n"
        "$UNCLOSED\tx <RE>[$M_ON<N>\n"
        "$TO_MISSING\t<RE>$NOWHERE\n"
        "$INLINE_MISSING\ta <RE>[$NOWHERE] b\n"
        "$LOOP_A\t<RE>$LOOP_B\n"
        "$LOOP_B\t<RE>$LOOP_A\n"
        "$SELF\tx<RE>[$SELF]\n"
        "$DOUBLE\t<RE>[$DOUBLE]<RE>[$DOUBLE]";
    // A chain of whole-text redirects: $CHAIN_i -> $CHAIN_i+1, ending in a text at 110.
    for (int i = 0; i < 110; ++i)
        data += "\n$CHAIN_" + std::to_string(i) + "\t<RE>$CHAIN_" + std::to_string(i + 1);
    data += "\n$CHAIN_110\tend";
    mem.files["en-EN/data.tsv"] = data;
    auto l = mem.load("en-EN");

    struct Case {
        const char* flag;
        std::string expected;
    };
    const Case cases[] = {
        {"$TOKENS",
         "one\ntwo\tthree, \"four\" \u201C"
         "five\u201D"},
        {"$WHOLE", "On"},
        {"$INLINE", "a On b"},
        {"$TWICE", "On/On\n"},
        {"$UNCLOSED", "x <RE>[$M_ON\n"},
        {"$TO_MISSING", "$TO_MISSING"},
        {"$INLINE_MISSING", "a  b"},
        {"$LOOP_A", "<RE>$LOOP_A"},      // 101 lookups: the last one reads $LOOP_B
        {"$CHAIN_0", "<RE>$CHAIN_102"},  // stops after exactly 101 lookups
        {"$CHAIN_10", "end"},            // 100 lookups reach the end
        {"$SELF", std::string(102, 'x') + "<RE>[$SELF]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(l->get(c.flag), c.expected);
    }
    // An inline redirect that doubles itself stops growing instead of exhausting memory.
    const std::string doubled = l->get("$DOUBLE");
    EXPECT_EQ(doubled.rfind("<RE>[$DOUBLE]", 0), 0u);
    EXPECT_LT(doubled.size(), 200000u);
}

// One round of inline redirects once copied a long text into every token: 8,000 tokens naming a 1,000-byte
// text made 8 MB from one lookup (a bigger file, gigabytes). Expansion now stops inside the round as soon as
// the text passes the cap; the tokens not reached stay as written.
TEST_F(LingoTest, InlineRedirectsStopAtTheLengthCapWithinARound) {
    MemoryLocales mem;
    mem.files["index.xml"] = indexWith(R"(<file id="data" value="data.tsv"/>)");
    const std::string token = "<RE>[$LONG]";
    std::string tokens;
    for (int i = 0; i < 5000; ++i) tokens += token;
    ASSERT_LE(tokens.size(), Lingo::MAX_EXPANDED_LENGTH);
    const std::string longText(1000, 'x');
    mem.files["en-EN/data.tsv"] = "flag\tcontent\n$LONG\t" + longText + "\n$MANY\t" + tokens;
    auto l = mem.load("en-EN");

    const std::string text = l->get("$MANY");
    EXPECT_GT(text.size(), Lingo::MAX_EXPANDED_LENGTH);
    EXPECT_LE(text.size(), Lingo::MAX_EXPANDED_LENGTH + longText.size() + tokens.size());
    EXPECT_EQ(text.compare(0, longText.size(), longText), 0) << "the first tokens are expanded";
    EXPECT_EQ(text.compare(text.size() - token.size(), token.size(), token), 0) << "the last one is not";
}

TEST_F(LingoTest, RecordsWhatTheLocaleLacks) {
    MemoryLocales mem;
    mem.files["index.xml"] =
        indexWith(R"(<file id="data" value="data.tsv"/><file id="data" value="extra.tsv"/>)");
    mem.files["en-EN/data.tsv"] = "flag\tcontent\n$A\tA\n$B\tB";
    mem.files["de-DE/data.tsv"] = "flag\tcontent\n$A\tÄ";
    const std::vector<std::string> flagImages = {MEM + "_flags/en-EN.png", MEM + "_flags/de-DE.png"};

    auto l = mem.make();
    l->init("de-DE", {}, true, false, false, MEM);
    EXPECT_EQ(l->get("$A"), "Ä");
    EXPECT_EQ(l->get("$B"), "$B");
    EXPECT_EQ(l->missingFiles,
              (std::vector<std::string>{flagImages[0], flagImages[1], "extra.tsv", "extra.tsv"}));
    EXPECT_EQ(l->missingFlags, (std::map<std::string, std::vector<std::string>>{{"data", {"$B"}}}));

    l->init("de-DE", {}, true, true, false, MEM);
    EXPECT_EQ(l->get("$B"), "B");  // filled from the default locale

    // The default locale itself is never checked.
    l->init("en-EN", {}, true, true, false, MEM);
    EXPECT_FALSE(l->checkMissing);
    EXPECT_FALSE(l->missingFiles.has_value());
    EXPECT_FALSE(l->missingFlags.has_value());
}

TEST_F(LingoTest, FinishesWhenEveryEntryIsHandled) {
    MemoryLocales mem;
    mem.files["index.xml"] =
        indexWith(R"(<file id="data" value="data.tsv"/><file id="data" value="more.tsv"/>)");
    for (const char* path : {"en-EN/data.tsv", "de-DE/data.tsv", "en-EN/more.tsv", "de-DE/more.tsv"})
        mem.files[path] = "flag\tcontent\n$A\tA";

    // With missing-checking each entry makes two tasks, but completion counts entries: the callback
    // runs after the second task and the remaining two still follow.
    auto l = mem.make();
    l->init(
        "de-DE", [&] { mem.log.push_back("finished"); }, true, false, false, MEM);
    const std::vector<std::string> tail(mem.log.end() - 5, mem.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{MEM + "de-DE/data.tsv", MEM + "en-EN/data.tsv", "finished",
                                              MEM + "de-DE/more.tsv", MEM + "en-EN/more.tsv"}));
    EXPECT_TRUE(l->isLoaded);
    EXPECT_EQ(l->filesLoaded, 4);

    // An entry with an empty value makes no task, so loading never completes.
    MemoryLocales partial;
    partial.files = mem.files;
    partial.files["index.xml"] = indexWith(R"(<file id="data" value=""/><file id="data" value="data.tsv"/>)");
    bool finished = false;
    auto p = partial.make();
    p->init(
        "en-EN", [&] { finished = true; }, false, false, false, MEM);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(p->isLoaded);
    EXPECT_EQ(p->get("$A"), "A");

    // A message thrown by the callback is dropped; any other failure reaches the caller.
    auto m = mem.make();
    EXPECT_NO_THROW(m->init(
        "en-EN", [] { throw std::runtime_error("ignored"); }, false, false, false, MEM));
    EXPECT_TRUE(m->isLoaded);
    EXPECT_THROW(m->init(
                     "en-EN", [] { throw std::logic_error("bug"); }, false, false, false, MEM),
                 std::logic_error);
}

TEST_F(LingoTest, AnswersIndexStringsNotesAndFonts) {
    Lingo l;
    l.init("en-EN");
    struct Case {
        const char* identifier;
        const char* expected;
    };
    // Labels of de-DE's entry: the current locale's label names English in German, its own names German.
    const Case cases[] = {
        {"$LANGUAGE:de-DE", "Englisch"},
        {"$language_native:DE-de", "Deutsch"},
        {"$LANGUAGE_BILINGUAL:de-DE", "Englisch (Deutsch)"},
        {"$LANGUAGE_BILINGUAL:en-EN", "English"},
        {"$LANGUAGE_REGION:de-DE", "Englisch(Amerika)"},
        {"$LANGUAGE_REGION_NATIVE:de-DE", "Deutsch(Deutschland)"},
        {"$REGION:en-EN", "United States"},
        {"$UI_LANGUAGE:de-DE", "Sprache"},
        {"$LANGUAGE:fr-FR", "$LANGUAGE:FR-FR"},
        {"$LANGUAGE", "$LANGUAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(l.get(c.identifier, "index"), c.expected);
    }
    EXPECT_EQ(l.getIndexString("$LANGUAGE"), "English");
    EXPECT_EQ(l.getNoteTitle("nb-NO", "volunteer"), "FRIVILLIG");
    EXPECT_EQ(l.getNoteTitle("en-GB", "official"), "OFFICIAL");
    EXPECT_NE(l.getNoteBody("yo-DA", "beta").find('\n'), std::string::npos);
    EXPECT_EQ(l.getNoteBody("de-DE", "beta"), "ERROR:(beta) for (de-DE) body not found");
    EXPECT_EQ(l.getIcon("en-EN"), std::nullopt);

    MemoryLocales mem;
    mem.files["index.xml"] = indexWith(R"(<file id="fonts" value="fonts.xml"/>)");
    mem.files["en-EN/fonts.xml"] =
        R"(<data><font value="pixel" replace="round"><size value="8" replace="16"/><size value="9" replace="x"/>)"
        R"(<size value="8" replace="12"/></font><font value="plain"/></data>)";
    auto f = mem.load("en-EN");
    EXPECT_EQ(f->getFont("pixel"), "round");
    EXPECT_EQ(f->getFont("plain"), "plain");
    EXPECT_EQ(f->getFont("none"), "none");
    EXPECT_EQ(f->getFontSize("pixel", 8), 12);  // the last matching size wins
    EXPECT_EQ(f->getFontSize("pixel", 9), 9);   // not a number
    EXPECT_EQ(f->getFontSize("pixel", 10), 10);
}

}  // namespace
