// Compiled into every program that links the game (see its CMakeLists.txt):
// in the static library nothing would name this file, and its registrations
// would be left out.
#include "verdel/model/game_factories.h"

#include "tarvo/factory.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/power_up_item.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/storage_items.h"
#include "verdel/items/upgrade_farm_item.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/items/well_item.h"
#include "verdel/model/controller.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/medal.h"

namespace tarvo::verdel {

namespace {

// Members register in declaration order.
struct GameFactories {
    // A class joins by a member here and an entry at the same place in in_order(). The compiler
    // does not compare the two: a factory missing from the list still exists as a member, but
    // game_factories() does not report it.
    Factory<Vegetation> vegetation;
    Factory<Product> product;
    Factory<Weapon> weapon;
    Factory<Water> water;
    Factory<WellItem> well_item;
    Factory<UpgradeFarmItem> upgrade_farm_item;
    Factory<WaterStorageItem> water_storage_item;
    Factory<ProductStorageItem> product_storage_item;
    Factory<QuestItem> quest_item;
    Factory<DroppedItem> dropped_item;
    Factory<OwlItem> owl_item;
    Factory<AltarItem> altar_item;
    Factory<NeptunItem> neptun_item;
    Factory<HornItem> horn_item;
    Factory<ClockItem> clock_item;
    Factory<DropProductController> drop_product_controller;
    Factory<DropBugItemController> drop_bug_item_controller;
    Factory<DropBugPrizeController> drop_bug_prize_controller;
    Factory<ProductBouquetItem> product_bouquet_item;
    Factory<GameHolder> game_holder;
    Factory<FastReactionMedal> fast_reaction_medal;
    Factory<DontHitVegetationMedal> dont_hit_vegetation_medal;
    Factory<DontDieVegetationMedal> dont_die_vegetation_medal;
    Factory<BugKillMedal> bug_kill_medal;
    Factory<TargetClicksMedal> target_clicks_medal;
    Factory<GameCompleteMedal> game_complete_medal;
    Factory<GameWinMedal> game_win_medal;
    Factory<BouqetMedal> bouqet_medal;
    Factory<TradeMedal> trade_medal;
    Factory<GatherProductMedal> gather_product_medal;
    Factory<DragonMedal> dragon_medal;

    // The pointers lead into this very object, so they hold only while it lives and stays where it
    // is; a list taken from a temporary GameFactories would dangle at once.
    std::vector<const AbstractFactory*> in_order() const {
        // Written by hand in the order of the members above, since the language offers no way to
        // walk them; moving a member means moving its entry too.
        return {&vegetation,
                &product,
                &weapon,
                &water,
                &well_item,
                &upgrade_farm_item,
                &water_storage_item,
                &product_storage_item,
                &quest_item,
                &dropped_item,
                &owl_item,
                &altar_item,
                &neptun_item,
                &horn_item,
                &clock_item,
                &drop_product_controller,
                &drop_bug_item_controller,
                &drop_bug_prize_controller,
                &product_bouquet_item,
                &game_holder,
                &fast_reaction_medal,
                &dont_hit_vegetation_medal,
                &dont_die_vegetation_medal,
                &bug_kill_medal,
                &target_clicks_medal,
                &game_complete_medal,
                &game_win_medal,
                &bouqet_medal,
                &trade_medal,
                &gather_product_medal,
                &dragon_medal};
    }
};

// A namespace-scope object, so the factories are constructed during static initialisation. The
// language sets no order between this and the static initialisers of other source files, so those
// cannot count on the factories being there.
const GameFactories factories;

} // namespace

const std::vector<const AbstractFactory*>& game_factories() {
    // Filled once, at the first call, and kept. That call has to come after `factories` is
    // constructed, or the list would hold addresses of factories not yet made. Being finished
    // later, the list is also destroyed earlier at exit than the factories it points to.
    static const std::vector<const AbstractFactory*> in_order = factories.in_order();
    return in_order;
}

} // namespace tarvo::verdel
