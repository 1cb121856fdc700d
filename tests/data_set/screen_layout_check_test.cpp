// The layout check itself: a screen whose buttons or signs overlap, leave the
// window or cannot hold their labels, a dialog whose button or text sticks
// out of it, a sign over a bed, a balloon over its point or the area it
// points at, far from it or over the status panel, a button under a balloon
// that takes its clicks, a balloon over a button, a label or a second
// balloon drawn over a balloon, a button past the paper of its page, two
// notices that touch and text buttons stacked with no gap between their
// lines, each fail it; the same controls set apart pass.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/controls/controls_holder.h"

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
    // A tip's aim is an area (a button, a pest's square): the balloon (400, 400) 200x60 against it.
    struct Aim {
        const char* name;
        tarvo::math::Point2<int> at;
        tarvo::math::Dimensions2<int> size;
        std::optional<int> max_gap;
        const char* fault; // none when null
    };
    const Aim aims[] = {
        {"over the button it asks for", {550, 440}, {80, 40}, std::nullopt, "covers the point it refers to"},
        {"over one corner pixel of it", {599, 459}, {80, 40}, std::nullopt, "covers the point it refers to"},
        {"touching it", {600, 460}, {80, 40}, 0, nullptr},
        {"ten rows under it, ten allowed", {400, 470}, {80, 40}, 10, nullptr},
        {"eleven rows under it, ten allowed", {400, 471}, {80, 40}, 10, "px from what it refers to"},
        {"far, with no limit", {0, 0}, {10, 10}, std::nullopt, nullptr},
    };
    for (const Aim& aim : aims) {
        ScreenLayoutCheck check_aim(aim.name);
        check_aim.add_pointed_area(balloon, aim.at, aim.size, "tip", aim.max_gap);
        if (aim.fault)
            EXPECT_TRUE(any_fault(check_aim.faults(), aim.fault)) << aim.name;
        else
            EXPECT_EQ(check_aim.faults(), std::vector<std::string>{}) << aim.name;
    }
}

TEST_F(ScreenLayoutChecks, SignsOverBedsOrEachOtherAndDialogsTooSmallForTheirPartsFail) {
    Kavo::MemoryImage plate;
    plate.Create(110, 44);
    tarvo::verdel::ControlsHolder sign;
    root.add_child(sign);
    sign.set_background(&plate);
    sign.fit_to_background();
    sign.set_position({500, 220});
    tarvo::verdel::ControlsHolder crate_sign;
    root.add_child(crate_sign);
    crate_sign.set_background(&plate);
    crate_sign.fit_to_background();
    crate_sign.set_position({560, 250});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "signs"), "overlaps")) << "one sign over another";
    crate_sign.set_position({620, 300});
    EXPECT_EQ(check_screen_layout(root, "signs apart"), std::vector<std::string>{});

    ScreenLayoutCheck beds("beds");
    beds.add_controls(root);
    beds.add_target("bed 5", {555, 270}, 14);
    EXPECT_TRUE(any_fault(beds.faults(), "lies over bed 5")) << "a sign over the centre of a bed";
    ScreenLayoutCheck free_beds("free beds");
    free_beds.add_controls(root);
    free_beds.add_target("bed 5", {555, 290}, 14);
    EXPECT_EQ(free_beds.faults(), std::vector<std::string>{});
    ScreenLayoutCheck panel("panel");
    panel.add_controls(root);
    panel.add_keep_clear("the status panel", {0, 0}, {520, 230});
    EXPECT_TRUE(any_fault(panel.faults(), "lies over the status panel")) << "a sign over the status panel";
    sign.set_visible(false);
    crate_sign.set_visible(false);

    // A dialog whose button sticks out of it, then a text whose lines run past the dialog's box.
    vexlo::Tooltip dialog("root/tutorial/baloon");
    dialog.set_dimensions({200, 100});
    root.add_child(dialog);
    dialog.set_position({100, 100});
    vexlo::StringButton answer(
        vexlo::StringButton::Params{dialog, "root/tutorial/close_button", "root/button_styles/normal_small", {}});
    answer.set_label(L"OK");
    answer.relayout();
    answer.set_position({10, 10});
    EXPECT_EQ(check_screen_layout(root, "dialog"), std::vector<std::string>{});
    answer.set_position({180, 10});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "answer"), "sticks out of its frame")) << "a button out of its dialog";
    answer.set_visible(false);
    vexlo::TextSpot words;
    words.set_font(vexlo::skin()->find_font("font_text"));
    words.set_text(L"I will, and the seedling goes in a free bed.");
    words.set_dimensions({400, 60});
    ScreenLayoutCheck text("text");
    text.add_text_inside(words, dialog, "answer", dialog.absolute_position(), {200, 100});
    EXPECT_TRUE(any_fault(text.faults(), "sticks out of its frame")) << "lines wider than the dialog's box";
    ScreenLayoutCheck wide("wide");
    wide.add_text_inside(words, dialog, "answer", {0, 0}, {800, 600});
    EXPECT_EQ(wide.faults(), std::vector<std::string>{});
}

