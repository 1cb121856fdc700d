#pragma once
// The skin set-up that the wrappers of framework widgets share.
#include <string>
#include <utility>
#include <vector>

namespace Kavo {
class Widget;
}

namespace tarvo::vexlo {

// Resizes the widget to the skin's position and dimensions of `path`.
void apply_skin_geometry(Kavo::Widget& widget, const std::string& path);

// Colour entries 0 and 1 become transparent; without a background image they
// take the colours of path + "/background" and "/border". Then each further
// (entry, suffix) takes the colour of path + suffix. Only elements with a
// "color" attribute change an entry.
void apply_skin_colors(Kavo::Widget& widget, const std::string& path, bool has_background_image,
                       const std::vector<std::pair<int, const char*>>& entries);

} // namespace tarvo::vexlo
