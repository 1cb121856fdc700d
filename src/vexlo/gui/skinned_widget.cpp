/*
 * Places a framework widget and colours it from the skin; both functions read the skin and write
 * straight into the widget, keeping nothing themselves.
 */
#include "vexlo/gui/skinned_widget.h"

#include "kavo/widgets/widget.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

void color_if_given(Kavo::Widget& widget, int entry, const std::string& element) {
    if (skin()->attribute_exist(element, "color"))
        widget.SetColor(entry, skin()->color(element));
}

} // namespace

void apply_skin_geometry(Kavo::Widget& widget, const std::string& path) {
    const math::Point2<int> position = skin()->position(path);
    const math::Dimensions2<int> size = skin()->dimensions(path);
    widget.Resize(position.x(), position.y(), size.width(), size.height());
}

void apply_skin_colors(Kavo::Widget& widget, const std::string& path, bool has_background_image,
                       const std::vector<std::pair<int, const char*>>& entries) {
    // Cleared first, so an entry whose element has no colour ends up transparent instead of
    // keeping the widget's former colour.
    widget.SetColor(0, Kavo::Color(0, 0, 0, 0));
    widget.SetColor(1, Kavo::Color(0, 0, 0, 0));
    if (!has_background_image) {
        color_if_given(widget, 0, path + "/background");
        color_if_given(widget, 1, path + "/border");
    }
    // Applied last, so an item for entry 0 or 1 overrides the colour above, even when there is a
    // background image.
    for (const auto& [entry, suffix] : entries)
        color_if_given(widget, entry, path + suffix);
}

} // namespace tarvo::vexlo
