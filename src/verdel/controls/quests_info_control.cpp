/*
 * Lays out one quest at construction: the title on top, the person's portrait below it, and to the
 * right of the portrait the task pictures with their counts in up to two rows. The constructor
 * measures each piece before placing the next, so the order of its steps matters, and it sets the
 * control's size last. Counts and colours come from the game's stock at that moment; on_draw draws
 * the finished spots.
 */
#include "verdel/controls/quests_info_control.h"

#include "kavo/graphics/memory_image.h"
#include "vexlo/resources/skin.h"
#include "vexlo/config/standard_config_values.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string mini_pictures = "data\\game\\towns\\quests\\miniimages\\";
// Tasks from the sixth on go to the second row.
constexpr size_t first_row_tasks = 5;
constexpr int second_row_gap = 20;
// The width a count text is laid out in before it shrinks to its text.
constexpr int count_layout_width = 200;

// The stock of a task's item: the held count of a catalogue item, the
// wallet for "money" and "crystal". The catalogue learns a flower's name when
// the first one grows, and holds every item the player has, so an item it
// does not know yet is held none of.
int stock_of(Game& game, const std::string& item_name) {
    if (item_name == "money" || item_name == "crystal")
        return game.money();
    const InventoryItemPtr item = game.item_creator().create_item(item_name);
    return item ? game.inventory_for(*item).item_count(*item) : 0;
}

} // namespace

QuestsInfoControl::QuestsInfoControl(Game& game, const std::string& person, const std::wstring& title,
                                     const std::vector<QuestJournal::Task>& tasks)
    : header_(*this, "root/quest_screen/header_quest_text", "common") {
    vexlo::VexloPropertyHolder tasks_layout("root/quest_screen/quests_tasks", true);
    const int offset_per_x = tasks_layout.int_value("offset_per_x", 0);
    const int offset_task_x = tasks_layout.int_value("offset_task_x", 0);
    const int offset_text_x = tasks_layout.int_value("offset_text_x", 0);
    const CountStyle count_style;

    header_.spot().set_text(title);
    // The title is shrunk to its text first, because its height decides where the portrait goes
    // and its width may decide the control's.
    header_.spot().fit_to_text();
    const math::Dimensions2<int> header_size = header_.spot().dimensions();

    show_picture(portrait_, mini_pictures + person);
    portrait_.set_position({0, header_size.height()});
    const math::Point2<int> portrait_at = portrait_.position();
    const math::Dimensions2<int> portrait_size = portrait_.dimensions();

    const int row_start = portrait_at.x() + portrait_size.width() + offset_per_x;
    int x = row_start;
    int row_offset = 0;
    int first_row_end = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        // True once, at the sixth task. With a title 30 high, row_offset becomes 30 + 20 = 50, so
        // the second row lies at y = 30 + 50 = 80, and x returns to the row start.
        if (i == first_row_tasks && row_offset == 0) {
            row_offset = portrait_at.y() + second_row_gap;
            first_row_end = x;
            x = row_start;
        }
        TaskPicture& task = task_pictures_.emplace_back();
        task.picture = std::make_shared<vexlo::ImageSpot>();
        show_picture(*task.picture, mini_pictures + "need\\" + tasks[i].item);
        task.picture->set_position({x, portrait_at.y() + row_offset});
        x += task.picture->dimensions().width() + offset_task_x;
        if (!tasks[i].counted)
            continue;
        task.count_text = make_count_text(game, tasks[i], count_style);
        vexlo::TextSpot& count = *task.count_text;
        count.set_dimensions({count_layout_width, portrait_size.height()});
        count.set_line_align(0);
        count.fit_to_text();
        // Keeps the fitted width but sets the height back to the portrait's, so that the text is
        // centred over that height.
        count.set_dimensions({count.dimensions().width(), portrait_size.height()});
        count.set_vertical_center(1);
        count.set_position({x, task.picture->position().y()});
        x += count.dimensions().width() + offset_text_x;
    }
    // With five tasks or fewer the row never broke, so x is still the end of the first row,
    // including the gap after its last piece.
    if (row_offset == 0)
        first_row_end = x;
    // The second row is not measured.
    const int width = header_size.width() < first_row_end ? first_row_end : header_size.width();
    set_dimensions({width, header_size.height() + portrait_size.height() + row_offset});
}

QuestsInfoControl::~QuestsInfoControl() = default;

void QuestsInfoControl::show_picture(vexlo::ImageSpot& spot, const std::string& name) {
    vexlo::Skin* main = vexlo::skin();
    std::shared_ptr<Kavo::MemoryImage> image = main ? main->file_image(name) : nullptr;
    // The spot gets a plain pointer, so pictures_ must keep the image for as long as the spot is
    // drawn. Without a skin or an image the spot is left empty and nothing is stored.
    spot.set_image(image.get());
    spot.set_dimensions(spot.image_dimensions());
    if (image)
        pictures_.push_back(std::move(image));
}

// Built once per control and passed to each count text, so the properties are not read again for
// every task. Without a skin or a font id no font is looked up.
QuestsInfoControl::CountStyle::CountStyle() {
    vexlo::VexloPropertyHolder style("root/quest_screen/count_text", true);
    const std::string font_id = style.value("font", "");
    colour = style.color_value("color", Kavo::Color(255, 255, 255, 255));
    complete_colour = style.color_value("complete_color", Kavo::Color(0, 255, 0, 255));
    if (vexlo::Skin* main = vexlo::skin(); main && !font_id.empty())
        font = main->font(font_id);
    separator = skin_text("root/delimiter/@text");
}

std::shared_ptr<vexlo::TextSpot> QuestsInfoControl::make_count_text(Game& game, const QuestJournal::Task& task,
                                                                    const CountStyle& style) {
    std::wstring text = format_thousands(task.count, style.separator);
    Kavo::Color colour = style.colour;
    // With 5 needed and 3 held the text is "5", or "3/5" when show_capacity is not 0. With 5 or
    // more held it stays "5" in the completed colour, whatever the setting.
    const int stock = stock_of(game, task.item);
    if (stock >= task.count)
        colour = style.complete_colour;
    else if (vexlo::standard_config_values().show_capacity.value() != 0)
        text = format_thousands(stock, style.separator) + L"/" + text;
    auto count = std::make_shared<vexlo::TextSpot>();
    count->set_text(text);
    count->set_color(colour);
    count->set_break_words(false);
    if (style.font)
        count->set_font(style.font);
    return count;
}

void QuestsInfoControl::on_draw(Kavo::Graphics& g) {
    portrait_.draw(&g);
    header_.spot().draw(&g);
    for (const TaskPicture& task : task_pictures_) {
        task.picture->draw(&g);
        if (task.count_text)
            task.count_text->draw(&g);
    }
}

} // namespace tarvo::verdel
