// The item catalogue: its standard prototypes, plant kinds from the property
// list (default and run-time edits), and fresh clones.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "verdel/farm/vegetation.h"
#include "verdel/items/item_creator.h"
#include "verdel/items/product.h"
#include "verdel/support/farm_items_fixture.h"

using tarvo::verdel::ItemCreator;

namespace {

// The catalogue with the property managers and game that init needs. The creator is a member, so
// it is destroyed before the base fixture it was initialised from.
struct Catalogue : FarmItemsFixture {
    ItemCreator creator;

    std::vector<std::string> plant_kinds() const {
        std::vector<std::string> kinds;
        // Plant kinds share the catalogue with other prototypes and are told apart by their type
        // key alone.
        for (const auto& [name, item] : creator.prototypes())
            if (item->type_key() == "vegetation")
                kinds.push_back(name);
        return kinds;
    }
    std::string vegetations_property() {
        // A missing set or property gives "(none)", which keeps it distinct from an empty value.
        const auto* set = managers.common().find_properties("root/vegetations");
        const auto* property = set ? set->own_property("vegetations") : nullptr;
        return property ? property->value() : "(none)";
    }
};

} // namespace

TEST_F(Catalogue, InitFillsTheStandardPrototypesAndTheDefaultPlantKind) {
    creator.init(game.game_holder());
    EXPECT_EQ(plant_kinds(), std::vector<std::string>{"romashka"});
    EXPECT_EQ(vegetations_property(), "romashka") << "the property is created";
    std::vector<std::string> names;
    for (const auto& [name, item] : creator.prototypes())
        names.push_back(name);
    for (const char* expected : {"rake", "stick", "hoe", "water", "well_1", "well_2", "fence", "gate"})
        EXPECT_TRUE(creator.has_item(expected)) << expected << " in " << testing::PrintToString(names);
    EXPECT_EQ(creator.create_item("rake")->type_key(), "weapon");
}

TEST_F(Catalogue, PlantKindsFollowTheListAndKeepTheOnesItNoLongerNames) {
    // The space after the semicolon must not become part of the name "b".
    managers.set_common("root/vegetations", "vegetations", "a; b");
    creator.init(game.game_holder());
    EXPECT_EQ(plant_kinds(), (std::vector<std::string>{"a", "b"}));
    // Changed after init and without a second call, so the catalogue has to follow the property by
    // itself. It adds "c" and keeps "a" and "b".
    managers.set_common("root/vegetations", "vegetations", "c");
    EXPECT_EQ(plant_kinds(), (std::vector<std::string>{"a", "b", "c"}));
    const auto c = std::dynamic_pointer_cast<tarvo::verdel::Vegetation>(creator.create_item("c"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind(), "c");
}

TEST_F(Catalogue, ClonesAreDistinctFreshItemsAndUnknownNamesGiveNone) {
    tarvo::verdel::Product spent;
    spent.set_name("kiwi");
    // The prototype is spent on purpose: its clones must start unspent while keeping its name.
    spent.mark_spent();
    creator.add_prototype(spent);
    const auto first = creator.create_item("kiwi");
    const auto second = creator.create_item("kiwi");
    ASSERT_TRUE(first && second);
    // Compares pointers, so handing out one shared item twice would fail.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->is_spent());
    EXPECT_EQ(first->name(), "kiwi");
    EXPECT_EQ(creator.create_item("nothing"), nullptr);
    // Asking for an unknown name must not add it to the catalogue.
    EXPECT_FALSE(creator.has_item("nothing"));
}
