// Every shared header of the game compiles on its own and together.
#include "verdel/controls/game_controls.h"
#include "verdel/farm/aura.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/bug_arriver.h"
#include "verdel/farm/bug_behaviour.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/farm/cubic_interpolator.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/float_tween.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/interpolator_manager.h"
#include "verdel/farm/marks_obstacle_object.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/ridge_rectangle_holder.h"
#include "verdel/farm/shadow.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/farm/way_map.h"
#include "verdel/farm/weather_factors.h"
#include "verdel/items/bonus.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_creator.h"
#include "verdel/items/power_up_object.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/shop_item.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/model/anim_image.h"
#include "verdel/model/auto_bouquet_level.h"
#include "verdel/model/common_param.h"
#include "verdel/model/controller.h"
#include "verdel/model/cursor_manager.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/experience_table.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_events.h"
#include "verdel/model/game_holder.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/game_session.h"
#include "verdel/model/image_helpers.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/model/user_options.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/progress/set_mark_by_day.h"
#include "verdel/progress/skill_events.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/town.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"
#include "verdel/screens/game_screens.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvo::verdel;

// Never run: makes every class's constructors, destructor and virtual table
// needed at link time, so a declared operation without a body fails the build.
void link_every_class() {
    // One object for each class that can be created. A new class is covered only once it has a
    // line here, next to its header above. Both constructors of Game appear because each is a
    // function of its own that could lack a body.
    Game game("adventure");
    Game empty;
    Farm farm(&game, "location_1");
    Vegetation plant;
    // Copying is a separate function, which the linker asks for only if something makes a copy.
    Vegetation copy(plant);
    Bug bug(&farm);
    // Chooses the other constructor of Bug; the line above covers the one that takes just the
    // farm.
    Bug named("bug", {0, 0}, &farm);
    Helper helper;
    Product product;
    Weapon weapon;
    Water water;
    QuestItem quest_item;
    DroppedItem dropped;
    Obstacle obstacle;
    Ridge ridge;
    EffectsObject effects("product");
    FlyingProduct flying;
    BouquetOrder order;
    ProductBouquetItem flower;
    BouquetItems basket(&game);
    HeartProgress hearts("root/progresses/attack_bug");
    // The text only has to fit the parameter's type. It is not looked up, since the function does
    // not run.
    SimpleTown town(&game, "location_1");
    // Null is enough to select the constructor and is not followed, because this code is only
    // compiled and linked.
    GameSession session(nullptr);
    GameHolder holder(&game);
    SavedGames saved("profiles/ann");
    // Each manager is created as an object of its own class. A pointer to it would compile without
    // asking the linker for its constructor or its overrides.
    GatherProductMedalManager gather(&game);
    DontHitVegetationMedalManager dont_hit(&game);
    DontDieVegetationMedalManager dont_die(&game);
    TargetClicksMedalManager clicks(&game);
    BugKillMedalManager kills(&game);
    FastReactionMedalManager fast(&game);
    TradeMedalManager trade(&game);
    // This manager takes a farm as well as the game, which is why the farm is declared further up.
    BouqetMedalManager bouquets(&game, &farm);
    FieldControl field(nullptr, &farm);
    ItemStatControl stat(nullptr, &game);
    WhetherTimeControl dial(nullptr, "");
    WellControl well(&farm);
    // Free functions are not drawn in by creating an object, so each has to be called by name to
    // be checked.
    show_logo_screen(session);
    show_main_menu(session);
    release_logo_screen();
    release_loading_screen();
    release_bugs_loading_screen();
    release_main_menu();
    release_credits_screen();
}

} // namespace

TEST(GameHeaders, CompileAndLink) {
    // The function is local to this file and has no caller, so the compiler could drop it together
    // with the references it is there for. Storing its address in a volatile pointer forces it to
    // be kept.
    void (*volatile keep)() = &link_every_class;
    // Holds whenever the program has been built, as the address of a function is not null. The
    // real check is done by the compiler and the linker before any test runs.
    EXPECT_NE(keep, nullptr);
}