TEST_F(ScreenLayoutChecks, ABalloonFarFromItsPointOrAButtonUnderABalloonFails) {
    vexlo::Tooltip balloon("root/tutorial/baloon");
    balloon.set_dimensions({200, 60});
    root.add_child(balloon);
    balloon.set_position({0, 0});
    ScreenLayoutCheck corner("corner");
    corner.add_pointed(balloon, {450, 430}, 10, "prize");
    EXPECT_TRUE(any_fault(corner.faults(), "px from what it refers to")) << "a tip left in the corner";
    balloon.set_position({260, 360});
    ScreenLayoutCheck beside("beside");
    beside.add_pointed(balloon, {450, 430}, 10, "prize");
    EXPECT_EQ(beside.faults(), std::vector<std::string>{});

    // On a shown screen: the button reacts at its centre until the balloon lies over it.
    push_backdrop();
    vexlo::Control& screen = backdrop->control();
    auto ok = std::make_unique<vexlo::StringButton>(
        vexlo::StringButton::Params{screen, "root/tutorial/close_button", "root/button_styles/normal_small", {}});
    ok->set_label(L"OK");
    ok->relayout();
    ok->set_position({300, 300});
    steps(12);
    EXPECT_EQ(unreactive_clickables(screen, "free"), std::vector<std::string>{});
    // A second button laid over it takes its clicks.
    auto over = std::make_unique<vexlo::StringButton>(
        vexlo::StringButton::Params{screen, "root/tutorial/close_button", "root/button_styles/normal_small", {}});
    over->set_label(L"Back");
    over->relayout();
    over->set_position({300, 300});
    EXPECT_EQ(unreactive_clickables(screen, "covered").size(), 1u) << "a button under another";
}

TEST_F(ScreenLayoutChecks, ABalloonOverAButtonTextsThatTouchAndAButtonPastItsPaperFail) {
    auto buy = button(L"Buy", 300, 300);
    vexlo::Tooltip balloon("root/tutorial/baloon");
    balloon.set_dimensions({200, 60});
    root.add_child(balloon);
    balloon.set_position({250, 280});
    EXPECT_TRUE(any_fault(check_screen_layout(root, "tip over"), "lies over")) << "a tip over the button it means";
    balloon.set_position({250, 200});
    EXPECT_EQ(check_screen_layout(root, "tip above"), std::vector<std::string>{});
    balloon.set_visible(false);

    // The button past the paper drawn inside the page's rim, then on it.
    ScreenLayoutCheck past("paper");
    past.add_controls_inside(root, {100, 100}, {230, 230});
    EXPECT_TRUE(any_fault(past.faults(), "sticks out of its frame")) << "a button past its paper";
    ScreenLayoutCheck on("on paper");
    on.add_controls_inside(root, {100, 100}, {400, 400});
    EXPECT_EQ(on.faults(), std::vector<std::string>{});

    // A bonus line and its points: overlapping, sharing an edge, a pixel apart.
    struct Case {
        int points_top;
        bool fails;
    };
    for (const Case& c : {Case{190, true}, Case{200, true}, Case{201, false}}) {
        ScreenLayoutCheck texts("notices");
        texts.add_loose_text("\"Perfect harvest\"", {300, 180}, {160, 20});
        texts.add_loose_text("\"+8\"", {360, c.points_top}, {40, 20});
        EXPECT_EQ(any_fault(texts.faults(), "touches"), c.fails) << c.points_top;
    }
}

// A town's hover label or another balloon drawn after a balloon hides its words where they meet.
TEST_F(ScreenLayoutChecks, ALabelOrABalloonDrawnOverABalloonFails) {
    vexlo::Tooltip tip("root/tutorial/baloon");
    tip.set_dimensions({200, 60});
    root.add_child(tip);
    tip.set_position({200, 200});
    vexlo::StaticText label(root);
    label.set_text(L"The mill");
    label.set_dimensions({120, 30});
    vexlo::Tooltip other("root/tutorial/baloon");
    other.set_dimensions({100, 40});
    root.add_child(other);
    for (vexlo::Control* drawn_later : {static_cast<vexlo::Control*>(&label), static_cast<vexlo::Control*>(&other)}) {
        label.set_visible(drawn_later == &label);
        other.set_visible(drawn_later == &other);
        drawn_later->set_position({350, 230});
        EXPECT_TRUE(any_fault(check_screen_layout(root, "over"), "is drawn over balloon")) << drawn_later->skin_path();
        drawn_later->set_position({420, 300});
        EXPECT_EQ(check_screen_layout(root, "beside"), std::vector<std::string>{}) << drawn_later->skin_path();
    }
}

// Answers stack line on line, each as tall as its font: in a font without room between lines
// their letters nearly touch and they fail; in the spaced font, or side by side, they pass.
TEST_F(ScreenLayoutChecks, TextButtonsWhoseLettersNearlyTouchFail) {
    const auto line = [&](const char* font, const std::wstring& label, int x, int y) {
        auto made = std::make_unique<vexlo::StringPushButton>(root);
        made->set_font(vexlo::skin()->find_font(font));
        made->set_label(label);
        made->set_position({x, y});
        return made;
    };
    for (const char* font : {"font_button", "font_button_spaced"}) {
        SCOPED_TRACE(font);
        auto first = line(font, L"Here are three daisies.", 200, 300);
        auto second = line(font, L"Not yet.", 260, 300 + first->dimensions().height());
        EXPECT_EQ(any_fault(check_screen_layout(root, "stacked"), "touches"), font == std::string("font_button"));
        second->set_position({600, 300});
        EXPECT_EQ(check_screen_layout(root, "side by side"), std::vector<std::string>{});
    }
}
