#pragma once

namespace Kavo {

// Draw modes passed to every drawing operation as a plain int.
enum DrawMode : int {
    DRAWMODE_NORMAL = 0,   // alpha blend
    DRAWMODE_ADDITIVE = 1, // saturating add
    DRAWMODE_MULTIPLY = 2, // only surface images draw it
};

} // namespace Kavo
