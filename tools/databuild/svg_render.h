#pragma once
// An SVG document drawn by librsvg into a picture of our own image code.
#include <memory>
#include <string>

#include "kavo/imagelib/image.h"

namespace databuild {

// Draws `svg` at `width` x `height` pixels (its own size scaled to fit), 96 dots per inch, onto a
// clear picture; the colours are straight (not premultiplied), rounded as a PNG of the same
// drawing holds them. Null, with the reason in `why`, when the document does not parse or draw.
// Safe from several threads.
std::unique_ptr<ImageLib::Image> render_svg(const std::string& svg, int width, int height, std::string& why);

} // namespace databuild
