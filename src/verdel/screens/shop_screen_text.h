#pragma once
// What the trader screens share: the look of their texts, the money and
// price lines, and the table that holds their rows.
#include <list>
#include <memory>
#include <string>

#include "vexlo/gui/layout_table.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/model/game_paths.h"

namespace tarvo::vexlo {
class BasicSpot;
class Control;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

// The shops' font ("root/button/shop/font") in black.
void style_shop_text(vexlo::StringSpot& spot);
// Sets the text and sizes the spot to it.
void set_measured_text(vexlo::StringSpot& spot, const std::wstring& text);
// "root/shop_item/@price" with "%price%" written with the thousands separator.
std::wstring shop_price_text(int price);
// "root/shop_item/@money" with "%money%" the same way.
std::wstring shop_money_text(int money);
// Starts the picture's animation when it has one.
void play_shop_picture(vexlo::BasicSpot& picture);

// Puts the rows into the cells "item_1", "item_2" ... and the money line into
// "money" of the skin file's table "root/shop_screens/table".
template <class Row>
void layout_shop_rows(const std::list<std::shared_ptr<Row>>& rows, vexlo::StringSpot& money) {
    vexlo::LayoutTable table(skin_file_path(), "root/shop_screens/table");
    int cell = 0;
    for (const auto& row : rows)
        table.place_control(*row, "item_" + std::to_string(++cell));
    table.place_spot(money, "money");
    table.layout();
}

} // namespace tarvo::verdel
