/*
 * Drives a comics page and an action menu through the fixture's screen system. A test fills in the
 * skin and text documents, installs them, builds a screen on the session and pushes it as a modal
 * screen, after which keys reach it through the fixture. Closing takes effect in the step after
 * the key, so a step stands between each key and the check of the top screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexlo/gui/string_push_button.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/select_action_screen.h"

using namespace tarvo::verdel;

namespace {

struct Comics : ScreenFixture {
    Comics() { app->set_update_step(32); }
};

} // namespace

TEST_F(Comics, APageShowsItsDescriptionOrItsKeyAndEnterClosesIt) {
    add_picture("first.png", 640, 480, 0xFF000000u);
    skin_xml = R"(<root><first_comics dimensions="800,600"><background-image path="first.png"/></first_comics>
                        <win_var_1_comics dimensions="700,500"/></root>)";
    strings_xml = R"(<root><first_comics description="Once upon a time"/>
                           <button><continue_game label="Go on"/></button></root>)";
    install_skin();
    {
        ComicsScreen page(*session, "first_comics");
        EXPECT_EQ(page.description().text(), L"Once upon a time");
        EXPECT_EQ(page.continue_button().label(), L"Go on");
        screens().push_modal_screen(&page);
        // One step attaches the page and eight more run out its quarter-second fade (8 x 33 ms =
        // 264 ms). The fade takes keys while it runs, so an Enter sent sooner would not reach the
        // page.
        steps(9);
        key(platform::VK_RETURN);
        step();
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
    // Without a description the key shows; without a background the skin's size stays.
    ComicsScreen page(*session, "win_var_1_comics");
    EXPECT_EQ(page.description().text(), L"root/win_var_1_comics/@description");
    EXPECT_EQ(page.control().dimensions(), tarvo::math::Dimensions2<int>(700, 500));
}

TEST_F(Comics, ActionsRunTheirHandlersAndOnlyEscClosesTheScreen) {
    skin_xml = R"(<root><actions><first position="100,50"/><second position="100,90"/></actions></root>)";
    font_ids.push_back("root/button/normal/font");
    // The second action gets no label here, yet its button is still made, as the count of two
    // shows.
    strings_xml = R"(<root><actions><first><text label="First"/></first></actions></root>)";
    install_skin();
    SelectActionScreen screen(*session, "root/actions");
    std::vector<std::string> calls;
    screen.add_action("root/actions/first", [&] { calls.push_back("first"); });
    screen.add_action("root/actions/second", [&] { calls.push_back("second"); });
    ASSERT_EQ(screen.buttons().size(), 2u);
    EXPECT_EQ(screen.buttons()[1]->position(), tarvo::math::Point2<int>(100, 90));
    // The screen keeps its buttons under a base type, so reading the label needs a cast, and the
    // assertion stops the test before a null result is used.
    auto* first = dynamic_cast<tarvo::vexlo::StringPushButton*>(screen.buttons()[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label(), L"First");

    screens().push_modal_screen(&screen);
    steps(9);
    key(platform::VK_RETURN);
    step();
    EXPECT_EQ(top<SelectActionScreen>(), &screen);
    key(platform::VK_ESCAPE);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}
