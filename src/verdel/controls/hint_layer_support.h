#pragma once
// What the hint layer's bars and its event reactions share: the skin's
// fonts and texts, one-line text spots, and the field's subjects as shared
// pointers. Only the hint layer's own files include it.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {
class StringSpot;
}

namespace tarvo::verdel {

class Bug;
class Farm;
class Game;
class HeartProgress;
class Helper;
class Vegetation;

namespace hint_support {

inline constexpr const char* float_points_font = "root/float_points/font";
inline constexpr const char* bonus_font = "root/bonus_events_white/font";

// The main skin's font; a missing one is logged and gives null.
Kavo::Font* skin_font(const std::string& key);
// The main skin's text of the key (the key itself without one).
std::wstring skin_text(const std::string& key);
// The same with "%value%" replaced by the number.
std::wstring skin_text_with_value(const std::string& key, int value);
int string_width(Kavo::Font* font, const std::wstring& text);
int font_height(Kavo::Font* font);
// A one-line text sized to itself (width plus margins, font height).
std::shared_ptr<vexlo::StringSpot> make_spot(Kavo::Font* font, const Kavo::Color& color, const std::wstring& text);
// Where the text stands, at its size.
Kavo::Rect area_of(const vexlo::StringSpot& spot);
// A row of hearts of the skin path at the point, showing value of max.
std::shared_ptr<HeartProgress> make_hearts(const char* path, const math::Point2<int>& position, float max,
                                           float value);
// "+" and the points.
std::wstring plus(int points);

math::Point2<int> ridge_centre(const Vegetation& plant);
inline math::Vector2<float> as_float_point(const math::Point2<int>& point) {
    return {float(point.x()), float(point.y())};
}
// The farm of the plant's ridge, else the fallback.
Farm* farm_of(const Vegetation* plant, Farm* fallback);

// The subjects as the field holds them; empty for one that is not on the field.
std::shared_ptr<Bug> on_field(Bug* bug);
std::shared_ptr<Vegetation> on_field(Vegetation* plant);
std::shared_ptr<Helper> on_field(Helper* helper, Game* game);

} // namespace hint_support

} // namespace tarvo::verdel
