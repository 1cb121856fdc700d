/*
 * Gives the trader screens one way to style, measure and fill their texts, with wording, font and
 * number delimiter all taken from the skin.
 */
#include "verdel/screens/shop_screen_text.h"

#include "vexlo/gui/animation_spot.h"
#include "verdel/model/format_thousands.h"
#include "verdel/screens/skin_font.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

// The delimiter is itself a skin text: with a comma there, 12500 goes into the placeholder as
// 12,500.
std::wstring with_thousands(const std::string& key, const wchar_t* placeholder, int value) {
    return skin_text_with(key, {{placeholder, format_thousands(value, skin_text("root/delimiter/@text"))}});
}

} // namespace

void style_shop_text(vexlo::StringSpot& spot) {
    spot.set_font(skin_font("root/button/shop/font"));
    spot.set_color(Kavo::Color(0, 0, 0));
}

// The size is measured from the text just set, so the order matters, and the font should be set
// beforehand.
void set_measured_text(vexlo::StringSpot& spot, const std::wstring& text) {
    spot.set_text(text);
    spot.set_dimensions(spot.text_dimensions());
}

std::wstring shop_price_text(int price) { return with_thousands("root/shop_item/@price", L"%price%", price); }

std::wstring shop_money_text(int money) { return with_thousands("root/shop_item/@money", L"%money%", money); }

// Spots of other types are still pictures and are left alone.
void play_shop_picture(vexlo::BasicSpot& picture) {
    if (auto* animation = dynamic_cast<vexlo::AnimationSpot*>(&picture))
        animation->play();
}

} // namespace tarvo::verdel
