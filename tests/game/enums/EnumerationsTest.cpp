// The game enumerations: members in index order with their names, and members made from level-file text.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/enums/Actions.hpp"
#include "game/enums/GameMode.hpp"
#include "game/enums/GameStyle.hpp"
#include "game/enums/Gems.hpp"
#include "game/enums/PU.hpp"
#include "game/enums/PikonEffects.hpp"
#include "game/enums/Sounds.hpp"
#include "game/enums/Unlocks.hpp"

namespace {

// Each member's index and name, and the member its name makes.
template <class E>
std::vector<std::string> roundTrip() {
    std::vector<std::string> names;
    // The bound is the size of the name table, so the table decides how many members are visited.
    for (std::size_t i = 0; i < enums::Members<E>::names.size(); ++i) {
        // The cast relies on members being numbered from 0 without gaps, and the next check holds
        // indexOf to the same numbering.
        const auto member = static_cast<E>(i);
        EXPECT_EQ(enums::indexOf(member), static_cast<std::int32_t>(i));
        // Text and member must convert both ways; a name that led back to a different member would
        // fail here.
        EXPECT_EQ(enums::fromName<E>(enums::nameOf(member)), member);
        names.emplace_back(enums::nameOf(member));
    }
    return names;
}

using Names = std::vector<std::string>;

// Whole lists are compared, so adding, removing, renaming or reordering a member fails. NONE is
// not at a fixed place: it has index 0 in PikonEffects and PU but index 2 in GameStyle.
TEST(Enumerations, MembersInIndexOrder) {
    EXPECT_EQ(roundTrip<enums::Actions>(), (Names{"JUMP", "PIKON", "RESET", "DROP"}));
    EXPECT_EQ(roundTrip<enums::GameMode>(), (Names{"regular", "timeAttack"}));
    EXPECT_EQ(roundTrip<enums::GameStyle>(), (Names{"action", "puzzle", "NONE"}));
    EXPECT_EQ(roundTrip<enums::Gems>(), (Names{"red", "yellow", "blue", "green"}));
    EXPECT_EQ(roundTrip<enums::PikonEffects>(), (Names{"NONE", "EXPLODE", "SPRING", "STICK", "PLAT"}));
    EXPECT_EQ(roundTrip<enums::PU>(), (Names{"NONE", "explosion", "bounce", "stick"}));
    EXPECT_EQ(roundTrip<enums::Unlocks>(), (Names{"timeattack", "bonusworld"}));
    EXPECT_EQ(roundTrip<enums::Sounds>(),
              (Names{"jump", "land", "stick", "shoot", "miss", "kill", "goal", "bounce", "explosion", "pop",
                     "bubble", "phase", "crack", "blip", "select", "title"}));
}

TEST(Enumerations, SoundAndActionIndicesSelectTableEntries) {
    // Indices count from 0, so the seventh sound has 6 and the last of sixteen has 15. Inserting a
    // sound earlier in the list would shift both.
    EXPECT_EQ(enums::indexOf(enums::Sounds::goal), 6);
    EXPECT_EQ(enums::indexOf(enums::Sounds::title), 15);
    EXPECT_EQ(enums::indexOf(enums::Actions::DROP), 3);
}

TEST(Enumerations, AGemNameOutsideTheEnumerationIsAClearError) {
    // Matching is exact: a different case, a trailing space and empty text are all refused.
    for (const std::string text : {"purple", "Red", "red ", ""}) {
        try {
            (void)enums::fromName<enums::Gems>(text);
            // Reached only if fromName returned instead of throwing. The failure is recorded and
            // the loop goes on to the next text.
            ADD_FAILURE() << "\"" << text << "\" made a gem";
        } catch (const std::invalid_argument& error) {
            // The message quotes the rejected text unchanged, which keeps the trailing space of
            // "red " visible.
            EXPECT_EQ(std::string(error.what()), "Gems has no member \"" + text + "\"");
        }
    }
}

}  // namespace
