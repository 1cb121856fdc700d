// The layout check itself: a screen whose buttons overlap, leave the window
// or cannot hold their labels, and a balloon over its point, each fail it;
// the same controls set apart pass.
#include <gtest/gtest.h>

#include <memory>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "vexlo/gui/tooltip.h"

namespace vexlo = tarvo::vexlo;

namespace {

class ScreenLayoutChecks : public GameScreensFixture {
protected:
    ScreenLayoutChecks() { root.set_dimensions({800, 600}); }

    std::unique_ptr<vexlo::StringButton> button(const std::wstring& label, int x, int y) {
        auto made = std::make_unique<vexlo::StringButton>(
            vexlo::StringButton::Params{root, "root/tutorial/close_button", "root/button_styles/normal_small", {}});
        made->set_label(label);
        made->relayout();
        made->set_position({x, y});
        return made;
    }
    bool any_fault(const std::vector<std::string>& faults, const std::string& part) {
        for (const std::string& fault : faults)
            if (fault.find(part) != std::string::npos)
                return true;
        return false;
    }

    vexlo::Control root{""};
};

} // namespace

TEST_F(ScreenLayoutChecks, OverlappingCutOffAndCoveringLayoutsFailAndTheSameSetApartPasses) {
    auto ok = button(L"OK", 100, 100);
    auto back = button(L"Back", 300, 100);
    EXPECT_EQ(check_screen_layout(root, "apart"), std::vector<std::string>{});

    back->set_position({110, 104});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "overlap"), "overlaps")) << "two buttons on one place";
    back->set_position({780, 100});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "edge"), "outside the window")) << "a button off the right edge";
    back->set_position({300, 100});

    // A label too long for its box.
    auto wide = button(L"Back", 300, 300);
    wide->set_label(L"Supercalifragilisticexpialidocious");
    wide->set_dimensions({40, 20});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "label"), "its text needs")) << "a label cut by its box";
    wide->set_visible(false);

    vexlo::Tooltip balloon("root/tutorial/baloon");
    balloon.set_dimensions({200, 60});
    root.add_child(balloon);
    balloon.set_position({400, 400});
    ScreenLayoutCheck check("balloon");
    check.add_controls(root);
    check.add_pointed(balloon, {450, 430}, 10, "hint");
    EXPECT_TRUE(any_fault(check.faults(), "covers the point")) << "a balloon over its point";
    ScreenLayoutCheck clear("balloon beside");
    clear.add_controls(root);
    clear.add_pointed(balloon, {450, 480}, 10, "hint");
    EXPECT_EQ(clear.faults(), std::vector<std::string>{});
}
