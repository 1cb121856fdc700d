#pragma once
// The screen pixels under the software cursor, kept while the cursor lies on the frame for its
// present and put back after it: a frame that an idle screen leaves undrawn then holds no cursor
// of an earlier position.
#include <cstdint>
#include <vector>

#include "kavo/graphics/rect.h"

namespace Kavo {
class DDImage;
}

namespace tarvo::verdel {

class CursorBacking {
public:
    // Keeps `area` (clipped to the image); false when the image's memory cannot be reached (3D).
    bool save(Kavo::DDImage& screen, const Kavo::Rect& area);
    // Puts back what the last successful save kept.
    void restore(Kavo::DDImage& screen);

private:
    // Rows of the kept area, tight; grows to the largest cursor once.
    std::vector<uint8_t> pixels_;
    Kavo::Rect area_;
    bool saved_ = false;
};

} // namespace tarvo::verdel
