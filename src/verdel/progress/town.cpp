/*
 * Loads a location's quests and traders, saves them, and drives the town's screen. A named town
 * reads its quest file and texts at construction, while an unnamed one gets its name and the rest
 * from read. Traders are made on demand. SimpleTown adds the view: attach_view shows the picture
 * and builds the status panel, update passes the panel's menu request on to the town, and
 * detach_view drops the panel while the picture object stays for the next attach.
 */
#include "verdel/progress/town.h"

#include "tarvo/io/containers.h"
#include "vexlo/gui/static_image.h"
#include "vexlo/quests/quest_progress.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/quest_states.h"
#include "vexlo/quests/quest_texts.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"
#include "kavo/graphics/dd_image.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/model/game.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t town_version = 0;
constexpr int32_t simple_town_version = 0;

void load_texts(const std::string& name, vexlo::quests::QuestMap& quests) {
    vexlo::quests::load_quest_texts(vexlo::skin_text_file(), "root/quests/" + name, quests);
}

// The location document of traders' goods kinds: read once, for the town that asks first.
const vexlo::xml::XmlNodeReader& traders_document(const std::string& location) {
    static const vexlo::xml::XmlNodeReader document(location_xml_path(location));
    return document;
}

} // namespace

Town::Town(Game* game) : game_(game), quest_manager_(this) {}

Town::Town(Game* game, const std::string& name) : game_(game), name_(name), quest_manager_(this) {
    vexlo::quests::read_quests_xml(quests_, location_quests_xml_path(name_));
    load_texts(name_, quests_);
}

Town::~Town() = default;

void Town::update_with_journal(float dt) {
    // A town without a game skips the journal but still updates.
    if (game_)
        game_->quest_journal().remove_done_entry(quests_, name_);
    update(dt);
}

Trader& Town::trader(const std::string& name) {
    const auto [found, made] = traders_.try_emplace(name);
    Trader& trader = found->second;
    if (made) {
        // Goods kinds come first: load_old_shop keeps just the goods of kinds already in the
        // trader. A trader restored by read is found in the map and not loaded again.
        trader.load_goods_kinds(traders_document(name_), name);
        trader.load_old_shop(vexlo::xml::XmlNodeReader(location_xml_path(name_)), name);
    }
    return trader;
}

void Town::write(io::OStream& out) const {
    out.write_int32(town_version);
    out.write_string(name_);
    io::write_map(out, traders_, io::WriteItem{}, write_trader);
    vexlo::quests::write_quest_states(out, quests_);
    write_quest_manager(out, quest_manager_);
}

void Town::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    // The name is needed before the quest file's path can be formed. The file and texts are loaded
    // between stream fields but take nothing from the stream, whose order must match write.
    in.read_string(name_);
    io::read_map(in, traders_, io::ReadItem{}, read_trader);
    vexlo::quests::read_quest_states(in, quests_);
    vexlo::quests::read_quests_xml(quests_, location_quests_xml_path(name_));
    read_quest_manager(in, quest_manager_);
    load_texts(name_, quests_);
}

SimpleTown::SimpleTown(Game* game) : Town(game), picture_(std::make_unique<vexlo::StaticImage>(std::string())) {}

SimpleTown::SimpleTown(Game* game, const std::string& name)
    : Town(game, name), picture_(std::make_unique<vexlo::StaticImage>(std::string())) {}

// Defined here because the unique_ptr needs the complete StaticImage, which the header only
// forward-declares.
SimpleTown::~SimpleTown() = default;

void SimpleTown::clear_menu_request() {
    Town::clear_menu_request();
    // The panel's flag must go too, or the next update would raise the town's request again.
    if (status_panel_)
        status_panel_->clear_menu_request();
}

void SimpleTown::write(io::OStream& out) const {
    out.write_int32(simple_town_version);
    Town::write(out);
}

void SimpleTown::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    Town::read(in);
}

void SimpleTown::update(float) {
    if (!status_panel_)
        return;
    if (status_panel_->menu_requested() && !menu_requested())
        request_menu();
    status_panel_->update_quest_button();
}

void SimpleTown::attach_view(vexlo::Control* parent) {
    const std::string file = "data/game/towns/" + name();
    Kavo::DDImage* image = ResourceManager::instance()->image(file, file);
    picture_->set_image(image);
    picture_->set_position({0, 0});
    // Without an image the picture keeps its earlier size.
    if (image)
        picture_->set_dimensions({image->GetWidth(), image->GetHeight()});
    if (parent)
        parent->add_child(*picture_);
    attach_status_panel(parent);
}

void SimpleTown::attach_status_panel(vexlo::Control* parent) {
    // Destroys the old panel before the new one is built; the assignment alone would let both
    // exist for a moment.
    status_panel_.reset();
    status_panel_ = std::make_shared<ItemStatControl>(parent, game());
    status_panel_->show_day_to_come();
}

void SimpleTown::detach_view() {
    picture_->remove_from_parent();
    status_panel_.reset();
}

const std::string& location_name(const Town& town) { return town.name(); }

bool quests_all_done(const Town& town) { return vexlo::quests::quests_all_done(town.quests()); }

} // namespace tarvo::verdel
