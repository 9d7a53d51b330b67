// PxTypeText: typing and erasing rates, skipping by call and by key, the automatic erase after a wait, the
// pause, the cursor, line breaks where the field wraps, and the built-in key stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/addons/text/PxTypeText.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "kit/Assets.hpp"
#include "kit/Font.hpp"
#include "kit/HeadlessStage.hpp"
#include "test_assets.hpp"

namespace {

using pxe::PxG;
using pxe::addons::text::PxTypeText;
using pxe::input::keyboard::PxKey;

// One frame at 60 per second; a typing delay of 0.05 s is about three of these.
constexpr double STEP = 1.0 / 60;

// Gives each test fresh engine statics, a keyboard and a headless stage, and collects the
// callbacks of the text in log, so tests can check their order as well as their number.
struct TypeTextTest : ::testing::Test {
    void SetUp() override {
        PxG::resetStatics();
        // The flag is static because the font is registered once for the whole program, while the
        // rest of SetUp() runs for each test.
        static bool fonts = false;
        if (!fonts) {
            fonts = true;
            std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/assets/pxe/fonts/pixel8.ttf",
                             std::ios::binary);
            // The extra parentheses round the first argument keep this from being parsed as the
            // declaration of a function.
            const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
            kit::Font::registerFont(kit::Font::fromBytes(bytes));
        }
        // step() uses PxG::keys without a check, so it must be set before any test body runs. A
        // new keyboard also carries over no key held down by an earlier test.
        PxG::keys = std::make_shared<pxe::input::keyboard::PxKeyboard>();
    }
    void TearDown() override { PxG::resetStatics(); }

    // Returns a text that is already typing at 0.05 s per character, without the automatic erase.
    // The callbacks capture the fixture, so the text must not be updated after the fixture is
    // gone.
    std::shared_ptr<PxTypeText> make(const std::string& text) {
        auto typed = std::make_shared<PxTypeText>(0, 0, 400, text);
        typed->start(0.05, false, false, std::nullopt, [this] { log.push_back("complete"); });
        typed->eraseCallback = [this] { log.push_back("erased"); };
        return typed;
    }
    // Steps the keyboard, as the game does before the state, then the text.
    void step(PxTypeText& typed, int count = 1, double elapsed = STEP) {
        for (int i = 0; i < count; ++i) {
            // The order matters: a key pressed before the step is then known to the text within
            // the same step. The other way round, a skip key would take effect one step late.
            PxG::keys->update();
            typed.update(elapsed);
        }
    }

    // Member initialisers run before SetUp(), so the stage exists by the time the keyboard is
    // created.
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create();
    std::vector<std::string> log;
};

TEST_F(TypeTextTest, TypesOneCharacterPerDelayKeepingTheRemainderAndNeverPastTheEnd) {
    const auto typed = std::make_shared<PxTypeText>(0, 0, 400, "Hello");
    EXPECT_EQ(typed->get_text(), "") << "nothing before start";
    typed->start(0.1);
    const struct {
        double elapsed;
        const char* shown;
    } rows[] = {{0.06, ""}, {0.06, "H"}, {0.06, "H"}, {0.06, "He"}, {0.25, "Hell"}, {5, "Hello"}};
    // The timer reads 0.06, then 0.12, which types H and keeps 0.02. It goes on to 0.08, then
    // 0.14, which types e and keeps 0.04. Adding 0.25 gives 0.29, enough for two characters at
    // once. The last row would pay for dozens more, but the length stops at the end of the text.
    for (const auto& row : rows) {
        step(*typed, 1, row.elapsed);
        EXPECT_EQ(typed->get_text(), row.shown) << "after " << row.elapsed;
    }
    EXPECT_FALSE(typed->_typing) << "complete";
}

