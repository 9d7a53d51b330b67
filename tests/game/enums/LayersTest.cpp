// The draw layers: their index order, which selects the play state's groups.
#include <gtest/gtest.h>

#include <string_view>

#include "game/enums/Layers.hpp"

namespace {

TEST(Layers, MembersInIndexOrder) {
    const std::string_view names[] = {"background", "behindTiles", "entities", "spikes"};
    for (int i = 0; i < 4; ++i) {
        const auto member = enums::fromName<enums::Layers>(names[i]);
        EXPECT_EQ(enums::indexOf(member), i) << names[i];
    }
}

}  // namespace
