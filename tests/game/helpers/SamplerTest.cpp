// The sampler: the one embedded map that no level of the catalogue plays. It holds one object of every type
// the level builder knows (a pair of each kind of teleporter), and each of them is built as its own class.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "LevelMapFixture.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Block.hpp"
#include "game/entities/Bouncepad.hpp"
#include "game/entities/Breakwall.hpp"
#include "game/entities/BubbleSpawner.hpp"
#include "game/entities/CarryTeleporter.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/ConWall.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/Entrance.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/entities/Gem.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/SpikeBlock.hpp"
#include "game/entities/Spikes.hpp"
#include "game/entities/Sponge.hpp"
#include "game/entities/StickSwitch.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/enemies/Bouncer.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Sparkball.hpp"
#include "game/entities/enemies/Turret.hpp"
#include "game/entities/levelselect/LevelTeleporter.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"

namespace {

using pxe::addons::editors::tiled::TiledMap;
using pxe::addons::editors::tiled::TiledObjectLayer;

// Serves both as the map to load and as the id compared with the catalogue's paths, so it must
// match the embedded asset's id exactly.
constexpr const char* SAMPLER = "assets/data/sampler.tmx";

// Every object type of the level builder, the class it makes (exactly that class, not a subclass) and how
// many the sampler holds.
const struct {
    // Compared with the type text of the map's objects, so the spelling must be the same as in the
    // map.
    const char* type;
    // A type_index rather than a type_info, because it can be copied and used as the key of the
    // built map below.
    std::type_index made;
    // The exact number in the map, but only a lower limit for the objects built from it.
    int count;
} TYPES[] = {
    {"balloon", typeid(entities::Balloon), 1},
    {"barrel", typeid(entities::Barrel), 1},
    {"barrierplayer", typeid(entities::BarrierPlayer), 1},
    {"bigcoin", typeid(entities::BigCoin), 1},
    {"block", typeid(entities::Block), 1},
    {"bouncepad", typeid(entities::Bouncepad), 1},
    {"bouncer", typeid(entities::enemies::Bouncer), 1},
    {"breakwall", typeid(entities::Breakwall), 1},
    {"bubblespawner", typeid(entities::BubbleSpawner), 1},
    {"carryteleporter", typeid(entities::CarryTeleporter), 2},
    {"chargeblock", typeid(entities::ChargeBlock), 1},
    {"conwall", typeid(entities::ConWall), 1},
    {"door", typeid(entities::Door), 1},
    {"doublespikes", typeid(entities::DoubleSpikes), 1},
    {"flickswitch", typeid(entities::FlickSwitch), 1},
    {"gem", typeid(entities::Gem), 1},
    {"goal", typeid(entities::Goal), 1},
    {"levelteleporter", typeid(entities::levelselect::LevelTeleporter), 1},
    {"platformer", typeid(entities::enemies::Platformer), 1},
    {"player_start", typeid(entities::Entrance), 1},
    {"sparkball", typeid(entities::Sparkball), 1},
    {"spikeblock", typeid(entities::SpikeBlock), 1},
    {"spikes", typeid(entities::Spikes), 1},
    {"sponge", typeid(entities::Sponge), 1},
    {"stickswitch", typeid(entities::StickSwitch), 1},
    {"teleporter", typeid(entities::Teleporter), 2},
    {"turret", typeid(entities::Turret), 1},
};

using SamplerTest = leveltest::LevelMapTest;

TEST_F(SamplerTest, HoldsOneObjectOfEveryTypeAndBuildsEachAsItsClass) {
    // The loop below reads the layers of a temporary TiledMap. That holds because layers is a data
    // member, which keeps the whole temporary alive; behind a getter that returned a reference,
    // the map could be gone before the first pass.
    std::map<std::string, int> placed;
    for (const auto& layer : TiledMap(SAMPLER).layers)
        if (const auto objects = std::dynamic_pointer_cast<TiledObjectLayer>(layer))
            for (const auto& object : objects->objects)
                if (!object->type.empty()) ++placed[object->type];
    // Whole maps are compared, so a type placed without a row in TYPES fails just as a row without
    // an object does. Objects with an empty type were left out of the count.
    std::map<std::string, int> expected;
    for (const auto& row : TYPES) expected[row.type] = row.count;
    EXPECT_EQ(placed, expected);

    // The map is now loaded a second time, through the builder. The three load calls must come
    // before the groups are read, and level must outlive the loop because objectsGroup is taken
    // from it.
    helpers::TiledLevel level(SAMPLER, *Reg::playState);
    level.loadEntities();
    level.loadPlayer();
    level.loadEnemies();
    const auto& play = *Reg::playState;
    // Every object the builder made sits in one of these groups; parts (a platformer's spikes, a spike
    // block's spikes) are found there too, so a class is counted once per object, at least.
    std::set<const pxe::PxBasic*> seen;
    // Keyed by the class the object really has: typeid on the dereferenced member looks through
    // the PxBasic pointer, so a subclass is not counted under its base. An object found in several
    // groups counts once, since insert reports true only for a new address.
    std::map<std::type_index, int> built;
    for (const auto& group :
         {play.grpWorldColliders, play.grpPlayerColliders, play.grpCollectibles, play.grpPikonColliders,
          play.grpSwitches, play.grpSwitchables, play.grpTeleporters, play.grpEnemies, play.grpBalloons,
          play.grpSolids, level.objectsGroup})
        for (const auto& member : group->members())
            if (member && seen.insert(member.get()).second) ++built[typeid(*member)];
    // A class that was never built is entered here with 0 and so fails against its count.
    for (const auto& row : TYPES) EXPECT_GE(built[row.made], row.count) << row.type;
    EXPECT_EQ(built[typeid(entities::Goal)], 1) << "the level teleporter is a goal of its own class";
    EXPECT_EQ(built[typeid(entities::levelselect::LevelTeleporter)], 1);
}

TEST_F(SamplerTest, IsTheOneEmbeddedMapNoLevelOfTheCatalogueUses) {
    const helpers::LevelManager catalogue{helpers::EmbeddedLevelMaps{}};
    // Starts with every embedded map in the data folder; each catalogue record then takes its own
    // path out, and what stays is unused.
    std::set<std::string> unused;
    for (const std::string& id : kit::Assets::list(kit::AssetType::Text))
        if (id.starts_with("assets/data/") && id.ends_with(".tmx")) unused.insert(id);
    for (const auto& record : catalogue.get__flatArray()) {
        EXPECT_NE(record->path, SAMPLER) << helpers::LevelManager::getWorldLevelStringOf(*record);
        // erase gives 0 both for a path that was never embedded and for one that an earlier record
        // has already removed.
        EXPECT_EQ(unused.erase(record->path), 1u) << record->path << " is not embedded, or listed twice";
    }
    EXPECT_EQ(catalogue.get_numLevels(), 105);
    // With the 105 levels this makes 106 embedded maps in that folder. A map added without a
    // catalogue entry shows up here by name.
    EXPECT_EQ(unused, std::set<std::string>{SAMPLER});
}

}  // namespace