TEST_F(TypeTextTest, SkipShowsAllOrNothingAtTheNextUpdate) {
    // Typing: the whole text, then complete.
    auto typed = make("abcdef");
    // Four frames are about 0.067 s, enough for one character at 0.05 s but not for two.
    step(*typed, 4);
    typed->skip();
    EXPECT_EQ(typed->get_text(), "a") << "shown only at the next update";
    step(*typed);
    EXPECT_EQ(typed->get_text(), "abcdef");
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));

    // A skip key does the same within the update that sees it.
    log.clear();
    typed = make("abcdef");
    typed->skipKeys = {{PxKey::SPACE}};
    stage->keyDown(PxKey::SPACE, ' ');
    step(*typed);
    EXPECT_EQ(typed->get_text(), "abcdef");
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    // Released so that the erasing steps below are not skipped by the key as well.
    stage->keyUp(PxKey::SPACE, ' ');

    // Erasing: nothing, then erased.
    log.clear();
    typed->erase(0.02, false, std::nullopt, [this] { log.push_back("erased"); });
    // A frame of about 0.0167 s is shorter than the erase delay of 0.02 s, so the whole text still
    // stands before skip() is called.
    step(*typed);
    EXPECT_EQ(typed->get_text(), "abcdef");
    typed->skip();
    step(*typed);
    EXPECT_EQ(typed->get_text(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"erased"}));

    // Waiting: nothing, and no erase callback.
    log.clear();
    typed = make("ab");
    // Starts the text over with the automatic erase switched on, which make() leaves off.
    typed->start(0.05, true, true, std::nullopt, [this] { log.push_back("complete"); });
    // Ten frames are about 0.17 s: long enough to type two characters, and far short of the end of
    // the one-second wait.
    step(*typed, 10);
    ASSERT_TRUE(typed->_waiting);
    typed->skip();
    // Sixty frames would give a surviving wait time to run on into an erase. The log shows that it
    // does not, although make() has set an erase callback.
    step(*typed, 60);
    EXPECT_EQ(typed->get_text(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TypeTextTest, AutoEraseWaitsOneUnpausedSecondThenErases) {
    const auto typed = make("abc");
    typed->start(0.05, true, true, std::nullopt, [this] { log.push_back("complete"); });
    // The limit of 60 steps makes a text that never completes fail the assertion below instead of
    // looping for ever.
    for (int i = 0; i < 60 && log.empty(); ++i) step(*typed);
    ASSERT_EQ(log, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(typed->get_text(), "abc");
    typed->paused = true;
    step(*typed, 120);
    EXPECT_EQ(typed->get_text(), "abc") << "a pause stops the wait";
    typed->paused = false;
    // 59 frames are about 0.98 s, just short of the wait. The two steps that follow carry it past
    // one second, and the ten after those leave time to erase three characters. Had the 120 paused
    // steps counted, the text would already be gone here.
    step(*typed, 59);
    EXPECT_EQ(typed->get_text(), "abc");
    step(*typed, 2);
    step(*typed, 10);
    EXPECT_EQ(typed->get_text(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "erased"}));
}

TEST_F(TypeTextTest, ErasingKeepsItsRemainderByTheTypingDelay) {
    // delay 0.05 > eraseDelay 0.02: a timer of 0.03 keeps its 0.03 after a step, so every later frame,
    // however short, erases again.
    const auto typed = make("abcdefghij");
    typed->erase(0.02, true);
    const struct {
        double elapsed;
        const char* shown;
    } rows[] = {{0.03, "abcdefghi"}, {0.001, "abcdefgh"}, {0.001, "abcdefg"}, {0.001, "abcdef"}};
    // After the first row the timer stays at 0.03 and then reads 0.031, 0.032 and 0.033. Each is
    // above the erase delay of 0.02 but below 0.05, so taking the remainder by 0.05 removes
    // nothing.
    for (const auto& row : rows) {
        step(*typed, 1, row.elapsed);
        EXPECT_EQ(typed->get_text(), row.shown);
    }
}

TEST_F(TypeTextTest, TheCursorBlinksWhilePausedAndHidesBeforeALineBreak) {
    const auto typed = make("ab\ncd");
    typed->showCursor = true;
    typed->paused = true;
    std::vector<std::string> seen;
    // The timer reads 0.2, 0.4 and 0.6 against a half period of 0.25. The frame at 0.6 still shows
    // the cursor, and only then does the timer start over from zero, so the fourth frame reads 0.2
    // and hides it. Carrying the surplus of 0.1 over would give 0.3 and show it.
    for (int i = 0; i < 4; ++i) {
        step(*typed, 1, 0.2);
        seen.push_back(typed->get_text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "|", "|", ""})) << "shown past half of the 0.5 s period";

    typed->paused = false;
    // The state is set directly to isolate the line break: 0.3 + 0.01 is within the visible half,
    // and 0.01 s is too short to type another character. Length 2 puts the break next; length 3
    // puts it behind the cursor.
    typed->_length = 2;
    typed->_cursorTimer = 0.3;
    step(*typed, 1, 0.01);
    EXPECT_EQ(typed->get_text(), "ab") << "the next character is a line break";
    typed->_length = 3;
    typed->_cursorTimer = 0.3;
    step(*typed, 1, 0.01);
    EXPECT_EQ(typed->get_text(), "ab\n|");
}

