/*
 * Looks up fonts and texts in the main skin, builds text spots and heart rows from them, and turns
 * raw pointers to pests, plants and the helper into the shared pointers their owners hold. The
 * functions keep no state between calls and accept a missing skin: texts then fall back to their
 * keys, and fonts to null, which the measuring functions count as size 0.
 */
#include "verdel/controls/hint_layer_support.h"

#include "kavo/graphics/font.h"
#include "tarvo/logger.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game.h"

namespace tarvo::verdel::hint_support {

namespace {

Logger hints_channel("verdel.hints", Logger::error_flag);

// Copies char by char without decoding, which is right only for plain ASCII such as the skin keys.
std::wstring widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

} // namespace

Kavo::Font* skin_font(const std::string& key) {
    vexlo::Skin* skin = vexlo::skin();
    Kavo::Font* font = skin ? skin->find_font(key) : nullptr;
    if (!font)
        hints_channel.entry() << "Font resource not found: " << key << std::endl;
    return font;
}

std::wstring skin_text(const std::string& key) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text(key) : widened(key);
}

std::wstring skin_text_with_value(const std::string& key, int value) {
    const vexlo::Skin* skin = vexlo::skin();
    const vexlo::TextParams params{{L"%value%", std::to_wstring(value)}};
    // Without a skin the placeholder is replaced in the key itself, so a key that has none comes
    // back unchanged.
    return skin ? skin->text_with(key, params) : vexlo::replace_placeholders(widened(key), params);
}

int string_width(Kavo::Font* font, const std::wstring& text) { return font ? font->StringWidth(text) : 0; }

int font_height(Kavo::Font* font) { return font ? font->GetHeight() : 0; }

std::shared_ptr<vexlo::StringSpot> make_spot(Kavo::Font* font, const Kavo::Color& color, const std::wstring& text) {
    auto spot = std::make_shared<vexlo::StringSpot>();
    spot->set_font(font);
    spot->set_color(color);
    spot->set_text(text);
    // Must follow the font and the text, because the size is measured from them.
    spot->set_dimensions(spot->text_dimensions());
    return spot;
}

Kavo::Rect area_of(const vexlo::StringSpot& spot) {
    const math::Point2<int> at = spot.position();
    const math::Dimensions2<int> size = spot.dimensions();
    return {at.x(), at.y(), size.width(), size.height()};
}

std::shared_ptr<HeartProgress> make_hearts(const char* path, const math::Point2<int>& position, float max,
                                           float value) {
    auto hearts = std::make_shared<HeartProgress>(path);
    hearts->set_position(position);
    hearts->set_max(max);
    hearts->set_value(value);
    return hearts;
}

std::wstring plus(int points) { return L"+" + std::to_wstring(points); }

math::Point2<int> ridge_centre(const Vegetation& plant) {
    // A plant that has no ridge gives a default-made point.
    return plant.ridge() ? plant.ridge()->position() : math::Point2<int>();
}

Farm* farm_of(const Vegetation* plant, Farm* fallback) {
    Ridge* ridge = plant ? plant->ridge() : nullptr;
    return ridge && ridge->farm() ? ridge->farm() : fallback;
}

// Searches the farm's list by address and returns the farm's own pointer, so the result shares
// ownership with the field.
std::shared_ptr<Bug> on_field(Bug* bug) {
    if (Farm* farm = bug ? bug->farm() : nullptr)
        for (const auto& entry : farm->bugs())
            if (entry.get() == bug)
                return entry;
    return {};
}

std::shared_ptr<Vegetation> on_field(Vegetation* plant) {
    Ridge* ridge = plant ? plant->ridge() : nullptr;
    // The ridge must name this very plant: one that still points to a ridge now empty or replanted
    // does not count as on the field.
    if (ridge && ridge->vegetation() == plant)
        return ridge->vegetation_ptr();
    return {};
}

std::shared_ptr<Helper> on_field(Helper* helper, Game* game) {
    if (game && helper && game->helper() == helper)
        return game->helper_ptr();
    return {};
}

} // namespace tarvo::verdel::hint_support
