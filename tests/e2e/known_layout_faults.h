#pragma once
// Layout faults the game still shows and an open issue names: a fault line of the layout watch
// that holds every word of a row is told, not failed. A row goes as soon as its fault is mended;
// a rule is never weakened in its place.
#include <array>
#include <string_view>

namespace e2e {

struct KnownLayoutFault {
    // The screen on top, as the watch names it.
    std::string_view screen;
    // Pieces of the fault's line, all of them in it.
    std::string_view what;
    std::string_view rule;
    // The issue and item that mend it.
    std::string_view issue;
};

inline constexpr std::array<KnownLayoutFault, 0> known_layout_faults{};

} // namespace e2e