TEST_F(TypeTextTest, AnEmptyTextWithAPrefixCompletesAndErasesInOneUpdate) {
    const auto typed = std::make_shared<PxTypeText>(0, 0, 400, "");
    typed->prefix = "> ";
    // With no wait, typing, waiting and erasing can all finish within a single update. The prefix
    // is not part of the erased text and stays on show.
    typed->waitTime = 0;
    typed->eraseCallback = [this] { log.push_back("erased"); };
    typed->start(std::nullopt, false, true, std::nullopt, [this] { log.push_back("complete"); });
    step(*typed);
    EXPECT_EQ(typed->get_text(), "> ");
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "erased"}));

    // The variation is a fraction, held between 0 and 1 at both ends.
    typed->setTypingVariation(-1);
    EXPECT_EQ(typed->_typeVarPercent, 0);
    typed->setTypingVariation(2);
    EXPECT_EQ(typed->_typeVarPercent, 1);
}

TEST_F(TypeTextTest, StartBreaksLinesWhereTheFieldWrapsTheWholeText) {
    const auto typed = std::make_shared<PxTypeText>(0, 0, 60, "one two three four five six");
    typed->start();
    const auto& field = *typed->textField;
    // Shows the complete text at once, so that the field's own line count can be compared with the
    // breaks start() has put in.
    typed->set_text(typed->_finalText);
    const int lines = field.numLines();
    ASSERT_GT(lines, 1) << "the fixture must wrap";
    // Each place where the field would wrap now holds an explicit line break, hence one fewer than
    // there are lines. A word being typed therefore cannot begin on one line and jump to the next.
    EXPECT_EQ(static_cast<int>(std::count(typed->_finalText.begin(), typed->_finalText.end(), '\n')),
              lines - 1)
        << typed->_finalText;
    EXPECT_EQ(typed->get_text(), typed->_finalText) << "no re-wrap once the breaks are in";
}

TEST_F(TypeTextTest, TheBuiltInKeyStrokeLoadsAndPlaysAtEachStep) {
    kit::Assets::registerLibrary(test_assets_files());
    // The built-in stroke under its engine id, with the bytes of a fixture sound.
    static kit::EmbeddedFile stroke{PxTypeText::TYPE_SOUND.c_str(), nullptr, 0};
    const auto bytes = kit::Assets::getBytes("pxe/test/beep.ogg");
    stroke.data = bytes.data();
    stroke.size = bytes.size();
    kit::Assets::registerLibrary(std::span<const kit::EmbeddedFile>(&stroke, 1));
    PxG::sound = std::make_shared<pxe::system::frontEnds::SoundFrontEnd>();

    const auto typed = std::make_shared<PxTypeText>(0, 0, 400, "ab");
    // Set before start(), which is where the built-in sound is expected to be loaded.
    typed->useDefaultSound = true;
    typed->start();
    ASSERT_TRUE(typed->_sound);
    step(*typed, 3);
    EXPECT_TRUE(typed->_sound->get_playing()) << "played at the first step";
    step(*typed, 3);
    EXPECT_FALSE(typed->_sound->get_playing()) << "stopped at completion";
}

}  // namespace
