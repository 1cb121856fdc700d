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

inline constexpr std::array known_layout_faults{
    KnownLayoutFault{"TownScreen", "TipBalloonE at", "lies over root/town_screen / root/town_screen/shop_screen_farm",
                     "issue 111 item 8: the town's farm tip covers the button it means"},
    KnownLayoutFault{"GlobalMapScreen", "TipBalloonE at", "lies over N5tarvo5vexlo13ScreenControlE / N5tarvo5vexlo15ImagePushButtonE",
                     "issue 111 item 8: the map's tip covers the town it asks to click"},
    KnownLayoutFault{"ShopScreenFarm", "ShopButtonCtrlE", "lies over the plant of bed 5",
                     "issue 111 item 1: bed 1's sell sign covers the fifth bed's plant"},
    KnownLayoutFault{"BouquetsScreen", "ShopButtonCtrlE", "lies over the plant of bed 5",
                     "issue 111 item 1: bed 1's sell sign covers the fifth bed's plant"},
    KnownLayoutFault{"ShopScreenFarm", "ControlsHolderE", "lies over the plant of bed",
                     "issue 111 item 1: the later towns' power-up signs cover the flowers of beds 1, 2 and 4"},
    KnownLayoutFault{"ShopScreenFarm", "ShopControlE / N5tarvo5vexlo7TooltipE at", "lies over the plant of bed",
                     "issue 111 item 8: the first-seeds tip lies over the plants of beds 2-3"},
};

} // namespace e2e
